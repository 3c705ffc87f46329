// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How Tabquill names files: a full name is the absolute, cleaned path in the
// case the file system spells it; two names are the same file when their
// canonical paths (links resolved for files that exist) are equal.
#include <QString>

QString FullFileName(const QString& name);
QString CanonicalFileName(const QString& name);
bool SameFile(const QString& a, const QString& b);
