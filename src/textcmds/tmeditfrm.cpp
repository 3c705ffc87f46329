// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/tmeditfrm.h"

#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "core/historylist.h"
#include "textcmds/macrostore.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Edits the text macros one at a time. loadMacro() fills the name and text fields and notes in
// shown_ which macro they hold; saveMacro() writes the fields back under shown_, or removes that
// macro. Picking another letter and Close both go through saveMacro() first and stop where it
// fails, while reject() asks before it saves. current_ refers to the caller's number, so a pick is
// visible outside at once. The dialog does not call saveOnClose() itself: its owner has to, while
// the widgets still exist.
constexpr int margin = 8;
constexpr PositionDefaults editorDefaults{-1, -1, 350, 300};

// The entries as they always read; only the chosen entry's place is used.
const char* const entries[macros::count] = {
    QT_TRANSLATE_NOOP("TMEditfrm", "A Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "B Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "C Text Macro"),
    QT_TRANSLATE_NOOP("TMEditfrm", "D Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "E Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "F Text Macro"),
    QT_TRANSLATE_NOOP("TMEditfrm", "G Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "H T ext Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "I Text Macro"),
    QT_TRANSLATE_NOOP("TMEditfrm", "J Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "K Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "L Text Macro"),
    QT_TRANSLATE_NOOP("TMEditfrm", "M Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "N Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "O Text Macro"),
    QT_TRANSLATE_NOOP("TMEditfrm", "P Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "QText Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "R T ext Macro"),
    QT_TRANSLATE_NOOP("TMEditfrm", "S Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "T Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "U Text Macro"),
    QT_TRANSLATE_NOOP("TMEditfrm", "V Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "W Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "X Text Macro"),
    QT_TRANSLATE_NOOP("TMEditfrm", "Y Text Macro"), QT_TRANSLATE_NOOP("TMEditfrm", "Z Text Macro"),
};

// resizeEvent() only moves the labels and reads some of their heights, so each must get its size
// here. The callers mark the text with QT_TR_NOOP because tr() sees just a variable at this point.
QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(TMEditfrm::tr(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->adjustSize();
    return l;
}

}  // namespace

TMEditfrm::TMEditfrm(IniFile& ini, Prompts& prompts, int& current, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      ini_(ini), prompts_(prompts), current_(current)
{
    setObjectName(QStringLiteral("MEditfrm"));
    setWindowTitle(tr("Edit Text Macros"));
    setSizeGripEnabled(true);
    pickLabel_ = label(this, "Label1", QT_TR_NOOP("&Edit:"));
    macroPicker_ = new QComboBox(this);
    macroPicker_->setObjectName(QStringLiteral("ComboBox2"));
    // Named as soon as they exist: a screen reader knows them by this, not by their text.
    macroPicker_->setAccessibleName(tr("Macro to edit"));
    for (const char* entry : entries)
        macroPicker_->addItem(tr(entry));
    pickLabel_->setBuddy(macroPicker_);
    nameLabel_ = label(this, "Label2", QT_TR_NOOP("&Name:"));
    nameField_ = new QComboBox(this);
    nameField_->setObjectName(QStringLiteral("ComboBox1"));
    nameField_->setAccessibleName(tr("Macro name"));
    nameField_->setEditable(true);
    nameField_->setInsertPolicy(QComboBox::NoInsert);
    nameField_->lineEdit()->setMaxLength(255);
    nameField_->setCompleter(nullptr);   // a typed name is not completed into an older one
    nameLabel_->setBuddy(nameField_);
    removeHint_ = label(this, "Label3", QT_TR_NOOP("(blank Name to remove macro)"));
    textLabel_ = label(this, "Label4", QT_TR_NOOP("&Text:"));
    macroText_ = new QPlainTextEdit(this);
    macroText_->setObjectName(QStringLiteral("Memo1"));
    macroText_->setTabChangesFocus(true);
    macroText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    macroText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    macroText_->installEventFilter(this);
    textLabel_->setBuddy(macroText_);
    tabHint_ = label(this, "lTab", QT_TR_NOOP("(Ctrl+Tab = Tab)"));
    closeButton_ = new QPushButton(tr("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("OKbtn"));
    closeButton_->setDefault(true);
    closeButton_->setAutoDefault(false);
    connect(closeButton_, &QPushButton::clicked, this, [this] { saveAndClose(); });

    // Its last place and size, and the macro last edited.
    resize(editorDefaults.width, editorDefaults.height);
    setMinimumSize(260, 220);
    RestoreWindowPosition(*this, ini_, positionSection, editorDefaults);
    // Clamped in the caller's variable too: a 0 passed in becomes 1 and selects entry 0, so the
    // index below stays inside the list.
    current_ = std::clamp(current_, 1, macros::count);
    macroPicker_->setCurrentIndex(current_ - 1);
    nameField_->addItems(ReadHistory(ini_, macros::nameHistory));
    loadMacro(current_);
    // activated comes only from the user's choice, not from setCurrentIndex(), so pickMacro() can
    // put the picker back without calling itself.
    connect(macroPicker_, &QComboBox::activated, this, [this](int index) { pickMacro(index); });
}

void TMEditfrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeepOnScreen(*this);
    macroPicker_->setFocus();
}

void TMEditfrm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    const int field = 24;
    const int left = margin + 48;
    pickLabel_->move(margin, margin + 4);
    macroPicker_->setGeometry(left, margin, 160, field);
    nameLabel_->move(margin, margin + field + 10);
    nameField_->setGeometry(left, margin + field + 6, w - margin - left, field);
    removeHint_->move(left, margin + 2 * field + 8);
    textLabel_->move(margin, margin + 2 * field + 8 + removeHint_->height() + 4);
    const int textTop = textLabel_->y() + textLabel_->height() + 2;
    const int buttonHeight = 26;
    // At the default 350 x 300 this is 300 - 8 - 26 - 4 = 262. The Ctrl+Tab hint starts 2 below
    // the text, so it ends at 264, 2 above the button's top at 266. In a very low window the text
    // still keeps 20 pixels.
    const int textBottom = h - margin - buttonHeight - 4;
    macroText_->setGeometry(margin, textTop, w - 2 * margin, std::max(20, textBottom - textTop - tabHint_->height()));
    tabHint_->move(margin, macroText_->y() + macroText_->height() + 2);
    closeButton_->setGeometry(w - margin - 80, h - margin - buttonHeight, 80, buttonHeight);
}

bool TMEditfrm::eventFilter(QObject* watched, QEvent* event)
{
    // Tab moves the focus; Ctrl+Tab types a tab.
    if (watched == macroText_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+Tab passes on. Returning true ends the
        // event here, before the text field can act on it.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            macroText_->insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TMEditfrm::guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const SettingsWriteError&) {
        ReportSettingsProblem(ini_, prompts_);
        return false;
    }
}

void TMEditfrm::loadMacro(int n)
{
    shown_ = n;
    const QString name = macros::name(ini_, n);
    // An unnamed macro gets a proposed name, so typing a text is enough to save it; with a blank
    // name it would be removed.
    nameField_->setEditText(name.isEmpty() ? tr("Macro %1").arg(macros::letter(n)) : name);
    macroText_->clear();
    const auto text = macros::load(ini_, n);
    if (text)
        macroText_->setPlainText(text->text);
    // A missing file is the normal state of an unused letter and leaves the flag off. Other load
    // problems set it, so that saveMacro() can tell a field left empty by a failed load from an
    // empty macro.
    unloadable_ = !text && text.error() != macros::LoadProblem::Missing;
    macroText_->document()->setModified(false);
}

bool TMEditfrm::saveMacro()
{
    // shown_, not the picker: when pickMacro() calls, the picker already stands on the new letter.
    const int n = shown_;
    const QString name = TrimTyped(nameField_->currentText());
    const QString text = macroText_->toPlainText();
    const bool modified = macroText_->document()->isModified();
    // A file that could not be shown is not removed because it showed empty.
    if (text.isEmpty() && !modified && unloadable_ && !name.isEmpty())
        return true;
    const QString key = QString::number(n);
    if (!text.isEmpty() && !name.isEmpty()) {
        // An unchanged text is not written again, but the name below is, so a rename alone is
        // saved.
        if (modified) {
            const Result<> written = macros::save(ini_, n, text);
            if (!written) {
                prompts_.message(written.reason, Prompts::Icon::Error, Prompts::Buttons::Ok);
                return false;
            }
            // The text is saved by now. If writing the name below fails, the next attempt skips
            // the text and repeats just the name.
            macroText_->document()->setModified(false);
            unloadable_ = false;
        }
        return guarded([&] { ini_.writeString(macros::namesSection, key, name); });
    }
    // Reached when the name or the text is blank, so clearing either one removes the macro. A
    // letter that never had a macro comes here too, and can be left only if remove() reports
    // success with nothing to remove.
    const Result<> removed = macros::remove(ini_, n);
    if (!removed) {
        prompts_.message(removed.reason, Prompts::Icon::Error, Prompts::Buttons::Ok);
        return false;
    }
    unloadable_ = false;
    return guarded([&] { ini_.writeString(macros::namesSection, key, QString()); });
}

void TMEditfrm::saveNameHistory()
{
    QStringList list;
    for (int i = 0; i < nameField_->count(); ++i)
        list.append(nameField_->itemText(i));
    const QString typed = nameField_->currentText();
    if (!AddToHistory(list, typed))
        return;
    guarded([&] { WriteHistory(ini_, macros::nameHistory, list); });
    nameField_->insertItem(0, typed);
    nameField_->setEditText(typed);
}

void TMEditfrm::pickMacro(int index)
{
    // activated also fires when the same entry is chosen again; without this check that would save
    // and reload the macro.
    if (index + 1 == shown_)
        return;
    if (!saveMacro()) {
        // The text stays, under its own letter.
        macroPicker_->setCurrentIndex(shown_ - 1);
        return;
    }
    // Has to come before loadMacro(), which overwrites the name field this reads.
    saveNameHistory();
    current_ = index + 1;
    loadMacro(current_);
}

void TMEditfrm::saveAndClose()
{
    if (saveMacro())
        accept();
}

void TMEditfrm::reject()
{
    // The title bar's close button ends up here as well as Esc. Only the text is checked, so a
    // changed name alone raises no question.
    if (macroText_->document()->isModified()) {
        switch (prompts_.message(tr("Macro text has changed; save it?"), Prompts::Icon::Warning,
                                 Prompts::Buttons::YesNoCancel)) {
        case Prompts::Answer::Yes:
            if (!saveMacro())
                return;
            break;
        case Prompts::Answer::No:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

void TMEditfrm::saveOnClose()
{
    // One batch for placement and history. The name field is read once more, since the last name
    // has not been through pickMacro().
    IniFile::Batch batch(ini_);
    SaveWindowPosition(*this, ini_, positionSection);
    saveNameHistory();
    batch.commit();
}
