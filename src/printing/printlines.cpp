#include "printlines.h"

#include <algorithm>

namespace printing {

namespace {

// Bytes of the character at p: a valid UTF-8 sequence, else the one byte.
qsizetype charBytes(const char* p, qsizetype left)
{
    const auto c = static_cast<unsigned char>(p[0]);
    if (c < 0x80)
        return 1;
    qsizetype n = 0;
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
    out.reserve(text.size() + 16);
    qsizetype column = 0;   // display columns so far
    int character = 1;
    for (qsizetype i = 0; i < text.size(); ++character) {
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
    if (offsetA && markA >= character)
        *offsetA = out.size();
    if (offsetB && markB >= character)
        *offsetB = out.size();
}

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

}

LineSource editorLines(const TextEditor& editor)
{
    return LineSource{editor.paragraphCount(), [&editor](int p) { return editor.paragraphBytes(p); }};
}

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

std::vector<Piece> WrapPieces(QByteArrayView text, int column)
{
    const qsizetype length = text.size();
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
        if (text[p] == ' ') {
            while (next < length && text[next] == ' ')
                ++next;
        } else {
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

PrintLines::PrintLines(LineSource source, const PrintLayout& layout, std::optional<PrintSelection> selection)
    : source_(std::move(source)), layout_(layout), selection_(selection)
{
    first_ = 1;
    last_ = source_.count;
    if (selection_) {
        if (selection_->end.line < selection_->start.line
            || (selection_->end.line == selection_->start.line
                && selection_->end.column < selection_->start.column))
            std::swap(selection_->start, selection_->end);
        first_ = std::clamp(selection_->start.line, 1, std::max(1, source_.count));
        last_ = std::clamp(selection_->end.line, 0, source_.count);
        // A highlight ending at the start of a later line leaves that line out.
        if (selection_->end.column <= 1 && last_ > first_ && last_ == selection_->end.line)
            --last_;
    }
    paragraph_ = first_;
}

bool PrintLines::loadParagraph()
{
    while (paragraph_ <= last_) {
        const QByteArray bytes = source_.paragraph(paragraph_);
        const bool isFirst = selection_ && paragraph_ == selection_->start.line;
        const bool isLast = selection_ && paragraph_ == selection_->end.line;
        selStart_ = selEnd_ = -1;
        if (!isFirst && !isLast && !bytes.contains('\t'))
            expanded_ = bytes;
        else
            expandInto(expanded_, bytes, layout_.tabSize, isFirst ? selection_->start.column : 0,
                       isFirst ? &selStart_ : nullptr, isLast ? selection_->end.column : 0,
                       isLast ? &selEnd_ : nullptr);
        pieces_ = WrapPieces(expanded_, layout_.wrapColumn);
        if (isFirst) {
            auto keep = std::find_if(pieces_.begin(), pieces_.end(), [this](const Piece& p) {
                return p.end > selStart_ || p.start == selStart_;
            });
            pieces_.erase(pieces_.begin(), keep);
        }
        if (isLast)
            pieces_.erase(std::find_if(pieces_.begin(), pieces_.end(),
                                       [this](const Piece& p) { return p.start >= selEnd_; }),
                          pieces_.end());
        piece_ = 0;
        if (!pieces_.empty())
            return true;
        ++paragraph_;
    }
    return false;
}

bool PrintLines::next(PrintLine& line)
{
    if (piece_ >= pieces_.size()) {
        if (!pieces_.empty())
            ++paragraph_;
        pieces_.clear();
        if (!loadParagraph())
            return false;
    }
    const Piece piece = pieces_[piece_++];
    qsizetype end = piece.end;
    if (selEnd_ >= 0 && selEnd_ < end)
        end = selEnd_;
    QByteArrayView text(expanded_.constData() + piece.start, end - piece.start);
    QByteArray blanked;
    if (selStart_ > piece.start) {
        const qsizetype cut = std::min(selStart_, end);
        blanked = QByteArray(charCount(QByteArrayView(expanded_.constData() + piece.start, cut - piece.start)), ' ');
        blanked.append(expanded_.constData() + cut, end - cut);
        text = blanked;
    }
    line.paragraph = paragraph_;
    out_.resize(0);
    if (!text.isEmpty() && text[0] == '\f') {
        line.kind = LineKind::PageBreak;
        line.text = {};
        return true;
    }
    line.kind = LineKind::Text;
    appendPrinted(out_, text, layout_.leftMargin);
    line.text = out_;
    return true;
}

}
