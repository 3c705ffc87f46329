// SPDX-License-Identifier: GPL-3.0-or-later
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
    setWindowTitle(tr("Input"));
    promptLabel = new QLabel(this);
    promptLabel->setObjectName(QStringLiteral("Label1"));
    valueField = new QComboBox(this);
    valueField->setObjectName(QStringLiteral("ComboBox1"));
    // Named as soon as it exists, so that a screen reader knows it by its
    // prompt (set with the prompt below), not by its text.
    valueField->setAccessibleName(tr("Value"));
    valueField->setEditable(true);
    // Typing "1" must not come back as a remembered "10": no completion, and
    // Enter confirms instead of adding to the list.
    valueField->setCompleter(nullptr);
    valueField->setInsertPolicy(QComboBox::NoInsert);
    valueField->setMinimumWidth(220);
    valueField->setMaxVisibleItems(12);
    promptLabel->setBuddy(valueField);
    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("OKbtn"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("Cancelbtn"));
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(valueField);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TInputfrm::setup(const QString& caption, const QString& label, const QStringList& history,
                      const QString& initialValue)
{
    setWindowTitle(caption);
    promptLabel->setText(label);
    // "&Left margin:" is read "Left margin".
    QString spoken = label;
    spoken.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    spoken = spoken.trimmed();
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    if (!spoken.isEmpty())
        valueField->setAccessibleName(spoken);
    history_ = history;
    initialValue_ = initialValue;
}

QString TInputfrm::text() const { return valueField->currentText(); }

// On each showing: the history and then the starting text, which need not be one of its entries.
void TInputfrm::showEvent(QShowEvent* event)
{
    confirmed_ = false;
    valueField->clear();
    valueField->addItems(history_);
    valueField->setEditText(initialValue_);
    valueField->lineEdit()->selectAll();
    valueField->setFocus();
    QDialog::showEvent(event);
}

void TInputfrm::confirm()
{
    confirmed_ = true;
    accept();
}
