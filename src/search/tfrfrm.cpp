// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/tfrfrm.h"

#include "app/inifile.h"
#include "app/settings.h"
#include "core/historylist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds two dialogs: the find and replace form, whose modes differ in the title and in whether
// the replace row shows, and the question put during a replace. The form's constructor fills both
// fields from the settings, lets showMode choose the title and the offered replacement, and then
// puts in the last searched text. Leaving by the Cancel button or plain Esc sets cancelled_, which
// saveHistories reads afterwards to decide whether to write the fields back. The question returns
// its answer as the dialog's result code and keeps its position in the settings.
constexpr int maxFindLength = 255;

QComboBox* historyField(QWidget* parent, const char* name, const QString& spoken, const QStringList& history, int x,
                        int y)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Named as soon as it exists: a screen reader knows it by this, not by its text.
    box->setAccessibleName(spoken);
    // Must come before the uses of lineEdit() below, which is null until the box is editable.
    box->setEditable(true);
    // Enter would otherwise add the typed text to the list; it reaches the history through
    // saveField alone.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxFindLength);
    // No completion: Enter with the offered text selected must press OK at once.
    box->setCompleter(nullptr);
    box->addItems(history);
    box->setGeometry(x, y, 228, 23);
    return box;
}

QStringList listOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Works on a copy of the items, so the box keeps its list as it was loaded when the dialog was
// built.
void saveField(IniFile& ini, const QString& section, const QComboBox* box)
{
    QStringList list = listOf(box);
    (void)AddToHistory(list, box->currentText());
    WriteHistory(ini, section, list);
}

}  // namespace

TFRfrm::TFRfrm(IniFile& ini, Mode mode, const QString& lastFindText, QWidget* parent)
    : QDialog(parent), ini_(ini), mode_(mode)
{
    setObjectName(QStringLiteral("FRfrm"));
    setFixedSize(336, 130);
    // The histories as the settings file holds them now.
    findLabel_ = new QLabel(tr("Text to &find:"), this);
    findLabel_->setObjectName(QStringLiteral("Label1"));
    findLabel_->move(10, 20);
    findField_ = historyField(this, "ComboBox1", tr("Text to find"), ReadHistory(ini_, findHistory), 98, 10);
    findLabel_->setBuddy(findField_);
    replaceLabel_ = new QLabel(tr("&Replace with:"), this);
    replaceLabel_->setObjectName(QStringLiteral("Label2"));
    replaceLabel_->move(10, 49);
    replaceField_ = historyField(this, "ComboBox2", tr("Replace with"), ReadHistory(ini_, replaceHistory), 98, 39);
    replaceLabel_->setBuddy(replaceField_);
    wholeWordBox_ = new QCheckBox(tr("Whole &word"), this);
    wholeWordBox_->setObjectName(QStringLiteral("CheckBox2"));
    wholeWordBox_->move(10, 76);
    matchCaseBox_ = new QCheckBox(tr("Match &case"), this);
    matchCaseBox_->setObjectName(QStringLiteral("CheckBox1"));
    matchCaseBox_->move(10, 100);
    regexBox_ = new QCheckBox(tr("Regular e&xpression"), this);
    regexBox_->setObjectName(QStringLiteral("CheckBox3"));
    regexBox_->move(138, 64);
    okButton_ = new QPushButton(tr("OK"), this);
    okButton_->setObjectName(QStringLiteral("OKbtn"));
    okButton_->setGeometry(138, 89, 90, 25);
    // Enter in a field presses this button, and does nothing while updateOk keeps it disabled.
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("Cancelbtn"));
    cancelButton_->setGeometry(236, 89, 90, 25);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(findField_, &QComboBox::editTextChanged, this, [this] { updateOk(); });
    showMode();
    // Takes the place of whatever the history left in the field, even when lastFindText is empty.
    // A text of 300 characters is offered as its first 255.
    findField_->setEditText(lastFindText.left(maxFindLength));
    findField_->lineEdit()->selectAll();   // typing replaces the offered text
    // Needed although editTextChanged is connected: with no history and no last text the field
    // never changes, no signal comes, and OK would stay enabled.
    updateOk();
}

void TFRfrm::showMode()
{
    const bool replace = mode_ == Mode::Replace || mode_ == Mode::ReplaceInAllTabs;
    switch (mode_) {
    case Mode::Find:
        setWindowTitle(tr("Find Text"));
        break;
    case Mode::Replace:
        setWindowTitle(tr("Find And Replace Text"));
        break;
    case Mode::FindInAllTabs:
        setWindowTitle(tr("Find in All Tabs"));
        break;
    case Mode::ReplaceInAllTabs:
        setWindowTitle(tr("Replace in All Tabs"));
        break;
    }
    // Filled in the find modes too, because saveHistories writes the hidden field back as well.
    // Without a history the field starts empty.
    replaceField_->setEditText(replaceField_->count() > 0 ? replaceField_->itemText(0) : QString());
    replaceLabel_->setVisible(replace);
    replaceField_->setVisible(replace);
    findField_->setFocus();
}

// Only an empty text blocks OK; a single blank can be searched for.
void TFRfrm::updateOk() { okButton_->setEnabled(!findField_->currentText().isEmpty()); }

void TFRfrm::cancel()
{
    // Set before reject(), whose signals may run code that asks cancelled(). Nothing sets it back,
    // so a cancelled dialog object stays cancelled.
    cancelled_ = true;
    reject();
}

void TFRfrm::keyPressEvent(QKeyEvent* event)
{
    // Esc is the Cancel button; the close box is not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The base class would also reject on Esc, but without setting cancelled_, and the
        // histories would then be saved as they are after the close box.
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TFRfrm::findText() const { return findField_->currentText(); }

// In the find modes this is the text of the hidden field, so it may not be empty.
QString TFRfrm::replaceText() const { return replaceField_->currentText(); }

bool TFRfrm::matchCase() const { return matchCaseBox_->isChecked(); }

bool TFRfrm::wholeWord() const { return wholeWordBox_->isChecked(); }

bool TFRfrm::regex() const { return regexBox_->isChecked(); }

void TFRfrm::saveHistories()
{
    if (cancelled_)
        return;
    IniFile::Batch batch(ini_);
    // Both fields, also in find mode, where the hidden one holds the newest replacement.
    saveField(ini_, findHistory, findField_);
    saveField(ini_, replaceHistory, replaceField_);
    batch.commit();
}

TFRAskfrm::TFRAskfrm(IniFile& ini, QWidget* parent) : QDialog(parent), ini_(ini)
{
    setObjectName(QStringLiteral("FRAskfrm"));
    // A dialog border without buttons on its caption bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(tr("Replace Text"));
    setFixedSize(267, 87);
    question_ = new QLabel(tr("Replace this occurence?"), this);
    question_->setObjectName(QStringLiteral("Label1"));
    question_->setAlignment(Qt::AlignCenter);
    question_->setGeometry(0, 14, 267, 20);
    // Each button closes the dialog through done() with its own code, so No gives 2 and All gives
    // 4. Esc rejects, which is the same value as CancelResult.
    const auto button = [this](const char* name, const char* caption, int x, int result) {
        auto* b = new QPushButton(tr(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 50, 60, 25);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    // QT_TR_NOOP marks the caption for the translation tools, which can't see the text behind
    // tr(caption) in the lambda.
    yesButton_ = button("Yesbtn", QT_TR_NOOP("&Yes"), 4, YesResult);
    allButton_ = button("Allbtn", QT_TR_NOOP("&All"), 69, AllResult);
    noButton_ = button("Nobtn", QT_TR_NOOP("&No"), 134, NoResult);
    cancelButton_ = button("Cancelbtn", QT_TR_NOOP("Cancel"), 199, CancelResult);
    yesButton_->setDefault(true);
    RestoreWindowPosition(*this, ini_, positionSection, PositionDefaults{-1, -1, 267, 87});
}

void TFRAskfrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeepOnScreen(*this);
    // Done at each showing, so that Enter answers Yes again even if another button had the focus
    // when the dialog last closed.
    yesButton_->setFocus();
}

void TFRAskfrm::savePosition() { SaveWindowPosition(*this, ini_, positionSection); }
