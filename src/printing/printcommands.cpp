// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/printcommands.h"

#include "app/prompts.h"
#include "app/settings.h"
#include "app/waitcursor.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/document.h"
#include "core/progressdisplay.h"
#include "core/tabslots.h"
#include "dialogs/filters.h"
#include "dialogs/recentfiles.h"
#include "view/statusbar.h"

#include <QPrinter>
#include <optional>

// Turns a tab and the global options into a print request, runs it, and opens the printer setup.
// Both commands share one printer, made on first use, and the current dialogs; the names chosen in
// one print are kept in members for the next.
PrintCommands::PrintCommands(AppContext& context)
    : ctx_(context),
      qtDialogs_(std::make_unique<printing::QtPrintDialogs>(ctx_.window.mainWidget())),
      dialogs_(qtDialogs_.get())
{
    bindCommands(ctx_, *this, {
        {"Print1Click", &PrintCommands::Print},
        {"PrintSetup1Click", &PrintCommands::printSetup},
    });
}

// Defined here, where QPrinter is complete: the header only forward-declares it, and unique_ptr
// needs the full type to delete it.
PrintCommands::~PrintCommands() = default;

void PrintCommands::setDialogs(printing::PrintDialogs* dialogs)
{
    // The given dialogs are not owned and must outlive their use here.
    dialogs_ = dialogs ? dialogs : qtDialogs_.get();
}

printing::PrintOutcome PrintCommands::Print(Document& tab)
{
    const GlobalOptions& o = ctx_.options;
    const int left = view::effectiveValue(tab.leftMargin(), o.globalLeftMargin);
    const int right = view::effectiveValue(tab.rightMargin(), o.globalRightMargin);
    printing::PrintRequest request;
    request.editor = &tab.editor();
    request.documentName = tab.name();
    request.leftMargin = left;
    request.tabSize = tab.effectiveTabSize(o.globalTabSize);
    request.paperWrapColumn = view::paperWrapColumn(tab.font().pointSize(), left, right);
    request.saveAsDirectory = normaliseSaveAsDirectory(o.saveAs);
    request.filters = qtNameFilters(BuildFilterString(ctx_.ini, ctx_.options.filterDefault));
    // filterDefault counts from 1, the request's index from 0: with five filters, 3 becomes 2 and
    // 9 is held to 4.
    request.selectedFilter = qBound(0, ctx_.options.filterDefault - 1, int(request.filters.size()) - 1);
    // RunPrint writes through these two pointers, so the next print starts from the names of this
    // one.
    request.textFileName = &textFileName_;
    request.pdfNameOf = &pdfNameOf_;
    request.shownName = [](const QString& name) { return ShortenPath(name); };
    const QString what = tr("Printing %1").arg(tab.isUntitled() ? tab.caption().shown.trimmed() : tab.name());
    // Counted from the first page made, not from the dialog's opening.
    std::optional<ProgressDisplay> progress;
    // Captures progress and what by reference, which holds because RunPrint is finished before
    // this method returns.
    request.progress = [&](int done, int total) {
        if (!progress)
            progress.emplace(ctx_.window, what);
        (*progress)(done, total);
    };
    const printing::PrintOutcome outcome = printing::RunPrint(ctx_.prompts, *dialogs_, printer(), request);
    ctx_.window.RefreshControls();
    return outcome;
}

void PrintCommands::printSetup() { (void)dialogs_->askPrintSetup(printer()); }

// Made at the first print: making it loads the print system's plugin, which
// the start of the window need not wait for.
QPrinter& PrintCommands::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}
