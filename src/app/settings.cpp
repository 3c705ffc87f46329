// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include "app/inifile.h"
#include "app/prompts.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <type_traits>
#include <variant>

namespace {

// Reads the global options from the INI file into a struct, works out where the settings file
// lives, and restores, saves and corrects window positions. Pure functions turn records and
// rectangles into rectangles, while functions such as RestoreWindowPosition gather the live
// geometry and apply the result. positionRecord writes the text that positionFromRecord later
// parses, so the two must agree on its format. A window counts as resizable when its minimum and
// maximum sizes differ, and that decides whether a size is stored and used. Nothing is remembered
// here between calls.
bool isResizable(const QWidget& window)
{
    return window.minimumSize() != window.maximumSize();
}

// Available geometry of the window's screen, else of the primary screen.
std::optional<QRect> screenOf(const QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace

GlobalOptions readGlobalOptions(IniFile& ini)
{
    using Member = std::variant<bool GlobalOptions::*, int GlobalOptions::*, QString GlobalOptions::*>;
    // The key is held by reference, which works because the strings in SettingsKeys live as long
    // as the program.
    struct OptionRead {
        const QString& key;
        Member member;
        QString (*tidy)(const QString&) = nullptr;   // strings only
    };
    namespace K = SettingsKeys;
    using G = GlobalOptions;
    // In start-up order; a member's initial value is the default of its key.
    const OptionRead reads[] = {
        {K::Installed, &G::installed},
        {K::Toolbar, &G::toolbar},
        {K::Statusbar, &G::statusbar},
        {K::LargeButtons, &G::largeButtons},
        {K::DisplayHints, &G::displayHints},
        {K::TrimEnds, &G::trimEnds},
        {K::RealTabs, &G::realTabs},
        {K::OwnFont, &G::ownFont},
        {K::LazyKeys, &G::lazyKeys},
        {K::ShiftTabs, &G::shiftTabs},
        {K::ShiftNum, &G::shiftNum},
        {K::SaveAs, &G::saveAs, normaliseSaveAsDirectory},
        {K::DefFontName, &G::defFontName, [](const QString& name) { return name.left(40); }},
        {K::DefFontSize, &G::defFontSize},
        {K::DefFontStyle, &G::defFontStyle},
        {K::Workspace, &G::workspace},
        {K::MaxBigState, &G::maxBigState},
        {K::GlobalLeftMargin, &G::globalLeftMargin},
        {K::GlobalRightMargin, &G::globalRightMargin},
        {K::GlobalTabSize, &G::globalTabSize},
        {K::LineNumbers, &G::lineNumbers},
        {K::HighlightMatches, &G::highlightMatches},
    };
    const QString& s = K::Section;
    GlobalOptions o;
    for (const OptionRead& r : reads) {
        std::visit(
            [&](auto member) {
                auto& value = o.*member;
                using T = std::decay_t<decltype(value)>;
                // value is a reference, so its type must be decayed first; otherwise neither
                // comparison would match and numbers would reach the string branch.
                if constexpr (std::is_same_v<T, bool>) {
                    value = ini.readBool(s, r.key, value);
                } else if constexpr (std::is_same_v<T, int>) {
                    value = ini.readInteger(s, r.key, value);
                } else {
                    // tidy runs on whatever readString returns, a default included. A font name of
                    // 50 characters, for example, is cut to its first 40.
                    const QString read = ini.readString(s, r.key, value);
                    value = r.tidy ? r.tidy(read) : read;
                }
            },
            r.member);
    }
    return o;
}

QString normaliseSaveAsDirectory(const QString& stored)
{
    QString dir = stored;
    // Repeated slashes go too: "/home/me//" becomes "/home/me" and "//" becomes "/". An empty
    // string stays empty.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString configDirectory()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative values are invalid for XDG and would follow the working directory.
    const QString base = (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
                             ? xdg
                             : QDir::homePath() + QStringLiteral("/.config");
    // cleanPath drops the doubled slash that a base ending in "/" would give.
    return QDir::cleanPath(base + QStringLiteral("/tabquill"));
}

QString settingsFilePath()
{
    return configDirectory() + QStringLiteral("/TABQUILL.INI");
}

std::optional<QRect> positionFromRecord(const QString& record, QSize current, bool resizable,
                                        const PositionDefaults& defaults, const QRect& screen)
{
    const QString text = record.left(24);
    const QChar blank = QLatin1Char(' ');
    int left = 0, top = 0;
    int width = current.width(), height = current.height();
    // Replaces all four values together, so a number already read from the record is dropped as
    // well.
    auto useDefaults = [&] {
        left = defaults.left;
        top = defaults.top;
        width = defaults.width;
        height = defaults.height;
    };

    // With no blank there is at most one number, which is not enough for a place, so the defaults
    // apply.
    const int b1 = text.indexOf(blank);
    if (text.isEmpty() || b1 < 0) {
        useDefaults();
    } else {
        const auto l = tryParseIniInteger(text.left(b1));
        if (!l)
            return std::nullopt;
        left = *l;
        const QString rest = text.mid(b1 + 1);
        const int b2 = rest.indexOf(blank);
        // For "10 20 800 600" left is 10, rest is "20 800 600", top is 20 and more is "800 600",
        // giving width 800 and height 600. A part that is not a number ends the parse with no
        // value, and the window then stays where it is.
        if (b2 >= 0) {
            const auto t = tryParseIniInteger(rest.left(b2));
            if (!t)
                return std::nullopt;
            top = *t;
            const QString more = rest.mid(b2 + 1);
            const int b3 = more.indexOf(blank);
            if (b3 >= 0) {
                const auto w = tryParseIniInteger(more.left(b3));
                const auto h = w ? tryParseIniInteger(more.mid(b3 + 1)) : std::nullopt;
                if (!w || !h)
                    return std::nullopt;
                width = *w;
                // A height of zero or less keeps the current height; the width has no such check.
                height = *h > 0 ? *h : current.height();
            }
            // A lone third number is not used: the width stays.
        } else if (resizable) {
            // Two numbers alone are the record of a fixed-size window. For a resizable one the
            // size is missing, so the defaults replace the left value too.
            useDefaults();
        } else {
            const auto t = tryParseIniInteger(rest);
            if (!t)
                return std::nullopt;
            top = *t;
        }
    }

    // Must come before the centring below, which needs the size the window will really have and
    // not one from a record or the defaults.
    if (!resizable) {
        width = current.width();
        height = current.height();
    }
    // -1 means centred whether it came from the record or the defaults. On a screen starting at x
    // 1920 and 1920 wide, a width of 800 gives 1920 + 1120 / 2 = 2480.
    if (left == -1)
        left = screen.x() + (screen.width() - width) / 2;
    if (top == -1)
        top = screen.y() + (screen.height() - height) / 2;
    return QRect(left, top, width, height);
}

std::optional<QRect> positionFromRecord(const QString& record, QSize current, bool resizable,
                                        const PositionDefaults& defaults, QSize screen)
{
    return positionFromRecord(record, current, resizable, defaults, QRect(QPoint(0, 0), screen));
}

QString positionRecord(const QRect& geometry, bool resizable)
{
    // A fixed-size window gets "10 20", a resizable one "10 20 800 600"; positionFromRecord tells
    // the two forms apart by their blanks.
    QString record = QString::number(geometry.x()) + QLatin1Char(' ') + QString::number(geometry.y());
    if (resizable)
        record += QLatin1Char(' ') + QString::number(geometry.width()) + QLatin1Char(' ')
                  + QString::number(geometry.height());
    return record;
}

void RestoreWindowPosition(QWidget& window, IniFile& ini, const QString& section,
                           const PositionDefaults& defaults)
{
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const auto screen = screenOf(window);
    if (!screen)
        return;
    const auto place = positionFromRecord(ini.readString(section, SettingsKeys::Position), window.size(),
                                          isResizable(window), defaults, *screen);
    // setGeometry, like the geometry() that SaveWindowPosition stores, leaves out the window
    // frame, so a place does not shift by the frame's width on each save and restore.
    if (place)
        window.setGeometry(*place);
}

void SaveWindowPosition(QWidget& window, IniFile& ini, const QString& section)
{
    // In these states the geometry is not the window's normal one, so the earlier record is left
    // as it was.
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    ini.writeString(section, SettingsKeys::Position, positionRecord(window.geometry(), isResizable(window)));
}

QRect keptOnScreen(const QRect& frame, const QRect& screen, bool resizable)
{
    QRect kept = frame;
    if (resizable)
        kept.setSize(kept.size().boundedTo(screen.size()));
    // Right and bottom first, then left and top, so that a window larger than
    // the screen keeps its title bar on it.
    if (kept.right() > screen.right())
        kept.moveRight(screen.right());
    if (kept.bottom() > screen.bottom())
        kept.moveBottom(screen.bottom());
    if (kept.left() < screen.left())
        kept.moveLeft(screen.left());
    if (kept.top() < screen.top())
        kept.moveTop(screen.top());
    return kept;
}

QRect screenToKeepOn(const QRect& frame, const QList<QRect>& screens, const QRect& primary)
{
    QRect best = primary;
    qint64 bestArea = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(frame);
        // Widened before multiplying so that large rectangles cannot overflow an int. Rectangles
        // that do not meet give an area of 0.
        const qint64 area = qint64(common.width()) * common.height();
        // Strictly greater, so the earlier screen wins a tie, and primary stays when the frame
        // touches no screen.
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

void KeepOnScreen(QWidget& window)
{
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens += screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QRect kept = keptOnScreen(frame, screenToKeepOn(frame, screens, primary->availableGeometry()),
                                    isResizable(window));
    // resize takes the size without the frame, so only the difference is taken off: if the frame
    // shrinks from 820x640 to 820x600, a window of 800x600 becomes 800x560.
    if (kept.size() != frame.size())
        window.resize(window.size() - (frame.size() - kept.size()));
    // move places the frame's corner, so the kept position needs no conversion.
    if (kept.topLeft() != frame.topLeft())
        window.move(kept.topLeft());
}

void CentreOver(QWidget& window, const QWidget& other)
{
    const QRect o = other.frameGeometry();
    const QRect w = window.frameGeometry();
    // Both rectangles include their frames. Over a window at x 100 and 1000 wide, one 400 wide
    // goes to x 400. The result is not held to the screen; KeepOnScreen does that.
    window.move(o.x() + (o.width() - w.width()) / 2, o.y() + (o.height() - w.height()) / 2);
}

void ReportSettingsProblem(IniFile& ini, Prompts& prompts)
{
    const QString problem = ini.takeUnreportedProblem();
    // An empty text means there is nothing to report, and no box appears.
    if (!problem.isEmpty())
        prompts.message(problem, Prompts::Icon::Error, Prompts::Buttons::Ok);
}
