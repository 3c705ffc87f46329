// SPDX-License-Identifier: GPL-3.0-or-later
// Delete, the Notes window and the About box, through the window.
#include "app/translations.h"
#include "core/menutable.h"
#include "dialogs/dialogcommands.h"
#include "dialogs/notesabout.h"
#include "mainwindow/filetestutil.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Checks three features through the main window: deleting files, the Notes window with its manual,
// and the About box. The delete tests queue the files picked in the dialog and the answers to the
// questions, then compare the prompts shown with what is left on disk and in the trash. The manual
// tests hold the notes text against the menu table, in English and in German, so a new shortcut
// must be described in both. The window tests follow the Notes window's place through hiding,
// closing and the settings.
class DeleteTest : public FileTest {
protected:
    void deleting(const QStringList& files)
    {
        // The result must be queued before the command runs, because the file dialog is answered
        // from it at once.
        prompts.openResults.push_back({files, 0});
        window->runCommand(QStringLiteral("DeleteThisFileClick"));
    }
    static QString trashed(const QString& name)
    {
        // The trash of the home directory keeps the trashed files themselves in its files folder,
        // under their own names if these are free.
        return QDir::homePath() + QStringLiteral("/.local/share/Trash/files/") + name;
    }
};

}

TEST_F(DeleteTest, YesNoCancelTrashesTheFirstAsksNothingOfTheFourthAndTabsKeepTheirText)
{
    start();
    QStringList files;
    for (const char* n : {"One.txt", "Two.txt", "Three.txt", "Four.txt"})
        files << makeFile(QString::fromLatin1(n), "kept text\n");
    // One.txt is open in tab 1 while it is deleted, to show that the tab keeps both its name and
    // its text.
    openInto(1, files[0]);
    // One answer each for the first three files. Cancel at the third ends the run, so the fourth
    // is not asked about and three prompts are counted.
    prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::No, Prompts::Answer::Cancel};
    deleting(files);

    ASSERT_EQ(prompts.openRequests.size(), 1u);
    EXPECT_EQ(prompts.openRequests[0].title, QStringLiteral("Delete file(s)"));
    EXPECT_TRUE(prompts.openRequests[0].multiple);
    EXPECT_EQ(prompts.openRequests[0].filters.value(prompts.openRequests[0].selectedFilter),
              QStringLiteral("Text Files (*.txt)"));
    ASSERT_EQ(prompts.asked.size(), 3u);
    // The second line depends on whether the trash can take the file; the read-only test below
    // gets the other wording.
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Delete ") + files[0] + QStringLiteral("?\nIt goes to the trash."));
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::YesNoCancel);
    EXPECT_FALSE(QFileInfo::exists(files[0]));
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("One.txt"))));
    // Two.txt was answered with No, Three.txt with Cancel, and Four.txt was not reached, so all
    // three must still be there.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(QFileInfo::exists(files[i])) << i;
    EXPECT_EQ(name(1), files[0]);
    EXPECT_EQ(editor(1)->paragraphText(1), QStringLiteral("kept text"));
}

TEST_F(DeleteTest, AFileAlreadyGoneIsReportedAndTheNextIsStillAsked)
{
    start();
    // Only the path is made up here; no such file is created, so deleting it has to fail.
    const QString gone = dir() + QStringLiteral("/Gone.txt");
    const QString next = makeFile(QStringLiteral("Next.txt"), "x");
    // The middle answer closes the warning about the missing file. The order is question, warning,
    // question.
    prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Ok, Prompts::Answer::Yes};
    deleting({gone, next});
    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_TRUE(prompts.asked[1].text.startsWith(QStringLiteral("Unable to delete ") + gone + QStringLiteral(".")));
    EXPECT_EQ(prompts.asked[1].icon, Prompts::Icon::Warning);
    EXPECT_FALSE(QFileInfo::exists(next));
}

TEST_F(DeleteTest, OnAReadOnlyFileSystemTheQuestionSaysForGoodAndTheFileStays)
{
    start();
    const QString mountPoint = testenv::freshDir(QStringLiteral("delete-ro"));
    TmpfsMount mount(mountPoint, QStringLiteral("size=1m"));
    if (!mount.mounted())
        GTEST_SKIP() << "needs root to mount a tmpfs: " << mount.why().toStdString();
    // The file has to be written before the remount, after which the mount takes no more changes.
    const QString file = testenv::writeFile(mountPoint + QStringLiteral("/Locked.txt"), "locked");
    ASSERT_TRUE(mount.remountReadOnly());
    prompts.answers = {Prompts::Answer::Yes};
    deleting({file});
    ASSERT_EQ(prompts.asked.size(), 2u);
    // The question already warns that there is no way back, before anything is tried.
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Delete ") + file
                                         + QStringLiteral("?\nThe trash cannot take it: it is deleted for good."));
    // The Yes leads to a real attempt, which the file system refuses; the failure is the second
    // prompt.
    EXPECT_TRUE(prompts.asked[1].text.startsWith(QStringLiteral("Unable to delete ") + file + QStringLiteral(".\n")));
    EXPECT_EQ(testenv::readFile(file), "locked");
}

TEST_F(DeleteTest, AnotherFileSystemUsesItsOwnTrashFolder)
{
    start();
    const QString mountPoint = testenv::freshDir(QStringLiteral("delete-other"));
    TmpfsMount mount(mountPoint, QStringLiteral("size=1m"));
    if (!mount.mounted())
        GTEST_SKIP() << "needs root to mount a tmpfs: " << mount.why().toStdString();
    const QString file = testenv::writeFile(mountPoint + QStringLiteral("/Elsewhere.txt"), "e");
    EXPECT_TRUE(TrashCanTake(file));
    prompts.answers = {Prompts::Answer::Yes};
    deleting({file});
    // A single prompt means the question alone, with no failure message after it. If there are
    // more, the last text is printed.
    ASSERT_EQ(prompts.asked.size(), 1u) << prompts.lastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    // A file outside the home file system is not copied to the home trash. It goes to a folder at
    // the top of its own mount, named after the user's id, as the freedesktop.org trash layout has
    // it.
    EXPECT_TRUE(QFileInfo::exists(mountPoint + QStringLiteral("/.Trash-") + QString::number(::getuid())
                                  + QStringLiteral("/files/Elsewhere.txt")));
}

using NotesTest = MainWindowTest;

namespace {

// Every shortcut of the menu table is named in notes, each key by its name
// there (keyNames maps "Ctrl" to the notes' word for it).
void expectEveryShortcutNamed(const QString& notes, const QList<std::pair<QString, QString>>& keyNames = {})
{
    // Tab and macro keys are named as ranges; Shift+Tab does nothing to name.
    const QRegularExpression tabKey(QStringLiteral("^Alt\\+[1-8]$"));
    // The notes give the macro keys as one range, so Ctrl+Alt+K is looked up as "Ctrl+Alt+A..Z",
    // just as Alt+3 becomes "Alt+1..8".
    const QRegularExpression macroKey(QStringLiteral("^Ctrl\\+Alt\\+[A-Z]$"));
    for (const menu::Row& row : menu::mainMenuRows()) {
        // Rows without a shortcut have nothing to look up, and rows handled by NilClick are passed
        // over even if they have one.
        if (row.shortcut.isEmpty() || row.handler == QLatin1String("NilClick"))
            continue;
        QString named = row.shortcut;
        if (tabKey.match(named).hasMatch())
            named = QStringLiteral("Alt+1..8");
        else if (macroKey.match(named).hasMatch())
            named = QStringLiteral("Ctrl+Alt+A..Z");
        // Split so that each key is translated by itself: Ctrl+Shift+Del turns into
        // Strg+Umschalt+Entf. Keys without a pair, such as letters and function keys, stay as they
        // are.
        QStringList keys = named.split(QLatin1Char('+'));
        for (QString& key : keys)
            for (const auto& [english, word] : keyNames)
                if (key == english)
                    key = word;
        named = keys.join(QLatin1Char('+'));
        // The shortcut must stand by itself, so Ctrl+F is not taken as named by a mention of
        // Ctrl+F3, nor Alt+X by Ctrl+Alt+X. It is escaped because a plus sign has a meaning of its
        // own in a pattern.
        const QRegularExpression word(QStringLiteral("(^|[\\s(])") + QRegularExpression::escape(named)
                                      + QStringLiteral("($|[\\s),.;:])"));
        EXPECT_TRUE(word.match(notes).hasMatch()) << row.name.toStdString() << ": " << named.toStdString();
    }
}

}  // namespace

TEST_F(NotesTest, TheManualHasItsHeadingsAndNamesEveryShortcutOfTheMenus)
{
    const QString notes = NotesText();
    for (const char* heading : {"<<< Tabquill's Purpose In Life >>>", "<<< Tabquill's Features >>>",
                                "<<< Tabquill's Particulars >>>", "<<< Tabquill's Status Line >>>",
                                "<<< Tabquill Commands Not Shown On Menu >>>", "<<< Tabquill's Menu Items >>>",
                                "<<< Tabquill's Recent Version History >>>"})
        EXPECT_TRUE(notes.contains(QString::fromLatin1(heading))) << heading;
    // The line breaks on both sides make sure that the group name is a heading on its own line and
    // not a word in the text.
    for (const char* group : {"\nFILE\n", "\nEDIT\n", "\nQUICK\n", "\nOPTIONS\n", "\nHELP\n"})
        EXPECT_TRUE(notes.contains(QString::fromLatin1(group))) << group;
    // The current version needs its own entry in the history, so raising the version without
    // writing one fails here, and in the German test as well.
    EXPECT_TRUE(notes.contains(QStringLiteral(TABQUILL_VERSION ":")));
    EXPECT_TRUE(notes.contains(QStringLiteral("Move To (on popup menu only)")));
    EXPECT_TRUE(notes.contains(QStringLiteral("Always On Top")));

    expectEveryShortcutNamed(notes);
}

// In German the notes are German, laid out as the English ones, with the
// keys named as German keyboards name them.
TEST_F(NotesTest, TheGermanManualHasTheSameSectionsAndNamesEveryShortcutInGerman)
{
    // Fetched before the translation is created, since the same call returns German text
    // afterwards.
    const QString english = NotesText();
    const Translations german(QLocale(QLocale::German, QLocale::Germany));
    const QString notes = NotesText();
    // Stops the test if no translation took effect; the section count below would otherwise
    // compare the English text with itself.
    ASSERT_NE(notes, english);
    EXPECT_TRUE(notes.startsWith(QStringLiteral("<<< Wozu Tabquill da ist >>>")));
    // Each section heading opens with this mark, so equal counts mean that no section is lacking
    // or added in the translation.
    EXPECT_EQ(notes.count(QStringLiteral("<<< ")), english.count(QStringLiteral("<<< ")));
    for (const char* group : {"\nDATEI\n", "\nBEARBEITEN\n", "\nSCHNELLZUGRIFF\n", "\nOPTIONEN\n", "\nHILFE\n"})
        EXPECT_TRUE(notes.contains(QString::fromUtf8(group))) << group;
    EXPECT_TRUE(notes.contains(QStringLiteral(TABQUILL_VERSION ":")));
    // Names with a blank work too, since only the two ends of the shortcut are bounded:
    // Ctrl+PgDown would be looked up as "Strg+Bild ab".
    expectEveryShortcutNamed(notes, {{"Ctrl", "Strg"}, {"Shift", "Umschalt"}, {"Return", "Eingabe"}, {"Del", "Entf"},
                                     {"Ins", "Einfg"}, {"Backspace", "Rück"}, {"Up", "Oben"}, {"Down", "Unten"},
                                     {"PgUp", "Bild auf"}, {"PgDown", "Bild ab"}});
}

TEST_F(NotesTest, F1ShowsTheNotesEscHidesThemAndTheirPlaceIsKept)
{
    start();
    window->runCommand(QStringLiteral("Notes1Click"));
    TNotesFrm& notes = window->features().dialogCommands.notes();
    EXPECT_TRUE(notes.isVisible());
    EXPECT_EQ(notes.windowTitle(), QStringLiteral("Notes"));
    EXPECT_TRUE(notes.notesText->isReadOnly());
    EXPECT_TRUE(notes.notesText->toPlainText().startsWith(QStringLiteral("<<< Tabquill's Purpose In Life >>>")));
    notes.move(40, 50);
    notes.resize(420, 300);
    // Read back instead of taken from the numbers above: move() places the window with its frame,
    // while geometry() leaves the frame out, so x and y may differ from 40 and 50.
    const QRect placed = notes.geometry();
    // Sent to the text field, not the window, because that is where the key arrives when a user is
    // reading.
    QTest::keyClick(notes.notesText, Qt::Key_Escape);
    EXPECT_FALSE(notes.isVisible());
    QTest::keyClick(notes.notesText, Qt::Key_F, Qt::AltModifier);   // taken by nobody
    window->runCommand(QStringLiteral("Notes1Click"));
    EXPECT_TRUE(notes.isVisible());
    EXPECT_EQ(notes.geometry(), placed);

    window->features().dialogCommands.closeNotes();
    const QString record = window->ini().readString(QStringLiteral("Notes"), QStringLiteral("Position"));
    // The record is x, y, width and height, separated by blanks. It is read after closeNotes,
    // which must have stored it by then.
    EXPECT_EQ(record, QStringLiteral("%1 %2 420 300").arg(placed.x()).arg(placed.y()));
}

TEST_F(NotesTest, AboutShowsTabquillsVersionForLinuxWithQtAndQScintilla)
{
    start();
    prompts.dialogs.push_back([](QDialog& dialog) {
        auto& about = dynamic_cast<TAboutFrm&>(dialog);
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(about.titleLabel->text(), QStringLiteral("Tabquill"));
        // The white shadow one pixel right and below is drawn with the title,
        // so no second label reads "Tabquill" again.
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(about.titleLabel->graphicsEffect());
        // Stops here if there is no such effect, since the checks below use the pointer. Inside
        // the callback this leaves only the callback.
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->color(), QColor(Qt::white));
        EXPECT_EQ(shadow->offset(), QPointF(1, 1));
        EXPECT_EQ(shadow->blurRadius(), 0);
        int titles = 0;
        for (const QLabel* label : about.findChildren<QLabel*>())
            titles += label->text() == QStringLiteral("Tabquill") ? 1 : 0;
        EXPECT_EQ(titles, 1);
        EXPECT_FALSE(about.iconLabel->pixmap().isNull());
        const QString version = about.versionLabel->text();
        EXPECT_TRUE(version.startsWith(QStringLiteral("Ver " TABQUILL_VERSION "   (for Linux, Qt "))) << version.toStdString();
        // qVersion() names the Qt library in use at run time, which can differ from the one the
        // program was built with.
        EXPECT_TRUE(version.contains(QString::fromLatin1(qVersion())));
        EXPECT_TRUE(version.contains(QRegularExpression(QStringLiteral("QScintilla \\d+\\.\\d+"))));
        EXPECT_EQ(about.okButton->text(), QStringLiteral("Enjoy!"));
        // The licence, and no web address: the project has none.
        QStringList texts;
        for (const QLabel* label : about.findChildren<QLabel*>())
            texts += label->text();
        const QString all = texts.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QLatin1String("GPL-3.0-or-later"))) << all.toStdString();
        EXPECT_FALSE(all.contains(QLatin1String("http"))) << all.toStdString();
        about.okButton->click();
        EXPECT_EQ(about.result(), QDialog::Accepted);
    });
    window->runCommand(QStringLiteral("About1Click"));
    // Shows that the callback really had its dialog: exactly one was opened, the About box.
    EXPECT_EQ(prompts.dialogTitles, std::vector<QString>{QStringLiteral("About")});
}

TEST_F(NotesTest, ClosingTheMainWindowClosesTheNotesAndKeepsTheirPlace)
{
    start();
    window->runCommand(QStringLiteral("Notes1Click"));
    TNotesFrm& notes = window->features().dialogCommands.notes();
    // Unlike move(), setGeometry places the window without its frame. The result is still read
    // back, as the window system may adjust it.
    notes.setGeometry(60, 70, 380, 260);
    const QRect placed = notes.geometry();
    window->close();
    EXPECT_FALSE(notes.isVisible());
    // Looks at the settings file itself, as the window has been closed. Position must directly
    // follow the section name.
    EXPECT_TRUE(iniText().contains(QStringLiteral("[Notes]\nPosition=%1 %2 380 260").arg(placed.x()).arg(placed.y())))
        << iniText().toStdString();
}

