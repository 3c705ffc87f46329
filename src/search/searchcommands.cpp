// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/searchcommands.h"

#include "app/prompts.h"
#include "app/settings.h"
#include "app/waitcursor.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/document.h"
#include "core/documentsbusy.h"
#include "core/progressdisplay.h"
#include "core/historylist.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "search/searchwork.h"
#include "search/tfrfrm.h"
#include "search/tresultsfrm.h"

#include <algorithm>
#include <optional>

namespace {

// Carries out the find, replace and go-to commands on one tab and tells the user how they ended. A
// dialog fills the Last fields, usable checks a regular expression before any search with it, and
// the editor does the searching. Find ends in FindNext and GoTo in FindLineStartingWith, so the
// repeat commands share their code and differ only in asking nothing. Each path returns a
// SearchOutcome, and the messages that go with it are shown here, not by the caller.
constexpr int maxHighlight = 40;
constexpr int maxTyped = 255;

// Only a to z and A to Z change case here.
QString asciiCase(QString text, bool upper)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // The two cases lie 32 apart: 'a' (97) becomes 'A' (65). Digits and accented letters pass
        // through unchanged.
        if (upper && u >= 'a' && u <= 'z')
            c = QChar(u - 32);
        else if (!upper && u >= 'A' && u <= 'Z')
            c = QChar(u + 32);
    }
    return text;
}

}  // namespace

SearchCommands::SearchCommands(AppContext& context) : ctx_(context)
{
    // Ties the command names to the methods. F5 has goToKey as its own entry because it must test
    // the line count itself.
    bindCommands(ctx_, *this, {
        {"Find1Click", &SearchCommands::Find},
        {"FindNext1Click", &SearchCommands::FindNext},
        {"Replace1Click", &SearchCommands::Replace},
        {"GoTo1Click", &SearchCommands::GoTo},
        {"goto2Click", &SearchCommands::goToKey},
        {"GoToNext1Click", &SearchCommands::GoToNext},
        {"FindInAllTabs1Click", &SearchCommands::FindInAllTabs},
    });
}

// F5 is Go To as well, under the same rule as its menu item.
void SearchCommands::goToKey(Document& tab)
{
    if (tab.editor().lineCount() > 1)
        (void)GoTo(tab);
}

// The results window is the main window's child; an open one keeps its place.
SearchCommands::~SearchCommands()
{
    if (results_ && results_->isVisible())
        results_->close();
}

QString SearchCommands::initialFindText(const Document& tab)
{
    const TextEditor& editor = tab.editor();
    // A highlight of 40 still counts; one of 41 is not cut short but passed over for the word at
    // the caret.
    if (editor.hasHighlight() && editor.highlightedLength() <= maxHighlight)
        return TrimTyped(editor.highlightedText().left(maxHighlight));
    return editor.wordAtCaret();
}

void SearchCommands::notFound(const QString& text)
{
    ctx_.prompts.message(tr("\"%1\" not found.").arg(text), Prompts::Icon::Information, Prompts::Buttons::Ok);
}

void SearchCommands::tooLarge()
{
    ctx_.prompts.message(tr("Unable to replace: the text would grow larger than Tabquill can hold."),
                         Prompts::Icon::Warning, Prompts::Buttons::Ok);
}

void SearchCommands::tooComplex(const QString& text)
{
    ctx_.prompts.message(tr("The search for \"%1\" was stopped: the regular expression needs too much "
                            "backtracking (nested repeats such as (a+)+ cause this).")
                             .arg(text),
                         Prompts::Icon::Warning, Prompts::Buttons::Ok);
}

bool SearchCommands::usable(const QString& text, const TextEditor::SearchOptions& options)
{
    // Plain text has no syntax that could be wrong.
    if (!options.regex)
        return true;
    const std::optional<TextEditor::PatternProblem> problem = TextEditor::patternProblem(text);
    if (!problem)
        return true;
    // The position is used only when the problem is not at the end of the pattern.
    const QString where = problem->atEnd ? tr("at its end") : tr("at character %1").arg(problem->position);
    ctx_.prompts.message(tr("\"%1\" is not a valid regular expression: %2 %3.").arg(text, problem->reason, where),
                         Prompts::Icon::Warning, Prompts::Buttons::Ok);
    return false;
}

// The mode travels as an int because the header does not include tfrfrm.h; it is cast back here.
std::optional<QString> SearchCommands::askFindText(const QString& initial, int mode)
{
    TFRfrm dialog(ctx_.ini, TFRfrm::Mode(mode), initial, ctx_.window.mainWidget());
    CentreOver(dialog, *ctx_.window.mainWidget());
    const int result = ctx_.prompts.showDialog(dialog);
    // Comes before the result is looked at, so it happens for a cancelled dialog too.
    dialog.saveHistories();
    if (result != QDialog::Accepted)
        return std::nullopt;
    // Callers pass LastFindText itself as initial, so this assignment changes initial as well; do
    // not read it from here on.
    LastFindText = dialog.findText();
    LastMatchCase = dialog.matchCase();
    LastWholeWord = dialog.wholeWord();
    LastRegex = dialog.regex();
    // An empty replacement is still a value and differs from nullopt, which means cancelled. The
    // find modes use only that difference.
    return dialog.replaceText();
}

void SearchCommands::showMatches(Document& tab, bool count)
{
    // With the option off there are no marks and no count notice either.
    if (!ctx_.options.highlightMatches)
        return;
    // Clears the other tabs, so that marks from an earlier search in all tabs do not stay behind.
    for (TextEditor* editor : ctx_.tabs.editors())
        if (editor != &tab.editor())
            editor->setMatchMarks({}, {});
    TextEditor& editor = tab.editor();
    editor.setMatchMarks(LastFindText, lastOptions());
    if (!count)
        return;
    const auto counted = [&] {
        SearchWork work(ctx_.window, tr("Counting"));
        return editor.countMatches(LastFindText, lastOptions(), std::ref(work.progress));
    }();
    // A count that fails gives no message.
    if (!counted || counted->total == 0)
        return;
    const QString all = counted->total == 1 ? tr("1 match") : tr("%1 matches").arg(counted->total);
    // With 12 matches and ordinal 3 the notice reads "Match 3 of 12"; with ordinal 0 it reads "12
    // matches".
    ctx_.window.showNotice(counted->ordinal > 0 ? tr("Match %1 of %2").arg(counted->ordinal).arg(counted->total)
                                                : all);
}

SearchOutcome SearchCommands::Find(Document& tab)
{
    // Stored before the dialog is answered, so after a cancel FindNext looks for this text with
    // the earlier options.
    LastFindText = initialFindText(tab);
    if (!askFindText(LastFindText, int(TFRfrm::Mode::Find)))
        return SearchOutcome::Cancelled;
    return FindNext(tab);
}

SearchOutcome SearchCommands::FindNext(Document& tab)
{
    const TextEditor::SearchOptions options = lastOptions();
    if (!usable(LastFindText, options))
        return SearchOutcome::BadPattern;
    TextEditor::FindResult result;
    // Only a regular expression gets a SearchWork with progress; a plain search runs without one.
    if (options.regex) {
        SearchWork work(ctx_.window, tr("Searching"));
        result = tab.editor().findForward(LastFindText, options, std::ref(work.progress));
    } else {
        result = tab.editor().findForward(LastFindText, options);
    }
    switch (result) {
    case TextEditor::FindResult::Found:
        showMatches(tab, true);
        return SearchOutcome::Found;
    case TextEditor::FindResult::TooComplex:
        tooComplex(LastFindText);
        return SearchOutcome::TooComplex;
    case TextEditor::FindResult::NotFound:
    // usable has already ruled out a bad pattern, so this case simply joins NotFound.
    case TextEditor::FindResult::BadPattern:
        break;
    }
    notFound(LastFindText);
    // Marks are renewed even without a match, which replaces those of the previous text. There is
    // nothing to count.
    showMatches(tab, false);
    return SearchOutcome::NotFound;
}

SearchOutcome SearchCommands::Replace(Document& tab)
{
    LastFindText = initialFindText(tab);
    const std::optional<QString> replacement = askFindText(LastFindText, int(TFRfrm::Mode::Replace));
    if (!replacement)
        return SearchOutcome::Cancelled;
    const QString find = LastFindText;
    const QString with = *replacement;
    const TextEditor::SearchOptions options = lastOptions();
    if (!usable(find, options))
        return SearchOutcome::BadPattern;
    showMatches(tab, false);
    TextEditor& editor = tab.editor();
    using Step = TextEditor::ReplaceStep;
    // This step only finds the first match, so that there is something to ask about before the
    // dialog opens.
    const TextEditor::ReplaceResult first = editor.replaceText(find, with, options, Step::FindNext);
    if (first.status == TextEditor::ReplaceStatus::TooComplex) {
        tooComplex(find);
        return SearchOutcome::TooComplex;
    }
    if (!first.found) {
        notFound(find);
        return SearchOutcome::NotFound;
    }
    // One dialog serves the whole loop, and its position is saved once at the end.
    TFRAskfrm ask(ctx_.ini, ctx_.window.mainWidget());
    // Stays so when the loop simply runs out of matches: the run then ends with the not-found
    // message, even after some replacements.
    SearchOutcome outcome = SearchOutcome::NotFound;
    for (bool more = true; more;) {
        TextEditor::ReplaceResult r;
        switch (ctx_.prompts.showDialog(ask)) {
        case TFRAskfrm::YesResult:
            r = editor.replaceText(find, with, options, Step::ReplaceCurrent);
            // found tells whether there is a further match to ask about; without one the loop
            // ends.
            more = r.found;
            break;
        // The braces are needed: without them the later case labels would jump past the
        // initialisation of work, which does not compile.
        case TFRAskfrm::AllResult: {
            SearchWork work(ctx_.window, tr("Replacing"));
            r = editor.replaceText(find, with, options, Step::ReplaceAll, std::ref(work.progress));
            outcome = SearchOutcome::Stopped;
            more = false;
            break;
        }
        case TFRAskfrm::NoResult:
            r = editor.replaceText(find, with, options, Step::FindNext);
            more = r.found;
            break;
        // Any other way of closing the dialog counts as Cancel.
        default:
            outcome = SearchOutcome::Stopped;
            more = false;
            break;
        }
        // These two override the outcome set in the switch, including the Stopped of an All
        // answer, so that their message is shown below.
        if (r.status == TextEditor::ReplaceStatus::TooLarge)
            outcome = SearchOutcome::TooLarge;
        else if (r.status == TextEditor::ReplaceStatus::TooComplex)
            outcome = SearchOutcome::TooComplex;
        if (outcome == SearchOutcome::TooLarge || outcome == SearchOutcome::TooComplex)
            more = false;
    }
    ask.savePosition();
    // Stopped has no branch here, since the user chose to end the questions.
    if (outcome == SearchOutcome::TooLarge)
        tooLarge();
    else if (outcome == SearchOutcome::TooComplex)
        tooComplex(find);
    else if (outcome == SearchOutcome::NotFound)
        notFound(find);
    return outcome;
}

SearchOutcome SearchCommands::GoTo(Document& tab)
{
    TextEditor& editor = tab.editor();
    const int lines = editor.lineCount();
    const int caret = editor.caretLine();
    const std::optional<QString> value =
        AskValue(ctx_, tr("Go To Line"), tr("&Number -or- Text:"),
                 QStringLiteral("Goto History"), QString::number(caret), maxTyped);
    if (!value)
        return SearchOutcome::Cancelled;
    // FindLineStartingWith wants the phrase in upper case; digits are not affected.
    const QString typed = asciiCase(TrimTyped(*value), true);
    bool number = false;
    // Digits too long for a qlonglong fail to convert and are searched for as text.
    const qlonglong target = typed.toLongLong(&number);
    if (number) {
        // After a jump by number GoToNext has no phrase and returns Cancelled.
        LastGoToPhrase.clear();
        editor.gotoLine(int(std::clamp<qlonglong>(target, 1, lines)));
        return SearchOutcome::Found;
    }
    if (typed.isEmpty())
        return SearchOutcome::Cancelled;
    // Kept before the search, so GoToNext can repeat a phrase that was not found this time.
    LastGoToPhrase = typed;
    return FindLineStartingWith(tab, caret, typed);
}

SearchOutcome SearchCommands::GoToNext(Document& tab)
{
    // A hit leaves the caret on its line and the search begins one line further down, so repeated
    // calls move on from match to match.
    return FindLineStartingWith(tab, tab.editor().caretLine(), LastGoToPhrase);
}

SearchOutcome SearchCommands::FindLineStartingWith(Document& tab, int start, const QString& phrase)
{
    TextEditor& editor = tab.editor();
    if (start >= editor.lineCount() || phrase.isEmpty())
        return SearchOutcome::Cancelled;
    int line = 0;
    {
        // The block ends the wait cursor before the message can open.
        WaitCursor hourglass;
        editor.gotoLine(start + 1);
        line = editor.findLineStartingWith(start + 1, phrase);
        editor.gotoLine(line > 0 ? line : start);
    }
    if (line > 0)
        return SearchOutcome::Found;
    // The phrase is held in upper case and shown in lower: "Chapter" as typed appears as
    // "chapter".
    ctx_.prompts.message(tr("Line starting with \"%1\" not found.").arg(asciiCase(phrase, false)),
                         Prompts::Icon::Information, Prompts::Buttons::Ok);
    return SearchOutcome::NotFound;
}
