// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's editing commands on a tab's editor: undo and redo with the
// beep, the clipboard items, Delete, Select All, the date, time and page
// break insertions, scrolling by a line, paragraph moves and the lazy page
// keys. It also brings the menus and the toolbar up to date after a key or a
// mouse button is released in an editor, so that a drag's highlight counts.
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <functional>

struct AppContext;
class Document;

enum class Insertion { ShortDate, LongDate, ShortTime, LongTime, PageBreak };

class KeyCommands : public QObject {
    Q_OBJECT
public:
    // Registers its handlers and watches the tab editors' keys and mouse.
    explicit KeyCommands(AppContext& context, QObject* parent = nullptr);

    void Undo(Document& tab);
    void Redo(Document& tab);
    void Cut(Document& tab);
    void Copy(Document& tab);
    void Paste(Document& tab);
    void DeleteHighlight(Document& tab);   // nothing without a highlight
    void DeleteKey(Document& tab);         // the highlight or the character at the caret
    void SelectAll(Document& tab);
    // The text goes in place of the highlight, or at the caret.
    void Insert(Document& tab, Insertion what);
    // "12/24/26 ": the locale's format and one blank; the form feed alone.
    [[nodiscard]] QString insertionText(Insertion what) const;
    void ScrollLine(Document& tab, bool down);
    // byParagraph false: the window's top or bottom line (Lazy Page Keys off).
    void PreviousParagraph(Document& tab, bool byParagraph);
    void NextParagraph(Document& tab, bool byParagraph);

    // The locale and clock of the insertions; the user's and the system's
    // unless a test pins them.
    void setLocale(const QLocale& locale) { locale_ = locale; }
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void previousParagraphItem(Document& tab, int tag);
    void nextParagraphItem(Document& tab, int tag);

    AppContext& ctx_;
    QLocale locale_;
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
};
