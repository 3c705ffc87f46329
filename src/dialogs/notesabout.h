// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Notes window with the manual, which lives for the whole run, and the
// About box, made for each showing.
#include <QDialog>
#include <QWidget>

class IniFile;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The manual's text in the user's language, from the program's resources.
QString NotesText();
// "Ver 0.1.0   (for Linux, Qt 6.4.2, QScintilla 2.13.3)"
QString AboutVersionText();
// The licence line of the About box.
QString AboutLicenceText();

class TNotesFrm : public QWidget {
    Q_OBJECT
public:
    TNotesFrm(IniFile& ini, QWidget* parent);
    // Shown without being modal, and brought to the front.
    void showNotes();

    QPlainTextEdit* notesText;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IniFile& ini_;
};

class TAboutFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutFrm(QWidget* parent = nullptr);

    QLabel* iconLabel;
    QLabel* titleLabel;   // with its white shadow
    QLabel* versionLabel;
    QPushButton* okButton;
};
