// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paragraphs of a test text as the printer reads them (paragraph 1 first).
#include "printing/printlines.h"

#include <QByteArrayList>

inline printing::LineSource linesOf(const QByteArrayList& paragraphs)
{
    printing::LineSource source;
    source.count = int(paragraphs.size());
    source.paragraph = [paragraphs](int p) { return paragraphs.at(p - 1); };
    return source;
}
