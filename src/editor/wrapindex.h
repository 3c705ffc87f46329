// SPDX-License-Identifier: GPL-3.0-or-later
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
    WrapMetrics metrics() const { return {width, advance, space, tab, italic, nullptr}; }
};

// What the index asks of the current text: one line's bytes without its
// break, and its exact rows as the control lays it out.
struct WrapText {
    std::function<std::pair<const char*, size_t>(long line)> line;
    std::function<long(long line)> controlRows;
};

// Sums of a row of numbers that are never negative, each changed and any
// leading part of them summed in a time that grows with the log of their count.
class RunningSums {
public:
    void assign(const std::vector<long long>& values);
    void add(size_t i, long long change);
    long long before(size_t i) const;   // of the first i values
    long long total() const { return before(size_); }
    // The last i below the count with before(i) <= target; 0 when there is none.
    size_t find(long long target) const;

private:
    std::vector<long long> tree_;   // from 1
    size_t size_ = 0;
};

class WrapIndex {
public:
    // The widths are measured further as the index meets new characters.
    WrapIndex(const WrapKey& key, std::shared_ptr<CharWidths> widths, WrapText text);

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
    void countDirty();
    void resum();
    size_t blockOfLine(long line) const;
    long firstLineOf(size_t block) const { return long(lineSums_.before(block)); }

    WrapKey key_;
    WrapMetrics metrics_;
    std::shared_ptr<CharWidths> widths_;
    WrapText text_;
    std::vector<Block> blocks_;
    RunningSums lineSums_, rowSums_;   // over the blocks; a dirty block counts no rows
    std::vector<size_t> dirty_;        // blocks to be counted again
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
