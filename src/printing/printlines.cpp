// SPDX-License-Identifier: GPL-3.0-or-later
#include "printlines.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <limits>

namespace printing {

namespace {

// Bytes of the character at p: a valid UTF-8 sequence, else the one byte.
qsizetype charBytes(const char* p, qsizetype left)
{
    const auto c = static_cast<unsigned char>(p[0]);
    if (c < 0x80)
        return 1;
    qsizetype n = 0;
    // Continuation bytes and the leads C0, C1 and F5 to FF start no valid sequence; each counts as
    // one character by itself.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 1;
    if (left < n)
        return 1;
    for (qsizetype i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
            return 1;
    const auto c1 = static_cast<unsigned char>(p[1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90)
        || (c == 0xF4 && c1 > 0x8F))
        return 1;   // overlong, surrogate or beyond U+10FFFF
    return n;
}

qsizetype charCount(QByteArrayView text)
{
    bool ascii = true;
    for (const char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return text.size();
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++count)
        i += charBytes(text.data() + i, text.size() - i);
    return count;
}

// Expands tabs; where mark columns are given, stores the output offset at
// which that character column (from 1) begins, or the end when it lies past it.
void expandInto(QByteArray& out, QByteArrayView text, int tabSize, int markA, qsizetype* offsetA,
                int markB, qsizetype* offsetB)
{
    tabSize = std::max(1, tabSize);
    out.resize(0);
    if (!offsetA && !offsetB) {
        // No columns to find: copy the runs between tabs whole.
        out.reserve(text.size() + 4 * tabSize);
        qsizetype column = 0;
        for (qsizetype i = 0; i < text.size();) {
            const char* tab = static_cast<const char*>(std::memchr(text.data() + i, '\t', size_t(text.size() - i)));
            const qsizetype runEnd = tab ? tab - text.data() : text.size();
            const QByteArrayView run = text.sliced(i, runEnd - i);
            out.append(run);
            column += charCount(run);
            if (!tab)
                break;
            // Blanks up to the next tab stop: with tabSize 8, a tab at column 3 gives 5 and one at
            // column 8 a full 8.
            const qsizetype blanks = tabSize - column % tabSize;
            out.append(blanks, ' ');
            column += blanks;
            i = runEnd + 1;
        }
        return;
    }
    out.reserve(text.size() + 16);
    qsizetype column = 0;   // display columns so far
    int character = 1;
    for (qsizetype i = 0; i < text.size(); ++character) {
        // Noted before the character is written, so a mark on a tab points at the first of its
        // blanks.
        if (offsetA && character == markA)
            *offsetA = out.size();
        if (offsetB && character == markB)
            *offsetB = out.size();
        if (text[i] == '\t') {
            const qsizetype blanks = tabSize - column % tabSize;
            out.append(blanks, ' ');
            column += blanks;
            ++i;
            continue;
        }
        const qsizetype n = charBytes(text.data() + i, text.size() - i);
        out.append(text.data() + i, n);
        ++column;
        i += n;
    }
    // character is now one more than the number of characters: for "ab" it is 3, so marks of 3 and
    // up get the end, offset 2. A mark below 1 leaves its offset as the caller set it.
    if (offsetA && markA >= character)
        *offsetA = out.size();
    if (offsetB && markB >= character)
        *offsetB = out.size();
}

// Drops trailing bytes up to 32, which cannot cut into a UTF-8 sequence, whose bytes are all 0x80
// and up. A line left empty gets no margin either.
void appendPrinted(QByteArray& out, QByteArrayView text, int leftMargin)
{
    qsizetype end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    if (end == 0)
        return;
    out.append(std::max(0, leftMargin), ' ');
    out.append(text.data(), end);
}

// Cuts a stream of text into paragraphs at LF, CR LF and CR, as the editor
// does; a paragraph may run over several writes.
class ParagraphSplitter : public QIODevice {
public:
    explicit ParagraphSplitter(std::function<void(QByteArrayView)> each) : each_(std::move(each))
    {
        open(QIODevice::WriteOnly);
    }
    // Must be called after the last write: a final paragraph without a line break is still in
    // carry_. Text ending in a line break adds nothing here, so no empty last paragraph is
    // reported.
    void finish()
    {
        if (!carry_.isEmpty())
            each_(carry_);
        carry_.clear();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        const char* p = data;
        const char* const end = data + length;
        // The last write ended in CR, which already closed its paragraph; an LF coming first now
        // belongs to that CR. An empty write leaves the flag set.
        if (skipLineFeed_ && p < end) {
            if (*p == '\n')
                ++p;
            skipLineFeed_ = false;
        }
        // Most texts hold no CR at all: then only LF needs looking for.
        const bool anyCr = std::memchr(p, '\r', size_t(end - p)) != nullptr;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* stop = nl ? nl : end;
            for (const char* cr = anyCr ? static_cast<const char*>(std::memchr(p, '\r', size_t(stop - p))) : nullptr; cr;
                 cr = static_cast<const char*>(std::memchr(p, '\r', size_t(stop - p)))) {
                // Left to the deliver call after the loop, which cuts off both bytes.
                if (nl && cr + 1 == nl)
                    break;   // CR LF
                deliver(p, cr);
                p = cr + 1;
                if (p == end) {
                    skipLineFeed_ = true;   // its LF may come with the next write
                    return length;
                }
            }
            if (!nl) {
                carry_.append(p, end - p);
                break;
            }
            deliver(p, nl > p && nl[-1] == '\r' ? nl - 1 : nl);
            p = nl + 1;
        }
        return length;
    }

private:
    // Without a carried part the paragraph is passed as a view into the written data, uncopied;
    // otherwise it is joined in carry_, which is then emptied. In both cases the view is good only
    // during the call.
    void deliver(const char* from, const char* to)
    {
        if (carry_.isEmpty()) {
            each_(QByteArrayView(from, to - from));
            return;
        }
        carry_.append(from, to - from);
        each_(carry_);
        carry_.clear();
    }
    std::function<void(QByteArrayView)> each_;
    QByteArray carry_;
    bool skipLineFeed_ = false;
};

}

// The functions hold the editor by reference, so it must outlive the source.
LineSource editorLines(const TextEditor& editor)
{
    LineSource source;
    source.count = editor.paragraphCount();
    source.paragraph = [&editor](int p) { return editor.paragraphBytes(p); };
    source.stream = [&editor](QIODevice& device) { return editor.writeText(device); };
    return source;
}

// The result is at least 1. A wanted column below 1 gives way to the current one: paperWrapColumn
// 0 with currentWrapColumn 80 yields 80.
int PrintWrapColumn(bool wordWrap, bool wrapToWindow, int paperWrapColumn, int windowColumns,
                    int currentWrapColumn)
{
    const int wanted = (wordWrap && wrapToWindow) ? windowColumns : paperWrapColumn;
    return wanted >= 1 ? wanted : std::max(1, currentWrapColumn);
}

PrintLayout PrintLayoutFor(const TextEditor& editor, int leftMargin, int tabSize, int paperWrapColumn)
{
    PrintLayout layout;
    layout.leftMargin = leftMargin;
    layout.tabSize = tabSize;
    layout.wrapColumn = PrintWrapColumn(editor.wordWrap(), editor.wrapToWindow(), paperWrapColumn,
                                        editor.visibleColumns() - 1, editor.wrapColumn());
    return layout;
}

QByteArray ExpandTabs(QByteArrayView text, int tabSize)
{
    QByteArray out;
    expandInto(out, text, tabSize, 0, nullptr, 0, nullptr);
    return out;
}

// Splits text whose tabs are already expanded into byte ranges of at most column characters,
// breaking at blanks where it can. Each round moves start forward by at least one character, so
// the loop ends.
std::vector<Piece> WrapPieces(QByteArrayView text, int column)
{
    const qsizetype length = text.size();
    // Bytes are never fewer than characters, so a byte length within column surely fits.
    if (column <= 0 || length <= column)
        return {Piece{0, length}};
    std::vector<Piece> pieces;
    qsizetype start = 0;
    while (true) {
        qsizetype p = start;
        for (int fitted = 0; p < length && fitted < column; ++fitted)
            p += charBytes(text.data() + p, length - p);
        if (p >= length) {
            pieces.push_back({start, length});
            break;
        }
        qsizetype end = p, next = p;
        // The cut falls on a blank: the whole run of blanks is swallowed. "abcd ef" at column 4
        // gives {0,4} and {5,7}.
        if (text[p] == ' ') {
            while (next < length && text[next] == ' ')
                ++next;
        } else {
            // Otherwise the break comes after the last blank that fits: "ab cde" at column 4 gives
            // {0,3} and {3,6}. With no blank in the piece, end stays at p and the word is split.
            for (qsizetype q = p - 1; q >= start; --q)
                if (text[q] == ' ') {
                    end = next = q + 1;
                    break;
                }
        }
        pieces.push_back({start, end});
        if (next >= length)
            break;
        start = next;
    }
    return pieces;
}

QByteArray PrintedLine(QByteArrayView text, int leftMargin)
{
    QByteArray out;
    appendPrinted(out, text, leftMargin);
    return out;
}

ParagraphPrinter::ParagraphPrinter(const PrintLayout& layout, std::optional<PrintSelection> selection, int count)
    : layout_(layout), selection_(selection)
{
    first_ = 1;
    last_ = count;
    if (selection_) {
        // A highlight given end first is put in order, since the edge tests in add() rely on start
        // coming first.
        if (selection_->end.line < selection_->start.line
            || (selection_->end.line == selection_->start.line
                && selection_->end.column < selection_->start.column))
            std::swap(selection_->start, selection_->end);
        first_ = std::max(1, selection_->start.line);
        last_ = std::min(count, selection_->end.line);
        // A highlight ending at the start of a later line leaves that line out.
        if (selection_->end.column <= 1 && selection_->end.line > selection_->start.line
            && last_ == selection_->end.line)
            --last_;
    }
}

// Hands one finished line to the sink. A form feed at its start makes it a page break, and the
// rest of that line is dropped. The body is a view into the caller's buffer, so a sink that keeps
// it must copy it.
void ParagraphPrinter::print(int n, QByteArrayView text, const Sink& sink)
{
    PrintPiece piece;
    piece.paragraph = n;
    if (!text.isEmpty() && text[0] == '\f') {
        piece.kind = LineKind::PageBreak;
        sink(piece);
        return;
    }
    qsizetype end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    piece.margin = std::max(0, layout_.leftMargin);
    piece.body = text.first(end);
    sink(piece);
}

// Turns one paragraph into printed lines by the cheapest route: as it is, with tabs expanded, or
// wrapped and cut to the highlight. Only the highlight's first and last lines need cutting; lines
// between print whole.
void ParagraphPrinter::add(int n, QByteArrayView bytes, const Sink& sink)
{
    if (n < first_ || n > last_)
        return;
    const bool isFirst = selection_ && n == selection_->start.line;
    const bool isLast = selection_ && n == selection_->end.line;
    if (!isFirst && !isLast && (layout_.wrapColumn <= 0 || bytes.size() <= layout_.wrapColumn)
        && !std::memchr(bytes.data(), '\t', size_t(bytes.size()))) {
        print(n, bytes, sink);   // most lines: nothing to expand or wrap
        return;
    }
    qsizetype selStart = -1, selEnd = -1;   // offsets into the expanded text on the edge lines
    expandInto(expanded_, bytes, layout_.tabSize, isFirst ? selection_->start.column : 0,
               isFirst ? &selStart : nullptr, isLast ? selection_->end.column : 0, isLast ? &selEnd : nullptr);
    if (!isFirst && !isLast && (layout_.wrapColumn <= 0 || expanded_.size() <= layout_.wrapColumn)) {
        print(n, expanded_, sink);
        return;
    }
    // The whole paragraph is wrapped before cutting, so highlighted text breaks where it does in a
    // full print.
    for (const Piece& piece : WrapPieces(expanded_, layout_.wrapColumn)) {
        // The test on piece.start keeps the empty piece of an empty first paragraph, so it can
        // still print as a blank line.
        if (isFirst && piece.end <= selStart && piece.start != selStart)
            continue;   // wholly before the highlight
        if (isLast && piece.start >= selEnd)
            break;
        const qsizetype end = (isLast && selEnd < piece.end) ? selEnd : piece.end;
        QByteArrayView text(expanded_.constData() + piece.start, end - piece.start);
        // Text before the highlight in its first piece becomes blanks, one per character, so the
        // rest keeps its column: "hello world" highlighted from column 7 prints six blanks and
        // "world".
        if (isFirst && selStart > piece.start) {
            const qsizetype cut = std::min(selStart, end);
            blanked_.resize(0);
            blanked_.append(charCount(QByteArrayView(expanded_.constData() + piece.start, cut - piece.start)), ' ');
            blanked_.append(expanded_.constData() + cut, end - cut);
            text = blanked_;
        }
        print(n, text, sink);
    }
}

namespace {

// The number of paragraphs that print: the empty one after a final line break does not.
int printedCount(const LineSource& source)
{
    return (source.count > 0 && source.paragraph && source.paragraph(source.count).isEmpty())
        ? source.count - 1 : source.count;
}

}

// Prefers one streamed pass over fetching paragraphs one by one. Returns false only when the
// stream fails; lines the sink has received by then are not taken back. paragraphsDone, if given,
// is called after every 1024 paragraphs.
bool ForEachPrintLine(const LineSource& source, const PrintLayout& layout, const ParagraphPrinter::Sink& sink,
                      const std::function<void(int done)>& paragraphsDone)
{
    if (source.stream) {
        ParagraphPrinter printer(layout, std::nullopt, std::numeric_limits<int>::max());
        int n = 0;
        ParagraphSplitter splitter([&](QByteArrayView bytes) {
            printer.add(++n, bytes, sink);
            if ((n & 1023) == 0 && paragraphsDone)
                paragraphsDone(n);
        });
        const bool ok = source.stream(splitter);
        splitter.finish();
        return ok;
    }
    ParagraphPrinter printer(layout, std::nullopt, printedCount(source));
    for (int n = 1; n <= printer.last(); ++n) {
        printer.add(n, source.paragraph(n), sink);
        if ((n & 1023) == 0 && paragraphsDone)
            paragraphsDone(n);
    }
    return true;
}

// Hands out lines one at a time, so it needs source.paragraph and leaves source.stream unused.
// printedCount reads the member source_, as the parameter has been moved from.
PrintLines::PrintLines(LineSource source, const PrintLayout& layout, std::optional<PrintSelection> selection)
    : source_(std::move(source)), printer_(layout, selection, printedCount(source_))
{
    paragraph_ = printer_.first();
}

bool PrintLines::next(PrintLine& line)
{
    // A loop, as a paragraph on the highlight's edge can yield no line at all.
    while (queued_ >= queue_.size()) {
        if (paragraph_ > printer_.last())
            return false;
        queue_.clear();
        queued_ = 0;
        const QByteArray bytes = source_.paragraph(paragraph_);
        printer_.add(paragraph_, bytes, [this](const PrintPiece& piece) {
            // Copied, because the body points into bytes or the printer's buffers, which the next
            // paragraph replaces.
            QByteArray text;
            if (!piece.body.isEmpty()) {
                text.reserve(piece.margin + piece.body.size());
                text.append(piece.margin, ' ');
                text.append(piece.body);
            }
            queue_.emplace_back(piece.kind, text);
        });
        ++paragraph_;
    }
    line.kind = queue_[queued_].first;
    current_ = queue_[queued_].second;
    line.text = current_;
    line.paragraph = paragraph_ - 1;
    ++queued_;
    return true;
}

}
