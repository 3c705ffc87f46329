#pragma once
// Every question, message, dialog and beep of Tabquill goes through Prompts, so
// that tests can answer from a script. QtPrompts is the real implementation.
#include <QString>
#include <QStringList>
#include <QFont>

class QDialog;
class QWidget;

class Prompts {
public:
    enum class Icon { Warning, Information, Confirmation, Error };
    enum class Buttons { Ok, YesNo, YesNoCancel, RetryIgnore };
    enum class Answer { Ok, Yes, No, Cancel, Retry, Ignore };

    struct FileDialogRequest {
        QString title;
        QString directory;        // where the dialog starts
        QString fileName;         // preset name
        QStringList filters;      // "Text Files (*.txt)" ...
        int selectedFilter = 0;   // index into filters
        QString defaultSuffix;    // added while a filter other than all files is chosen
        bool multiple = false;
    };
    struct FileDialogResult {
        QStringList files;        // empty when cancelled
        int selectedFilter = 0;
    };

    virtual ~Prompts() = default;
    virtual Answer message(const QString& text, Icon icon, Buttons buttons) = 0;
    // Message with a title line above the text (the save question names its file so).
    virtual Answer question(const QString& title, const QString& text, Icon icon, Buttons buttons) = 0;
    virtual FileDialogResult openFiles(const FileDialogRequest& request) = 0;
    virtual FileDialogResult saveFile(const FileDialogRequest& request) = 0;
    // Returns false when cancelled; fixedPitchOnly restricts the choice.
    virtual bool chooseFont(QFont& font, bool fixedPitchOnly) = 0;
    // The input dialog with history; returns false when cancelled.
    virtual bool askValue(const QString& caption, const QString& prompt, const QStringList& history,
                          QString& value) = 0;
    virtual void beep() = 0;
    // A dialog of Tabquill's own (find and replace, the replace question, the
    // macro editor), shown modally; returns its result code. Prompts that show
    // no dialogs leave it cancelled (QDialog::Rejected).
    virtual int showDialog(QDialog& dialog);
};

// Shows real dialogs, parented to the main window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent) : parent_(parent) {}
    Answer message(const QString& text, Icon icon, Buttons buttons) override;
    Answer question(const QString& title, const QString& text, Icon icon, Buttons buttons) override;
    FileDialogResult openFiles(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    bool chooseFont(QFont& font, bool fixedPitchOnly) override;
    bool askValue(const QString& caption, const QString& prompt, const QStringList& history,
                  QString& value) override;
    void beep() override;
    int showDialog(QDialog& dialog) override;

private:
    QWidget* parent_;
};
