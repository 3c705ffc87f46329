// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shift, Sort, Join, the case change and the Spike on a tab's editor. The
// highlighted bytes go straight to the rewrite and the result replaces them
// in one edit (one Undo); the system clipboard is never touched.
#include "textcmds/casechange.h"
#include "textcmds/lineblock.h"
#include "textcmds/lineshift.h"
#include "textcmds/spike.h"

#include <QCoreApplication>
#include <QLocale>
#include <functional>

struct AppContext;
class Document;

// What became of a text command.
enum class ToolOutcome {
    Done,          // the text was rewritten (a read-only editor keeps it as it was)
    TooLong,       // refused for size, with the command's message; nothing changed
    Failed,        // the rewrite gave up with its message; nothing changed
    NothingToDo,   // no highlight, or no current line to take
};

class TextCommands {
    Q_DECLARE_TR_FUNCTIONS(TextCommands)

public:
    // Registers its handlers.
    explicit TextCommands(AppContext& context);

    [[nodiscard]] ToolOutcome ShiftLines(Document& tab, ShiftDirection direction);
    [[nodiscard]] ToolOutcome SortLines(Document& tab);
    [[nodiscard]] ToolOutcome JoinLines(Document& tab);
    [[nodiscard]] ToolOutcome ChangeCase(Document& tab, CaseChange change);
    [[nodiscard]] ToolOutcome SpikeCopy(Document& tab);
    [[nodiscard]] ToolOutcome SpikePaste(Document& tab);
    void SpikeClear();

    void toggleShiftTabs();
    void askShiftAmount();

    const Spike& spike() const { return spike_; }
    // Sort's collation; the user's locale unless a test pins one.
    void setSortLocale(const QLocale& locale) { sortLocale_ = locale; }

private:
    // The items' tags: the direction of a shift, the kind of case change.
    void shiftItem(Document& tab, int tag);
    void caseItem(Document& tab, int tag);

    using Rewrite = std::function<BlockRewrite(QByteArrayView block)>;
    ToolOutcome runLineTool(Document& tab, TextTool tool, const Rewrite& rewrite);

    AppContext& ctx_;
    Spike spike_;
    QLocale sortLocale_;
};
