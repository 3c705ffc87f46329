#pragma once
// The find and replace dialog. Its two fields offer their histories; the
// histories take the typed texts when the dialog closes any way but by
// Cancel or Esc (FormClose, run by the command once the dialog is closed).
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
    void FormClose();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void ComboBox1Change();
    void CancelbtnClick();

    IniFile& ini_;
    Mode mode_;
    bool cancelled_ = false;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QComboBox* ComboBox2;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox3;   // regular expression
    QPushButton* OKbtn;
    QPushButton* Cancelbtn;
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
    QLabel* Label1;
    QPushButton* Yesbtn;
    QPushButton* Allbtn;
    QPushButton* Nobtn;
    QPushButton* Cancelbtn;
};
