// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results window of Find in All Tabs: one row per match (file, line,
// column, the line's text). Enter or a double-click goes to the match; once
// any tab's text changes, the list says that it is out of date until it is
// searched again. Made on first use, it lives for the run and remembers its
// place.
#include "editor/texteditor.h"

#include <QWidget>
#include <functional>
#include <vector>

class IniFile;
class QLabel;
class QPushButton;
class QTreeWidget;
class TabSlots;

struct TabMatch {
    int slot = 1;
    TextEditor::MatchPlace place;
};

class TResultsfrm : public QWidget {
    Q_OBJECT
public:
    TResultsfrm(IniFile& ini, TabSlots& tabs, QWidget* parent);

    // A new list for a search for `text`, shown and brought to the front.
    void showResults(const QString& text, std::vector<TabMatch> matches, bool more);
    bool outOfDate() const { return outOfDate_; }
    const std::vector<TabMatch>& matches() const { return matches_; }
    // The text of the summary line above the list.
    QString summary() const;

    std::function<void(const TabMatch&)> goTo;
    std::function<void()> searchAgain;
    std::function<void()> replace;

    QLabel* summaryLabel;
    QTreeWidget* matchList;
    QPushButton* againButton;
    QPushButton* replaceButton;
    QPushButton* closeButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void markOutOfDate();
    void showSummary();

    IniFile& ini_;
    TabSlots& tabs_;
    QString text_;
    std::vector<TabMatch> matches_;
    bool more_ = false;
    bool outOfDate_ = false;
};
