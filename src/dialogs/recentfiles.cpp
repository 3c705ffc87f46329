// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/recentfiles.h"

#include "app/inifile.h"
#include "app/settingskeys.h"
#include "fileio/filenames.h"

#include <QAction>

namespace {
// Keeps the most recently used file names in order, stores them in the settings and shows them as
// numbered menu items. A new name goes through addRecentEntry, is saved, and the list is then
// loaded again, which also rebuilds the menu. The list in memory therefore follows the settings
// file, even after a failed write.
const QString& recentSection = SettingsKeys::RecentFiles;
constexpr qsizetype shortLength = 35;

QString recentKey(int n) { return QStringLiteral("Recent") + QString::number(n); }

// Spaces and control characters, codes up to 32, count as blank.
bool isBlank(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}
}

QString ShortenPath(const QString& path)
{
    if (path.size() <= shortLength)
        return path;
    const qsizetype p = path.indexOf(QLatin1Char('/')) + 1;   // 0 when there is none
    const QString head = path.left(p);
    QString rest = path.mid(p);
    // For "/home/user/projects/editor/sources/main.cpp" p is 1, so characters go one by one until
    // "rojects/editor/sources/main.cpp" fits. The cut name is then dropped up to its slash, giving
    // "/.../editor/sources/main.cpp". A slash in rest means p is at least 1, so the loop moves on.
    while (head.size() + 3 + rest.size() > shortLength) {
        if (rest.contains(QLatin1Char('/'))) {
            rest.remove(0, p);
            continue;
        }
        // A single long name keeps its last p + 4 characters.
        const qsizetype start = std::max<qsizetype>(rest.size() - p - 3, 1);
        rest = rest.mid(start - 1);
        break;
    }
    if (rest.contains(QLatin1Char('/')))
        rest = rest.mid(rest.indexOf(QLatin1Char('/')));
    return head + QStringLiteral("...") + rest;
}

bool addRecentEntry(QStringList& entries, const QString& name, const SameFileRule& same)
{
    while (entries.size() < RecentFiles::Count)
        entries.append(QString());
    if (isBlank(name))
        return false;
    if (!entries[0].isEmpty() && same(name, entries[0]))
        return false;
    // The older place of the name is closed up before the shift below: adding C to A, B, C, D
    // gives A, B, D and then C, A, B, D.
    for (int j = 1; j < RecentFiles::Count; ++j) {
        if (entries[j].isEmpty() || !same(name, entries[j]))
            continue;
        for (int k = j; k + 1 < RecentFiles::Count; ++k)
            entries[k] = entries[k + 1];
        break;
    }
    // Runs from the bottom up so that no entry is overwritten before it is copied; with a new name
    // the eighth drops out.
    for (int k = RecentFiles::Count - 1; k > 0; --k)
        entries[k] = entries[k - 1];
    entries[0] = name;
    return true;
}

RecentFiles::RecentFiles(IniFile& ini, MenuLookup menuItem)
    : ini_(ini), menuItem_(std::move(menuItem))
{
    for (int n = 1; n <= Count; ++n)
        entries_.append(QString());
}

QString RecentFiles::entry(int n) const
{
    return (n >= 1 && n <= Count) ? entries_.at(n - 1) : QString();
}

void RecentFiles::AddRecentFile(const QString& name)
{
    if (!addRecentEntry(entries_, name, [](const QString& a, const QString& b) { return SameFile(a, b); }))
        return;
    SaveRecentFiles();
    LoadRecentFiles();
}

void RecentFiles::SaveRecentFiles()
{
    try {
        IniFile::Batch batch(ini_);
        for (int n = 1; n <= Count; ++n)
            ini_.writeString(recentSection, recentKey(n), entries_.at(n - 1));
        batch.commit();
    } catch (const SettingsWriteError&) {
        // The menu is rebuilt from what the file holds.
    }
}

void RecentFiles::LoadRecentFiles()
{
    for (int n = 1; n <= Count; ++n) {
        // An empty lookup would throw when called. The entries are read even without menu items.
        QAction* item = menuItem_ ? menuItem_(QStringLiteral("rec") + QString::number(n)) : nullptr;
        if (item)
            item->setVisible(false);
        entries_[n - 1] = ini_.readString(recentSection, recentKey(n));
        if (item && !entries_.at(n - 1).isEmpty()) {
            QString shown = ShortenPath(entries_.at(n - 1));
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // This "&" is added after the others are doubled, so it stays the mark that makes the
            // digit a shortcut.
            item->setText(QLatin1Char('&') + QString::number(n) + QLatin1Char(' ') + shown);
            item->setVisible(true);
        }
    }
    if (QAction* separator = menuItem_ ? menuItem_(QStringLiteral("sepRecent")) : nullptr)
        separator->setVisible(!entries_.at(0).isEmpty());
}
