// SPDX-License-Identifier: GPL-3.0-or-later
// Places saved under another monitor layout: the main window and the macro
// editor open wholly on the screen.
#include "support/mainwindowfixture.h"
#include "textcmds/macrocommands.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Writes a saved position into the settings file, starts the program on it and checks that the
// frame of the window lies wholly inside the available area of the primary screen. Both tests walk
// the same list of places. A round goes from fresh settings through the written ini text to
// start(), and ends with window.reset() so that the next round starts from its own place. The text
// must be on disk before start().
class WindowPlaceTest : public MainWindowTest {
protected:
    static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // Saved places that leave a corner, a strip or nothing of the window on the screen.
    static QStringList farPlaces()
    {
        const QRect s = screen();
        // On a 1920x1080 screen at the origin, without panels, right() is 1919 and bottom() 1079.
        // The first place is then 1862,1062, which leaves a corner of 58 by 18 pixels.
        return {QStringLiteral("%1 %2 590 360").arg(s.right() - 57).arg(s.bottom() - 17),
                QStringLiteral("-3000 -2000 590 360"), QStringLiteral("%1 40 590 360").arg(s.right() + 900)};
    }
    void saveSettings(const QString& text)
    {
        testenv::writeFile(testenv::configDir() + QStringLiteral("/TABQUILL.INI"), text.toUtf8());
    }
};

TEST_F(WindowPlaceTest, TheMainWindowOpensOnTheScreenWhereverItWasSaved)
{
    for (const QString& place : farPlaces()) {
        freshSettings();
        saveSettings(QStringLiteral("[Settings]\nInstalled=1\n[Edit]\nPosition=%1\n").arg(place));
        start();
        EXPECT_TRUE(screen().contains(window->frameGeometry())) << place.toStdString() << " -> " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " " << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " screen " << screen().width() << "x" << screen().height();
        EXPECT_EQ(window->size(), QSize(590, 360)) << place.toStdString();
        window.reset();
    }
}

TEST_F(WindowPlaceTest, TheMacroEditorOpensOnTheScreenWhereverItWasSaved)
{
    for (const QString& place : farPlaces()) {
        freshSettings();
        saveSettings(QStringLiteral("[Settings]\nInstalled=1\n[MacroEdit]\nPosition=%1\n").arg(place));
        start();
        QRect shown;
        // Queued before the command because the dialog is open only while chooseMacroItem() runs.
        // If the callback never ran, shown would stay a null rectangle, which contains() refuses.
        prompts.dialogs.push_back([&](QDialog& dialog) { shown = dialog.frameGeometry(); });
        window->features().macroCommands.chooseMacroItem(1, Qt::ShiftModifier);
        EXPECT_TRUE(screen().contains(shown)) << place.toStdString() << " -> " << shown.x() << "," << shown.y();
        window.reset();
    }
}

} // namespace
