// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight-entry Recent list of the File menu, kept in [Recent Files].
#include <QString>
#include <QStringList>
#include <functional>

class IniFile;
class QAction;

// Caption form of a path: at most 35 characters where the path allows it,
// the first directory, "..." and as many trailing directories as fit.
QString ShortenPath(const QString& path);

// The list rule on its own. entries holds eight names, position 1 first.
// Returns false when nothing changed (the name is empty or already first).
using SameFileRule = std::function<bool(const QString&, const QString&)>;
bool addRecentEntry(QStringList& entries, const QString& name, const SameFileRule& same);

class RecentFiles {
public:
    static constexpr int Count = 8;
    // menuItem finds "rec1".."rec8" and "sepRecent"; it may return nullptr.
    using MenuLookup = std::function<QAction*(const QString& name)>;

    RecentFiles(IniFile& ini, MenuLookup menuItem);

    QString entry(int n) const;          // 1..8; empty when free
    const QStringList& entries() const { return entries_; }

    // Puts the name on top; saves and rebuilds the menu only when the list changed.
    void AddRecentFile(const QString& name);
    // Errors while writing are ignored: the menu then shows what the file holds.
    void SaveRecentFiles();
    void LoadRecentFiles();

private:
    IniFile& ini_;
    MenuLookup menuItem_;
    QStringList entries_;
};
