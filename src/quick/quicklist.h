// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Quick list of up to 20 favourite files in [Quick], kept in alphabetical
// order, and the fixed System Files of the Quick menu.
#include <QString>
#include <QStringList>
#include <array>

class IniFile;

class QuickList {
public:
    static constexpr int Limit = 20;

    explicit QuickList(IniFile& ini) : ini_(ini) {}

    // "Count" and "Extra1".."ExtraN"; a hand-written count outside 0..20 is
    // held to that range. Sorts and saves.
    void Load();
    int count() const { return int(entries_.size()); }
    QString entry(int n) const;   // 1..count
    const QStringList& entries() const { return entries_; }

    // A file that may go on the list: not on it yet, not one of the System
    // Files that are always shown.
    [[nodiscard]] bool IsQuickCandidate(const QString& fullName) const;
    // Appends, writes "Count", sorts and saves.
    void QuickAdd(const QString& fullName);
    // Removes entry n and rewrites the section (none at all when empty).
    void QuickDelete(int n);

private:
    void sortAndSave();

    IniFile& ini_;
    QStringList entries_;
};

// A System Files entry: the item, its Tag (21..25), the file and its caption.
struct SystemFile {
    const char* item;
    int tag;
    QString fileName;
    QString caption;          // the full name with "&" before its key letter
    bool shownAlways = true;  // the last is shown only while its file exists
};
// ~/.profile, ~/.bashrc, TABQUILL.INI, /etc/fstab, /etc/hosts.
std::array<SystemFile, 5> SystemFiles();
// The file of a System Files Tag (21..25); empty for any other.
QString SystemFileName(int tag);
