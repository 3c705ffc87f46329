// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight tab slots: one Document with its editor per notebook page, and
// the ways the active slot changes.
#include "core/document.h"

#include <QObject>
#include <QString>
#include <array>

class QStackedWidget;
class QTabBar;
class TextEditor;

class TabSlots : public QObject {
    Q_OBJECT
public:
    static constexpr int Count = 8;

    TabSlots(QStackedWidget* notebook, QTabBar* tabSet, QObject* parent = nullptr);

    // Slots outside 1..8 mean slot 1, so that every number names a tab.
    Document& document(int slot) const { return *documents_[index(slot)]; }
    Document& active() const { return document(active_); }
    TextEditor* editor(int slot) const { return &document(slot).editor(); }
    std::array<TextEditor*, Count> editors() const;
    int slotOf(const TextEditor* editor) const;   // 0 when not a tab editor

    int activeSlot() const { return active_; }
    TextEditor* ActiveEditor() const { return editor(active_); }
    bool IsUntitled(int slot) const { return document(slot).isUntitled(); }
    bool IsUntitled() const { return IsUntitled(active_); }
    // The tab strip's text of a slot.
    QString tabText(int slot) const;

    int LastAccessedTab = -1;

    // Every change of tab goes through here, as a click does.
    void SelectTab(int slot);

Q_SIGNALS:
    void tabClicked();   // after a change of tab: the window refreshes
    // The active document's name or modified flag changed, or another became active.
    void activeFileChanged();

private:
    static int index(int slot) { return (slot >= 1 && slot <= Count) ? slot - 1 : 0; }
    // A new active slot, the old one remembered as the last accessed.
    void makeActive(int newSlot);
    // Its page and editor come to the front and the window hears of it.
    void showActive();

    QStackedWidget* notebook_;
    QTabBar* tabSet_;
    std::array<Document*, Count> documents_{};
    int active_ = 1;
};
