// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/sortlines.h"
#include "textcmds/textbytes.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <vector>

namespace {
// Sorts the lines of a block by a locale's collation, or refuses the block without returning text.
// Both limits are checked before any sort key is built. The sort moves small entries, an index and
// a key, and the output is then put together from the original bytes, so invalid UTF-8 survives.
BlockRewrite refused(RewriteStatus status)
{
    return {{status, rewriteFailureMessage(status)}, {}, SelectionAfter::CaretAfterText};
}
}

BlockRewrite sortLines(QByteArrayView block, const QLocale& locale, LineBreaks breaks)
{
    const auto lines = textbytes::splitLines(block);
    for (const textbytes::Line& line : lines) {
        if (textbytes::characterCount(line.content) > sortLineLimit)
            return refused(RewriteStatus::LineTooLong);
    }
    if (lines.size() > sortLineCapacity)
        return refused(RewriteStatus::TooManyLines);

    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    struct Entry {
        qsizetype index;
        QCollatorSortKey key;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(lines.size()));
    // One key per line is computed up front, so the text is not collated again at each comparison.
    for (qsizetype i = 0; i < lines.size(); ++i)
        entries.push_back({i, collator.sortKey(QString::fromUtf8(lines[i].content))});
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        // Empty lines are ranked without the collator; two empty ones compare as equal, which
        // keeps the ordering consistent.
        const bool aEmpty = lines[a.index].content.isEmpty(), bEmpty = lines[b.index].content.isEmpty();
        if (aEmpty || bEmpty)
            return aEmpty && !bEmpty;
        return a.key.compare(b.key) < 0;
    });

    const QByteArrayView lineBreak = textbytes::breakBytes(breaks);
    BlockRewrite result;
    // Only a starting size: changing many LF breaks to CR LF can need more, and append then grows
    // the buffer.
    result.text.reserve(block.size() + lineBreak.size());
    for (const Entry& e : entries) {
        result.text.append(lines[e.index].content);
        result.text.append(lineBreak);
    }
    return result;
}
