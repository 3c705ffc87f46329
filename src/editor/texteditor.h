#pragma once
// The editor control of every tab, over QScintilla. It speaks in the terms the
// rest of Tabquill uses: a "line" is a screen line (each wrapped piece while
// word wrap is on), a "paragraph" is a line of the file, both counted from 1;
// columns count from 1; a line break counts two characters in every length.
// The control holds the file's bytes as loaded and shows them as UTF-8.
#include <Qsci/qsciscintilla.h>
#include <QFont>
#include <QKeySequence>
#include <QString>
#include <functional>

class QIODevice;

// Editor commands, run as if keyed.
enum class EditorCommand {
    ccHome, ccEnd, ccUp, ccDown, ccDel, ccFirstPage, ccLastPage, ccExtendDown,
    ccTopOfPage, ccBotOfPage, ccPrevPage, ccNextPage, ccScrollUp, ccScrollDown,
};

struct TextPos {
    int line = 1;    // paragraph, from 1
    int column = 1;  // character column, from 1
    bool operator==(const TextPos&) const = default;
};

enum class LineBreaks { LF, CRLF };

class TextEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit TextEditor(QWidget* parent = nullptr);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // File. load: text and undo cleared, modified flag clear, trims line ends
    // while the trim flag is on; false (with a reason) when the file cannot be read.
    // progress(done, total) runs after each piece, so a long load can show how far it got.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    bool loadFile(const QString& fileName, QString* error = nullptr, const Progress& progress = {});
    // Streams the text with the save rule: the last paragraph gets a line break
    // when it is not empty; line breaks in the file's own convention.
    bool writeText(QIODevice& device) const;
    bool saveFile(const QString& fileName, QString* error = nullptr);  // atomic
    void newFile();                      // empty text, empty name
    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    bool modified() const;
    void setModifiedFlag(bool modified);
    LineBreaks lineBreaks() const { return lineBreaks_; }
    void setLineBreaks(LineBreaks breaks);   // also what Enter types
    int byteLimit() const { return byteLimit_; }
    void setByteLimit(int limit) { byteLimit_ = limit; }

    // Text.
    qint64 textSize() const;             // characters, line breaks counting two
    bool isEmpty() const;
    int lineCount() const;               // screen lines
    int paragraphCount() const;
    QString paragraphText(int paragraph) const;
    QByteArray paragraphBytes(int paragraph) const;   // as held, without its break
    int paragraphLength(int paragraph) const;   // characters, without its break
    QString lineText(int line) const;           // one screen line
    QString lineTextExpanded(int line, int maxLength = 255) const;   // tabs as blanks
    int lineLength(int line) const;
    int paragraphOfLine(int line) const;
    int lineOfParagraph(int paragraph) const;   // first screen line
    int displayColumn(const TextPos& pos) const;   // with tabs expanded, from 1
    int appendParagraph(const QString& text);   // 0 on success
    int appendParagraphBytes(const QByteArray& bytes);   // the same, bytes kept as they are

    // Caret and highlight.
    TextPos caretPos() const;
    void setCaretPos(const TextPos& pos);
    int topLine() const;                 // first visible screen line, from 1
    void setTopLine(int line);
    int visibleRows() const;
    int visibleColumns() const;
    bool hasHighlight() const;
    void highlightBounds(TextPos& start, TextPos& end) const;
    void setHighlight(const TextPos& start, const TextPos& end, bool caretAtEnd = true);
    void selectAllText();
    qint64 highlightedLength() const;    // line breaks counting two
    QString highlightedText() const;
    void replaceHighlight(const QString& text);  // one undo step; nothing when read-only

    // Clipboard and undo.
    void cutText();
    void copyText();
    void pasteText();
    void undoEdit();                     // beeps when there is nothing to undo
    void redoEdit();
    bool canUndo() const;
    bool canRedo() const;
    void clearAll();

    // Search from the caret; the match becomes the highlight.
    bool searchForward(const QString& text, bool matchCase, bool wholeWord);
    QString wordAtCaret() const;

    // Layout.
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    bool wrapToWindow() const { return wrapToWindow_; }
    void setWrapToWindow(bool on);
    int wrapColumn() const { return wrapColumn_; }
    void setWrapColumn(int column);      // below 1 is ignored
    bool autoIndentOn() const { return autoIndent_; }
    void setAutoIndentOn(bool on) { autoIndent_ = on; }   // Enter copies the line's indent
    int tabSize() const;
    void setTabSize(int size);           // 1 to 40
    bool realTabs() const;
    void setRealTabs(bool on);
    bool trimEnds() const { return trimEnds_; }
    void setTrimEnds(bool on) { trimEnds_ = on; }
    QFont editorFont() const { return font_; }
    bool setEditorFont(const QFont& font);   // refuses a face that is not fixed-pitch
    void setPainting(bool on);

    void runCommand(EditorCommand command);

    // Markers 0 to 9 that move with the text.
    void setMarker(int n);
    void gotoMarker(int n);

    bool overwriteOn() const;
    void setOverwriteOn(bool on);        // block caret while overwriting

    // Whether a key combination is one of the editor's own keys; every other
    // combination is left to the window's shortcuts.
    static bool isEditorKey(const QKeySequence& key);
    // Size of the pieces a file is read in (tests lower it to hit the seams).
    static void setLoadChunkSize(int bytes);
    static int loadChunkSize();

Q_SIGNALS:
    void showStatus();           // caret, text or highlight changed, or focus gained
    void editorKeyPressed();     // after a key was handled in the editor
    void editorMousePressed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;   // no Ctrl+wheel zoom
    // File drops belong to the window, not to the text.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void installKeyTable();
    void applyWrap();
    bool runKey(int action);
    void insertTab();
    void newLine();
    void moveToPageEdge(bool bottom, bool extend);
    long sci(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const
    {
        return SendScintilla(msg, wParam, lParam);
    }
    const char* rangePointer(long pos, long length) const;
    long positionOf(const TextPos& pos) const;
    TextPos textPosOf(long position) const;
    void lineRange(int line, long& start, long& end) const;
    qint64 charsBetween(long start, long end) const;
    long windowStart(long pos) const;
    long windowEnd(long pos) const;
    int crlfPairs(long from, long to) const;
    void onModified(int position, int type, int length);
    void settleInsertion() const;
    void resetDocumentState();
    QByteArray withLineBreaks(const QString& text) const;
    int charWidth() const;

    int tag_ = 0;
    QString fileName_;
    LineBreaks lineBreaks_ = LineBreaks::LF;
    int byteLimit_ = 0;          // 0: no limit
    bool wordWrap_ = false;
    bool wrapToWindow_ = true;
    int wrapColumn_ = 79;
    bool trimEnds_ = true;
    bool autoIndent_ = false;
    QFont font_;
    int markerHandles_[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int markerColumns_[10] = {};
    bool forcedModified_ = false;
    bool appendStarted_ = false;
    // Kept up to date from every insertion and deletion so that the text size
    // costs the same in a huge file as in a small one.
    mutable qint64 chars_ = 0;   // characters as the control counts them
    mutable qint64 crlfs_ = 0;   // line breaks made of CR LF
    mutable long pendingPos_ = 0;        // an insertion not yet counted
    mutable long pendingLength_ = 0;
    mutable long pendingStart_ = 0;
    mutable qint64 pendingChars_ = 0;
    mutable int pendingCrlfs_ = 0;
};
