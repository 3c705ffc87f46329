// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/keycommands.h"

#include "app/prompts.h"
#include "app/settings.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/document.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"

#include <QKeyEvent>

namespace {
// The long time without the time zone, which the locale's long format adds
// ("h:mm:ss AP t"): a time typed into a text reads as the clock shows it.
QString longTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    // Text between single quotes is literal in a time format, so a t there must stay: "h:mm 'at'
    // t" loses only its last letter. A doubled quote flips the flag twice and leaves it as it was.
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    // Dropping the t from "h:mm:ss AP t" leaves a blank at the end, and one in the middle would
    // leave two. simplified() removes both and turns other kinds of space into plain blanks.
    return out.simplified();
}
}

KeyCommands::KeyCommands(AppContext& context, QObject* parent) : QObject(parent), ctx_(context)
{
    // Entries with a third value share a handler that is told apart by it: Insert serves five
    // commands and ScrollLine two.
    bindCommands(ctx_, *this, {
        {"Undo1Click", &KeyCommands::Undo},
        {"Redo1Click", &KeyCommands::Redo},
        {"CutClick", &KeyCommands::Cut},
        {"CopyClick", &KeyCommands::Copy},
        {"PasteClick", &KeyCommands::Paste},
        {"Delete1Click", &KeyCommands::DeleteHighlight},
        {"deletenormal1Click", &KeyCommands::DeleteKey},
        {"SelectAll1Click", &KeyCommands::SelectAll},
        {"Date1Click", &KeyCommands::Insert, Insertion::ShortDate},
        {"Date2Click", &KeyCommands::Insert, Insertion::LongDate},
        {"Time1Click", &KeyCommands::Insert, Insertion::ShortTime},
        {"Time2Click", &KeyCommands::Insert, Insertion::LongTime},
        {"PageBreak1Click", &KeyCommands::Insert, Insertion::PageBreak},
        {"moveup1Click", &KeyCommands::ScrollLine, false},
        {"movedown1Click", &KeyCommands::ScrollLine, true},
        {"prevpara1Click", &KeyCommands::previousParagraphItem},
        {"nextpara1Click", &KeyCommands::nextParagraphItem},
    });
    // Both objects are watched because key events arrive at the editor itself, but mouse events at
    // its viewport.
    for (TextEditor* editor : ctx_.tabs.editors()) {
        editor->installEventFilter(this);
        editor->viewport()->installEventFilter(this);
    }
}

// Tag 1 (Alt+Up, Alt+Down) moves by paragraphs always, tag 0 (Ctrl+PgUp,
// Ctrl+PgDn) only while Lazy Page Keys is on.
void KeyCommands::previousParagraphItem(Document& tab, int tag)
{
    PreviousParagraph(tab, tag == 1 || ctx_.options.lazyKeys);
}

void KeyCommands::nextParagraphItem(Document& tab, int tag) { NextParagraph(tab, tag == 1 || ctx_.options.lazyKeys); }

void KeyCommands::Undo(Document& tab)
{
    if (!tab.editor().canUndo())
        ctx_.prompts.beep();
    else
        tab.editor().undoEdit();
}

void KeyCommands::Redo(Document& tab)
{
    if (!tab.editor().canRedo())
        ctx_.prompts.beep();
    else
        tab.editor().redoEdit();
}

void KeyCommands::Cut(Document& tab) { tab.editor().cutText(); }

void KeyCommands::Copy(Document& tab) { tab.editor().copyText(); }

void KeyCommands::Paste(Document& tab) { tab.editor().pasteText(); }

void KeyCommands::DeleteHighlight(Document& tab)
{
    if (tab.editor().hasHighlight())
        tab.editor().replaceHighlightBytes({});
}

void KeyCommands::DeleteKey(Document& tab) { tab.editor().deleteAtCaret(); }

void KeyCommands::SelectAll(Document& tab)
{
    TextEditor& editor = tab.editor();
    const int last = editor.paragraphCount();
    // Lines and columns count from 1 and the end lies one past the last character: a last
    // paragraph of 5 characters ends at column 6, an empty one at column 1.
    editor.setHighlight({1, 1}, {last, editor.paragraphLength(last) + 1});
}

QString KeyCommands::insertionText(Insertion what) const
{
    // clock_ must hold a function, as calling an empty one throws, even for a page break, which
    // doesn't use the time.
    const QDateTime now = clock_();
    switch (what) {
    case Insertion::ShortDate:
        return locale_.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ');
    case Insertion::LongDate:
        return locale_.toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ');
    case Insertion::ShortTime:
        return locale_.toString(now.time(), QLocale::ShortFormat) + QLatin1Char(' ');
    case Insertion::LongTime:
        return locale_.toString(now.time(), longTimeFormat(locale_)) + QLatin1Char(' ');
    case Insertion::PageBreak:
        return QStringLiteral("\f");
    }
    return {};
}

// The editor takes bytes, so the text goes in as UTF-8, where a letter such as é in a month's name
// is two bytes long.
void KeyCommands::Insert(Document& tab, Insertion what) { tab.editor().replaceHighlightBytes(insertionText(what).toUtf8()); }

void KeyCommands::ScrollLine(Document& tab, bool down) { tab.editor().scrollLine(down); }

// Takes the decision ready made; the menu handler previousParagraphItem works it out from the tag
// and the option.
void KeyCommands::PreviousParagraph(Document& tab, bool byParagraph)
{
    if (byParagraph)
        tab.editor().previousParagraph();
    else
        tab.editor().caretToPageEdge(false);
}

void KeyCommands::NextParagraph(Document& tab, bool byParagraph)
{
    if (byParagraph)
        tab.editor().nextParagraph();
    else
        tab.editor().caretToPageEdge(true);
}

// Returning true ends an event here; returning false passes it on to the watched object, as
// happens with everything but the plain page keys.
bool KeyCommands::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Null when the viewport is the watched object, and the press is then passed on. The cast
        // of the event needs no check, since its type is known here.
        auto* editor = qobject_cast<TextEditor*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool page = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        // With Shift, Ctrl or Alt the key is left to the editor and the shortcuts. The keypad flag
        // isn't tested, so the keypad's page keys count as well.
        if (!editor || !page || (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // The option is read at each press, so switching it takes effect at once.
        editor->pageKey(key->key() == Qt::Key_PageDown, ctx_.options.lazyKeys);
        // The editor's own handler never sees this press, so the signal has to be sent from here.
        key->accept();
        Q_EMIT editor->editorKeyPressed();   // as after the editor's own keys
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        // A highlight made by dragging or by Shift and the arrows counts at once.
        ctx_.window.RefreshControls();
        return false;
    default:
        return false;
    }
}
