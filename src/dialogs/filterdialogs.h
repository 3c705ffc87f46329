// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The File Filters dialog, its editing dialog and the list box that scrolls
// sideways as far as its widest entry.
#include <QDialog>
#include <QListWidget>
#include <QString>

struct AppContext;
class QComboBox;
class QPushButton;

// A list box that knows the width of its widest entry and reports changes
// of the selection the user makes (not those made from code).
class TSListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TSListBox(QWidget* parent = nullptr);

    bool ScrollWidthHorzUse() const { return scrollWidthHorzUse_; }
    void setScrollWidthHorzUse(bool on);
    // The scrollable width: the widest entry with one "X" more, while in use.
    int ScrollWidthHorz() const { return extent_; }
    void setScrollWidthHorz(int width);
    int ItemWidth(const QString& text) const;

Q_SIGNALS:
    void OnChange();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Change();
    void reportIfChanged();
    void recompute();

    int lastReported_ = -1;
    bool scrollWidthHorzUse_ = false;
    int extent_ = 0;
};

// One filter: its text and its patterns, each with a history.
class TFEditfrm : public QDialog {
    Q_OBJECT
public:
    TFEditfrm(AppContext& context, const QString& filter, QWidget* parent = nullptr);
    // "text|patterns" after OK.
    QString filter() const { return result_; }
    void confirm();

    QComboBox* textField;
    QComboBox* patternsField;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void done(int result) override;

private:
    void updateOk();

    AppContext& ctx_;
    bool confirmed_ = false;
    QString result_;
};

class TFilterfrm : public QDialog {
    Q_OBJECT
public:
    explicit TFilterfrm(AppContext& context, QWidget* parent = nullptr);

    void confirm();
    void setSelectedAsDefault();
    void addFilter();
    void editFilter();
    void deleteFilter();
    // Moves the dragged entry onto the place of the entry at target (-1: the last).
    void moveEntry(int from, int target);
    void updateButtons();
    // The filters as listed, without the mark.
    QStringList filters() const;
    int defaultPosition() const { return defaultPos_; }

    TSListBox* filterList;
    QPushButton* okButton;
    QPushButton* defaultButton;
    QPushButton* addButton;
    QPushButton* editButton;
    QPushButton* deleteButton;

protected:
    // Esc, the close box: after a change only when the user lets it go.
    void reject() override;

private:
    void addEntry(const QString& filter, bool isDefault, int at = -1);
    void markDefault(int row);
    void writeFilters();
    [[nodiscard]] bool mayClose();

    AppContext& ctx_;
    bool changed_ = false;
    bool closing_ = false;
    int defaultPos_ = 0;
};

// Options, Global Defaults, "File Open Filters...".
void showFilterDialog(AppContext& context);
