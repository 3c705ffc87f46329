// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every test process runs with HOME, XDG_CONFIG_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR in a
// private temporary folder, so nothing touches the real home directory.
#include <QString>

namespace testenv {
// Points the environment at a fresh temporary home; call before QApplication.
void setUpPrivateHome();
QString homeDir();
QString configDir();   // $XDG_CONFIG_HOME/tabquill
QString stateDir();    // $XDG_STATE_HOME/tabquill: recovery journals
// A fresh empty directory below the private home.
QString freshDir(const QString& name);
// Writes bytes to a file (creating directories); returns its path.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// For a child that runs as another user (uid 65534), which may be unable to
// enter the private home or the build folder (a checkout under a 0700 home):
// a fresh folder that every user can reach, removed at the end of the run,
// and a copy of this test program in one (made once per run; empty when it
// cannot be made).
QString reachableDir(const QString& name);
QString programForOtherUsers();
}
