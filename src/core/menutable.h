// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menus as data: one row per item, in menu order (depth first). The main
// window builds menus, hidden shortcut items and pop-up menus by walking these
// rows; handlers are names looked up in the CommandRegistry.
#include <QString>
#include <span>

namespace menu {

enum Flag : unsigned {
    None = 0,
    Separator = 1u << 0,
    Submenu = 1u << 1,      // the rows after it with depth + 1 are its items
    Invisible = 1u << 2,    // never shown, but its shortcut fires while enabled
    Checkable = 1u << 3,
    ShownOnly = 1u << 4,    // the shortcut is only shown in the caption, not bound
    NewColumn = 1u << 5,    // starts a new column in a pop-up
    StartsHidden = 1u << 6, // stands in its menu, hidden until the program shows it
};

struct Row {
    int depth = 0;          // 0: a top-level menu, 1: its items, 2: a submenu's items ...
    QString name;           // object name of the item
    QString caption;        // with "&" before the accelerator letter
    QString shortcut;       // QKeySequence portable text, or empty
    QString hint;           // "short|long"; without "|" both parts are the same
    int tag = 0;
    QString handler;        // registry name, or empty
    unsigned flags = None;
};

// A caption or hint of these rows in the user's language; the rows keep them in English.
[[nodiscard]] QString translated(const QString& text);

std::span<const Row> mainMenuRows();
std::span<const Row> editorPopupRows();   // a right click in the text
std::span<const Row> toolbarPopupRows();  // a right click on the toolbar
std::span<const Row> macroPopupRows();    // the 26 macros, from Macro... and its button

}
