// SPDX-License-Identifier: GPL-3.0-or-later
#include "crashrecovery/interruptedsaves.h"

#include "app/prompts.h"
#include "core/appcontext.h"
#include "core/document.h"
#include "core/documentfiles.h"
#include "fileio/safesave.h"

#include <QCoreApplication>

// Asks about each interrupted rewrite in turn and, on Yes, opens its copy in a tab from
// ChooseTabForNewFile. A refusal, no tab or a failed open just moves on to the next one. Only
// opens that report Loaded count: three found, two accepted and one loaded returns 1.
int OfferInterruptedSaves(AppContext& ctx, DocumentFiles& files)
{
    int opened = 0;
    for (const InterruptedRewrite& rewrite : FindInterruptedRewrites()) {
        const QString text = QCoreApplication::translate(
                                 "InterruptedSaves",
                                 "%1\nmay be damaged: Tabquill was stopped while it saved this file in place. "
                                 "Its old text is kept in\n%2\nOpen the old text?")
                                 .arg(rewrite.fileName, rewrite.copy);
        const Prompts::Answer answer = ctx.prompts.message(text, Prompts::Icon::Warning, Prompts::Buttons::YesNo);
        // Said once; the copy stays where the message named it.
        ForgetInterruptedRewrite(rewrite);
        if (answer != Prompts::Answer::Yes)
            continue;
        // With no tab to use, the copy goes unopened and uncounted, and its record has already
        // been forgotten above.
        if (Document* tab = files.ChooseTabForNewFile()) {
            if (files.OpenIntoActiveTab(*tab, rewrite.copy, {.keepName = tab->name(), .reportErrors = true}) == OpenOutcome::Loaded)
                ++opened;
        }
    }
    return opened;
}
