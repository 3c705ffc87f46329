// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prompts answered from a script: each question pops the next queued answer
// (Cancel/Ok when the queue is empty) and is recorded for the test to check.
#include "app/prompts.h"

#include <QDialog>
#include <QFont>
#include <functional>
#include <deque>
#include <vector>

class ScriptedPrompts : public Prompts {
public:
    struct Asked {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
    };

    std::deque<Answer> answers;
    std::deque<FileDialogResult> openResults;
    std::deque<FileDialogResult> saveResults;
    std::deque<QString> values;          // askValue answers; empty queue = cancel
    std::deque<QFont> fonts;             // chooseFont answers; empty queue = cancel
    // showDialog answers: each script gets the shown dialog and works its
    // controls; a dialog still open afterwards is closed with Rejected.
    std::deque<std::function<void(QDialog&)>> dialogs;
    std::vector<QString> dialogTitles;   // every dialog shown, by its caption
    std::vector<Asked> asked;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    struct ValueAsked {
        QString caption;
        QString label;
        QStringList history;
        QString initial;
    };
    std::vector<ValueAsked> valueRequests;   // every input dialog shown
    std::vector<std::pair<QFont, bool>> fontRequests;   // font shown, fixed pitch only
    int beeps = 0;

    Answer message(const QString& text, Icon icon, Buttons buttons) override
    {
        return question(QString(), text, icon, buttons);
    }
    Answer question(const QString& title, const QString& text, Icon icon, Buttons buttons) override
    {
        asked.push_back({title, text, icon, buttons});
        if (answers.empty())
            return buttons == Buttons::Ok ? Answer::Ok
                 : buttons == Buttons::RetryIgnore ? Answer::Ignore
                 : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    FileDialogResult openFiles(const FileDialogRequest& request) override
    {
        openRequests.push_back(request);
        return pop(openResults);
    }
    FileDialogResult saveFile(const FileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        return pop(saveResults);
    }
    std::optional<QFont> chooseFont(const QFont& current, bool fixedPitchOnly) override
    {
        fontRequests.push_back({current, fixedPitchOnly});
        if (fonts.empty())
            return std::nullopt;
        const QFont font = fonts.front();
        fonts.pop_front();
        return font;
    }
    std::optional<QString> askValue(const QString& caption, const QString& label, const QStringList& history,
                                    const QString& preset) override
    {
        valueRequests.push_back({caption, label, history, preset});
        if (values.empty())
            return std::nullopt;
        const QString value = values.front();
        values.pop_front();
        return value;
    }
    void beep() override { ++beeps; }
    int showDialog(QDialog& dialog) override
    {
        dialogTitles.push_back(dialog.windowTitle());
        dialog.show();
        if (!dialogs.empty()) {
            const auto script = std::move(dialogs.front());
            dialogs.pop_front();
            script(dialog);
        }
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected);
        return dialog.result();
    }

    QString lastText() const { return asked.empty() ? QString() : asked.back().text; }

private:
    static FileDialogResult pop(std::deque<FileDialogResult>& queue)
    {
        if (queue.empty())
            return {};
        FileDialogResult result = queue.front();
        queue.pop_front();
        return result;
    }
};
