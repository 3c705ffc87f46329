// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/lineshift.h"
#include "textcmds/textbytes.h"

#include <algorithm>

// Moves the lines of a block right or left by one unit of indent, leaving each line's break as it
// was. The settings are first boiled down to a unit, one tab or a clamped number of spaces, and
// the rewrite then depends on that unit and the direction.
ShiftUnit shiftUnit(const ShiftSettings& settings)
{
    if (settings.useTabs && settings.realTabs)
        return {.tab = true, .count = 1};
    const int count = settings.useTabs ? settings.tabSize : settings.amount;
    return {.tab = false, .count = std::clamp(count, 0, maxShiftCount)};
}

BlockRewrite shiftLines(QByteArrayView block, ShiftDirection direction, const ShiftSettings& settings)
{
    const ShiftUnit unit = shiftUnit(settings);
    const QByteArray insert = unit.tab ? QByteArray(1, '\t') : QByteArray(unit.count, ' ');
    const auto lines = textbytes::splitLines(block);
    BlockRewrite result;
    result.selection = SelectionAfter::HighlightBlock;
    result.text.reserve(block.size() + (direction == ShiftDirection::Right ? lines.size() * insert.size() : 0));
    for (const textbytes::Line& line : lines) {
        QByteArrayView content = line.content;
        if (direction == ShiftDirection::Right) {
            // Empty lines get the indent too.
            result.text.append(insert);
        } else {
            qsizetype blanks = 0;
            // With a count of 4, a line that starts with a tab, a space and "x" loses two blanks
            // and stops at the "x".
            while (blanks < unit.count && blanks < content.size()
                   && (content[blanks] == ' ' || content[blanks] == '\t'))
                ++blanks;
            content = content.sliced(blanks);
        }
        result.text.append(content);
        result.text.append(line.lineBreak);
    }
    return result;
}
