// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every question, message, dialog and beep of Tabquill goes through Prompts, so
// that tests can answer from a script. QtPrompts is the real implementation.
#include <QString>
#include <QStringList>
#include <QFont>
#include <optional>

class QDialog;
class QWidget;

class Prompts {
public:
    enum class Icon { Warning, Information, Confirmation, Error };
    // RecoverLaterDiscard answers Yes (Recover, the default), Cancel (Later,
    // also Esc) or No (Discard: no accelerator, so stray typing never hits it).
    enum class Buttons { Ok, YesNo, YesNoCancel, RetryIgnore, RecoverLaterDiscard };
    enum class Answer { Ok, Yes, No, Cancel, Retry, Ignore };

    struct FileDialogRequest {
        QString title;
        QString directory;        // where the dialog starts
        QString fileName;         // preset name
        QStringList filters;      // "Text Files (*.txt)" ...
        int selectedFilter = 0;   // index into filters
        QString defaultSuffix;    // added while a filter other than all files is chosen
        bool multiple = false;
        bool missingReturned = false;   // open: a name that does not exist comes back too
    };
    struct FileDialogResult {
        QStringList files;        // empty when cancelled
        int selectedFilter = 0;
    };

    virtual ~Prompts() = default;
    virtual Answer message(const QString& text, Icon icon, Buttons buttons) = 0;
    // Message with a title line above the text (the save question names its file so).
    virtual Answer question(const QString& title, const QString& text, Icon icon, Buttons buttons) = 0;
    // The file dialogs alone: the names as the user gave them, missing ones
    // too, with no question asked. Commands use chooseOpenNames and chooseSaveName.
    virtual FileDialogResult openFiles(const FileDialogRequest& request) = 0;
    virtual FileDialogResult saveFile(const FileDialogRequest& request) = 0;
    // The font chosen, starting from current; nothing when cancelled.
    // fixedPitchOnly lists only the faces the editor takes (FixedPitchFace).
    virtual std::optional<QFont> chooseFont(const QFont& current, bool fixedPitchOnly) = 0;
    // The input dialog with history, its field holding preset: the text
    // confirmed, nothing when cancelled.
    virtual std::optional<QString> askValue(const QString& caption, const QString& prompt,
                                            const QStringList& history, const QString& preset) = 0;
    virtual void beep() = 0;
    // A dialog of Tabquill's own (find and replace, the replace question, the
    // macro editor), shown modally; returns its result code. Prompts that show
    // no dialogs leave it cancelled (QDialog::Rejected).
    virtual int showDialog(QDialog& dialog);

    // The file dialogs as every command uses them: the dialog is shown again
    // until its answer names files that can be used. saveFile's name gets the
    // default extension, a folder that does not exist is refused, an existing
    // file is replaced only after Yes; nothing when cancelled.
    [[nodiscard]] std::optional<QString> chooseSaveName(FileDialogRequest request);
    // openFiles' names that exist, a name without extension completed with
    // one of the chosen filter's when that file exists, and a missing name
    // (with the default extension) once the user agrees to create it.
    [[nodiscard]] QStringList chooseOpenNames(FileDialogRequest request);
};

// True for a file dialog filter that matches every file ("*.*" or "*").
bool IsAllFilesFilter(const QString& qtNameFilter);
// A name without extension gets the request's default extension unless the
// chosen filter is the all-files one.
QString WithDefaultExtension(const QString& name, const Prompts::FileDialogRequest& request, int chosenFilter);

// What the editor asks of a face: that the one the name resolves to is
// fixed-pitch (an alias or a missing face stands for another).
bool FixedPitchFace(const QFont& font);

// Shows real dialogs, parented to the main window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent) : parent_(parent) {}
    Answer message(const QString& text, Icon icon, Buttons buttons) override;
    Answer question(const QString& title, const QString& text, Icon icon, Buttons buttons) override;
    FileDialogResult openFiles(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    std::optional<QFont> chooseFont(const QFont& current, bool fixedPitchOnly) override;
    std::optional<QString> askValue(const QString& caption, const QString& prompt, const QStringList& history,
                                    const QString& preset) override;
    void beep() override;
    int showDialog(QDialog& dialog) override;

private:
    QWidget* parent_;
};
