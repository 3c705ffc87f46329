// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screen lines: with word wrap on, each row a line of the file wraps into is
// one, numbered from the top. While the control still wraps in the
// background, its own numbering is not right yet; the rows then come from a
// WrapIndex counted at once from the text. Not part of the editor's
// interface: the editor's line calls come here.
#include <QtGlobal>
#include <memory>
#include <vector>

class TextEditor;

namespace editordetail {

class CharWidths;
class EditorControl;
class WrapIndex;
struct TextPiece;
struct WrapKey;
struct WrapText;

class ScreenLines {
public:
    explicit ScreenLines(TextEditor& editor);
    ~ScreenLines();
    ScreenLines(const ScreenLines&) = delete;
    ScreenLines& operator=(const ScreenLines&) = delete;

    // Rows from 0 and lines of the file from 0.
    long displayFromDoc(long doc);
    long docFromDisplay(long display);
    long displayCount();
    long controlLineCount();   // rows as the control counts them now
    // Byte range of one screen line (from 1).
    void lineRange(int line, long& start, long& end);
    int caretLine();           // from 1
    int topLine();             // the window's first row, from 1
    void setTopLine(int line);
    bool backgroundWrapping();

    // What the rows depend on changed (wrap, width, margins, face, tabs).
    void noteLayoutChange();
    // Another face: its characters are measured again as they come.
    void noteFaceChange();
    // Another document: nothing counted so far holds.
    void dropWrapIndex();
    // The control's notice before a change of the text.
    void noteChange(long position, int type, long length);
    void paintStarts();
    // Whether the window must hear again of the position now that the
    // control has painted with the new width.
    bool paintEnded();

private:
    WrapIndex* wrapIndex();
    WrapText wrapText();
    std::vector<TextPiece> wrapPieces();
    WrapKey wrapKey();
    void takeWrapWidth();
    long rowStart(long doc, long row, long start, long end);

    TextEditor& editor_;
    EditorControl& control_;
    std::unique_ptr<WrapIndex> wrapIndex_;
    std::unique_ptr<WrapKey> failedWrapKey_;   // counted, and found wanting
    std::unique_ptr<WrapKey> cachedWrapKey_;
    int cachedWindowWidth_ = 0;                // the key is of this width
    bool wrapKeyStale_ = true;
    bool layoutSettled_ = true;   // the control has wrapped everything since the last layout change
    bool inPaint_ = false;
    quint64 paints_ = 0;
    bool controlWidthCurrent_ = false;   // it has laid lines out since the last layout change
    bool statusAfterPaint_ = false;
    std::shared_ptr<CharWidths> charWidths_;   // of the face, as measured so far
};

}  // namespace editordetail
