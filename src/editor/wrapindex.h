#pragma once
// Screen rows per line of the file while the control is still wrapping in the
// background. The control wraps the lines in view at once and the rest while
// idle, from the top; until it gets to the caret, its own numbering counts the
// lines it has not reached as one row each (or as they were at the old width).
// This index counts every line at once, in blocks of lines with their rows
// summed, and follows each change of the text, so screen line numbers are
// right as soon as they are shown. It is dropped once the control is done.
#include "editor/wraprows.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace editordetail {

// Whole lines of the text, breaks included (the document's last line has none).
struct TextPiece {
    long firstLine = 0;
    long lines = 0;
    const char* text = nullptr;
    size_t length = 0;
};

// What the rows depend on; another key means another count.
struct WrapKey {
    long document = 0;
    int width = 0;
    float advance = 0, space = 0, tab = 0;
    bool italic = false;
    int weight = 0;
    long size = 0;
    QString family;
    bool operator==(const WrapKey&) const = default;
};

// What the index asks of the current text: one line's bytes without its
// break, and its exact rows as the control lays it out.
struct WrapText {
    std::function<std::pair<const char*, size_t>(long line)> line;
    std::function<long(long line)> controlRows;
};

class WrapIndex {
public:
    // The widths are measured further as the index meets new characters.
    WrapIndex(const WrapKey& key, const WrapMetrics& metrics, std::shared_ptr<CharWidths> widths, WrapText text);

    // Counts the pieces, which together hold every line of the text, on
    // several threads; the text must not change meanwhile. Lines the scan
    // cannot count are measured by the control afterwards; a few others are
    // checked against it. false (and the index unusable) when those checks
    // disagree or too many lines need the control.
    bool build(const std::vector<TextPiece>& pieces, long lineCount);

    const WrapKey& key() const { return key_; }

    // Before each change of the text: the lines it touches, as they are now
    // (first to last, inclusive) and the line count now.
    void noteChange(long firstLine, long lastLine, long linesNow);

    // Queries, given the line count now.
    long long rowsBefore(long line, long linesNow);
    // The line holding row `row` (from 0), and the row it starts on.
    long lineAtRow(long long row, long linesNow, long long& lineStartRow);
    long long totalRows(long linesNow);

    // Lines of the blocks the scan makes.
    static constexpr long blockLines = 256;

private:
    struct Block {
        long lines = 0;
        long long rows = 0;
        bool dirty = false;
    };
    long rowsOf(long line) const;
    void settle(long linesNow);
    void cleanBlock(size_t i);
    void ensureLines();
    void ensureRows();
    size_t blockOfLine(long line) const;

    WrapKey key_;
    WrapMetrics metrics_;
    std::shared_ptr<CharWidths> widths_;
    WrapText text_;
    std::vector<Block> blocks_;
    // Of each block, and the totals at the end; right up to and including
    // entry linesValid_ and rowsValid_ (which is never the greater).
    std::vector<long> firstLine_;
    std::vector<long long> firstRow_;
    size_t linesValid_ = 0;
    size_t rowsValid_ = 0;
    struct Change {
        long first = 0, last = 0, linesBefore = 0;
        long long oldRows = -1;   // of its lines before it, when counted
    };
    bool pending_ = false;
    Change change_;
    // The last line asked about within a block, so that walking lines in
    // order costs a line each, not a block each.
    size_t cursorBlock_ = size_t(-1);
    long cursorLine_ = 0;
    long long cursorRow_ = 0;
    long cursorLineRows_ = 0;   // rows of the cursor's line when known, else 0
};

}  // namespace editordetail
