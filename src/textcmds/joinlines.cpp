// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/joinlines.h"
#include "textcmds/textbytes.h"

// Walks the split lines once and writes after each one's content either a space or the line's own
// break.
BlockRewrite joinParagraphs(QByteArrayView block)
{
    const auto lines = textbytes::splitLines(block);
    BlockRewrite result;
    result.text.reserve(block.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        result.text.append(lines[i].content);
        // "a\nb\n\nc" becomes "a b\n\nc": b keeps its break because an empty line follows.
        const bool joinNext = !lines[i].content.isEmpty() && i + 1 < lines.size()
                              && !lines[i + 1].content.isEmpty();
        if (joinNext)
            result.text.append(' ');
        else
            result.text.append(lines[i].lineBreak);
    }
    return result;
}
