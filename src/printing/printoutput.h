// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two outputs of a print run: the plain-text file and pages on a
// printer or in a PDF file.
#include "base/results.h"
#include "printing/printlines.h"

#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPrinter;

namespace printing {

// Paragraphs done of all; runs now and then and once at the end. It may let
// events run (the caller keeps anything that changes documents away).
using PrintProgress = std::function<void(int done, int total)>;

enum class PrintStatus {
    Ok,
    WriteFailed,     // the output file could not be written; nothing half-written is left
    PrinterFailed,   // the printer refused the job or went away
};
// The reason is what the system said, for the error box.
struct [[nodiscard]] PrintResult : Result<PrintStatus> {
    int pages = 0;    // pages sent (pages output only)
};

// The whole text as plain lines, LF after each, "\f\n" for a page break, in
// one safe save: on failure the old file, if any, is as it was.
PrintResult PrintToTextFile(const QString& fileName, const LineSource& source, const PrintLayout& layout,
                            const PrintProgress& progress = {});

// Paints the lines on pages in the font, one row per line (the font's height
// plus 2 pixels), breaking rows too wide for the page. A page break or a form
// feed inside a line starts a new page; a page is never left blank by a
// break, so breaks at the start, the end or in a row add no empty sheets.
PrintResult PaintPages(QPagedPaintDevice& device, PrintLines& lines, const QFont& font,
                       const PrintProgress& progress = {});

// Prints to the printer as the print dialog left it. A PDF output file is
// written through a safe save, so a failure leaves no broken PDF behind.
PrintResult PrintToPrinter(QPrinter& printer, const LineSource& source, const PrintLayout& layout,
                           const QFont& font, std::optional<PrintSelection> selection = std::nullopt,
                           const PrintProgress& progress = {});

}
