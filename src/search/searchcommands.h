#pragma once
// Find, Find Next, Replace, Go To and Go To Next on a tab's text. The last
// find text with its options and the last Go To phrase live for the run.
#include <QString>

#include <optional>

struct AppContext;
class Document;

enum class SearchOutcome {
    Found,        // the match is highlighted, or the caret is on the line
    NotFound,     // said with the not-found message
    Cancelled,    // the dialog was cancelled, or nothing was asked for
    Stopped,      // the replace question was answered with All or Cancel
    TooLarge,     // a replacement would outgrow the editor; nothing of it was done
};

class SearchCommands {
public:
    explicit SearchCommands(AppContext& context);

    [[nodiscard]] SearchOutcome Find(Document& tab);
    [[nodiscard]] SearchOutcome FindNext(Document& tab);
    [[nodiscard]] SearchOutcome Replace(Document& tab);
    [[nodiscard]] SearchOutcome GoTo(Document& tab);
    [[nodiscard]] SearchOutcome GoToNext(Document& tab);
    // From the line after `start` to the last, for a phrase in upper case.
    [[nodiscard]] SearchOutcome FindLineStartingWith(Document& tab, int start, const QString& phrase);

    // The text the dialogs start with: a highlight of at most 40 characters,
    // trimmed, else the word at the caret.
    static QString initialFindText(const Document& tab);

    QString LastFindText;
    bool LastMatchCase = false;
    bool LastWholeWord = false;
    QString LastGoToPhrase;

private:
    void goToKey(Document& tab);   // F5
    // Shows the find or replace dialog and keeps its find text and options;
    // the replace text when accepted.
    std::optional<QString> askFindText(const Document& tab, bool replace);
    void notFound(const QString& text);
    void tooLarge();

    AppContext& ctx_;
};
