// SPDX-License-Identifier: GPL-3.0-or-later
#include "printoutput.h"

#include "fileio/safesave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace printing {

namespace {

// Calls the progress every 20 ms, so that the caller may let events run often
// enough for the window to answer at once.
class ProgressTicker {
public:
    ProgressTicker(const PrintProgress& progress, int total) : progress_(progress), total_(total)
    {
        // The clock starts with the object, so a run that ends within 20 ms reports only through
        // finish().
        timer_.start();
    }
    void tick(int done)
    {
        // An empty progress is allowed, as the default arguments pass one, and calling an empty
        // std::function would throw.
        if (!progress_ || timer_.elapsed() < 20)
            return;
        timer_.restart();
        progress_(done, total_);
    }
    // Not held back by the timer, so the caller gets the closing count even when the last tick()
    // was swallowed.
    void finish(int done)
    {
        if (progress_)
            progress_(done, total_);
    }

private:
    // Held by reference: the caller's function must outlive the ticker, which both users ensure by
    // keeping it local to the call.
    const PrintProgress& progress_;
    int total_;
    QElapsedTimer timer_;
};

constexpr qsizetype flushSize = 1 << 20;

// Gathers the PDF engine's many small writes (tens of bytes each) into writes
// of a megabyte: each one straight to the file costs a system call, which
// made the end of a 16,000-page PDF one stall of 70 ms.
class GatheredWrites : public QIODevice {
public:
    explicit GatheredWrites(QIODevice& out) : out_(out)
    {
        buffer_.reserve(flushSize);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Bytes already passed on to out_ cannot be revisited, so the device offers no seeking.
    bool isSequential() const override { return true; }
    // Writes out what is gathered; false when any write failed.
    bool finish() { return flush(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reports the whole length as taken once it is in the buffer. A failure of out_ therefore
    // shows only at the write that fills the megabyte, or in finish(), which must be called
    // because nothing flushes on destruction.
    qint64 writeData(const char* data, qint64 length) override
    {
        if (failed_)
            return -1;
        buffer_.append(data, length);
        if (buffer_.size() >= flushSize && !flush())
            return -1;
        return length;
    }

private:
    bool flush()
    {
        // A short write counts as a failure, and failed_ stays set, so nothing is ever written
        // after a gap.
        if (!failed_ && !buffer_.isEmpty())
            failed_ = out_.write(buffer_) != buffer_.size();
        // resize(0) keeps the reserved megabyte for the next round.
        buffer_.resize(0);
        return !failed_;
    }

    QIODevice& out_;
    QByteArray buffer_;
    bool failed_ = false;
};

}

PrintResult PrintToTextFile(const QString& fileName, const LineSource& source, const PrintLayout& layout,
                            const PrintProgress& progress)
{
    ProgressTicker ticker(progress, source.count);
    int done = 0;
    const auto write = [&](QIODevice& device) {
        // Lines gather in a plain buffer that goes out a megabyte at a time.
        std::vector<char> buffer(flushSize + 64 * 1024);
        size_t used = 0;
        bool failed = false;
        const auto flush = [&] {
            // After a failure the remaining lines are still formatted but dropped here, as the
            // sink has no way to stop the run.
            if (!failed && used > 0)
                failed = device.write(buffer.data(), qint64(used)) != qint64(used);
            used = 0;
        };
        const bool read = ForEachPrintLine(source, layout, [&](const PrintPiece& piece) {
            // Room for "\f\n", or for margin, text and line feed: margin 4 and 10 bytes of text
            // need 15. For an empty body this is an upper bound, since its margin is not written.
            const size_t need = piece.kind == LineKind::PageBreak ? 2 : size_t(piece.margin + piece.body.size() + 1);
            // Between lines used stays below flushSize, so the spare 64 KiB takes ordinary lines
            // without an early flush. Only a line longer than the whole buffer makes it grow.
            if (used + need > buffer.size()) {
                flush();
                if (need > buffer.size())
                    buffer.resize(need);
            }
            // Taken only now, because flush() resets used and resize() may move the storage.
            char* at = buffer.data() + used;
            if (piece.kind == LineKind::PageBreak) {
                *at++ = '\f';
            } else if (!piece.body.isEmpty()) {
                std::memset(at, ' ', size_t(piece.margin));
                at += piece.margin;
                std::memcpy(at, piece.body.data(), size_t(piece.body.size()));
                at += piece.body.size();
            }
            *at++ = '\n';
            used = size_t(at - buffer.data());
            if (used >= flushSize)
                flush();
        }, [&](int paragraphs) {
            done = paragraphs;
            ticker.tick(paragraphs);
        });
        flush();
        // A failed read fails the save as well, so a text cut short never replaces the old file.
        return read && !failed;
    };
    const SaveResult saved = SafeSaveFile(fileName, write);
    // The count arrives only every 1024 paragraphs: for 1500 the last one seen is 1024, and this
    // reports 1500. The larger value keeps progress from stepping back if the stream held more
    // than count.
    ticker.finish(std::max(done, source.count));
    if (!saved)
        return {PrintStatus::WriteFailed, saved.reason, 0};
    return {};
}

PrintResult PaintPages(QPagedPaintDevice& device, PrintLines& lines, const QFont& font,
                       const PrintProgress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return {PrintStatus::PrinterFailed, QCoreApplication::translate("Printing", "The printer could not be opened."), 0};
    painter.setFont(font);
    // Measured for the device, so that heights and widths are in its pixels and not the screen's.
    const QFontMetricsF metrics(painter.font(), &device);
    const qreal rowHeight = metrics.height() + 2;
    // Columns are counted in widths of "M", which fits a fixed-pitch font exactly. The floor of 1
    // keeps the division below finite.
    const qreal charWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // An area 1010 pixels high with rows of 20 holds 50. At least one row is assumed, or drawRow
    // would turn the page before every row.
    const int rowsPerPage = std::max(1, int(std::floor(area.height() / rowHeight)));
    const int columnsPerRow = std::max(1, int(std::floor(area.width() / charWidth)));

    ProgressTicker ticker(progress, lines.paragraphTotal());
    // begin() has already opened the first page, so counting starts at 1.
    int row = 0, pages = 1;
    bool pageUsed = false, breakWanted = false, failed = false;
    const auto newPage = [&] {
        if (!device.newPage())
            failed = true;
        ++pages;
        row = 0;
        pageUsed = false;
    };
    // Page turns wait until there is a row to draw. Text, two breaks, text: both breaks set the
    // same flag and one page is turned; a break after the last row turns none.
    const auto drawRow = [&](const QString& text) {
        if ((breakWanted && pageUsed) || row >= rowsPerPage)
            newPage();
        breakWanted = false;
        // drawText takes the baseline, hence the ascent: row 2 with rows of 20 and an ascent of 14
        // is drawn at 54.
        if (!text.isEmpty())
            painter.drawText(QPointF(0, row * rowHeight + metrics.ascent()), text);
        ++row;
        pageUsed = true;
    };

    PrintLine line;
    while (!failed && lines.next(line)) {
        if (line.kind == LineKind::PageBreak) {
            breakWanted = true;
        } else {
            const QStringList segments = QString::fromUtf8(line.text).split(QLatin1Char('\f'));
            // Its single empty segment would give the loop below nothing to draw, and the line
            // would vanish from the page.
            if (segments.size() == 1 && segments.front().isEmpty())
                drawRow(QString());   // an empty line still takes its row
            for (qsizetype s = 0; s < segments.size(); ++s) {
                if (s > 0)
                    breakWanted = true;   // a form feed inside the line
                const QString& segment = segments[s];
                // 200 characters at 80 columns make rows of 80, 80 and 40. An empty segment beside
                // a form feed makes no row.
                for (qsizetype at = 0; at < segment.size(); at += columnsPerRow)
                    drawRow(segment.mid(at, columnsPerRow));
            }
        }
        ticker.tick(lines.paragraphsDone());
    }
    ticker.finish(lines.paragraphsDone());
    // end() stands first so that it runs even after a failed page.
    if (!painter.end() || failed)
        return {PrintStatus::PrinterFailed, QCoreApplication::translate("Printing", "The printer stopped taking pages."), pages};
    return {PrintStatus::Ok, QString(), pages};
}

PrintResult PrintToPrinter(QPrinter& printer, const LineSource& source, const PrintLayout& layout,
                           const QFont& font, std::optional<PrintSelection> selection,
                           const PrintProgress& progress)
{
    PrintLines lines(source, layout, selection);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        PrintResult painted;
        const SaveResult saved = SafeSaveFile(printer.outputFileName(), [&](QIODevice& device) {
            // Declared outside the block so that it outlives the writer. The block closes the
            // writer before finish() sends off the last partial megabyte.
            GatheredWrites gathered(device);
            {
                QPdfWriter pdf(&gathered);
                // The writer is a device of its own and knows nothing of the dialog's choices.
                // They must be set before PaintPages, which derives rows and columns from them.
                pdf.setResolution(printer.resolution());
                pdf.setPageLayout(printer.pageLayout());
                pdf.setTitle(printer.docName());
                pdf.setCreator(printer.creator());
                pdf.setPdfVersion(printer.pdfVersion());
                painted = PaintPages(pdf, lines, font, progress);
            }
            return gathered.finish() && painted.ok();
        });
        // Failed painting also makes the save fail, so painted is asked first: its reason is the
        // cause, the save's only the consequence.
        if (!saved && painted.ok())
            return {PrintStatus::WriteFailed, saved.reason, 0};
        if (!painted.ok())
            return {PrintStatus::WriteFailed, painted.reason, 0};
        return painted;
    }
    PrintResult result = PaintPages(printer, lines, font, progress);
    // The printer may report an error although painting itself went through.
    if (result.ok() && (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted))
        result = {PrintStatus::PrinterFailed, QCoreApplication::translate("Printing", "The printer stopped taking pages."), result.pages};
    return result;
}

}
