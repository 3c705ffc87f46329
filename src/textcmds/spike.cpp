// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/spike.h"
#include "textcmds/textbytes.h"

#include <QCoreApplication>

SpikeAppend Spike::append(QByteArrayView piece)
{
    bool storedAny = false;
    for (const textbytes::Line& line : textbytes::splitLines(piece)) {
        qint64 grow = textbytes::characterCount(line.content) + (line.lineBreak.isEmpty() ? 0 : 2);
        // A CR at the end of the spike and an LF at the start of this line
        // become one break of two characters, not two of two each.
        if (line.content.isEmpty() && line.lineBreak.startsWith('\n') && text_.endsWith('\r'))
            grow -= 2;
        if (size_ + grow > blockLimit)
            return storedAny ? SpikeAppend::Partly : SpikeAppend::Nothing;
        text_.append(line.content);
        text_.append(line.lineBreak);
        size_ += grow;
        storedAny = true;
    }
    return storedAny || piece.isEmpty() ? SpikeAppend::Whole : SpikeAppend::Nothing;
}

void Spike::clear()
{
    text_.clear();
    size_ = 0;
}

QByteArray Spike::textFor(LineBreaks breaks) const { return textbytes::withLineBreaks(text_, breaks); }

QString spikeClearCaption(qint64 size) { return QCoreApplication::translate("Spike", "C&lear [%1]").arg(size); }
