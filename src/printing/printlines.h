// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines a print run puts on paper, as plain rules over the document's
// paragraphs: tabs expanded, wrapped at the print column, the left margin as
// blanks, trailing blanks cut, page breaks. Paragraphs are read one at a time,
// so a huge file is never copied whole.
#include "editor/texteditor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace printing {

// The document's paragraphs, 1 to count, each without its line break. The
// empty paragraph after a final line break is no line of the file and is
// not printed. stream, where given, writes the whole text at once (line
// breaks LF, CR LF or CR), which is much faster for reading all of it.
struct LineSource {
    int count = 0;
    std::function<QByteArray(int paragraph)> paragraph;
    std::function<bool(QIODevice& device)> stream;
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
// The same in two parts, as ForEachPrintLine hands it out: the margin's
// blanks go before body unless body is empty.
struct PrintPiece {
    LineKind kind = LineKind::Text;
    int margin = 0;
    QByteArrayView body;   // the text without its trailing blanks; valid until the next call
    int paragraph = 0;
};

// A highlight: from start up to (not including) end, columns in characters.
struct PrintSelection {
    TextPos start;
    TextPos end;
};

// Turns paragraphs into printed lines. A piece that starts with a form feed
// is a page break and prints nothing itself. With a selection, only its
// paragraphs print: the first one's text before the highlight becomes
// blanks, the last one is cut where the highlight ends, and a highlight that
// ends at the start of a line leaves that line out.
class ParagraphPrinter {
public:
    using Sink = std::function<void(const PrintPiece& piece)>;
    ParagraphPrinter(const PrintLayout& layout, std::optional<PrintSelection> selection, int count);
    int first() const { return first_; }
    int last() const { return last_; }
    // The printed lines of paragraph number n (nothing outside the range).
    void add(int n, QByteArrayView bytes, const Sink& sink);

private:
    void print(int n, QByteArrayView text, const Sink& sink);
    PrintLayout layout_;
    std::optional<PrintSelection> selection_;
    int first_ = 1, last_ = 0;
    QByteArray expanded_, blanked_;
};

// Every printed line of the source, in order, read by streaming where the
// source can; paragraphsDone runs every 1024 paragraphs with the count so
// far. Returns false when the stream failed.
bool ForEachPrintLine(const LineSource& source, const PrintLayout& layout, const ParagraphPrinter::Sink& sink,
                      const std::function<void(int done)>& paragraphsDone = {});

// The printed lines of the whole text or of a selection, one at a time.
class PrintLines {
public:
    PrintLines(LineSource source, const PrintLayout& layout,
               std::optional<PrintSelection> selection = std::nullopt);
    bool next(PrintLine& line);
    int paragraphsDone() const { return paragraph_ - printer_.first(); }
    int paragraphTotal() const { return std::max(0, printer_.last() - printer_.first() + 1); }

private:
    LineSource source_;
    ParagraphPrinter printer_;
    int paragraph_ = 1;
    std::vector<std::pair<LineKind, QByteArray>> queue_;
    size_t queued_ = 0;
    QByteArray current_;
};

}
