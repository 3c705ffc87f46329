// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Find, Find Next, Replace, Go To and Go To Next on a tab's text, and Find
// and Replace in all tabs. The last find text with its options and the last
// Go To phrase live for the run.
#include "editor/texteditor.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct AppContext;
class Document;
class TResultsfrm;
struct TabMatch;

enum class SearchOutcome {
    Found,        // the match is highlighted, or the caret is on the line
    NotFound,     // said with the not-found message
    Cancelled,    // the dialog was cancelled, or nothing was asked for
    Stopped,      // the replace question was answered with All or Cancel
    TooLarge,     // a replacement would outgrow the editor; nothing of it was done
    BadPattern,   // the regular expression does not compile: said, nothing searched
    TooComplex,   // the regular expression backtracked past the limit: said, the search stopped
};

class SearchCommands {
    Q_DECLARE_TR_FUNCTIONS(SearchCommands)
public:
    explicit SearchCommands(AppContext& context);
    ~SearchCommands();

    [[nodiscard]] SearchOutcome Find(Document& tab);
    [[nodiscard]] SearchOutcome FindNext(Document& tab);
    [[nodiscard]] SearchOutcome Replace(Document& tab);
    [[nodiscard]] SearchOutcome GoTo(Document& tab);
    [[nodiscard]] SearchOutcome GoToNext(Document& tab);
    // From the line after `start` to the last, for a phrase in upper case.
    [[nodiscard]] SearchOutcome FindLineStartingWith(Document& tab, int start, const QString& phrase);
    // The find dialog, then every match in every tab listed in the results window.
    [[nodiscard]] SearchOutcome FindInAllTabs();
    // The replace dialog, then for each tab with matches one question and one undo step.
    [[nodiscard]] SearchOutcome ReplaceInAllTabs();
    // Lists the last find text's matches in every tab again.
    [[nodiscard]] SearchOutcome SearchAllTabsAgain();

    // The text the dialogs start with: a highlight of at most 40 characters,
    // trimmed, else the word at the caret.
    static QString initialFindText(const Document& tab);

    // The results window of Find in All Tabs, once it has been shown.
    TResultsfrm* results() const { return results_; }
    // At most this many matches are listed.
    static constexpr int maxListed = 10000;

    TextEditor::SearchOptions lastOptions() const
    {
        return {.matchCase = LastMatchCase, .wholeWord = LastWholeWord, .regex = LastRegex};
    }

    QString LastFindText;
    bool LastMatchCase = false;
    bool LastWholeWord = false;
    bool LastRegex = false;
    QString LastGoToPhrase;

private:
    void goToKey(Document& tab);   // F5
    // Shows the find or replace dialog (a TFRfrm::Mode) with `initial` in
    // its find field and keeps its find text and options; the replace text
    // when accepted.
    std::optional<QString> askFindText(const QString& initial, int mode);
    // A regular expression that does not compile is said; false then.
    bool usable(const QString& text, const TextEditor::SearchOptions& options);
    void notFound(const QString& text);
    void tooLarge();
    void tooComplex(const QString& text);
    // Marks the last find's matches in the tab (and no other) and counts
    // them, while the Highlight Matches option is on.
    void showMatches(Document& tab, bool count);
    SearchOutcome listAllTabs();
    void goToMatch(const TabMatch& match);

    AppContext& ctx_;
    TResultsfrm* results_ = nullptr;
};
