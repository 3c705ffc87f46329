#include "app/prompts.h"

#include "app/inputfrm.h"
#include "app/settings.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Warning: return QMessageBox::Warning;
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Confirmation: return QMessageBox::Question;
    case Prompts::Icon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Prompts::Buttons buttons)
{
    switch (buttons) {
    case Prompts::Buttons::Ok: return QMessageBox::Ok;
    case Prompts::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompts::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompts::Buttons::RetryIgnore: return QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

Prompts::Answer toAnswer(int button)
{
    switch (button) {
    case QMessageBox::Yes: return Prompts::Answer::Yes;
    case QMessageBox::No: return Prompts::Answer::No;
    case QMessageBox::Cancel: return Prompts::Answer::Cancel;
    case QMessageBox::Retry: return Prompts::Answer::Retry;
    case QMessageBox::Ignore: return Prompts::Answer::Ignore;
    default: return Prompts::Answer::Ok;
    }
}

// The cursor goes back to the arrow before any question.
struct ArrowCursor {
    int restored = 0;
    ArrowCursor()
    {
        while (QApplication::overrideCursor()) {
            QApplication::restoreOverrideCursor();
            ++restored;
        }
    }
    ~ArrowCursor()
    {
        for (int i = 0; i < restored; ++i)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
};

}

// Message buttons carry words only, whatever pictures the desktop's style adds.
static Prompts::Answer runBox(QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    return toAnswer(box.exec());
}

Prompts::Answer QtPrompts::message(const QString& text, Icon icon, Buttons buttons)
{
    ArrowCursor arrow;
    QMessageBox box(boxIcon(icon), QApplication::applicationName(), text, boxButtons(buttons), parent_);
    return runBox(box);
}

Prompts::Answer QtPrompts::question(const QString& title, const QString& text, Icon icon, Buttons buttons)
{
    ArrowCursor arrow;
    QMessageBox box(boxIcon(icon), title, text, boxButtons(buttons), parent_);
    return runBox(box);
}

Prompts::FileDialogResult QtPrompts::openFiles(const FileDialogRequest& request)
{
    ArrowCursor arrow;
    QFileDialog dialog(parent_, request.title, request.directory);
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    FileDialogResult result;
    if (dialog.exec() == QDialog::Accepted) {
        result.files = dialog.selectedFiles();
        result.selectedFilter = request.filters.indexOf(dialog.selectedNameFilter());
    }
    return result;
}

Prompts::FileDialogResult QtPrompts::saveFile(const FileDialogRequest& request)
{
    ArrowCursor arrow;
    QFileDialog dialog(parent_, request.title, request.directory);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    FileDialogResult result;
    if (dialog.exec() == QDialog::Accepted) {
        result.files = dialog.selectedFiles();
        result.selectedFilter = request.filters.indexOf(dialog.selectedNameFilter());
    }
    return result;
}

bool QtPrompts::chooseFont(QFont& font, bool fixedPitchOnly)
{
    ArrowCursor arrow;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent_, QString(),
                                              fixedPitchOnly ? QFontDialog::MonospacedFonts
                                                             : QFontDialog::FontDialogOptions());
    if (ok)
        font = chosen;
    return ok;
}

bool QtPrompts::askValue(const QString& caption, const QString& prompt, const QStringList& history,
                         QString& value)
{
    ArrowCursor arrow;
    TInputfrm dialog(parent_);
    dialog.setup(caption, prompt, history, value);
    // Centred over the window, even where that leaves it partly off the screen.
    dialog.adjustSize();
    if (parent_)
        CentreOver(dialog, *parent_);
    if (dialog.exec() != QDialog::Accepted || !dialog.confirmed())
        return false;
    value = dialog.text();
    return true;
}

void QtPrompts::beep() { QApplication::beep(); }

int Prompts::showDialog(QDialog&) { return QDialog::Rejected; }

int QtPrompts::showDialog(QDialog& dialog)
{
    ArrowCursor arrow;
    return dialog.exec();
}
