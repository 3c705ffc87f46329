// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default font and each file's own font: the font dialogs, Bold, Italic,
// Reset Font, the toolbar's size arrows and the zoom keys.
#include <QCoreApplication>
#include <QFont>
#include <memory>

struct AppContext;
class Document;
class TextEditor;

class FontCommands {
    Q_DECLARE_TR_FUNCTIONS(FontCommands)

public:
    // Registers its handlers.
    explicit FontCommands(AppContext& context);
    ~FontCommands();

    // The default font to every tab (all) or to the untitled, unchanged ones.
    // A default the editor refuses becomes the editor's fallback in memory;
    // after start-up the user is told.
    void ApplyDefaultFont(bool all);
    // From now on a refused default font gets its warning.
    void startupComplete() { starting_ = false; }

    void chooseDefaultFont();
    void chooseFont(Document& tab);
    void toggleBold(Document& tab) { toggleStyle(tab, true); }
    void toggleItalic(Document& tab) { toggleStyle(tab, false); }
    void resetFont(Document& tab);
    // The size arrows: a point larger, up to 24, or smaller, down to 5.
    void fontSizeUp(Document& tab);
    void fontSizeDown(Document& tab);
    // The zoom keys and Ctrl+wheel: steps of the size arrows, larger when
    // steps > 0. Nothing while every file shows the default font (Own File
    // Fonts off), as the arrows are hidden then.
    void zoom(Document& tab, int steps);

private:
    // The zoom items: the tag is the number of steps (a turn of the wheel may
    // make several); a key makes one.
    void zoomIn(Document& tab, int steps) { zoom(tab, qMax(1, steps)); }
    void zoomOut(Document& tab, int steps) { zoom(tab, -qMax(1, steps)); }
    void toggleStyle(Document& tab, bool bold);
    void resize(Document& tab, int points);
    void fontChanged(Document& tab);
    void fallBack();

    AppContext& ctx_;
    // Hidden: tries the default font before any tab gets it.
    std::unique_ptr<TextEditor> fontTester_;
    bool starting_ = true;
};
