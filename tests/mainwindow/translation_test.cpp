// SPDX-License-Identifier: GPL-3.0-or-later
// The window in German: the same tour through menus, toolbar, status bar,
// dialogs, questions and input boxes in English and in German leaves no
// English word behind, except names.
#include "app/translations.h"
#include "support/mainwindowfixture.h"
#include "view/toolbar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

namespace {

// Every text a user reads or hears on a window and its controls, in order.
QStringList textsOf(const QWidget& top)
{
    QStringList out{top.windowTitle()};
    QList<const QWidget*> widgets{&top};
    for (const QWidget* w : top.findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        out << w->accessibleName() << w->accessibleDescription() << w->toolTip() << w->statusTip();
        if (const auto* label = qobject_cast<const QLabel*>(w))
            out << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            out << button->text();
        if (const auto* box = qobject_cast<const QGroupBox*>(w))
            out << box->title();
        if (const auto* tree = qobject_cast<const QTreeWidget*>(w))
            for (int c = 0; c < tree->columnCount(); ++c)
                out << tree->headerItem()->text(c);
        if (const auto* combo = qobject_cast<const QComboBox*>(w); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                out << combo->itemText(i);
    }
    return out;
}

QStringList textsOf(const QAction& action)
{
    return {action.text(), action.toolTip(), action.statusTip()};
}

class GermanTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        MainWindowTest::TearDown();
        translations.reset();
    }

    // The tour, in the language of locale.
    QStringList tour(const char* locale)
    {
        window.reset();
        freshSettings();
        translations.reset();
        translations.emplace(QLocale(QString::fromLatin1(locale)));
        prompts = ScriptedPrompts();
        QStringList seen;
        const auto record = [&seen](QDialog& dialog) { seen << textsOf(dialog); };
        const QString dir = testenv::freshDir(QStringLiteral("german"));
        start({testenv::writeFile(dir + "/first.txt", "alpha beta\nbeta\n")});

        // Captions the menus set as they open, then every menu and pop-up.
        for (const char* handler : {"Quick1Click", "SystemFiles1Click", "Global1Click", "PopupMenu1Popup",
                                    "PopupMenu2Popup", "PopupMenu3Popup"})
            window->runCommand(QString::fromLatin1(handler));
        window->updateOptionsMenu();
        window->updateNewFileDefaultsMenu();
        window->RefreshControls();
        for (QAction* a : window->menuBar()->actions())
            seen << textsOf(*a);
        // Items that stand in one of the menus; the rest only carry shortcuts.
        QList<QAction*> items = window->menus().actions().values();
        std::sort(items.begin(), items.end(), [](QAction* a, QAction* b) { return a->objectName() < b->objectName(); });
        const auto inMenu = [](QObject* o) { return qobject_cast<QMenu*>(o) && !o->objectName().isEmpty(); };
        for (QAction* a : items) {
            const QList<QObject*> in = a->associatedObjects();
            if (a->isVisible() && std::any_of(in.begin(), in.end(), inMenu))
                seen << textsOf(*a);
        }
        for (int n = 1; n <= 3; ++n)
            for (QAction* a : window->popupMenu(n)->actions())
                seen << textsOf(*a);
        seen << textsOf(window->toolbar()) << textsOf(*window->statusBarPanel()) << textsOf(*window->notebook());

        // Dialogs of Tabquill's own, shown through the prompts.
        for (const char* handler : {"Find1Click", "Replace1Click", "FindInAllTabs1Click", "EditMacroDo",
                                    "About1Click"}) {
            prompts.dialogs.push_back(record);
            window->runCommand(QString::fromLatin1(handler));
        }
        // File Filters, and the filter editor its Add button opens.
        prompts.dialogs.push_back([&](QDialog& dialog) {
            record(dialog);
            prompts.dialogs.push_back(record);
            dialog.findChild<QAbstractButton*>(QStringLiteral("Addbtn"))->click();
        });
        window->runCommand(QStringLiteral("FileFilters1Click"));
        window->runCommand(QStringLiteral("Notes1Click"));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("Notesfrm"))
                seen << textsOf(*top);
        // A replace that asks before each occurrence, and the list of a search of all tabs.
        prompts.dialogs.push_back([](QDialog& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("beta"));
            dialog.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setEditText(QStringLiteral("gamma"));
            dialog.accept();
        });
        prompts.dialogs.push_back(record);
        window->runCommand(QStringLiteral("Replace1Click"));
        prompts.dialogs.push_back([](QDialog& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("beta"));
            dialog.accept();
        });
        window->runCommand(QStringLiteral("FindInAllTabs1Click"));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("Resultsfrm"))
                seen << textsOf(*top);

        // Input boxes, file dialogs and questions.
        for (const char* handler : {"ShiftSizeClick", "LeftMargin1Click", "DefaultTabSize1Click", "GoTo1Click",
                                    "DefaultSaveAs1Click", "Open1Click", "SaveAs1Click", "DeleteThisFileClick",
                                    "ClearFileInfo1Click"})
            window->runCommand(QString::fromLatin1(handler));
        prompts.values.push_back(QStringLiteral("many"));
        window->runCommand(QStringLiteral("TabSize1Click"));
        prompts.values.push_back(QStringLiteral("nowhere"));
        window->runCommand(QStringLiteral("GoTo1Click"));
        for (const auto& v : prompts.valueRequests)
            seen << v.caption << v.label;
        for (const auto& r : prompts.openRequests)
            seen << r.title;
        for (const auto& r : prompts.saveRequests)
            seen << r.title;
        for (const auto& a : prompts.asked)
            seen << a.title << a.text;
        return seen;
    }

    std::optional<Translations> translations;
};

// A text that is a number, a file's name or a path reads the same in every language.
bool wordsIn(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch() && !text.contains(testenv::homeDir()) && !text.startsWith(QLatin1Char('/'))
           && !text.contains(QStringLiteral("first.txt"));
}

TEST_F(GermanTest, NoEnglishIsLeftInTheWindowItsDialogsAndQuestions)
{
    const QStringList english = tour("en_US");
    ASSERT_TRUE(english.contains(QStringLiteral("&File")));
    const QStringList german = tour("de_DE");
    ASSERT_FALSE(translations->language().isEmpty());
    ASSERT_EQ(german.size(), english.size());
    // The same word in both languages, or a name.
    const QSet<QString> same{"OK", "Position", "Information", "Text", "&Name:", "&Text:", "Tabs", "Tabquill"};
    int compared = 0;
    for (qsizetype i = 0; i < english.size(); ++i) {
        if (!wordsIn(english[i]) || same.contains(english[i]))
            continue;
        ++compared;
        EXPECT_NE(german[i], english[i]) << "still English: " << english[i].toStdString();
    }
    EXPECT_GT(compared, 300);
}

}  // namespace
