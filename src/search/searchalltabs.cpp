// SPDX-License-Identifier: GPL-3.0-or-later
// Find and Replace in all tabs, and going to a listed match.
#include "search/searchcommands.h"

#include "app/prompts.h"
#include "app/settings.h"
#include "core/appcontext.h"
#include "core/document.h"
#include "core/tabslots.h"
#include "search/searchwork.h"
#include "search/tfrfrm.h"
#include "search/tresultsfrm.h"

#include <QTimer>

namespace {

// Runs one find text over the tab slots in order, either listing the matches in the results window
// or replacing them with one question per tab. The dialog leaves the text and options in the Last
// fields, and listAllTabs reads them there, so a first search and a repeated one take the same
// path. The results window is made by the first listing that gets past the pattern check, and its
// callbacks lead back into this class through whenIdle. A replace run lists again afterwards if
// that window is visible.
QString tabName(const Document& tab)
{
    return tab.isUntitled() ? SearchCommands::tr("Untitled (tab %1)").arg(tab.slot()) : tab.name();
}

}  // namespace

SearchOutcome SearchCommands::FindInAllTabs()
{
    LastFindText = initialFindText(ctx_.tabs.active());
    if (!askFindText(LastFindText, int(TFRfrm::Mode::FindInAllTabs)))
        return SearchOutcome::Cancelled;
    return listAllTabs();
}

SearchOutcome SearchCommands::SearchAllTabsAgain() { return listAllTabs(); }

SearchOutcome SearchCommands::listAllTabs()
{
    const TextEditor::SearchOptions options = lastOptions();
    // Checked once before the loop, so that a failed listing further down can be put down to
    // backtracking.
    if (!usable(LastFindText, options))
        return SearchOutcome::BadPattern;
    std::vector<TabMatch> matches;
    bool more = false, complex = false;
    {
        // The block ends the SearchWork before the results window or a message is shown.
        SearchWork work(ctx_.window, tr("Searching"));
        for (int slot = 1; slot <= TabSlots::Count && !more && !complex; ++slot) {
            TextEditor& editor = ctx_.tabs.document(slot).editor();
            // Done before the test for an empty editor, so an empty tab gets the new marks too.
            if (ctx_.options.highlightMatches)
                editor.setMatchMarks(LastFindText, options);
            if (editor.isEmpty())
                continue;
            // The limit is what the earlier tabs have left of maxListed: with 9990 listed, this
            // tab may add 10. std::ref lets the editor report to this very progress object and not
            // to a copy.
            auto list = editor.listMatches(LastFindText, options, maxListed - int(matches.size()),
                                           std::ref(work.progress));
            if (!list) {
                complex = true;   // the pattern compiles: checked above
                break;
            }
            more = list->more;
            for (TextEditor::MatchPlace& place : list->places)
                matches.push_back({slot, std::move(place)});
        }
    }
    if (!results_) {
        results_ = new TResultsfrm(ctx_.ini, ctx_.tabs, ctx_.window.mainWidget());
        results_->goTo = [this](const TabMatch& match) {
            // The idle call may run after this callback has returned, when the reference need not
            // be valid any more, so the lambda holds its own copy.
            const TabMatch chosen = match;
            ctx_.window.whenIdle([this, chosen] { goToMatch(chosen); });
        };
        results_->searchAgain = [this] { ctx_.window.whenIdle([this] { (void)SearchAllTabsAgain(); }); };
        results_->replace = [this] { ctx_.window.whenIdle([this] { (void)ReplaceInAllTabs(); }); };
    }
    // Taken before matches is moved into the window.
    const bool found = !matches.empty();
    results_->showResults(LastFindText, std::move(matches), more);
    // Matches from the tabs searched before the stop are already listed by now, but the outcome is
    // TooComplex and not Found.
    if (complex) {
        tooComplex(LastFindText);
        return SearchOutcome::TooComplex;
    }
    return found ? SearchOutcome::Found : SearchOutcome::NotFound;
}

void SearchCommands::goToMatch(const TabMatch& match)
{
    ctx_.tabs.SelectTab(match.slot);
    TextEditor& editor = ctx_.tabs.document(match.slot).editor();
    // An out-of-date list still knows the line and column.
    if (results_ && results_->outOfDate())
        editor.setCaretPos({match.place.paragraph, match.place.column});
    else
        editor.highlightBytes(match.place.start, match.place.end);
    // The call comes from the results window, so the main window is brought to the front before
    // its editor takes the focus.
    QWidget* window = ctx_.window.mainWidget();
    window->raise();
    window->activateWindow();
    editor.setFocus();
    ctx_.window.RefreshStatus();
}

SearchOutcome SearchCommands::ReplaceInAllTabs()
{
    // The dialog starts with the last find text, not with one taken from the active tab as in
    // FindInAllTabs.
    const std::optional<QString> with = askFindText(LastFindText, int(TFRfrm::Mode::ReplaceInAllTabs));
    if (!with)
        return SearchOutcome::Cancelled;
    // Local copies keep the text and options the same for all the questions of this run.
    const QString find = LastFindText;
    const TextEditor::SearchOptions options = lastOptions();
    if (!usable(find, options))
        return SearchOutcome::BadPattern;
    SearchOutcome outcome = SearchOutcome::NotFound;
    qint64 replaced = 0;
    int changedTabs = 0;
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        Document& tab = ctx_.tabs.document(slot);
        TextEditor& editor = tab.editor();
        if (editor.isEmpty())
            continue;
        // The lambda ends the SearchWork before the question appears.
        const auto count = [&] {
            SearchWork work(ctx_.window, tr("Counting"));
            return editor.countMatches(find, options, std::ref(work.progress));
        }();
        if (!count) {
            outcome = SearchOutcome::TooComplex;   // the pattern compiles: checked above
            break;
        }
        if (count->total == 0)
            continue;
        // Matches alone make the outcome Found, even if every question is answered with No.
        outcome = SearchOutcome::Found;
        // The tab asked about is the one shown.
        ctx_.tabs.SelectTab(slot);
        const QString question = count->total == 1
                                     ? tr("Replace the occurrence of \"%1\" in this file?").arg(find)
                                     : tr("Replace the %1 occurrences of \"%2\" in this file?")
                                           .arg(QString::number(count->total), find);
        const Prompts::Answer answer =
            ctx_.prompts.question(tabName(tab), question, Prompts::Icon::Confirmation, Prompts::Buttons::YesNoCancel);
        // Cancel ends the run, but tabs already replaced stay so and are still counted in the
        // notice. No only skips this tab.
        if (answer == Prompts::Answer::Cancel) {
            outcome = SearchOutcome::Stopped;
            break;
        }
        if (answer != Prompts::Answer::Yes)
            continue;
        editor.setCaretPos({1, 1});
        TextEditor::ReplaceResult r;
        {
            SearchWork work(ctx_.window, tr("Replacing"));
            r = editor.replaceText(find, *with, options, TextEditor::ReplaceStep::ReplaceAll, std::ref(work.progress));
        }
        if (r.replaced > 0) {
            replaced += r.replaced;
            ++changedTabs;
        }
        // Told at once, and the loop goes on with the next tab; the outcome stays Found. Too much
        // backtracking ends the loop instead.
        if (r.status == TextEditor::ReplaceStatus::TooLarge)
            tooLarge();
        if (r.status == TextEditor::ReplaceStatus::TooComplex) {
            outcome = SearchOutcome::TooComplex;
            break;
        }
    }
    if (outcome == SearchOutcome::TooComplex)
        tooComplex(find);
    else if (outcome == SearchOutcome::NotFound)
        notFound(find);
    // Three replaced in one tab and four in another give "7 replaced in 2 tabs". The notice also
    // appears after a stopped run.
    if (changedTabs > 0)
        ctx_.window.showNotice(changedTabs == 1 ? tr("%1 replaced in 1 tab").arg(replaced)
                                                : tr("%1 replaced in %2 tabs").arg(replaced).arg(changedTabs));
    // The list is made again once the editors have told of their
    // replacements (they do so from the event loop), so that it is not
    // found out of date by them.
    if (results_ && results_->isVisible())
        QTimer::singleShot(0, results_, [this] { ctx_.window.whenIdle([this] { (void)listAllTabs(); }); });
    return outcome;
}
