// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text's size in characters (every line break counting two) and the
// highlighted length, kept from the control's notices before each change so
// that asking costs the same at the end of a huge file as in a small one.
// Not part of the editor's interface.
#include <QByteArrayView>
#include <QtGlobal>
#include <array>

namespace editordetail {

class EditorControl;

class TextCounts {
public:
    explicit TextCounts(const EditorControl& control);

    // The control's notice before an insertion or a deletion.
    void noteChange(long position, int type, long length);
    // A whole new text, counted as it was read.
    void reset(qint64 chars, qint64 crlfs);
    qint64 textSize();
    qint64 highlightedLength(long start, long end);
    // [from, to) in at most two runs of bytes, one on each side of the
    // control's gap, so that reading them moves the gap no more than the few
    // bytes back to where no character is cut.
    std::array<QByteArrayView, 2> piecesBetween(long from, long to) const;

private:
    qint64 lengthBetween(long from, long to);
    long windowStart(long pos) const;
    long windowEnd(long pos) const;
    int crlfPairs(long from, long to) const;
    void settleInsertion();

    const EditorControl& control_;
    qint64 chars_ = 0;   // characters as the control counts them
    qint64 crlfs_ = 0;   // line breaks made of CR LF
    quint64 textChanges_ = 0;   // insertions and deletions, and texts loaded
    struct HighlightCount {
        long start = -1, end = -1;
        quint64 changes = 0;
        qint64 length = 0;
    };
    HighlightCount highlightCount_;   // the last highlight counted
    // An insertion announced but not in the text yet.
    long pendingPos_ = 0;
    long pendingLength_ = 0;
    long pendingStart_ = 0;
    qint64 pendingChars_ = 0;
    int pendingCrlfs_ = 0;
};

}  // namespace editordetail
