// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor control of every tab, over QScintilla. It speaks in the terms the
// rest of Tabquill uses: a "line" is a screen line (each wrapped piece while
// word wrap is on), a "paragraph" is a line of the file, both counted from 1;
// columns count from 1; a line break counts two characters in every length.
// The control holds the file's bytes as loaded and shows them as UTF-8.
#include "base/results.h"

#include <QFont>
#include <QPointer>
#include <QKeySequence>
#include <QString>
#include <array>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;
class QMimeData;
class QTimer;
namespace editordetail {
class CharWidths;
class EditorControl;
struct ControlOf;
class TextCounts;
class EditorSearch;
class FileLoader;
class ScreenLines;
struct FilledDocument;
class PrimarySelection;
class WrapIndex;
struct TextPiece;
struct WrapKey;
struct WrapText;
}  // namespace editordetail

struct TextPos {
    int line = 1;    // paragraph, from 1
    int column = 1;  // character column, from 1
    bool operator==(const TextPos&) const = default;
};

struct TextSpan {
    TextPos start;
    TextPos end;
    bool operator==(const TextSpan&) const = default;
};

enum class LineBreaks { LF, CRLF };

// How a load ended. On anything but Ok the editor still shows what it showed,
// and the reason says why in words the user can read.
enum class LoadStatus {
    Ok,
    NotAFile,      // a directory, pipe or device
    IoError,       // cannot be opened or read
    TooLarge,      // larger than the control can hold or than memory allows
    LineTooLong,   // a line the control cannot lay out in reasonable time
    OutOfMemory,   // the control ran out of memory while filling
    Busy,          // a load into this editor is still running
    Cancelled,
};

using LoadResult = Result<LoadStatus>;

// The control itself is a private part (editorcontrol.h): nothing outside
// src/editor can reach it or send it a message.
class TextEditor : public QWidget {
    Q_OBJECT
public:
    explicit TextEditor(QWidget* parent = nullptr);
    ~TextEditor() override;

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // File. load: text and undo cleared, modified flag clear, trims line ends
    // while the trim flag is on (never in a file that starts with a UTF-16 or
    // UTF-32 byte-order mark). The file is read and the text built off the GUI
    // thread; progress(done, total) runs on the GUI thread now and then
    // meanwhile, and once more at the end, so a long load can show how far it
    // got and let events run. A second load into the same editor while one
    // runs is refused (Busy); a failed load leaves the text as it was. A file
    // sizeRefusal() names is refused before reading (TooLarge), a line longer
    // than maxLineBytes() while reading (LineTooLong, with its number).
    using Progress = std::function<void(qint64 done, qint64 total)>;
    LoadResult loadFile(const QString& fileName, const Progress& progress = {});
    // The same in two steps, so that the window can be built while the file
    // is read: startLoad checks and opens the file and starts reading (the
    // trim flag is taken now); finishLoad waits for the text and puts it in.
    // onRead sees each piece as it comes from the file, before trimming, on
    // the reading thread.
    using ReadObserver = std::function<void(QByteArrayView piece)>;
    LoadResult startLoad(const QString& fileName, ReadObserver onRead = {});
    LoadResult finishLoad(const Progress& progress = {});
    bool isLoading() const;
    void cancelLoad();                   // a started load is dropped, the text stays
    // Why a file of that many bytes cannot be opened (too large for the
    // control, or for the memory available now); nothing when it can.
    static std::optional<QString> sizeRefusal(qint64 bytes);
    static std::optional<QString> sizeRefusal(qint64 bytes, qint64 availableMemory);
    static qint64 maxFileBytes();        // what the control can hold
    static int maxLineBytes();           // the longest line it lays out quickly
    // Streams the text with the save rule: the last paragraph gets a line break
    // when it is not empty; line breaks in the file's own convention. A text
    // that starts with a UTF-16 or UTF-32 byte-order mark is written as it is.
    bool writeText(QIODevice& device) const;
    void newFile();                      // empty text, empty name
    // The bytes the control holds, valid until the next change.
    QByteArrayView textBytes() const;
    QString text() const;                // the whole text as characters: a copy, for small texts
    // How many bytes textBytes() would give, found without moving the gap.
    qint64 byteLength() const;
    // Copies length bytes from position from to out, without moving the
    // control's gap (which textBytes() does, at the cost of the text after
    // it), so that the text can be read piece by piece while it is edited.
    void copyBytes(qint64 from, qint64 length, char* out) const;
    // textInserted for an insertion made but not announced yet, so that a
    // listener has every change before it acts on the text as it is now.
    void announceInsertion();
    // Bytes a file grew by, put at the end as a load reads them (trimmed
    // while the trim flag is on); no undo step, and the save point moves
    // behind them. false (nothing appended) when the text would outgrow the
    // control or a line would be longer than maxLineBytes().
    bool appendLoadedBytes(QByteArrayView bytes);
    // The whole text becomes these bytes as they are, one undo step.
    void replaceAllBytes(QByteArrayView bytes);
    QString fileName() const { return fileName_; }   // of the last load
    // Whether the last load trimmed line ends as it read (the trim flag on,
    // and no wide byte-order mark): its text is TrimLineEnds of the bytes.
    bool lastLoadTrimmed() const { return loadTrimmed_; }
    bool modified() const;
    void setModifiedFlag(bool modified);
    LineBreaks lineBreaks() const { return lineBreaks_; }
    void setLineBreaks(LineBreaks breaks);   // also what Enter types
    bool isReadOnly() const;
    void setReadOnly(bool on);           // the text cannot be changed, by keys or by commands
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
    // false (nothing appended) when read-only or past the byte limit.
    [[nodiscard]] bool appendParagraph(const QString& text);
    [[nodiscard]] bool appendParagraphBytes(const QByteArray& bytes);   // the same, bytes kept as they are
    // All of source's paragraphs appended, each with its own line break (so a
    // file of mixed breaks, or in UTF-16, arrives as it is); trims while the
    // trim flag is on, as appending does.
    [[nodiscard]] bool appendTextOf(const TextEditor& source);

    // Caret and highlight.
    TextPos caretPos() const;
    void setCaretPos(const TextPos& pos);
    int topLine() const;                 // first visible screen line, from 1
    void setTopLine(int line);
    int visibleRows() const;
    int visibleColumns() const;
    bool hasHighlight() const;
    TextSpan highlightBounds() const;   // start and end equal without a highlight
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
    void clearUndoHistory();             // what is there stays, nothing to undo
    // Everything done while one lives is one undo step; groups nest.
    class UndoGroup {
    public:
        explicit UndoGroup(TextEditor& editor);
        ~UndoGroup();
        UndoGroup(const UndoGroup&) = delete;
        UndoGroup& operator=(const UndoGroup&) = delete;
    private:
        TextEditor& editor_;
    };

    QString wordAtCaret() const;

    // Layout.
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    // Whether the control is still wrapping lines while idle (the lines in
    // view are always wrapped). Screen line numbers are right meanwhile too.
    bool backgroundWrapping() const;
    // Characters the control has measured through Qt's text layout so far,
    // in every editor. Runs of printable ASCII in a face whose characters all
    // advance alike are measured from that advance instead, as fast as the
    // text is long (third_party/qscintilla).
    static quint64 textLayoutMeasures();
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
    // File line numbers in a margin as wide as the largest number needs; it
    // is resized only when the number of digits changes.
    bool lineNumbers() const { return lineNumbers_; }
    void setLineNumbers(bool on);
    int numberMarginWidth() const;       // pixels, 0 while the numbers are off
    QFont editorFont() const { return font_; }
    bool setEditorFont(const QFont& font);   // refuses a face that is not fixed-pitch
    // The font the editor falls back on: "Courier New" 8 where that is a
    // fixed-pitch face, else the system's fixed font, else the first
    // installed fixed-pitch family.
    static QFont fallbackFont();
    void setPainting(bool on);
    bool painting() const;
    // The area the text is drawn in, where the mouse events arrive.
    QWidget* viewport() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Painting is off while one lives, and back as it was after; nestable.
    class PaintingSuspended {
    public:
        explicit PaintingSuspended(TextEditor& editor);
        ~PaintingSuspended();
        PaintingSuspended(const PaintingSuspended&) = delete;
        PaintingSuspended& operator=(const PaintingSuspended&) = delete;
    private:
        TextEditor& editor_;
        bool wasOn_;
    };

    // Markers 0 to 9 that move with the text.
    void setMarker(int n);
    void gotoMarker(int n);

    bool overwriteOn() const;
    void setOverwriteOn(bool on);        // block caret while overwriting

    // Whether a key combination is one of the editor's own keys; every other
    // combination is left to the window's shortcuts.
    static bool isEditorKey(const QKeySequence& key);
    // Size of the pieces a file is read in, changed while one lives (tests
    // lower it to hit the seams).
    class LoadChunkSize {
    public:
        explicit LoadChunkSize(int bytes);
        ~LoadChunkSize();
        LoadChunkSize(const LoadChunkSize&) = delete;
        LoadChunkSize& operator=(const LoadChunkSize&) = delete;
    private:
        int saved_;
    };

    // Search and replace
    struct SearchOptions {
        bool matchCase = false;
        bool wholeWord = false;   // the neighbours are word delimiters or line ends
        bool regex = false;       // the text is a regular expression (PCRE2)
    };
    // Why a regular expression cannot be used: the character (from 1) where it
    // goes wrong, whether that is past its end, and what is wrong, in the
    // library's words.
    struct PatternProblem {
        int position = 1;
        bool atEnd = false;
        QString reason;
    };
    static std::optional<PatternProblem> patternProblem(const QString& pattern);
    // BadPattern: a regular expression that does not compile; TooComplex: one
    // that backtracked past the match limit, so the search was given up.
    enum class FindResult { Found, NotFound, BadPattern, TooComplex };
    // From the caret to the end, never around; a match becomes the highlight
    // with the caret at its end (an empty one only the caret, and the next
    // search from there passes it). An empty text counts as found and changes
    // nothing. A long search of a regular expression reports how far it got.
    [[nodiscard]] FindResult findForward(const QString& text, const SearchOptions& options,
                                         const Progress& progress = {});
    enum class ReplaceStep {
        FindNext,         // highlight the next occurrence from the caret
        ReplaceCurrent,   // replace the highlight if it is one, then highlight the next
        ReplaceAll,       // the highlighted occurrence and every later one, one undo step
    };
    enum class ReplaceStatus {
        Ok,
        TooLarge,     // refused whole: the text would outgrow the byte limit
        BadPattern,   // the regular expression does not compile; nothing done
        TooComplex,   // the regular expression backtracked past the limit; the search stopped
    };
    // The caller words the failures: the reason stays empty.
    struct [[nodiscard]] ReplaceResult : Result<ReplaceStatus> {
        // An occurrence was found: for FindNext and ReplaceCurrent the next
        // one, which is now the highlight. An empty text counts as found.
        bool found = false;
        qint64 replaced = 0;   // also those before a search that stopped
    };
    // Every occurrence is judged by the text as it was before any replacement,
    // and text inserted by a replacement is not searched again. Replace All
    // reports how far it got through progress(done, total) now and then.
    ReplaceResult replaceText(const QString& text, const QString& with, const SearchOptions& options,
                              ReplaceStep step, const Progress& progress = {});
    // Why a count or a list has no answer.
    enum class SearchProblem { BadPattern, TooComplex };
    // The occurrences in the whole text, as Replace All from the top finds
    // them; ordinal: the place (from 1) of the one that starts where the
    // highlight (or the caret) does, 0 when none does.
    struct MatchCount {
        qint64 total = 0;
        qint64 ordinal = 0;
    };
    [[nodiscard]] Expected<MatchCount, SearchProblem> countMatches(const QString& text, const SearchOptions& options,
                                                                   const Progress& progress = {});
    // The first `limit` occurrences from the top, each with its paragraph,
    // its column (characters, and on the screen with tabs expanded, both from
    // 1) and its paragraph's text around it (cut, with "…" where it is).
    struct MatchPlace {
        qint64 start = 0;   // bytes
        qint64 end = 0;
        int paragraph = 1;
        int column = 1;
        int displayColumn = 1;
        QString text;
    };
    struct MatchList {
        std::vector<MatchPlace> places;
        bool more = false;   // there are occurrences beyond the limit
    };
    [[nodiscard]] Expected<MatchList, SearchProblem> listMatches(const QString& text, const SearchOptions& options,
                                                                 int limit, const Progress& progress = {});
    // Bytes [start, end) become the highlight, the caret at the end, in view.
    void highlightBytes(qint64 start, qint64 end);
    // Every occurrence in the lines in view is marked (an indicator under the
    // text), and the marks follow scrolling and edits; only the text in view
    // is searched, so a huge file costs no more than a small one. An empty
    // text takes the marks away.
    void setMatchMarks(const QString& text, const SearchOptions& options);
    bool hasMatchMarks() const;
    // The marked byte ranges now.
    std::vector<std::pair<qint64, qint64>> matchMarks() const;
    static constexpr int matchIndicator = 8;
    static bool isWordDelimiter(char c);
    int caretLine() const;               // screen line
    void gotoLine(int line);             // caret to column 1 of a screen line
    // The first screen line from `from` on whose text, tabs expanded and cut to
    // 255 characters, starts with upperPhrase after its leading characters of
    // code 32 and below, a to z read as A to Z; 0 when none does.
    [[nodiscard]] int findLineStartingWith(int from, const QString& upperPhrase) const;

    // Blocks and keys
    // The highlighted bytes exactly as held: breaks, stray bytes and NULs included.
    QByteArray highlightedBytes() const;
    // The highlight (or nothing, at the caret) becomes these bytes, line breaks
    // as given; one undo step, the caret behind them; nothing when read-only.
    void replaceHighlightBytes(const QByteArray& bytes);
    // The caret's screen line with its break highlighted (caret to its start,
    // then extended down one line); on the last line only the caret moves.
    void highlightCaretLine();
    void deleteAtCaret();                // the Del key: the highlight or the character at the caret
    // PgUp/PgDn: caret to column 1 first; lazy: to the window's top or bottom
    // line, paging only from there.
    void pageKey(bool down, bool lazy);
    void caretToPageEdge(bool bottom);   // top or bottom visible line, column kept
    // The view one line up or down; the caret follows only to stay in the window.
    void scrollLine(bool down);
    // To column 1 of the previous paragraph that holds text, or of the next
    // one; empty paragraphs are passed over, line 1 and the last line stop.
    void previousParagraph();
    void nextParagraph();

Q_SIGNALS:
    void showStatus();           // caret, text or highlight changed, or focus gained
    void editorKeyPressed();     // after a key was handled in the editor
    void editorMousePressed();
    void textChanged();                  // after the text changed, once the control has taken it in
    void modificationChanged(bool modified);   // the control's save point was reached or left
    // Ctrl with the wheel: whole steps, away from the user positive. The
    // control's own zoom never runs; the window decides what a step does.
    void zoomRequested(int steps);
    // Every change of the text, in bytes, in the order made: a deletion just
    // before it is made, an insertion after it (before the next change, at
    // the latest from the event loop); a load that swaps in another document
    // reports none.
    void textInserted(qint64 position, QByteArrayView bytes);
    void textDeleted(qint64 position, qint64 length);

protected:
    // The editor has the keyboard focus and passes keys, input and focus on
    // to the control; its mouse, paint and wheel events reach the control.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class editordetail::EditorControl;
    friend struct editordetail::ControlOf;
    friend class editordetail::ScreenLines;
    // Hooks for the control's events (editorcontrol.cpp).
    void controlResized();
    void paintStarts();
    void paintEnded();
    bool wheelZooms(QWheelEvent* event);   // Ctrl+wheel, as zoomRequested
    QMimeData* primarySelectionData() const;   // what the control offers as the X primary selection
    void installKeyTable();
    void applyWrap();
    void applyPalette();
    void applyNumberStyle();
    void fitNumberMargin();
    bool runKey(int action);
    void insertTab();
    void highlightOverwritten(int characters);
    void newLine();
    void moveToPageEdge(bool bottom, bool extend);
    long sci(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const;
    const char* rangePointer(long pos, long length) const;
    long positionOf(const TextPos& pos) const;
    TextPos textPosOf(long position) const;
    qint64 charsBetween(long start, long end) const;
    void keepPrimarySelection() const;
    void resetDocumentState(bool markersHeld);
    void adoptDocument(const editordetail::FilledDocument& filled);
    QByteArray withLineBreaks(const QString& text) const;

    editordetail::EditorControl* control_;   // a child filling the editor
    int tag_ = 0;
    QString fileName_;
    LineBreaks lineBreaks_ = LineBreaks::LF;
    int byteLimit_ = 0;          // 0: no limit
    bool wordWrap_ = false;
    bool wrapToWindow_ = true;
    int wrapColumn_ = 79;
    bool trimEnds_ = true;
    bool autoIndent_ = false;
    bool overwrite_ = false;     // typing replaces the characters after the caret
    bool lineNumbers_ = false;
    int numberDigits_ = 0;       // the margin is sized for this many; 0: not sized
    int wheelZoom_ = 0;          // Ctrl+wheel turned, in eighths of a degree, short of a step
    QFont font_;
    int markerHandles_[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int markerColumns_[10] = {};
    bool forcedModified_ = false;
    bool appendStarted_ = false;
    bool loadTrimmed_ = false;
    long journalPos_ = 0;          // an insertion not yet announced
    long journalLength_ = 0;
    long journalDocument_ = 0;
    bool journalQueued_ = false;
    std::unique_ptr<editordetail::TextCounts> counts_;
    std::unique_ptr<editordetail::EditorSearch> search_;
    std::unique_ptr<editordetail::FileLoader> files_;
    std::unique_ptr<editordetail::ScreenLines> lines_;
    // What the primary selection holds, while the clipboard holds it.
    mutable QPointer<editordetail::PrimarySelection> primary_;
};
