// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appicon.h"

#include <QSize>
#include <QString>

// The resources of a static library are registered by hand.
static void initIconResource() { Q_INIT_RESOURCE(appicon); }

QIcon ApplicationIcon()
{
    initIconResource();
    QIcon builtIn;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/appicon/%1.png").arg(side), QSize(side, side));
    return QIcon::fromTheme(QStringLiteral("io.github.tabquill.Tabquill"), builtIn);
}
