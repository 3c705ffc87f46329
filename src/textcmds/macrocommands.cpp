// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/macrocommands.h"

#include "app/prompts.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/document.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "textcmds/macrostore.h"
#include "textcmds/tmeditfrm.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

// Puts stored macros into a document or onto the clipboard, opens their editor and fills in the
// pop-up's captions. Menu and button handlers read the modifier keys at the moment of the click
// and pass them on to the choosing methods, which pick between editing, copying and inserting.
// Inserting and copying share one loader, which also records the macro number that the editor path
// sets for itself.
MacroCommands::MacroCommands(AppContext& context, std::function<void(const QPoint&)> showPopup)
    : ctx_(context), showPopup_(std::move(showPopup))
{
    bindCommands(ctx_, *this, {
        {"RunQMacroClick", &MacroCommands::InsertMacro},
        {"RunMacroClick", &MacroCommands::runMacroItem},
        {"Macro1Click", &MacroCommands::runMacroButton},
        {"EditMacroDo", &MacroCommands::EditMacros, 1},
        {"PopupMenu3Popup", &MacroCommands::updateMacroMenu},
    });
}

void MacroCommands::runMacroItem(int tag) { chooseMacroItem(tag, QGuiApplication::queryKeyboardModifiers()); }

void MacroCommands::runMacroButton() { pressMacroButton(QGuiApplication::queryKeyboardModifiers()); }

std::optional<macros::MacroText> MacroCommands::loadMacro(int n)
{
    if (n < 1 || n > macros::count)
        return std::nullopt;
    // Recorded before the file is read, so a macro that turns out to be missing still becomes the
    // current one.
    current_ = n;
    auto macro = macros::load(ctx_.ini, n);
    if (!macro) {
        ctx_.prompts.beep();
        return std::nullopt;
    }
    return std::move(macro).value();
}

MacroOutcome MacroCommands::InsertMacro(Document& tab, int n)
{
    const std::optional<macros::MacroText> macro = loadMacro(n);
    if (!macro)
        return MacroOutcome::Missing;
    // Byte for byte, in the document's own line breaks.
    QByteArray bytes = macro->bytes;
    // The loaded bytes hold no CR, so this cannot turn an existing CR LF into CR CR LF.
    if (tab.editor().lineBreaks() == LineBreaks::CRLF)
        bytes.replace("\n", "\r\n");
    // An empty macro leaves highlighted text in place instead of replacing it with nothing.
    if (!bytes.isEmpty())
        tab.editor().replaceHighlightBytes(bytes);
    return MacroOutcome::Inserted;
}

MacroOutcome MacroCommands::CopyMacro(int n)
{
    const std::optional<macros::MacroText> macro = loadMacro(n);
    if (!macro)
        return MacroOutcome::Missing;
    QGuiApplication::clipboard()->setText(macro->text);
    return MacroOutcome::Copied;
}

MacroOutcome MacroCommands::EditMacros(int n)
{
    // Unlike the loader, which refuses a bad number, this pulls it into range: 0 becomes 1 and 30
    // becomes 26.
    current_ = std::clamp(n, 1, macros::count);
    TMEditfrm dialog(ctx_.ini, ctx_.prompts, current_, ctx_.window.mainWidget());
    (void)ctx_.prompts.showDialog(dialog);
    // Runs whatever result the dialog returned, since that result is discarded.
    dialog.saveOnClose();
    return MacroOutcome::Edited;
}

void MacroCommands::chooseMacroItem(int tag, Qt::KeyboardModifiers modifiers)
{
    // Tested before Ctrl, so Shift and Ctrl together edit; tag 0 edits macro 1 whatever keys are
    // held.
    if (tag == 0 || (modifiers & Qt::ShiftModifier)) {
        (void)EditMacros(tag == 0 ? 1 : tag);
        return;
    }
    if (modifiers & Qt::ControlModifier)
        (void)CopyMacro(tag);
    else
        (void)InsertMacro(ctx_.tabs.active(), tag);
}

void MacroCommands::pressMacroButton(Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier)
        (void)EditMacros(1);
    else if (showPopup_)
        showPopup_(QPoint(20, 20));
}

void MacroCommands::updateMacroMenu()
{
    for (int n = 1; n <= macros::count; ++n) {
        QAction* item = ctx_.window.menuItem(QStringLiteral("mac") + QString::number(n));
        if (!item)
            continue;
        QString name = macros::name(ctx_.ini, n);
        // A name without a file, or a file without a name, shows as 20 blanks behind its letter.
        if (name.isEmpty() || !macros::fileExists(ctx_.ini, n))
            name = QString(20, QLatin1Char(' '));
        item->setText(QLatin1Char('&') + macros::letter(n) + QLatin1Char(' ') + name);
    }
}
