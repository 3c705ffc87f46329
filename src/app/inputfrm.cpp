#include "app/inputfrm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TInputfrm::TInputfrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Inputfrm"));
    setWindowTitle(QStringLiteral("Input"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Named as soon as it exists, so that a screen reader knows it by its
    // prompt (set with the prompt below), not by its text.
    ComboBox1->setAccessibleName(tr("Value"));
    ComboBox1->setEditable(true);
    // Typing "1" must not come back as a remembered "10": no completion, and
    // Enter confirms instead of adding to the list.
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(220);
    ComboBox1->setMaxVisibleItems(12);
    Label1->setBuddy(ComboBox1);
    OKbtn = new QPushButton(QStringLiteral("OK"), this);
    OKbtn->setObjectName(QStringLiteral("OKbtn"));
    OKbtn->setDefault(true);
    Cancelbtn = new QPushButton(QStringLiteral("Cancel"), this);
    Cancelbtn->setObjectName(QStringLiteral("Cancelbtn"));
    connect(OKbtn, &QPushButton::clicked, this, [this] { OKbtnClick(); });
    connect(Cancelbtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKbtn);
    buttons->addWidget(Cancelbtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ComboBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TInputfrm::setup(const QString& caption, const QString& label, const QStringList& history,
                      const QString& initialValue)
{
    setWindowTitle(caption);
    Label1->setText(label);
    // "&Left margin:" is read "Left margin".
    QString spoken = label;
    spoken.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    spoken = spoken.trimmed();
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    if (!spoken.isEmpty())
        ComboBox1->setAccessibleName(spoken);
    history_ = history;
    initialValue_ = initialValue;
}

QString TInputfrm::text() const { return ComboBox1->currentText(); }

// FormShow: the history and then the starting text, which need not be one of its entries.
void TInputfrm::showEvent(QShowEvent* event)
{
    confirmed_ = false;
    ComboBox1->clear();
    ComboBox1->addItems(history_);
    ComboBox1->setEditText(initialValue_);
    ComboBox1->lineEdit()->selectAll();
    ComboBox1->setFocus();
    QDialog::showEvent(event);
}

void TInputfrm::OKbtnClick()
{
    confirmed_ = true;
    accept();
}
