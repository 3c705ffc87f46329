// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inifile.h"
#include "app/prompts.h"
#include "dialogs/filters.h"
#include "dialogs/recentfiles.h"
#include "support/testenv.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace {
// The same-file test handed to addRecentEntry. Plain string comparison keeps the rule's tests
// independent of the file system.
bool exact(const QString& a, const QString& b) { return a == b; }

// Writes a list as a word, one entry per letter, newest first. Empty entries fill it up to
// RecentFiles::Count, since the rule works on a list of fixed length; letters("") is thus the
// empty list.
QStringList letters(const char* names)
{
    QStringList list;
    for (const char* c = names; *c; ++c)
        list.append(QString(QLatin1Char(*c)));
    while (list.size() < RecentFiles::Count)
        list.append(QString());
    return list;
}
}

// A path of exactly 35 characters stays whole. The third case shows where directories stop:
// "c:/.../abcdefgh/abcdefgh/x.txt" has 30 characters, and one more "abcdefgh/" would make 39.
TEST(ShortenPath, KeepsHeadAndAsManyTrailingDirectoriesAsFit)
{
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"c:/windows/system/subdir/verylongfilename.txt", "c:/.../verylongfilename.txt"},
        {"c:/documents/projects/2024/notes/plan.txt", "c:/.../projects/2024/notes/plan.txt"},
        {"c:/abcdefgh/abcdefgh/abcdefgh/abcdefgh/x.txt", "c:/.../abcdefgh/abcdefgh/x.txt"},
        {"/home/user/Documents/Projects/Tabquill/ReadMe.md", "/.../Projects/Tabquill/ReadMe.md"},
        {"/exactly/thirty-five/characters.txt", "/exactly/thirty-five/characters.txt"},
        // A last part too long to fit keeps only its end, as the rule says.
        {"/home/u/averyveryveryverylongfilenameofmorethan35.txt", "/...5.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.shown)) << c.path;
}

// The ninth name pushes A, the oldest, off the end. Each call returns true because each one
// changes the list.
TEST(RecentRule, NineFilesLeaveTheLastEightNewestFirst)
{
    QStringList entries = letters("");
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I"})
        EXPECT_TRUE(addRecentEntry(entries, QString::fromLatin1(name), exact));
    EXPECT_EQ(entries, letters("IHGFEDCB"));
}

// The result tells whether the list changed. B, third in DCBA, goes to the top and D and C move
// down one place: BDCA.
TEST(RecentRule, FirstEntryAgainChangesNothingAndOthersMoveToTheTop)
{
    QStringList entries = letters("DCBA");
    EXPECT_FALSE(addRecentEntry(entries, QStringLiteral("D"), exact));
    EXPECT_EQ(entries, letters("DCBA"));
    EXPECT_TRUE(addRecentEntry(entries, QStringLiteral("B"), exact));
    EXPECT_EQ(entries, letters("BDCA"));

    QStringList full = letters("ABCDEFGH");
    // Moving the last entry of a full list up drops nothing, because its old place is freed first.
    // A name of blanks only is refused.
    EXPECT_TRUE(addRecentEntry(full, QStringLiteral("H"), exact));
    EXPECT_EQ(full, letters("HABCDEFG"));
    EXPECT_FALSE(addRecentEntry(full, QStringLiteral(" \t"), exact));
}

TEST(RecentFiles, KeepsCaseWritesOnlyOnChangeAndBuildsTheMenu)
{
    const QString dir = testenv::freshDir(QStringLiteral("recent"));
    const QString iniPath = dir + QStringLiteral("/TABQUILL.INI");
    IniFile ini(iniPath);
    std::map<QString, QAction*> items;
    // Owns the actions. It is declared before the RecentFiles object, so the actions outlive the
    // object that uses them.
    QObject owner;
    for (const char* name : {"rec1", "rec2", "rec3", "rec4", "rec5", "rec6", "rec7", "rec8", "sepRecent"})
        items[QString::fromLatin1(name)] = new QAction(&owner);
    RecentFiles recent(ini, [&](const QString& name) { return items.count(name) ? items[name] : nullptr; });
    recent.LoadRecentFiles();
    EXPECT_FALSE(items[QStringLiteral("sepRecent")]->isVisible());

    recent.AddRecentFile(dir + QStringLiteral("/Notes.TXT"));
    recent.AddRecentFile(dir + QStringLiteral("/notes.txt"));   // another file on this system
    EXPECT_EQ(ini.readString(QStringLiteral("Recent Files"), QStringLiteral("Recent1")), dir + QStringLiteral("/notes.txt"));
    EXPECT_EQ(ini.readString(QStringLiteral("Recent Files"), QStringLiteral("Recent2")), dir + QStringLiteral("/Notes.TXT"));
    // With only two files listed the eighth key is there as well: the empty places are written
    // too.
    EXPECT_TRUE(ini.hasKey(QStringLiteral("Recent Files"), QStringLiteral("Recent8")));
    EXPECT_TRUE(items[QStringLiteral("rec2")]->isVisible());
    EXPECT_FALSE(items[QStringLiteral("rec3")]->isVisible());
    EXPECT_TRUE(items[QStringLiteral("sepRecent")]->isVisible());
    EXPECT_EQ(items[QStringLiteral("rec1")]->text(), QStringLiteral("&1 ") + ShortenPath(dir + QStringLiteral("/notes.txt")));

    // The same file again, even by another spelling of its path, writes nothing.
    QFile::remove(iniPath);
    recent.AddRecentFile(dir + QStringLiteral("/./notes.txt"));
    EXPECT_FALSE(QFile::exists(iniPath));
}

TEST(Filters, DefaultStringEmptyListAndDefaultBeyondTheCount)
{
    IniFile ini(testenv::freshDir(QStringLiteral("filters")) + QStringLiteral("/TABQUILL.INI"));
    // Passed by reference, so BuildFilterString can correct it: 5 lies beyond the four filters
    // written below and comes back as 1.
    int filterDefault = 3;
    // Without filters in the ini file the string still offers one choice, so a file dialog is not
    // left without a filter.
    EXPECT_EQ(BuildFilterString(ini, filterDefault), QStringLiteral("All Files|*.*"));
    WriteDefaultFilters(ini);
    filterDefault = 5;
    const QString filters = BuildFilterString(ini, filterDefault);
    EXPECT_EQ(filters, QStringLiteral("Text Files|*.txt|Ini Files|*.ini|Html Files|*.htm*;*.stm*|All Files|*.*"));
    EXPECT_EQ(filterDefault, 1);
    const QStringList shown = qtNameFilters(filters);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(0), QStringLiteral("Text Files (*.txt)"));
    // Qt separates the patterns of one filter with spaces inside parentheses, so the semicolon of
    // the stored form has to be turned into a space.
    EXPECT_EQ(shown.at(2), QStringLiteral("Html Files (*.htm* *.stm*)"));
    EXPECT_FALSE(IsAllFilesFilter(shown.at(0)));
    EXPECT_TRUE(IsAllFilesFilter(shown.at(3)));
}
