// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Spike, Tabquill's additive clipboard: highlighted pieces are appended
// one after another, nothing put between them, and pasted together. It holds
// at most blockLimit characters (line breaks counting two); a piece goes in
// line by line, and the line that would pass the limit is dropped with the
// rest of its piece. It never touches the system clipboard.
#include "textcmds/lineblock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

enum class SpikeAppend {
    Whole,     // the whole piece was stored
    Partly,    // the spike filled up; the piece's first lines were stored
    Nothing,   // the spike was full; nothing was stored
};

class Spike {
public:
    // Appends the piece as highlighted, its breaks as they were.
    [[nodiscard]] SpikeAppend append(QByteArrayView piece);
    void clear();

    bool isEmpty() const { return text_.isEmpty(); }
    // Characters, line breaks counting two: the size the Clear item shows.
    qint64 size() const { return size_; }
    const QByteArray& text() const { return text_; }
    // The text to paste into a file with the given convention.
    [[nodiscard]] QByteArray textFor(LineBreaks breaks) const;

private:
    QByteArray text_;
    qint64 size_ = 0;
};

// "C&lear [" + size + "]".
[[nodiscard]] QString spikeClearCaption(qint64 size);

inline constexpr const char* spikeCopyFailedMessage = QT_TRANSLATE_NOOP("TextCommands", "Unable to perform Spike Copy.");
inline constexpr const char* spikePasteFailedMessage = QT_TRANSLATE_NOOP("TextCommands", "Unable to perform Spike Paste.");
