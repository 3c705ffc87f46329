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
#include "search/tfrfrm.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int maxHighlight = 40;
constexpr int maxTyped = 255;

// Only a to z and A to Z change case here.
QString asciiCase(QString text, bool upper)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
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
    bindCommands(ctx_, *this, {
        {"Find1Click", &SearchCommands::Find},
        {"FindNext1Click", &SearchCommands::FindNext},
        {"Replace1Click", &SearchCommands::Replace},
        {"GoTo1Click", &SearchCommands::GoTo},
        {"goto2Click", &SearchCommands::goToKey},
        {"GoToNext1Click", &SearchCommands::GoToNext},
    });
}

// F5 is Go To as well, under the same rule as its menu item.
void SearchCommands::goToKey(Document& tab)
{
    if (tab.editor().lineCount() > 1)
        (void)GoTo(tab);
}

QString SearchCommands::initialFindText(const Document& tab)
{
    const TextEditor& editor = tab.editor();
    if (editor.hasHighlight() && editor.highlightedLength() <= maxHighlight)
        return TrimTyped(editor.highlightedText().left(maxHighlight));
    return editor.wordAtCaret();
}

void SearchCommands::notFound(const QString& text)
{
    ctx_.prompts.message(QLatin1Char('"') + text + QStringLiteral("\" not found."), Prompts::Icon::Information,
                         Prompts::Buttons::Ok);
}

void SearchCommands::tooLarge()
{
    ctx_.prompts.message(QStringLiteral("Unable to replace: the text would grow larger than Tabquill can hold."),
                         Prompts::Icon::Warning, Prompts::Buttons::Ok);
}

std::optional<QString> SearchCommands::askFindText(const Document& tab, bool replace)
{
    LastFindText = initialFindText(tab);
    TFRfrm dialog(ctx_.ini, replace ? TFRfrm::Mode::Replace : TFRfrm::Mode::Find, LastFindText,
                  ctx_.window.mainWidget());
    CentreOver(dialog, *ctx_.window.mainWidget());
    const int result = ctx_.prompts.showDialog(dialog);
    dialog.FormClose();
    if (result != QDialog::Accepted)
        return std::nullopt;
    LastFindText = dialog.findText();
    LastMatchCase = dialog.matchCase();
    LastWholeWord = dialog.wholeWord();
    return dialog.replaceText();
}

SearchOutcome SearchCommands::Find(Document& tab)
{
    if (!askFindText(tab, false))
        return SearchOutcome::Cancelled;
    return FindNext(tab);
}

SearchOutcome SearchCommands::FindNext(Document& tab)
{
    const TextEditor::SearchOptions options{LastMatchCase, LastWholeWord};
    if (tab.editor().findForward(LastFindText, options) == TextEditor::FindResult::Found)
        return SearchOutcome::Found;
    notFound(LastFindText);
    return SearchOutcome::NotFound;
}

SearchOutcome SearchCommands::Replace(Document& tab)
{
    const std::optional<QString> replacement = askFindText(tab, true);
    if (!replacement)
        return SearchOutcome::Cancelled;
    const QString find = LastFindText;
    const QString with = *replacement;
    const TextEditor::SearchOptions options{LastMatchCase, LastWholeWord};
    TextEditor& editor = tab.editor();
    using Step = TextEditor::ReplaceStep;
    if (editor.replaceText(find, with, options, Step::FindNext).value == -1) {
        notFound(find);
        return SearchOutcome::NotFound;
    }
    TFRAskfrm ask(ctx_.ini, ctx_.window.mainWidget());
    SearchOutcome outcome = SearchOutcome::NotFound;
    for (qint64 next = 0; next != -1;) {
        switch (ctx_.prompts.showDialog(ask)) {
        case TFRAskfrm::YesResult: {
            const TextEditor::ReplaceResult r = editor.replaceText(find, with, options, Step::ReplaceCurrent);
            next = r.value;
            if (r.tooLarge)
                outcome = SearchOutcome::TooLarge;
            break;
        }
        case TFRAskfrm::AllResult: {
            // A long Replace All shows how far it got and lets the window repaint;
            // whatever could change a document meanwhile waits.
            WaitCursor hourglass;
            DocumentsBusy busy;
            ProgressDisplay shown(ctx_.window, QStringLiteral("Replacing"));
            const TextEditor::ReplaceResult r =
                editor.replaceText(find, with, options, Step::ReplaceAll, std::ref(shown));
            outcome = r.tooLarge ? SearchOutcome::TooLarge : SearchOutcome::Stopped;
            next = -1;
            break;
        }
        case TFRAskfrm::NoResult:
            next = editor.replaceText(find, with, options, Step::FindNext).value;
            break;
        default:
            outcome = SearchOutcome::Stopped;
            next = -1;
            break;
        }
        if (outcome == SearchOutcome::TooLarge)
            next = -1;
    }
    ask.savePosition();
    if (outcome == SearchOutcome::TooLarge)
        tooLarge();
    else if (outcome == SearchOutcome::NotFound)
        notFound(find);
    return outcome;
}

SearchOutcome SearchCommands::GoTo(Document& tab)
{
    TextEditor& editor = tab.editor();
    const int lines = editor.lineCount();
    const int caret = editor.caretLine();
    QString value = QString::number(caret);
    if (!AskValue(ctx_, QStringLiteral("Go To Line"), QStringLiteral("&Number -or- Text:"),
                  QStringLiteral("Goto History"), value, maxTyped))
        return SearchOutcome::Cancelled;
    const QString typed = asciiCase(TrimTyped(value), true);
    bool number = false;
    const qlonglong target = typed.toLongLong(&number);
    if (number) {
        LastGoToPhrase.clear();
        editor.gotoLine(int(std::clamp<qlonglong>(target, 1, lines)));
        return SearchOutcome::Found;
    }
    if (typed.isEmpty())
        return SearchOutcome::Cancelled;
    LastGoToPhrase = typed;
    return FindLineStartingWith(tab, caret, typed);
}

SearchOutcome SearchCommands::GoToNext(Document& tab)
{
    return FindLineStartingWith(tab, tab.editor().caretLine(), LastGoToPhrase);
}

SearchOutcome SearchCommands::FindLineStartingWith(Document& tab, int start, const QString& phrase)
{
    TextEditor& editor = tab.editor();
    if (start >= editor.lineCount() || phrase.isEmpty())
        return SearchOutcome::Cancelled;
    int line = 0;
    {
        WaitCursor hourglass;
        editor.gotoLine(start + 1);
        line = editor.findLineStartingWith(start + 1, phrase);
        editor.gotoLine(line > 0 ? line : start);
    }
    if (line > 0)
        return SearchOutcome::Found;
    ctx_.prompts.message(QStringLiteral("Line starting with \"") + asciiCase(phrase, false)
                             + QStringLiteral("\" not found."),
                         Prompts::Icon::Information, Prompts::Buttons::Ok);
    return SearchOutcome::NotFound;
}
