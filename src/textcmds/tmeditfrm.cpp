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

constexpr int margin = 8;
constexpr PositionDefaults editorDefaults{-1, -1, 350, 300};

// The entries as they always read; only the chosen entry's place is used.
const char* const entries[macros::count] = {
    "A Text Macro", "B Text Macro", "C Text Macro", "D Text Macro", "E Text Macro", "F Text Macro",
    "G Text Macro", "H T ext Macro", "I Text Macro", "J Text Macro", "K Text Macro", "L Text Macro",
    "M Text Macro", "N Text Macro", "O Text Macro", "P Text Macro", "QText Macro", "R T ext Macro",
    "S Text Macro", "T Text Macro", "U Text Macro", "V Text Macro", "W Text Macro", "X Text Macro",
    "Y Text Macro", "Z Text Macro",
};

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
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
    setWindowTitle(QStringLiteral("Edit Text Macros"));
    setSizeGripEnabled(true);
    Label1 = label(this, "Label1", "&Edit:");
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Named as soon as they exist: a screen reader knows them by this, not by their text.
    ComboBox2->setAccessibleName(tr("Macro to edit"));
    for (const char* entry : entries)
        ComboBox2->addItem(QString::fromLatin1(entry));
    Label1->setBuddy(ComboBox2);
    Label2 = label(this, "Label2", "&Name:");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setAccessibleName(tr("Macro name"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setMaxLength(255);
    ComboBox1->setCompleter(nullptr);   // a typed name is not completed into an older one
    Label2->setBuddy(ComboBox1);
    Label3 = label(this, "Label3", "(blank Name to remove macro)");
    Label4 = label(this, "Label4", "&Text:");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->installEventFilter(this);
    Label4->setBuddy(Memo1);
    lTab = label(this, "lTab", "(Ctrl+Tab = Tab)");
    OKbtn = new QPushButton(QStringLiteral("&Close"), this);
    OKbtn->setObjectName(QStringLiteral("OKbtn"));
    OKbtn->setDefault(true);
    OKbtn->setAutoDefault(false);
    connect(OKbtn, &QPushButton::clicked, this, [this] { OKbtnClick(); });

    // FormCreate.
    resize(editorDefaults.width, editorDefaults.height);
    setMinimumSize(260, 220);
    RestoreWindowPosition(*this, ini_, positionSection, editorDefaults);
    current_ = std::clamp(current_, 1, macros::count);
    ComboBox2->setCurrentIndex(current_ - 1);
    ComboBox1->addItems(ReadHistory(ini_, macros::nameHistory));
    loadMacro(current_);
    connect(ComboBox2, &QComboBox::activated, this, [this](int index) { ComboBox2Change(index); });
}

void TMEditfrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeepOnScreen(*this);
    ComboBox2->setFocus();
}

void TMEditfrm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    const int field = 24;
    const int left = margin + 48;
    Label1->move(margin, margin + 4);
    ComboBox2->setGeometry(left, margin, 160, field);
    Label2->move(margin, margin + field + 10);
    ComboBox1->setGeometry(left, margin + field + 6, w - margin - left, field);
    Label3->move(left, margin + 2 * field + 8);
    Label4->move(margin, margin + 2 * field + 8 + Label3->height() + 4);
    const int memoTop = Label4->y() + Label4->height() + 2;
    const int buttonHeight = 26;
    const int memoBottom = h - margin - buttonHeight - 4;
    Memo1->setGeometry(margin, memoTop, w - 2 * margin, std::max(20, memoBottom - memoTop - lTab->height()));
    lTab->move(margin, Memo1->y() + Memo1->height() + 2);
    OKbtn->setGeometry(w - margin - 80, h - margin - buttonHeight, 80, buttonHeight);
}

bool TMEditfrm::eventFilter(QObject* watched, QEvent* event)
{
    // Tab moves the focus; Ctrl+Tab types a tab.
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            Memo1->insertPlainText(QStringLiteral("\t"));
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
    ComboBox1->setEditText(name.isEmpty() ? QStringLiteral("Macro ") + macros::letter(n) : name);
    Memo1->clear();
    const auto text = macros::load(ini_, n);
    if (text)
        Memo1->setPlainText(text->text);
    unloadable_ = !text && text.error() != macros::LoadProblem::Missing;
    Memo1->document()->setModified(false);
}

bool TMEditfrm::saveMacro()
{
    const int n = shown_;
    const QString name = TrimTyped(ComboBox1->currentText());
    const QString text = Memo1->toPlainText();
    const bool modified = Memo1->document()->isModified();
    // A file that could not be shown is not removed because it showed empty.
    if (text.isEmpty() && !modified && unloadable_ && !name.isEmpty())
        return true;
    const QString key = QString::number(n);
    if (!text.isEmpty() && !name.isEmpty()) {
        if (modified) {
            const Result<> written = macros::save(ini_, n, text);
            if (!written) {
                prompts_.message(written.reason, Prompts::Icon::Error, Prompts::Buttons::Ok);
                return false;
            }
            Memo1->document()->setModified(false);
            unloadable_ = false;
        }
        return guarded([&] { ini_.writeString(macros::namesSection, key, name); });
    }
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
    for (int i = 0; i < ComboBox1->count(); ++i)
        list.append(ComboBox1->itemText(i));
    const QString typed = ComboBox1->currentText();
    if (!AddToHistory(list, typed))
        return;
    guarded([&] { WriteHistory(ini_, macros::nameHistory, list); });
    ComboBox1->insertItem(0, typed);
    ComboBox1->setEditText(typed);
}

void TMEditfrm::ComboBox2Change(int index)
{
    if (index + 1 == shown_)
        return;
    if (!saveMacro()) {
        // The text stays, under its own letter.
        ComboBox2->setCurrentIndex(shown_ - 1);
        return;
    }
    saveNameHistory();
    current_ = index + 1;
    loadMacro(current_);
}

void TMEditfrm::OKbtnClick()
{
    if (saveMacro())
        accept();
}

void TMEditfrm::reject()
{
    if (Memo1->document()->isModified()) {
        switch (prompts_.message(QStringLiteral("Macro text has changed; save it?"), Prompts::Icon::Warning,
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

void TMEditfrm::FormClose()
{
    IniFile::Batch batch(ini_);
    SaveWindowPosition(*this, ini_, positionSection);
    saveNameHistory();
    batch.commit();
}
