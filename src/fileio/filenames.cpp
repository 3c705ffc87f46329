// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/filenames.h"

#include <QDir>
#include <QFileInfo>

// Turns names into absolute, cleaned paths and compares them as files: the canonical path is used
// when the file exists, the cleaned one stands in otherwise, and an empty name matches nothing.
QString FullFileName(const QString& name)
{
    if (name.isEmpty())
        return name;
    return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}

QString CanonicalFileName(const QString& name)
{
    if (name.isEmpty())
        return name;
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return canonical.isEmpty() ? FullFileName(name) : canonical;
}

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return a == b || CanonicalFileName(a) == CanonicalFileName(b);
}
