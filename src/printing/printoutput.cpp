#include "printoutput.h"

#include "fileio/safesave.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace printing {

namespace {

// Calls the progress at most every 100 ms, looking at the clock every 1024 lines.
class ProgressTicker {
public:
    ProgressTicker(const PrintProgress& progress, int total) : progress_(progress), total_(total)
    {
        timer_.start();
    }
    void tick(int done)
    {
        if (!progress_ || (++count_ & 1023) != 0 || timer_.elapsed() < 100)
            return;
        timer_.restart();
        progress_(done, total_);
    }
    void finish(int done)
    {
        if (progress_)
            progress_(done, total_);
    }

private:
    const PrintProgress& progress_;
    int total_;
    int count_ = 0;
    QElapsedTimer timer_;
};

constexpr qsizetype flushSize = 1 << 20;

}

PrintResult PrintToTextFile(const QString& fileName, const LineSource& source, const PrintLayout& layout,
                            const PrintProgress& progress)
{
    PrintLines lines(source, layout);
    ProgressTicker ticker(progress, lines.paragraphTotal());
    const auto write = [&](QIODevice& device) {
        QByteArray buffer;
        buffer.reserve(flushSize + 4096);
        PrintLine line;
        while (lines.next(line)) {
            if (line.kind == LineKind::PageBreak)
                buffer.append("\f\n", 2);
            else {
                buffer.append(line.text);
                buffer.append('\n');
            }
            if (buffer.size() >= flushSize) {
                if (device.write(buffer) != buffer.size())
                    return false;
                buffer.resize(0);
            }
            ticker.tick(lines.paragraphsDone());
        }
        return device.write(buffer) == buffer.size();
    };
    QString error;
    const bool saved = SafeSave(fileName, write, {}, &error);
    ticker.finish(lines.paragraphsDone());
    if (!saved)
        return {PrintStatus::WriteFailed, error, 0};
    return {};
}

PrintResult PaintPages(QPagedPaintDevice& device, PrintLines& lines, const QFont& font,
                       const PrintProgress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return {PrintStatus::PrinterFailed, QStringLiteral("The printer could not be opened."), 0};
    painter.setFont(font);
    const QFontMetricsF metrics(painter.font(), &device);
    const qreal rowHeight = metrics.height() + 2;
    const qreal charWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const int rowsPerPage = std::max(1, int(std::floor(area.height() / rowHeight)));
    const int columnsPerRow = std::max(1, int(std::floor(area.width() / charWidth)));

    ProgressTicker ticker(progress, lines.paragraphTotal());
    int row = 0, pages = 1;
    bool pageUsed = false, breakWanted = false, failed = false;
    const auto newPage = [&] {
        if (!device.newPage())
            failed = true;
        ++pages;
        row = 0;
        pageUsed = false;
    };
    const auto drawRow = [&](const QString& text) {
        if ((breakWanted && pageUsed) || row >= rowsPerPage)
            newPage();
        breakWanted = false;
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
            if (segments.size() == 1 && segments.front().isEmpty())
                drawRow(QString());   // an empty line still takes its row
            for (qsizetype s = 0; s < segments.size(); ++s) {
                if (s > 0)
                    breakWanted = true;   // a form feed inside the line
                const QString& segment = segments[s];
                for (qsizetype at = 0; at < segment.size(); at += columnsPerRow)
                    drawRow(segment.mid(at, columnsPerRow));
            }
        }
        ticker.tick(lines.paragraphsDone());
    }
    ticker.finish(lines.paragraphsDone());
    if (!painter.end() || failed)
        return {PrintStatus::PrinterFailed, QStringLiteral("The printer stopped taking pages."), pages};
    return {PrintStatus::Ok, QString(), pages};
}

PrintResult PrintToPrinter(QPrinter& printer, const LineSource& source, const PrintLayout& layout,
                           const QFont& font, std::optional<PrintSelection> selection,
                           const PrintProgress& progress)
{
    PrintLines lines(source, layout, selection);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        PrintResult painted;
        QString error;
        const bool saved = SafeSave(printer.outputFileName(), [&](QIODevice& device) {
            QPdfWriter pdf(&device);
            pdf.setResolution(printer.resolution());
            pdf.setPageLayout(printer.pageLayout());
            pdf.setTitle(printer.docName());
            pdf.setCreator(printer.creator());
            pdf.setPdfVersion(printer.pdfVersion());
            painted = PaintPages(pdf, lines, font, progress);
            return painted.ok();
        }, {}, &error);
        if (!saved && painted.ok())
            return {PrintStatus::WriteFailed, error, 0};
        if (!painted.ok())
            return {PrintStatus::WriteFailed, painted.reason, 0};
        return painted;
    }
    PrintResult result = PaintPages(printer, lines, font, progress);
    if (result.ok() && (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted))
        result = {PrintStatus::PrinterFailed, QStringLiteral("The printer stopped taking pages."), result.pages};
    return result;
}

}
