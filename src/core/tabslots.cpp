// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tabslots.h"

#include "editor/texteditor.h"

#include <QStackedWidget>
#include <QTabBar>

// Builds an editor, a tab and a Document per slot in one loop, so page, tab and document share an
// index, one below the slot number. A change of tab, clicked or from SelectTab, arrives through
// currentChanged, which updates active_ first and then shows the page and tells the window.
TabSlots::TabSlots(QStackedWidget* notebook, QTabBar* tabSet, QObject* parent)
    : QObject(parent), notebook_(notebook), tabSet_(tabSet)
{
    for (int slot = 1; slot <= Count; ++slot) {
        auto* editor = new TextEditor(notebook_);
        editor->setObjectName(QStringLiteral("Memo%1").arg(slot));
        editor->setTag(slot);
        notebook_->addWidget(editor);
        tabSet_->addTab(UntitledName(slot));
        tabSet_->setAccessibleTabName(index(slot), UntitledSpokenName(slot));
        auto* document = new Document(slot, *editor, this);
        documents_[index(slot)] = document;
        connect(document, &Document::nameChanged, this, [this, document] {
            tabSet_->setTabText(index(document->slot()), document->caption().shown);
            // A named tab is read by its caption; an untitled one without the caption's blanks.
            tabSet_->setAccessibleTabName(index(document->slot()),
                                          document->isUntitled() ? UntitledSpokenName(document->slot()) : QString());
            // A background tab can be renamed too: its label is updated above, but only the active
            // slot's change is announced.
            if (document->slot() == active_)
                Q_EMIT activeFileChanged();
        });
        connect(document, &Document::modifiedChanged, this, [this, document] {
            if (document->slot() == active_)
                Q_EMIT activeFileChanged();
        });
    }
    tabSet_->setCurrentIndex(0);
    notebook_->setCurrentIndex(0);
    connect(tabSet_, &QTabBar::currentChanged, this, [this](int tabIndex) {
        // Index 2 is slot 3; the -1 that QTabBar sends when no tab is current becomes slot 0 and
        // is dropped below.
        const int slot = tabIndex + 1;
        if (slot < 1 || slot > Count || slot == active_)
            return;
        // This order matters, as showActive picks the page and the editor to focus from active_.
        makeActive(slot);
        showActive();
    });
}

std::array<TextEditor*, TabSlots::Count> TabSlots::editors() const
{
    std::array<TextEditor*, Count> out{};
    for (int slot = 1; slot <= Count; ++slot)
        out[index(slot)] = editor(slot);
    return out;
}

int TabSlots::slotOf(const TextEditor* editor) const
{
    for (int slot = 1; slot <= Count; ++slot)
        if (this->editor(slot) == editor)
            return slot;
    return 0;
}

QString TabSlots::tabText(int slot) const { return tabSet_->tabText(index(slot)); }

void TabSlots::SelectTab(int slot)
{
    // Unlike document(), which maps a number out of range to slot 1, this ignores it.
    if (slot < 1 || slot > Count || slot == active_)
        return;
    tabSet_->setCurrentIndex(slot - 1);   // runs makeActive and showActive
}

void TabSlots::makeActive(int newSlot)
{
    // Going from slot 2 to 5 leaves 2 here; assigned after active_, it would be 5.
    LastAccessedTab = active_;
    active_ = newSlot;
}

void TabSlots::showActive()
{
    notebook_->setCurrentIndex(active_ - 1);
    // Focusing fails quietly while the window is hidden during start-up.
    ActiveEditor()->setFocus();
    Q_EMIT activeFileChanged();
    Q_EMIT tabClicked();
}
