// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The macro editor: one macro at a time, picked by its letter, with its name
// (the names typed before offered) and its text. A macro is saved by Close,
// by picking another letter, or by Yes to the question after Esc; a save
// that fails says why and keeps the dialog open with the text.
#include <QDialog>
#include <functional>

class IniFile;
class Prompts;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TMEditfrm : public QDialog {
    Q_OBJECT
public:
    static inline const QString positionSection = QStringLiteral("MacroEdit");

    // current: the program's current macro number, followed as letters are picked.
    TMEditfrm(IniFile& ini, Prompts& prompts, int& current, QWidget* parent = nullptr);

    // Placement and name history, however the dialog closed.
    void saveOnClose();
    void reject() override;   // Esc, with the question when the text changed

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadMacro(int n);
    [[nodiscard]] bool saveMacro();
    void saveNameHistory();
    void pickMacro(int index);
    void saveAndClose();
    // Runs a step whose settings writes may fail; says so, false when one did.
    bool guarded(const std::function<void()>& step);

    IniFile& ini_;
    Prompts& prompts_;
    int& current_;
    int shown_ = 1;
    bool unloadable_ = false;   // the shown macro's file exists but could not be read
    QLabel* pickLabel_;
    QComboBox* macroPicker_;
    QLabel* nameLabel_;
    QComboBox* nameField_;
    QLabel* removeHint_;
    QLabel* textLabel_;
    QPlainTextEdit* macroText_;
    QLabel* tabHint_;
    QPushButton* closeButton_;
};
