// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes: buttons with words only, even under a style that
// gives dialog buttons pictures. The names the file dialogs give, with the
// questions every command asks about them.
#include "app/prompts.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class PictureButtonsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TEST(QtPromptsTest, MessageButtonsCarryNoPictures)
{
    const QString styleBefore = QApplication::style()->name();
    QApplication::setStyle(new PictureButtonsStyle);
    QtPrompts prompts(nullptr);
    int buttons = 0, withPictures = 0;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            ++buttons;
            withPictures += button->icon().isNull() ? 0 : 1;
        }
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(prompts.message(QStringLiteral("Save it?"), Prompts::Icon::Confirmation, Prompts::Buttons::YesNoCancel),
              Prompts::Answer::No);
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(withPictures, 0);
    QApplication::setStyle(styleBefore);
}

// --- File names from the file dialogs ------------------------------------

namespace {

const QStringList shownFilters = {QStringLiteral("Text Files (*.txt)"), QStringLiteral("Ini Files (*.ini)"),
                                  QStringLiteral("All Files (*.*)")};

Prompts::FileDialogRequest textRequest(int selected = 0)
{
    Prompts::FileDialogRequest request;
    request.filters = shownFilters;
    request.selectedFilter = selected;
    request.defaultSuffix = QStringLiteral("txt");
    return request;
}

// Types into Qt's own file dialog once it shows and presses Enter, as a user does.
void typeIntoFileDialog(const QString& typed, QString* refusal)
{
    QTimer::singleShot(0, qApp, [typed, refusal] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(typed);
        // Qt's refusal is a message box over the dialog; it is noted and closed.
        const QPointer<QFileDialog> shown(dialog);
        QTimer::singleShot(0, qApp, [shown, refusal] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (shown && box && box->parent() == shown) {
                *refusal = box->text();
                box->done(QMessageBox::Ok);
            }
        });
        QTest::keyClick(edit, Qt::Key_Return);
        if (shown && shown->isVisible())
            shown->reject();
    });
}

}  // namespace

TEST(FileNamesTest, ANameWithoutExtensionGetsTheDefaultOneUnlessAllFilesIsChosen)
{
    const struct {
        const char* typed;
        int filter;
        const char* written;
    } cases[] = {
        {"/d/mynotes", 0, "/d/mynotes.txt"},
        {"/d/mynotes", 1, "/d/mynotes.txt"},   // only all files keeps the name as typed
        {"/d/mynotes", 2, "/d/mynotes"},
        {"/d/mynotes", -1, "/d/mynotes.txt"},  // no answer: the preselected filter
        {"/d/notes.md", 0, "/d/notes.md"},
        {"/d/v1.2/notes", 0, "/d/v1.2/notes.txt"},   // a dot in the folder is no extension
        {"/d/.profile", 0, "/d/.profile.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithDefaultExtension(QString::fromUtf8(c.typed), textRequest(), c.filter), QString::fromUtf8(c.written))
            << c.typed << " " << c.filter;
    EXPECT_TRUE(IsAllFilesFilter(QStringLiteral("Everything (*)")));
    EXPECT_FALSE(IsAllFilesFilter(QStringLiteral("Html Files (*.htm* *.stm*)")));
}

TEST(FileNamesTest, SaveAsksAboutTheNameWrittenAndRefusesAFolderThatIsNotThere)
{
    const QString dir = testenv::freshDir(QStringLiteral("save-names"));
    testenv::writeFile(dir + QStringLiteral("/mynotes.txt"), "old\n");
    ScriptedPrompts prompts;
    prompts.saveResults = {{{dir + QStringLiteral("/nosuchdir/x.txt")}, 0},
                           {{dir + QStringLiteral("/mynotes")}, 0},
                           {{dir + QStringLiteral("/mynotes")}, 0}};
    prompts.answers = {Prompts::Answer::Ok, Prompts::Answer::No, Prompts::Answer::Yes};
    Prompts::FileDialogRequest request = textRequest();
    request.fileName = QStringLiteral("proposed.txt");
    EXPECT_EQ(prompts.chooseSaveName(request), dir + QStringLiteral("/mynotes.txt"));

    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("The folder \"") + dir + QStringLiteral("/nosuchdir\" does not exist."));
    EXPECT_EQ(prompts.asked[1].text, dir + QStringLiteral("/mynotes.txt already exists.\nDo you want to replace it?"));
    EXPECT_EQ(prompts.asked[1].buttons, Prompts::Buttons::YesNo);
    // Each refusal shows the dialog again with the name it refused.
    ASSERT_EQ(prompts.saveRequests.size(), 3u);
    EXPECT_EQ(prompts.saveRequests[0].fileName, QStringLiteral("proposed.txt"));
    EXPECT_EQ(prompts.saveRequests[1].fileName, dir + QStringLiteral("/nosuchdir/x.txt"));
    EXPECT_EQ(prompts.saveRequests[2].fileName, dir + QStringLiteral("/mynotes.txt"));

    // No, then Cancel in the dialog: no name at all.
    prompts.saveResults = {{{dir + QStringLiteral("/mynotes.txt")}, 0}};
    prompts.answers = {Prompts::Answer::No};
    EXPECT_EQ(prompts.chooseSaveName(request), std::nullopt);
}

TEST(FileNamesTest, OpenCompletesFromTheFilterAndCreatesAMissingNameOnlyAfterYes)
{
    const QString dir = testenv::freshDir(QStringLiteral("open-names"));
    testenv::writeFile(dir + QStringLiteral("/known.txt"), "k\n");
    testenv::writeFile(dir + QStringLiteral("/known.ini"), "i\n");
    testenv::writeFile(dir + QStringLiteral("/README"), "r\n");
    ScriptedPrompts prompts;
    const auto open = [&](const QStringList& typed, int filter, std::deque<Prompts::Answer> answers) {
        prompts.asked.clear();
        prompts.openResults = {{typed, filter}};
        prompts.answers = std::move(answers);
        return prompts.chooseOpenNames(textRequest());
    };
    EXPECT_EQ(open({dir + QStringLiteral("/known")}, 0, {}), QStringList{dir + QStringLiteral("/known.txt")});
    EXPECT_EQ(open({dir + QStringLiteral("/known")}, 1, {}), QStringList{dir + QStringLiteral("/known.ini")});
    EXPECT_EQ(open({dir + QStringLiteral("/README")}, 0, {}), QStringList{dir + QStringLiteral("/README")});
    EXPECT_TRUE(prompts.asked.empty());

    // A missing name, named as Save As would write it, once the user agrees.
    EXPECT_EQ(open({dir + QStringLiteral("/fresh")}, 0, {Prompts::Answer::Yes}),
              QStringList{dir + QStringLiteral("/fresh.txt")});
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QLatin1Char('"') + dir + QStringLiteral("/fresh.txt\" does not exist.\nCreate it?"));
    EXPECT_EQ(open({dir + QStringLiteral("/fresh")}, 2, {Prompts::Answer::Yes}), QStringList{dir + QStringLiteral("/fresh")});
    // No shows the dialog again (cancelled here); a folder that is not there is refused.
    EXPECT_TRUE(open({dir + QStringLiteral("/known.txt"), dir + QStringLiteral("/nonexist.txt")}, 0, {Prompts::Answer::No})
                    .isEmpty());
    EXPECT_EQ(prompts.openRequests.back().fileName, dir + QStringLiteral("/nonexist.txt"));
    EXPECT_TRUE(open({dir + QStringLiteral("/nosuchdir/x.txt")}, 0, {}).isEmpty());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("The folder \"") + dir + QStringLiteral("/nosuchdir\" does not exist."));
}

TEST(QtPromptsTest, TheRealDialogsReturnWhatWasTypedAndLeaveTheQuestionsToTheRules)
{
    const QString dir = testenv::freshDir(QStringLiteral("real-dialogs"));
    testenv::writeFile(dir + QStringLiteral("/mynotes.txt"), "old\n");
    QtPrompts prompts(nullptr);
    Prompts::FileDialogRequest request = textRequest();
    request.directory = dir;
    request.multiple = true;

    // Open: a missing name comes back where creating it is offered ...
    QString refusal;
    request.missingReturned = true;
    typeIntoFileDialog(QStringLiteral("nonexist.txt"), &refusal);
    EXPECT_EQ(prompts.openFiles(request).files, QStringList{dir + QStringLiteral("/nonexist.txt")});
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    // ... and Qt still turns it away where it is not (Delete).
    request.missingReturned = false;
    typeIntoFileDialog(QStringLiteral("nonexist.txt"), &refusal);
    EXPECT_TRUE(prompts.openFiles(request).files.isEmpty());
    EXPECT_FALSE(refusal.isEmpty());

    // Save: the name as typed, and no question of Qt's about the existing file.
    refusal.clear();
    typeIntoFileDialog(QStringLiteral("mynotes.txt"), &refusal);
    EXPECT_EQ(prompts.saveFile(request).files, QStringList{dir + QStringLiteral("/mynotes.txt")});
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    typeIntoFileDialog(QStringLiteral("mynotes"), &refusal);
    EXPECT_EQ(prompts.saveFile(request).files, QStringList{dir + QStringLiteral("/mynotes")});
}

// The recovery question: Enter recovers, Esc puts it off, and no letter typed
// into the box by mistake discards; Discard takes a click (or Tab to it).
TEST(QtPromptsTest, RecoveredWorkIsDiscardedOnlyOnPurpose)
{
    QtPrompts prompts(nullptr);
    const auto ask = [&](const std::function<void(QMessageBox&)>& keys) {
        QTimer::singleShot(0, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            keys(*box);
            if (box->isVisible())
                box->done(QMessageBox::Ok);   // not answered by the keys: leaves no button clicked
        });
        return prompts.message(QStringLiteral("Recover?"), Prompts::Icon::Confirmation, Prompts::Buttons::RecoverLaterDiscard);
    };
    const auto press = [](QWidget& box, Qt::Key key, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box.focusWidget() ? box.focusWidget() : &box, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(box.focusWidget() ? box.focusWidget() : &box, &up);
    };
    QString discardText;
    bool discardIsDefault = true;
    bool lettersLeftItOpen = false;
    EXPECT_EQ(ask([&](QMessageBox& box) {
                  for (QAbstractButton* button : box.buttons()) {
                      if (box.buttonRole(button) == QMessageBox::DestructiveRole) {
                          discardText = button->text();
                          discardIsDefault = box.defaultButton() == button;
                      }
                  }
                  for (const char* letter : {"d", "n", "y", "x", "i", "s"})
                      press(box, Qt::Key(QChar::fromLatin1(letter[0]).toUpper().unicode()), QString::fromLatin1(letter));
                  // A button hit by its accelerator goes down at once and clicks 100 ms later.
                  lettersLeftItOpen = box.isVisible();
                  for (QAbstractButton* button : box.buttons())
                      lettersLeftItOpen = lettersLeftItOpen && !button->isDown();
                  press(box, Qt::Key_Escape);
              }),
              Prompts::Answer::Cancel);
    EXPECT_TRUE(lettersLeftItOpen);
    EXPECT_EQ(discardText, QStringLiteral("Discard"));   // no '&': no accelerator
    EXPECT_FALSE(discardIsDefault);
    EXPECT_EQ(ask([&](QMessageBox& box) { press(box, Qt::Key_Return); }), Prompts::Answer::Yes);
    EXPECT_EQ(ask([&](QMessageBox& box) {
                  for (QAbstractButton* button : box.buttons())
                      if (box.buttonRole(button) == QMessageBox::DestructiveRole)
                          button->click();
              }),
              Prompts::Answer::No);
}

// Qt's database lists the alias "Monospace" as fixed-pitch whatever it stands
// for; where that is a face the editor refuses, the dialog must not offer it.
TEST(QtPromptsTest, TheFontDialogListsOnlyFacesTheEditorTakes)
{
    QStringList refused;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family) && !FixedPitchFace(QFont(family)))
            refused << family;
    QtPrompts prompts(nullptr);
    QStringList listed, hiddenShown;
    QString landedOn;
    QTimer::singleShot(0, qApp, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QListView* families = nullptr;
        for (QListView* list : dialog->findChildren<QListView*>())
            if (!families && list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                   QStringLiteral("Liberation Mono"), 1, Qt::MatchExactly).size() == 1)
                families = list;
        ASSERT_NE(families, nullptr);
        for (int row = 0; row < families->model()->rowCount(); ++row)
            if (!families->isRowHidden(row))
                listed << families->model()->index(row, 0).data().toString();
        // Typing a refused name in the list does not pick it.
        for (const QString& name : refused) {
            families->keyboardSearch(QString());   // a fresh search, not a continued one
            families->keyboardSearch(name);
            if (families->isRowHidden(families->currentIndex().row()))
                hiddenShown << name;
        }
        families->keyboardSearch(QString());
        families->keyboardSearch(QStringLiteral("Liberation Mono"));
        landedOn = families->currentIndex().data().toString();
        dialog->accept();
    });
    const std::optional<QFont> font = prompts.chooseFont(QFont(QStringLiteral("Liberation Mono"), 10), true);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(landedOn, QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(listed.contains(QStringLiteral("Liberation Mono")));
    for (const QString& family : listed)
        EXPECT_TRUE(FixedPitchFace(QFont(family))) << family.toStdString() << " is listed but refused";
    for (const QString& family : refused)
        EXPECT_FALSE(listed.contains(family)) << family.toStdString();
    EXPECT_TRUE(hiddenShown.isEmpty()) << hiddenShown.join(QLatin1Char(',')).toStdString();
    // Where no alias resolves to a refused face, there is nothing to hide.
    if (refused.isEmpty())
        std::printf("note: no installed family is listed as fixed-pitch and refused\n");
}
