// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inifile.h"
#include "app/settings.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Tests reading the global options from an INI file, finding the settings path, and turning window
// places into text records and back. Tests that need stored values write a small INI through
// freshIni, open it as an IniFile and compare what comes out. The placement rules are checked
// first as plain calculations on rectangles, then on real QWidget objects. One test changes
// XDG_CONFIG_HOME, which the whole process shares, and sets it again at its end.
QString freshIni(const QByteArray& content)
{
    return testenv::writeFile(testenv::freshDir(QStringLiteral("settings")) + QStringLiteral("/TABQUILL.INI"),
                              content);
}

TEST(Settings, DefaultsOnAnEmptyFile)
{
    IniFile ini(freshIni(""));
    const GlobalOptions o = readGlobalOptions(ini);
    // The toolbar is compared with a default-constructed GlobalOptions, so reading an empty file
    // has to agree with the struct's own initial value; the other expectations are fixed values.
    const GlobalOptions d;
    EXPECT_EQ(o.installed, false);
    EXPECT_EQ(o.toolbar, d.toolbar);
    EXPECT_EQ(o.shiftNum, 1);
    EXPECT_EQ(o.saveAs, QString());
    EXPECT_EQ(o.defFontName, QStringLiteral("Courier New"));
    EXPECT_EQ(o.defFontSize, 10);
    EXPECT_EQ(o.globalTabSize, 8);
    EXPECT_TRUE(o.workspace);
    EXPECT_FALSE(o.maxBigState);
}

TEST(Settings, StoredValuesAndTheirRules)
{
    // The section is spelled [SETTINGS] here and [Settings] in LongPathsAreNotCut, so its lookup
    // must ignore case. Numbers may be hexadecimal in two notations: 0x10 is 16 and $1F is 1 * 16
    // + 15 = 31.
    IniFile ini(freshIni("[SETTINGS]\n"
                         "GlobalTabSize=0x10\n"
                         "Toolbar=2\n"
                         "Statusbar=yes\n"
                         "LargeButtons=0\n"
                         "ShiftNum=$1F\n"
                         "DefFontSize=12abc\n"
                         "SaveAs=/text/\n"
                         "DefFontName=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\n"
                         "MaxBigState=1\n"
                         "GlobalLeftMargin=-3\n"));
    const GlobalOptions o = readGlobalOptions(ini);
    EXPECT_EQ(o.globalTabSize, 16);
    // The stored value is 2, so a switch is on for a number other than 1 too.
    EXPECT_TRUE(o.toolbar);
    EXPECT_TRUE(o.statusbar);          // not a number: the default
    EXPECT_FALSE(o.largeButtons);
    EXPECT_EQ(o.shiftNum, 31);
    // "12abc" is not read as 12: text after the digits spoils the whole number, and the default of
    // 10 applies.
    EXPECT_EQ(o.defFontSize, 10);
    EXPECT_EQ(o.saveAs, QStringLiteral("/text"));
    // The stored name has 52 letters. The result ends at the small n, 26 + 14 = 40 characters, so
    // a font name is cut at 40.
    EXPECT_EQ(o.defFontName, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"));
    EXPECT_TRUE(o.maxBigState);
    EXPECT_EQ(o.globalLeftMargin, -3);
}

TEST(Settings, LongPathsAreNotCut)
{
    // 8 + 400 = 408 characters, far beyond the 40 kept of a font name. Only the slash added at the
    // end may be missing from the result.
    const QString longPath = QStringLiteral("/home/u/") + QString(400, QLatin1Char('d'));
    IniFile ini(freshIni("[Settings]\nSaveAs=" + longPath.toUtf8() + "/\n"));
    EXPECT_EQ(readGlobalOptions(ini).saveAs, longPath);
}

TEST(Settings, NormaliseSaveAsDirectory)
{
    // All trailing slashes go, as "/a/b//" shows, but a lone "/" stays, since stripping it would
    // turn the root into an empty path.
    const std::pair<const char*, const char*> cases[] = {
        {"/text/", "/text"}, {"/text", "/text"}, {"/", "/"}, {"", ""}, {"/a/b//", "/a/b"},
        {"/Mixed Case/", "/Mixed Case"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(normaliseSaveAsDirectory(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(Settings, FreshConfigDirectoryComesWithTheFirstWrite)
{
    // Kept because the variable is replaced and later removed below, and later tests in this
    // process would see that.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString base = testenv::freshDir(QStringLiteral("xdg")) + QStringLiteral("/config");
    qputenv("XDG_CONFIG_HOME", base.toUtf8());
    EXPECT_EQ(configDirectory(), base + QStringLiteral("/tabquill"));
    EXPECT_EQ(settingsFilePath(), base + QStringLiteral("/tabquill/TABQUILL.INI"));
    {
        IniFile ini(settingsFilePath());
        const GlobalOptions o = readGlobalOptions(ini);
        EXPECT_FALSE(o.installed);
        // Opening the IniFile and reading options from it must leave the disk alone; the write
        // below creates both missing folder levels and the file.
        EXPECT_FALSE(QFileInfo::exists(base));
        ini.writeBool(SettingsKeys::Section, QStringLiteral("Installed"), true);
        EXPECT_TRUE(QFileInfo::exists(settingsFilePath()));
    }
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(configDirectory(), QDir::homePath() + QStringLiteral("/.config/tabquill"));
    qputenv("XDG_CONFIG_HOME", saved);
}

// The position rule: defaults centred, 590 by 360, on a 1280 by 1024 screen.
TEST(Position, RecordRules)
{
    // -1 for left and top asks for centring: (1280 - 590) / 2 = 345 and (1024 - 360) / 2 = 332,
    // the place expected wherever the defaults apply to the resizable window.
    const PositionDefaults main{-1, -1, 590, 360};
    const QSize screen(1280, 1024);
    // The window's own size fills in what a record lacks, and centring uses the size finally
    // chosen: the fixed window lands at (1280 - 300) / 2 = 490 and (1024 - 200) / 2 = 412, the "-1
    // -1 600 300" record at 340 and 362.
    const QSize sizable(500, 400), fixed(300, 200);
    const struct {
        const char* record;
        bool resizable;
        // No value means the record is damaged. That differs from a record that is too short,
        // which yields the default place.
        std::optional<QRect> expected;
    } cases[] = {
        {"", true, QRect(345, 332, 590, 360)},
        {"10", true, QRect(345, 332, 590, 360)},
        {"10 20", true, QRect(345, 332, 590, 360)},   // two numbers for a resizable window: defaults
        {"10 20 600 300", true, QRect(10, 20, 600, 300)},
        {"10 20 600 0", true, QRect(10, 20, 600, 400)},   // height 0: the window's own
        {"10 20 600 -5", true, QRect(10, 20, 600, 400)},
        {"10 20 600", true, QRect(10, 20, 500, 400)},     // lone width is not used
        {"10 20 x", true, QRect(10, 20, 500, 400)},
        {"-1 -1 600 300", true, QRect(340, 362, 600, 300)},
        {"$A 0x14 600 300", true, QRect(10, 20, 600, 300)},
        {"x 20 600 300", true, std::nullopt},
        {"10 x 600 300", true, std::nullopt},
        {"10 20 600 abc", true, std::nullopt},
        {"10 20 x 300", true, std::nullopt},
        {"10  20", true, std::nullopt},                   // an empty number
        {"10 20", false, QRect(10, 20, 300, 200)},
        {"10 20 600 300", false, QRect(10, 20, 300, 200)}, // a fixed size is its own
        {"", false, QRect(490, 412, 300, 200)},
        {"10", false, QRect(490, 412, 300, 200)},
        {"10 y", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.record + "\" resizable=" + (c.resizable ? "yes" : "no"));
        EXPECT_EQ(positionFromRecord(QString::fromUtf8(c.record), c.resizable ? sizable : fixed,
                                     c.resizable, main, screen),
                  c.expected);
    }
    // Centring within a screen that does not start at 0,0.
    EXPECT_EQ(positionFromRecord(QString(), sizable, true, main, QRect(1000, 50, 1280, 1024)),
              QRect(1345, 382, 590, 360));
}

TEST(Position, RecordTextRoundTrips)
{
    // These defaults and the 1 by 1 window size below differ from the record, so the rectangle
    // read back can only have come from the text.
    const PositionDefaults defaults{0, 0, 100, 100};
    // A left edge of -10 is an ordinary coordinate on a screen further left and must not be
    // mistaken for the -1 that asks for centring.
    EXPECT_EQ(positionRecord(QRect(-10, 20, 600, 300), true), QStringLiteral("-10 20 600 300"));
    EXPECT_EQ(positionRecord(QRect(10, 20, 600, 300), false), QStringLiteral("10 20"));
    EXPECT_EQ(positionFromRecord(positionRecord(QRect(-10, 20, 600, 300), true), QSize(1, 1), true,
                                 defaults, QSize(800, 600)),
              QRect(-10, 20, 600, 300));
}

TEST(Position, SaveAndRestoreWindows)
{
    IniFile ini(freshIni("[Edit]\nPosition=1 2 3 4\n"));
    const QString edit = QStringLiteral("Edit");
    const PositionDefaults defaults{-1, -1, 590, 360};

    QWidget window;
    window.setGeometry(30, 40, 640, 480);
    window.setWindowState(Qt::WindowMaximized);
    SaveWindowPosition(window, ini, edit);         // maximized: the old record stays
    EXPECT_EQ(ini.readString(edit, QStringLiteral("Position")), QStringLiteral("1 2 3 4"));
    RestoreWindowPosition(window, ini, edit, defaults);
    EXPECT_EQ(window.geometry(), QRect(30, 40, 640, 480));   // not in normal state: untouched

    window.setWindowState(Qt::WindowNoState);
    SaveWindowPosition(window, ini, edit);
    EXPECT_EQ(ini.readString(edit, QStringLiteral("Position")), QStringLiteral("30 40 640 480"));

    ini.writeString(edit, QStringLiteral("Position"), QStringLiteral("50 60 700 500"));
    RestoreWindowPosition(window, ini, edit, defaults);
    EXPECT_EQ(window.geometry(), QRect(50, 60, 700, 500));

    ini.writeString(edit, QStringLiteral("Position"), QStringLiteral("bad record"));
    RestoreWindowPosition(window, ini, edit, defaults);
    // "bad record" has two fields that are not numbers, so positionFromRecord gives no rectangle
    // and the window keeps the geometry of the previous restore.
    EXPECT_EQ(window.geometry(), QRect(50, 60, 700, 500));

    QWidget fixed;
    fixed.setFixedSize(200, 100);
    fixed.move(5, 6);
    SaveWindowPosition(fixed, ini, QStringLiteral("Asker"));
    // Written under "Asker" and "Position", read in lower case: section and key both match
    // regardless of case. A window of fixed size stores only its corner.
    EXPECT_EQ(ini.readString(QStringLiteral("asker"), QStringLiteral("position")), QStringLiteral("5 6"));
    ini.writeString(QStringLiteral("Asker"), QStringLiteral("Position"), QStringLiteral("70 80"));
    // The zero default size does no harm, because a window that cannot be resized keeps its own
    // 200 by 100.
    RestoreWindowPosition(fixed, ini, QStringLiteral("Asker"), {-1, -1, 0, 0});
    EXPECT_EQ(fixed.geometry(), QRect(70, 80, 200, 100));
}

// A place saved under another monitor layout: the window comes wholly onto
// the screen it covers most, a resizable one no larger than that screen.
TEST(Position, KeptOnScreenRules)
{
    const QRect left(-1280, 0, 1280, 1024), main(0, 0, 1920, 1080);
    // The kept corner is the nearest one that fits the whole frame: in the second row 1920 - 590 =
    // 1330 and 1080 - 360 = 720, in the fourth 1024 - 360 = 664 while x stays at -700. A frame too
    // large for the screen goes to its top-left corner.
    const struct Row {
        QRect frame;
        bool resizable;
        QRect screen, kept;
    } rows[] = {
        {{100, 100, 590, 360}, true, main, {100, 100, 590, 360}},       // already on it
        {{1862, 1062, 590, 360}, true, main, {1330, 720, 590, 360}},    // 58 x 18 pixels showed
        {{-3000, -500, 590, 360}, true, main, {0, 0, 590, 360}},        // left of every screen
        {{-700, 900, 590, 360}, true, left, {-700, 664, 590, 360}},     // on the other monitor
        {{50, 50, 2560, 1440}, true, main, {0, 0, 1920, 1080}},         // larger than the screen
        {{50, 50, 2560, 1440}, false, main, {0, 0, 2560, 1440}},        // fixed: top-left stays on it
    };
    for (const Row& row : rows) {
        EXPECT_EQ(screenToKeepOn(row.frame, {left, main}, main), row.screen) << row.frame.x() << "," << row.frame.y();
        EXPECT_EQ(keptOnScreen(row.frame, row.screen, row.resizable), row.kept) << row.frame.x() << "," << row.frame.y();
    }
    // Off every screen: the primary one.
    EXPECT_EQ(screenToKeepOn(QRect(5000, 5000, 10, 10), {left, main}, main), main);
}

TEST(Position, KeepOnScreenAndCentreOver)
{
    QWidget window;
    const QRect screen = (window.screen() ? window.screen() : QGuiApplication::primaryScreen())
                             ->availableGeometry();
    // Only about 50 by 20 pixels of the 200 by 100 window remain on the screen, so both its right
    // and bottom edges have to be pulled back.
    window.setGeometry(screen.right() - 50, screen.bottom() - 20, 200, 100);
    KeepOnScreen(window);
    EXPECT_EQ(window.frameGeometry().right(), screen.right());
    EXPECT_EQ(window.frameGeometry().bottom(), screen.bottom());

    window.move(screen.left() - 40, screen.top() - 30);   // off the left and top edges too
    KeepOnScreen(window);
    EXPECT_EQ(window.frameGeometry().topLeft(), screen.topLeft());

    QWidget other;
    // The odd size pins the rounding: (501 - 200) / 2 is 150 and (301 - 100) / 2 is 100, which
    // puts the window at 250, 200.
    other.setGeometry(100, 100, 501, 301);
    CentreOver(window, other);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(100 + (501 - 200) / 2, 100 + (301 - 100) / 2));
}

} // namespace
