// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reaching the window system at start: which Qt platform to ask for, and one
// plain line instead of Qt's abort when no display can be opened.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct DisplayEnvironment {
    QByteArray qtPlatform;       // QT_QPA_PLATFORM
    QByteArray display;          // DISPLAY
    QByteArray waylandDisplay;   // WAYLAND_DISPLAY
    static DisplayEnvironment current();
};

// The platform to pass to Qt, or empty for Qt's own choice. A Wayland
// session without an X server (no DISPLAY) gets Wayland, which Qt would not
// pick by itself there; whatever QT_QPA_PLATFORM names is left to it.
[[nodiscard]] QByteArray chosenPlatform(const DisplayEnvironment& env);

// "tabquill: no display could be opened (DISPLAY=:5, WAYLAND_DISPLAY is not set)"
[[nodiscard]] QString noDisplayMessage(const DisplayEnvironment& env);

// Lives around the construction of the QApplication: Qt's messages are held
// back meanwhile; when Qt gives up because no platform could be started, the
// program says noDisplayMessage on standard error and exits with 1. Once the
// application stands, the held messages go out as they would have.
class DisplayStartGuard {
public:
    DisplayStartGuard();
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;
};
