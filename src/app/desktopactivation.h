// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bringing a window forward for a start the desktop announced: X11's startup
// notification is completed, Wayland's activation token is used.
#include <QByteArray>
#include <QMetaType>

class QWidget;

// What the desktop gave a start to bring its window forward with; either may
// be empty. Read before the QApplication exists: Qt takes DESKTOP_STARTUP_ID
// out of the environment as it connects to X.
struct Activation {
    QByteArray startupId;         // DESKTOP_STARTUP_ID (X11 startup notification)
    QByteArray activationToken;   // XDG_ACTIVATION_TOKEN (Wayland, xdg-activation)
    bool operator==(const Activation&) const = default;
    bool isEmpty() const { return startupId.isEmpty() && activationToken.isEmpty(); }
    static Activation fromEnvironment();
};

// Activates window and, on X11, tells the desktop that the start with that id
// is complete ("remove: ID=…", with the id's time stamp for the activation);
// on Wayland the token goes with the activation request.
void BringForward(QWidget& window, const Activation& activation);

// The startup-notification message that ends the start with id, quoted where
// the id needs it; and the time stamp of an id ending in "_TIME<number>" (0 for none).
QByteArray startupRemoveMessage(const QByteArray& id);
quint32 startupTime(const QByteArray& id);

Q_DECLARE_METATYPE(Activation)
