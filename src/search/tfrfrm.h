// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The find and replace dialog. Its two fields offer their histories; the
// histories take the typed texts when the dialog closes any way but by
// Cancel or Esc (saveHistories, run by the command once the dialog is closed).
#include <QDialog>

class IniFile;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TFRfrm : public QDialog {
    Q_OBJECT
public:
    // The last two search every tab.
    enum class Mode { Find, Replace, FindInAllTabs, ReplaceInAllTabs };
    static inline const QString findHistory = QStringLiteral("Finder History");
    static inline const QString replaceHistory = QStringLiteral("Replacer History");

    TFRfrm(IniFile& ini, Mode mode, const QString& lastFindText, QWidget* parent = nullptr);

    QString findText() const;
    QString replaceText() const;
    bool matchCase() const;
    bool wholeWord() const;
    bool regex() const;
    bool cancelled() const { return cancelled_; }
    // Saves both histories unless the dialog was cancelled.
    void saveHistories();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The title and the replace field as the mode wants them.
    void showMode();
    void updateOk();
    void cancel();

    IniFile& ini_;
    Mode mode_;
    bool cancelled_ = false;
    QLabel* findLabel_;
    QComboBox* findField_;
    QLabel* replaceLabel_;
    QComboBox* replaceField_;
    QCheckBox* wholeWordBox_;
    QCheckBox* matchCaseBox_;
    QCheckBox* regexBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

// The question for each occurrence of a replace.
class TFRAskfrm : public QDialog {
    Q_OBJECT
public:
    enum Result { CancelResult = QDialog::Rejected, YesResult = QDialog::Accepted, NoResult = 2, AllResult = 4 };
    static inline const QString positionSection = QStringLiteral("Asker");

    explicit TFRAskfrm(IniFile& ini, QWidget* parent = nullptr);
    // Remembers where the question stood (left and top).
    void savePosition();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IniFile& ini_;
    QLabel* question_;
    QPushButton* yesButton_;
    QPushButton* allButton_;
    QPushButton* noButton_;
    QPushButton* cancelButton_;
};
