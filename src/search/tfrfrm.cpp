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

constexpr int maxFindLength = 255;

QComboBox* historyField(QWidget* parent, const char* name, const QString& spoken, const QStringList& history, int x,
                        int y)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Named as soon as it exists: a screen reader knows it by this, not by its text.
    box->setAccessibleName(spoken);
    box->setEditable(true);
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
    // FormCreate: the histories as the settings file holds them now.
    Label1 = new QLabel(QStringLiteral("Text to &find:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(10, 20);
    ComboBox1 = historyField(this, "ComboBox1", tr("Text to find"), ReadHistory(ini_, findHistory), 98, 10);
    Label1->setBuddy(ComboBox1);
    Label2 = new QLabel(QStringLiteral("&Replace with:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(10, 49);
    ComboBox2 = historyField(this, "ComboBox2", tr("Replace with"), ReadHistory(ini_, replaceHistory), 98, 39);
    Label2->setBuddy(ComboBox2);
    CheckBox2 = new QCheckBox(QStringLiteral("Whole &word"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->move(10, 76);
    CheckBox1 = new QCheckBox(QStringLiteral("Match &case"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->move(10, 100);
    CheckBox3 = new QCheckBox(tr("Regular e&xpression"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->move(138, 64);
    OKbtn = new QPushButton(QStringLiteral("OK"), this);
    OKbtn->setObjectName(QStringLiteral("OKbtn"));
    OKbtn->setGeometry(138, 89, 90, 25);
    OKbtn->setDefault(true);
    Cancelbtn = new QPushButton(QStringLiteral("Cancel"), this);
    Cancelbtn->setObjectName(QStringLiteral("Cancelbtn"));
    Cancelbtn->setGeometry(236, 89, 90, 25);
    connect(OKbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancelbtn, &QPushButton::clicked, this, [this] { CancelbtnClick(); });
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { ComboBox1Change(); });
    FormShow();
    ComboBox1->setEditText(lastFindText.left(maxFindLength));
    ComboBox1->lineEdit()->selectAll();   // typing replaces the offered text
    ComboBox1Change();
}

void TFRfrm::FormShow()
{
    const bool replace = mode_ == Mode::Replace || mode_ == Mode::ReplaceInAllTabs;
    switch (mode_) {
    case Mode::Find:
        setWindowTitle(QStringLiteral("Find Text"));
        break;
    case Mode::Replace:
        setWindowTitle(QStringLiteral("Find And Replace Text"));
        break;
    case Mode::FindInAllTabs:
        setWindowTitle(tr("Find in All Tabs"));
        break;
    case Mode::ReplaceInAllTabs:
        setWindowTitle(tr("Replace in All Tabs"));
        break;
    }
    ComboBox2->setEditText(ComboBox2->count() > 0 ? ComboBox2->itemText(0) : QString());
    Label2->setVisible(replace);
    ComboBox2->setVisible(replace);
    ComboBox1->setFocus();
}

void TFRfrm::ComboBox1Change() { OKbtn->setEnabled(!ComboBox1->currentText().isEmpty()); }

void TFRfrm::CancelbtnClick()
{
    cancelled_ = true;
    reject();
}

void TFRfrm::keyPressEvent(QKeyEvent* event)
{
    // Esc is the Cancel button; the close box is not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelbtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TFRfrm::findText() const { return ComboBox1->currentText(); }

QString TFRfrm::replaceText() const { return ComboBox2->currentText(); }

bool TFRfrm::matchCase() const { return CheckBox1->isChecked(); }

bool TFRfrm::wholeWord() const { return CheckBox2->isChecked(); }

bool TFRfrm::regex() const { return CheckBox3->isChecked(); }

void TFRfrm::FormClose()
{
    if (cancelled_)
        return;
    IniFile::Batch batch(ini_);
    // Both fields, also in find mode, where the hidden one holds the newest replacement.
    saveField(ini_, findHistory, ComboBox1);
    saveField(ini_, replaceHistory, ComboBox2);
    batch.commit();
}

TFRAskfrm::TFRAskfrm(IniFile& ini, QWidget* parent) : QDialog(parent), ini_(ini)
{
    setObjectName(QStringLiteral("FRAskfrm"));
    // A dialog border without buttons on its caption bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Replace Text"));
    setFixedSize(267, 87);
    Label1 = new QLabel(QStringLiteral("Replace this occurence?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 14, 267, 20);
    const auto button = [this](const char* name, const char* caption, int x, int result) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 50, 60, 25);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    Yesbtn = button("Yesbtn", "&Yes", 4, YesResult);
    Allbtn = button("Allbtn", "&All", 69, AllResult);
    Nobtn = button("Nobtn", "&No", 134, NoResult);
    Cancelbtn = button("Cancelbtn", "Cancel", 199, CancelResult);
    Yesbtn->setDefault(true);
    RestoreWindowPosition(*this, ini_, positionSection, PositionDefaults{-1, -1, 267, 87});
}

void TFRAskfrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeepOnScreen(*this);
    Yesbtn->setFocus();
}

void TFRAskfrm::savePosition() { SaveWindowPosition(*this, ini_, positionSection); }
