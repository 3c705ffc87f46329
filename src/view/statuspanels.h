// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status bar: six sunken panels that show the caret, the modified mark,
// the wrap, auto indent, margins and the path (or a hint) of the active tab.
// Its object name is Panel1; the panels' are Panel2, Panel3, Panel4, Panel7,
// Panel5 and Panel6, from left to right.
#include "view/layout.h"

#include <QWidget>

class QLabel;
class QRect;
class TabSlots;
struct GlobalOptions;

class StatusPanels : public QWidget {
    Q_OBJECT
public:
    StatusPanels(QWidget* parent, TabSlots& tabs, const GlobalOptions& options);

    // All panels; nothing is written while the status bar is hidden.
    void RefreshStatus();
    // The modified mark and the path only: what a save or a rename changes.
    void RefreshFileStatus();
    // The long hint of what the pointer is over; an empty one puts the path back.
    void HintToStatus(const QString& longHint);
    // Progress of a long load or save in the last panel; empty text puts the path back.
    void showProgress(const QString& text);
    // A notice in the last panel in place of the path until clearNotice.
    void showNotice(const QString& text);
    void clearNotice();
    // Panels by place from the left, 1 to 6; nullptr outside.
    QLabel* panel(int place) const;
    // The layout pass: the bar's rectangle and the width left to the last panel.
    void place(const QRect& bar, int lastPanelWidth);
    // The widths of places 1 to 5 as they stand: the standard ones, or wider where a text needs it.
    const view::PanelWidths& panelWidths() const { return widths_; }

private:
    void setPanelText(QLabel* panel, const QString& text, const QString& spoken);
    void setLastPanel(const QString& text);
    void fitToText(int place);
    void placePanels(int lastPanelWidth);

    TabSlots& tabs_;
    const GlobalOptions& options_;
    QLabel* positionPanel_ = nullptr;   // caret or highlighted length
    QLabel* modifiedPanel_ = nullptr;
    QLabel* wrapPanel_ = nullptr;
    QLabel* indentPanel_ = nullptr;
    QLabel* marginsPanel_ = nullptr;    // and tab size
    QLabel* pathPanel_ = nullptr;       // or a hint, progress or a notice
    QString notice_;
    view::PanelWidths widths_ = view::standardPanelWidths;
};
