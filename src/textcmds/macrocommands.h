// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inserting, copying and editing the text macros, and the captions of the
// macro pop-up menu. A macro goes into the text directly: the clipboard
// keeps what it held, unless the user asked for the copy.
#include <QPoint>
#include <Qt>
#include <functional>
#include <optional>

#include "textcmds/macrostore.h"

struct AppContext;
class Document;

enum class MacroOutcome {
    Inserted,    // into the text (an empty macro inserts nothing)
    Copied,      // onto the clipboard
    Edited,      // the macro editor was shown
    Missing,     // no file, or one that cannot be read or is too large: a beep
};

class MacroCommands {
public:
    // showPopup opens the macro pop-up menu at a screen position.
    MacroCommands(AppContext& context, std::function<void(const QPoint&)> showPopup);

    [[nodiscard]] MacroOutcome InsertMacro(Document& tab, int n);
    [[nodiscard]] MacroOutcome CopyMacro(int n);
    [[nodiscard]] MacroOutcome EditMacros(int n);

    // A pop-up item: Shift edits the macro (tag 0: the first), Ctrl copies it,
    // else it goes into the text.
    void chooseMacroItem(int tag, Qt::KeyboardModifiers modifiers);
    // The Macro item and button: the pop-up menu, or with Shift the editor.
    void pressMacroButton(Qt::KeyboardModifiers modifiers);
    // The pop-up's captions as it opens.
    void updateMacroMenu();

    int currentMacro() const { return current_; }

private:
    // The items, with the modifier keys held as they are chosen.
    void runMacroItem(int tag);
    void runMacroButton();

    // A number out of range is refused silently; a missing or unreadable
    // file beeps. Either way nothing is returned.
    std::optional<macros::MacroText> loadMacro(int n);

    AppContext& ctx_;
    std::function<void(const QPoint&)> showPopup_;
    int current_ = 1;
};
