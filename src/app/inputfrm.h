// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small input dialog shared by every command that asks for one value: an
// editable drop-down list offering the values entered before for the same purpose.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

class TInputfrm : public QDialog {
    Q_OBJECT
public:
    explicit TInputfrm(QWidget* parent = nullptr);

    // Caption, prompt ("&" marks the key that moves to the field), the
    // remembered entries newest first, and the text the field starts with.
    void setup(const QString& caption, const QString& label, const QStringList& history,
               const QString& initialValue);
    // The field's text as typed.
    QString text() const;
    bool confirmed() const { return confirmed_; }

    QLabel* promptLabel = nullptr;
    QComboBox* valueField = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirm();

    QStringList history_;
    QString initialValue_;
    bool confirmed_ = false;
};
