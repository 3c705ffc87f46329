// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real window with a text loaded into tab 1, and scripts that work the
// find dialog, the replace question and the input dialog.
#include "search/searchcommands.h"
#include "support/mainwindowfixture.h"
#include "support/savedbytes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <functional>
#include <optional>

class SearchTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
    }
    TextEditor& ed() { return *editor(1); }
    Document& tab() { return tabs().document(1); }
    SearchCommands& search() { return window->features().searchCommands; }

    // Loads bytes as they are (no trimming) and puts the caret at the start.
    void load(const QByteArray& bytes, int slot = 1)
    {
        static int n = 0;
        const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("search"))
                                                    + QStringLiteral("/text%1.txt").arg(++n),
                                                bytes);
        TextEditor& e = *editor(slot);
        e.setTrimEnds(false);
        ASSERT_TRUE(tabs().document(slot).load(file).ok());
        tabs().document(slot).setName(file);
        e.setCaretPos({1, 1});
    }
    // The text as held, without the final line break the save rule adds.
    QByteArray bytes()
    {
        QByteArray out = savedBytes(ed());
        if (ed().lineBreaks() == LineBreaks::CRLF && out.endsWith("\r\n"))
            out.chop(2);
        else if (out.endsWith('\n'))
            out.chop(1);
        return out;
    }
    QString selected() { return ed().hasHighlight() ? ed().highlightedText() : QString(); }
    void runCommand(const char* handler) { window->runCommand(QString::fromLatin1(handler)); }

    // Fills the find (and replace) fields and presses OK.
    static std::function<void(QDialog&)> answer(const QString& find, bool wholeWord = false, bool matchCase = false,
                                                const std::optional<QString>& replace = std::nullopt,
                                                bool regex = false)
    {
        return [=](QDialog& d) {
            d.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(find);
            if (replace)
                d.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setEditText(*replace);
            d.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(wholeWord);
            d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(matchCase);
            d.findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->setChecked(regex);
            d.findChild<QPushButton*>(QStringLiteral("OKbtn"))->click();
        };
    }
    // Clicks one button of a dialog.
    static std::function<void(QDialog&)> click(const char* button)
    {
        return [button](QDialog& d) { d.findChild<QPushButton*>(QString::fromLatin1(button))->click(); };
    }
    void replaceAnswers(std::initializer_list<const char*> buttons)
    {
        for (const char* b : buttons)
            prompts.dialogs.push_back(click(b));
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto& a : prompts.asked)
            out << a.text;
        return out;
    }
};
