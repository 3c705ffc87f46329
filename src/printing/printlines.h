#pragma once
// The lines a print run puts on paper, as plain rules over the document's
// paragraphs: tabs expanded, wrapped at the print column, the left margin as
// blanks, trailing blanks cut, page breaks. Paragraphs are read one at a time,
// so a huge file is never copied whole.
#include "editor/texteditor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <optional>
#include <vector>

namespace printing {

// The document's paragraphs, 1 to count, each without its line break.
struct LineSource {
    int count = 0;
    std::function<QByteArray(int paragraph)> paragraph;
};
LineSource editorLines(const TextEditor& editor);

struct PrintLayout {
    int leftMargin = 0;   // blanks before every printed line
    int tabSize = 8;      // columns per tab stop
    int wrapColumn = 0;   // pieces of at most this many columns; 0: no wrap
};

// The column lines wrap at while printing. Unwrapped text prints at the paper
// column; wrapped text as it is shown: at the paper column or at the window's
// (its visible columns - 1). A column below 1 keeps the editor's current one.
int PrintWrapColumn(bool wordWrap, bool wrapToWindow, int paperWrapColumn, int windowColumns,
                    int currentWrapColumn);
// The same read from a tab's editor, with the tab's margin and tab size.
PrintLayout PrintLayoutFor(const TextEditor& editor, int leftMargin, int tabSize, int paperWrapColumn);

// Tabs as blanks to the next stop; columns count characters of UTF-8 (a
// byte that starts no valid sequence counts one, as in the editor).
QByteArray ExpandTabs(QByteArrayView text, int tabSize);
// Pieces [start, end) of an expanded line wrapped at column: a break goes
// after the last blank that fits, else at the column; the blanks at a break
// are dropped. An empty line is one empty piece.
struct Piece {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const Piece&) const = default;
};
std::vector<Piece> WrapPieces(QByteArrayView expanded, int column);
// Margin blanks and the text without its trailing characters of code 32 and
// below; a line left empty stays empty, margin and all.
QByteArray PrintedLine(QByteArrayView text, int leftMargin);

enum class LineKind { Text, PageBreak };
struct PrintLine {
    LineKind kind = LineKind::Text;
    QByteArrayView text;   // the printed line; valid until the next call
    int paragraph = 0;
};

// A highlight: from start up to (not including) end, columns in characters.
struct PrintSelection {
    TextPos start;
    TextPos end;
};

// The printed lines of the whole text or of a selection, in order. A piece
// that starts with a form feed is a page break and prints nothing itself.
// With a selection, the first line's text before the highlight becomes
// blanks, the last line is cut where the highlight ends, and a highlight
// that ends at the start of a line leaves that line out.
class PrintLines {
public:
    PrintLines(LineSource source, const PrintLayout& layout,
               std::optional<PrintSelection> selection = std::nullopt);
    bool next(PrintLine& line);
    int paragraphsDone() const { return paragraph_ - first_; }
    int paragraphTotal() const { return last_ - first_ + 1; }

private:
    bool loadParagraph();
    LineSource source_;
    PrintLayout layout_;
    std::optional<PrintSelection> selection_;
    int first_ = 1, last_ = 0, paragraph_ = 1;
    QByteArray expanded_;
    std::vector<Piece> pieces_;
    size_t piece_ = 0;
    qsizetype selStart_ = -1, selEnd_ = -1;   // byte offsets into expanded_ on the edge lines
    QByteArray out_;
};

}
