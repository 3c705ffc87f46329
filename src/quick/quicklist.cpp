// SPDX-License-Identifier: GPL-3.0-or-later
#include "quick/quicklist.h"

#include "app/inifile.h"
#include "app/settings.h"
#include "fileio/filenames.h"

#include <QDir>
#include <algorithm>

namespace {
const QString quickSection = QStringLiteral("Quick");
const QString countKey = QStringLiteral("Count");

QString extraKey(int n) { return QStringLiteral("Extra") + QString::number(n); }

// The caption: the full name, "&" doubled, with the accelerator before the
// character at keyAt of the file-name part.
QString captionFor(const QString& fileName, int keyAt)
{
    // Without a slash lastIndexOf gives -1, so dir is empty and part is the whole name.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    QString dir = fileName.left(slash + 1);
    QString part = fileName.mid(slash + 1);
    dir.replace(QLatin1Char('&'), QStringLiteral("&&"));
    part.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Inserted after the doubling, or the accelerator itself would be doubled. keyAt 1 turns
    // ".profile" into ".&profile", 0 turns "hosts" into "&hosts".
    part.insert(keyAt, QLatin1Char('&'));
    return dir + part;
}
}

QString QuickList::entry(int n) const
{
    // Numbers start at 1, as in the keys and menu tags. Any other number gives an empty string,
    // which the menu code relies on.
    return (n >= 1 && n <= count()) ? entries_.at(n - 1) : QString();
}

void QuickList::Load()
{
    const int stored = ini_.readInteger(quickSection, countKey, 0);
    entries_.clear();
    // A hand-written count beyond the entries there are would show blank rows.
    for (int n = 1; n <= std::min(stored, Limit); ++n) {
        const QString name = ini_.readString(quickSection, extraKey(n));
        // Gaps close up: a count of 5 with a blank Extra3 loads four entries, renumbered 1 to 4.
        if (!name.isEmpty())
            entries_.append(name);
    }
    IniFile::Batch batch(ini_);
    // When the stored count was wrong the section is emptied first, so keys past the new end do
    // not linger. The count is written here because sortAndSave() writes only the entries.
    if (stored != count() && (stored > 0 || count() > 0)) {
        ini_.eraseSection(quickSection);
        if (count() > 0)
            ini_.writeInteger(quickSection, countKey, count());
    }
    sortAndSave();
    batch.commit();
}

void QuickList::sortAndSave()
{
    if (entries_.isEmpty())
        return;
    // Stable, so names that differ only in case keep their order from one save to the next.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    IniFile::Batch batch(ini_);
    // Overwrites Extra1 to the current count and leaves higher keys alone, so whoever shortens the
    // list must erase the section first.
    for (int n = 1; n <= count(); ++n)
        ini_.writeString(quickSection, extraKey(n), entries_.at(n - 1));
    batch.commit();
}

bool QuickList::IsQuickCandidate(const QString& fullName) const
{
    // A System File that is not always shown may still be added.
    for (const SystemFile& file : SystemFiles())
        if (file.shownAlways && SameFile(fullName, file.fileName))
            return false;
    for (const QString& entry : entries_)
        if (SameFile(fullName, entry))
            return false;
    return true;
}

// Duplicates are not looked for here; the caller asks IsQuickCandidate() first.
void QuickList::QuickAdd(const QString& fullName)
{
    if (count() >= Limit)
        return;
    entries_.append(fullName);
    IniFile::Batch batch(ini_);
    ini_.writeInteger(quickSection, countKey, count());
    sortAndSave();
    batch.commit();
}

void QuickList::QuickDelete(int n)
{
    if (n < 1 || n > count())
        return;
    entries_.removeAt(n - 1);
    IniFile::Batch batch(ini_);
    // Going from 5 entries to 4 would otherwise leave the old Extra5 behind. Removing an entry
    // keeps the order, so no sorting follows.
    ini_.eraseSection(quickSection);
    if (count() >= 1) {
        ini_.writeInteger(quickSection, countKey, count());
        for (int k = 1; k <= count(); ++k)
            ini_.writeString(quickSection, extraKey(k), entries_.at(k - 1));
    }
    batch.commit();
}

// Built anew on each call. The tags continue after QuickList::Limit, which lets openEntry() tell
// both kinds apart by number alone.
std::array<SystemFile, 5> SystemFiles()
{
    const QString home = QDir::homePath() + QLatin1Char('/');
    const QString profile = home + QStringLiteral(".profile");
    const QString bashrc = home + QStringLiteral(".bashrc");
    const QString ini = settingsFilePath();
    const QString fstab = QStringLiteral("/etc/fstab");
    const QString hosts = QStringLiteral("/etc/hosts");
    return {{
        {"AUTOEXECBAT1", 21, profile, captionFor(profile, 1), true},
        {"CONFIGSYS1", 22, bashrc, captionFor(bashrc, 1), true},
        {"WININI1", 23, ini, captionFor(ini, 0), true},
        {"SYSTEMINI1", 24, fstab, captionFor(fstab, 0), true},
        {"PROTOCOLINI1", 25, hosts, captionFor(hosts, 0), false},
    }};
}

QString SystemFileName(int tag)
{
    for (const SystemFile& file : SystemFiles())
        if (file.tag == tag)
            return file.fileName;
    return {};
}
