// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/wrapindex.h"

#include <algorithm>
#include <QElapsedTimer>
#include <cstring>
#include <thread>

namespace editordetail {

namespace {

// How long the control may take to lay out the lines a scan left to it
// (20 us or more each); past that the control's own count stands.
constexpr qint64 maxControlMillis = 100;
// Lines checked against the control after a scan.
constexpr size_t maxChecks = 32;

}  // namespace

// The key's metrics() leaves the widths pointer null, so it is filled in here. widths_ shares
// ownership of the table, which keeps the raw pointer in metrics_ valid as long as the index
// lives. Without a table, a character beyond ASCII that is not drawn as a box makes its line one
// for the control to count.
WrapIndex::WrapIndex(const WrapKey& key, std::shared_ptr<CharWidths> widths, WrapText text)
    : key_(key), metrics_(key.metrics()), widths_(std::move(widths)), text_(std::move(text))
{
    metrics_.widths = widths_.get();
}

namespace {

// Runs job(k) for every piece, the first on this thread and the others on
// threads of their own; false when one failed.
template <typename Job>
bool onThreads(size_t pieces, const Job& job)
{
    // A char each, not vector<bool>: that one packs its flags into shared words, and threads
    // setting neighbouring flags would race.
    std::vector<char> failed(pieces, 0);
    const auto run = [&job, &failed](size_t k) {
        // An exception that left a thread's function would end the program, so it becomes a flag
        // here.
        try {
            job(k);
        } catch (...) {
            failed[k] = 1;
        }
    };
    std::vector<std::thread> threads;
    try {
        for (size_t k = 1; k < pieces; ++k)
            threads.emplace_back(run, k);
    } catch (...) {
        // A thread could not be started, so the pieces from there on are not run and count as
        // failed. With 4 pieces and threads running for 1 and 2, this marks 3.
        for (size_t k = threads.size() + 1; k < pieces; ++k)
            failed[k] = 1;
    }
    if (pieces > 0)
        run(0);
    // Threads already started are joined even after a failure: destroying one that is still
    // joinable ends the program, and they use locals of this function.
    for (std::thread& thread : threads)
        thread.join();
    return std::find(failed.begin(), failed.end(), 1) == failed.end();
}

bool special(const char* s, size_t n)
{
    for (size_t b = 0; b < n; ++b) {
        if ((unsigned char)s[b] < 0x20 || (unsigned char)s[b] >= 0x7F)
            return true;
    }
    return false;
}

}  // namespace

// The scan goes over the pieces twice: once for every line, gathering the
// characters beyond ASCII it has no width for; then, once those are measured,
// over the lines that held them.
bool WrapIndex::build(const std::vector<TextPiece>& pieces, long lineCount)
{
    // A line wrapRows gave no count for, kept with its place so that the second pass need not look
    // for its break again.
    struct Line {
        long line;
        size_t at, length;   // in its piece
    };
    // What one piece yields. Each thread writes to its own Result only, so the scan takes no
    // locks.
    struct Result {
        std::vector<Block> blocks;
        std::vector<Line> later;
        std::vector<char32_t> unmeasured;
        std::vector<std::pair<long, int>> checks;
        int plainChecks = 0, specialChecks = 0;
        // A few wrapped lines of each kind are checked against the control:
        // plain ones, and ones with tabs, boxes or characters beyond ASCII.
        void check(long line, int rows, const char* s, size_t n)
        {
            // Lines of a single row use up no check, as they show nothing about where the control
            // breaks.
            int& taken = special(s, n) ? specialChecks : plainChecks;
            if (rows > 1 && taken < 2) {
                ++taken;
                checks.emplace_back(line, rows);
            }
        }
    };
    std::vector<Result> results(pieces.size());
    const bool scanned = onThreads(pieces.size(), [this, &pieces, &results](size_t k) {
        const TextPiece& piece = pieces[k];
        Result& r = results[k];
        const char* s = piece.text;
        const size_t n = piece.length;
        size_t at = 0;
        size_t tidyAt = 256;   // the gathered characters are sorted and made unique past this
        Block block;
        for (long i = 0; i < piece.lines; ++i) {
            // A line ends at LF, CR or CR LF, whichever comes first: the LF bounds the search for
            // a CR. The text's last line has neither and ends with the piece.
            const void* lf = std::memchr(s + at, '\n', n - at);
            size_t end = lf ? size_t(static_cast<const char*>(lf) - s) : n;
            if (const void* cr = std::memchr(s + at, '\r', end - at))
                end = size_t(static_cast<const char*>(cr) - s);
            const long line = piece.firstLine + i;
            const int rows = wrapRows(s + at, end - at, metrics_, &r.unmeasured);
            // The line still counts in its block, with 0 rows for now; whichever later step counts
            // it adds its rows there.
            if (rows == 0)
                r.later.push_back({line, at, end - at});
            else if (r.plainChecks < 2 || r.specialChecks < 2)
                r.check(line, rows, s + at, end - at);
            // The limit grows with what is left after tidying, so a text of many different
            // characters is not sorted at each line: 300 distinct ones move it to 856.
            if (r.unmeasured.size() > tidyAt) {
                std::sort(r.unmeasured.begin(), r.unmeasured.end());
                r.unmeasured.erase(std::unique(r.unmeasured.begin(), r.unmeasured.end()), r.unmeasured.end());
                tidyAt = 2 * r.unmeasured.size() + 256;
            }
            block.rows += rows;
            if (++block.lines == blockLines) {
                r.blocks.push_back(block);
                block = {};
            }
            if (end < n)
                end += (s[end] == '\r' && end + 1 < n && s[end + 1] == '\n') ? 2 : 1;
            at = end;
        }
        // The rest of the piece makes a shorter block: 600 lines give 256, 256 and 88.
        if (block.lines > 0)
            r.blocks.push_back(block);
    });
    if (!scanned)
        return false;

    std::vector<char32_t> unmeasured;
    size_t later = 0;
    for (const Result& r : results) {
        unmeasured.insert(unmeasured.end(), r.unmeasured.begin(), r.unmeasured.end());
        later += r.later.size();
    }
    // The threads of the scan have been joined by now, so the table is written while none of them
    // reads it.
    if (!unmeasured.empty() && widths_) {
        std::sort(unmeasured.begin(), unmeasured.end());
        unmeasured.erase(std::unique(unmeasured.begin(), unmeasured.end()), unmeasured.end());
        widths_->measure(std::move(unmeasured));
        // Blocks within a piece hold blockLines lines each but the last.
        const auto again = [this, &pieces, &results](size_t k) {
            Result& r = results[k];
            std::vector<Line> still;
            for (const Line& l : r.later) {
                const char* text = pieces[k].text + l.at;
                const int rows = wrapRows(text, l.length, metrics_);
                // No list is passed this time: a line that still gives 0 holds something wrapRows
                // does not reproduce, and stays for the control.
                if (rows == 0) {
                    still.push_back(l);
                    continue;
                }
                r.blocks[size_t((l.line - pieces[k].firstLine) / blockLines)].rows += rows;
                if (r.specialChecks < 2)
                    r.check(l.line, rows, text, l.length);
            }
            r.later.swap(still);
        };
        // Up to 4096 lines are counted on this thread, sparing the start of others for little
        // work.
        const bool counted = later > 4096 ? onThreads(pieces.size(), again) : [&] {
            for (size_t k = 0; k < pieces.size(); ++k)
                again(k);
            return true;
        }();
        if (!counted)
            return false;
    }

    blocks_.clear();
    std::vector<long> left;
    std::vector<std::pair<long, int>> checks;
    for (Result& r : results) {
        // Blocks are found by adding up their line counts, so the pieces have to come in the order
        // of the text.
        blocks_.insert(blocks_.end(), r.blocks.begin(), r.blocks.end());
        for (const Line& l : r.later)
            left.push_back(l.line);
        checks.insert(checks.end(), r.checks.begin(), r.checks.end());
    }
    dirty_.clear();
    // blockOfLine() below searches these sums, so they have to stand before the lines left over
    // are placed.
    resum();
    if (lineSums_.total() != lineCount)
        return false;
    QElapsedTimer clock;
    clock.start();
    for (const long line : left) {
        const size_t b = blockOfLine(line);
        const long rows = text_.controlRows(line);
        // Both are changed: rowSums_ answers queries, and a later resum() builds it again from
        // blocks_.
        blocks_[b].rows += rows;
        rowSums_.add(b, rows);
        if (clock.elapsed() > maxControlMillis)
            return false;
    }
    // A face or a control that lays out differently shows up here.
    const size_t step = std::max<size_t>(1, checks.size() / maxChecks);
    // The step is rounded down, so somewhat more than maxChecks can be looked at: 63 checks give
    // step 1 and all 63, 64 give step 2 and 32.
    for (size_t i = 0; i < checks.size(); i += step) {
        if (text_.controlRows(checks[i].first) != checks[i].second)
            return false;
    }
    return true;
}

// Counts one line of the text as it is now: from the known widths, then once more after measuring
// characters not met before, and last by asking the control. Callers thus need not handle the 0 of
// wrapRows.
long WrapIndex::rowsOf(long line) const
{
    const auto [text, length] = text_.line(line);
    thread_local std::vector<char32_t> unmeasured;
    unmeasured.clear();
    int rows = wrapRows(text, length, metrics_, &unmeasured);
    if (rows == 0 && !unmeasured.empty() && widths_) {
        widths_->measure(unmeasured);
        rows = wrapRows(text, length, metrics_);
    }
    return rows > 0 ? rows : text_.controlRows(line);
}

void WrapIndex::noteChange(long firstLine, long lastLine, long linesNow)
{
    // Only one change can be pending, so the one before is worked in first, while the text still
    // shows its result and linesNow is the count it left.
    settle(linesNow);
    pending_ = true;
    // oldRows of -1 says the old rows were not counted, which makes settle() have the blocks
    // counted again.
    change_ = {std::max(0L, firstLine), std::min(lastLine, linesNow - 1), linesNow, -1};
    // A change of a few lines (a key) is counted by its lines alone: their
    // rows now, and again once it is made. A larger one counts its blocks again.
    if (change_.last - change_.first < blockLines) {
        change_.oldRows = 0;
        for (long line = change_.first; line <= change_.last; ++line)
            change_.oldRows += rowsOf(line);
    }
}

void WrapIndex::settle(long linesNow)
{
    if (!pending_ || blocks_.empty())
        return;
    pending_ = false;
    const long delta = linesNow - change_.linesBefore;
    const long first = change_.first;
    const long newLast = change_.last + delta;
    const size_t i = blockOfLine(first);
    const size_t j = blockOfLine(std::max(first, change_.last));
    // Both sides must be short: a large paste over one line has its old rows counted, but its new
    // lines are too many to count here.
    const bool byLines = change_.oldRows >= 0 && newLast - first < blockLines;

    // Within one block: its sums change, the blocks stay as they are.
    if (i == j && byLines && !blocks_[i].dirty) {
        // Starting from the old rows taken away leaves the difference: 3 rows that became 5 give
        // 2.
        long long rows = -change_.oldRows;
        for (long line = first; line <= newLast; ++line)
            rows += rowsOf(line);
        blocks_[i].lines += delta;
        blocks_[i].rows += rows;
        lineSums_.add(i, delta);
        rowSums_.add(i, rows);
        if (blocks_[i].lines > 2 * blockLines) {
            blocks_[i].dirty = true;   // to be cut into blocks of the usual size
            // A dirty block has no rows in the sums. countDirty() adds its whole new count, so
            // what is there now has to go.
            rowSums_.add(i, -blocks_[i].rows);
            dirty_.push_back(i);
        }
        // A cursor in a later block moves along with the text. The test for -1 comes first
        // because, unsigned, it is greater than every block number.
        if (cursorBlock_ != size_t(-1) && cursorBlock_ > i) {
            cursorLine_ += delta;
            cursorRow_ += rows;
        } else if (cursorBlock_ == i && cursorLine_ > first) {
            cursorBlock_ = size_t(-1);
        } else if (cursorBlock_ == i && cursorLine_ == first) {
            cursorLineRows_ = 0;
        }
        return;
    }

    // Across blocks: those that held the changed lines become one.
    Block merged;
    // The sums still hold the old line counts, so two blocks of 256 lines with 10 lines removed
    // give 502.
    merged.lines = std::max(1L, firstLineOf(j + 1) - firstLineOf(i) + delta);
    merged.dirty = !byLines || merged.lines > 2 * blockLines;
    for (size_t k = i; k <= j && !merged.dirty; ++k) {
        // The stored rows of a dirty block are out of date, so one such block makes the merged one
        // dirty too.
        merged.dirty = blocks_[k].dirty;
        merged.rows += blocks_[k].rows;
    }
    if (merged.dirty) {
        merged.rows = 0;
    } else {
        merged.rows -= change_.oldRows;
        for (long line = first; line <= newLast; ++line)
            merged.rows += rowsOf(line);
    }
    blocks_[i] = merged;
    blocks_.erase(blocks_.begin() + long(i) + 1, blocks_.begin() + long(j) + 1);
    std::vector<size_t> dirty;
    // Dirty blocks behind the merged ones move down: with i = 2 and j = 4, block 7 becomes 5.
    // Those from i to j drop out, and the merged block goes in once if it needs counting.
    for (const size_t d : dirty_) {
        if (d < i)
            dirty.push_back(d);
        else if (d > j)
            dirty.push_back(d - (j - i));
    }
    if (merged.dirty)
        dirty.push_back(i);
    dirty_.swap(dirty);
    resum();
    // What the cursor counted lies before the change: it stays.
    if (cursorBlock_ != size_t(-1) && (cursorBlock_ > i || (cursorBlock_ == i && cursorLine_ > first)))
        cursorBlock_ = size_t(-1);
    else if (cursorBlock_ == i && cursorLine_ == first)
        cursorLineRows_ = 0;
}

// Builds both sums anew, needed whenever blocks are inserted or removed, since add() can only
// change a value in place. A dirty block keeps its lines in the sums, so lines are still found
// while its rows are unknown.
void WrapIndex::resum()
{
    std::vector<long long> lines(blocks_.size()), rows(blocks_.size());
    for (size_t k = 0; k < blocks_.size(); ++k) {
        lines[k] = blocks_[k].lines;
        rows[k] = blocks_[k].dirty ? 0 : blocks_[k].rows;
    }
    lineSums_.assign(lines);
    rowSums_.assign(rows);
}

// Counts the changed blocks again, cutting one that grew into blocks of the
// usual size. From the last, so that cutting one moves none still to come.
void WrapIndex::countDirty()
{
    if (dirty_.empty())
        return;
    std::sort(dirty_.begin(), dirty_.end());
    // A block counted twice would have its rows added to the sums twice.
    dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
    bool cut = false;
    for (auto d = dirty_.rbegin(); d != dirty_.rend(); ++d) {
        const size_t i = *d;
        const long first = firstLineOf(i);
        const long lines = blocks_[i].lines;
        std::vector<Block> counted;
        Block block;
        for (long line = first; line < first + lines; ++line) {
            block.rows += rowsOf(line);
            // The last block is left to the push after the loop, so 512 lines make two blocks and
            // no empty third.
            if (++block.lines == blockLines && line + 1 < first + lines) {
                counted.push_back(block);
                block = {};
            }
        }
        counted.push_back(block);
        if (counted.size() == 1) {
            blocks_[i] = block;
            rowSums_.add(i, block.rows);
            continue;
        }
        // The last part takes the old block's place and the others go in before it, which keeps
        // them in line order.
        blocks_[i] = counted.back();
        blocks_.insert(blocks_.begin() + long(i), counted.begin(), counted.end() - 1);
        cut = true;
    }
    dirty_.clear();
    if (cut) {
        resum();
        cursorBlock_ = size_t(-1);
    }
}

size_t WrapIndex::blockOfLine(long line) const
{
    // find() gives the number of blocks for a line at or past the end, so that is brought back to
    // the last block.
    return std::min(lineSums_.find(std::max(0L, line)), blocks_.empty() ? 0 : blocks_.size() - 1);
}

// Adds the rows of the blocks before the line's own to those of the lines in its block, walking
// from the cursor when it is in that block and not past the line, else from the block's start. The
// cursor is then left at the line asked about.
long long WrapIndex::rowsBefore(long line, long linesNow)
{
    settle(linesNow);
    countDirty();
    if (line <= 0 || blocks_.empty())
        return 0;
    if (line >= lineSums_.total())
        return rowSums_.total();
    const size_t b = blockOfLine(line);
    const bool inCursorBlock = cursorBlock_ == b && cursorLine_ <= line;
    long at = inCursorBlock ? cursorLine_ : firstLineOf(b);
    long long rows = inCursorBlock ? cursorRow_ : rowSums_.before(b);
    const long keptRows = inCursorBlock && cursorLine_ == line ? cursorLineRows_ : 0;
    if (at < line) {
        rows += inCursorBlock && cursorLineRows_ > 0 ? cursorLineRows_ : rowsOf(at);
        while (++at < line)
            rows += rowsOf(at);
    }
    cursorBlock_ = b;
    cursorLine_ = line;
    cursorRow_ = rows;
    cursorLineRows_ = keptRows;
    return rows;
}

long WrapIndex::lineAtRow(long long row, long linesNow, long long& lineStartRow)
{
    settle(linesNow);
    countDirty();
    lineStartRow = 0;
    if (row <= 0 || blocks_.empty())
        return 0;
    // A row past the end gives the last line.
    if (row >= rowSums_.total()) {
        const long last = long(lineSums_.total()) - 1;
        lineStartRow = rowsBefore(last, linesNow);
        return last;
    }
    const size_t b = std::min(rowSums_.find(row), blocks_.size() - 1);
    const long end = firstLineOf(b) + blocks_[b].lines;
    long at = firstLineOf(b);
    long long rows = rowSums_.before(b);
    if (cursorBlock_ == b && cursorRow_ <= row) {
        at = cursorLine_;
        rows = cursorRow_;
    }
    long here = (cursorBlock_ == b && at == cursorLine_ && cursorLineRows_ > 0) ? cursorLineRows_ : rowsOf(at);
    // Stops at the line whose rows include the one asked for: a line of 3 rows starting at row 10
    // holds 10 to 12, and row 13 goes on to the next. The walk does not leave the block.
    while (rows + here <= row && at + 1 < end) {
        rows += here;
        here = rowsOf(++at);
    }
    cursorBlock_ = b;
    cursorLine_ = at;
    cursorRow_ = rows;
    cursorLineRows_ = here;
    lineStartRow = rows;
    return at;
}

long long WrapIndex::totalRows(long linesNow)
{
    settle(linesNow);
    // Needed before the total is read, as dirty blocks count no rows in it.
    countDirty();
    return rowSums_.total();
}

// Builds a binary indexed tree in one pass: entry i sums as many values, ending with the i-th, as
// the lowest set bit of i says. Each entry is complete when reached and is passed on to the next
// one covering it, as 6 to 8. The values 3, 2, 4 give 3, 5, 4.
void RunningSums::assign(const std::vector<long long>& values)
{
    size_ = values.size();
    tree_.assign(size_ + 1, 0);
    for (size_t i = 1; i <= size_; ++i) {
        tree_[i] += values[i - 1];
        const size_t parent = i + (i & (~i + 1));
        if (parent <= size_)
            tree_[parent] += tree_[i];
    }
}

void RunningSums::add(size_t i, long long change)
{
    // Goes up through the entries that cover the value: of 8 values, i = 4 changes entries 5, 6
    // and 8.
    for (size_t k = i + 1; k <= size_; k += k & (~k + 1))
        tree_[k] += change;
}

long long RunningSums::before(size_t i) const
{
    long long sum = 0;
    // Takes off the lowest set bit each time: the first 6 values are entry 6 plus entry 4. A
    // larger i than there are values gives the total.
    for (size_t k = std::min(i, size_); k > 0; k -= k & (~k + 1))
        sum += tree_[k];
    return sum;
}

// Goes down the tree by halving steps, taking an entry while it fits in what is left of the
// target. With 3, 2, 4 and target 5, entry 2 (sum 5) fits and leaves 0, entry 3 (4) does not, so
// the result is 2. This relies on no value being negative.
size_t RunningSums::find(long long target) const
{
    size_t at = 0;
    size_t step = 1;
    while (step * 2 <= size_)
        step *= 2;
    for (; step > 0; step /= 2) {
        if (at + step <= size_ && tree_[at + step] <= target) {
            at += step;
            target -= tree_[at];
        }
    }
    return at;
}

}  // namespace editordetail
