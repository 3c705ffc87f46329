#include "core/tabslots.h"

#include "editor/texteditor.h"

#include <QStackedWidget>
#include <QTabBar>

namespace {
const QString threeBlanks = QStringLiteral("   ");
constexpr int storedCaptionLength = 12;
constexpr int shownCaptionLength = 14;
}

QString UntitledName(int slot)
{
    return threeBlanks + QString::number(slot) + threeBlanks;
}

bool IsUntitledName(const QString& fileName)
{
    return fileName.startsWith(threeBlanks) && fileName.endsWith(threeBlanks);
}

TabCaption TabCaptionFor(const QString& fileName)
{
    if (IsUntitledName(fileName))
        return {fileName.left(storedCaptionLength), fileName};
    QString part = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    if (part.size() > shownCaptionLength)
        part = part.left(storedCaptionLength) + QStringLiteral("..");
    return {part.left(storedCaptionLength), part};
}

TabSlots::TabSlots(QStackedWidget* notebook, QTabBar* tabSet, QObject* parent)
    : QObject(parent), notebook_(notebook), tabSet_(tabSet)
{
    for (int slot = 1; slot <= Count; ++slot) {
        auto* editor = new TextEditor(notebook_);
        editor->setObjectName(QStringLiteral("Memo%1").arg(slot));
        editor->setTag(slot);
        notebook_->addWidget(editor);
        editors_[index(slot)] = editor;
        tabSet_->addTab(UntitledName(slot));
        makeUntitled(slot);
    }
    tabSet_->setCurrentIndex(0);
    notebook_->setCurrentIndex(0);
    connect(tabSet_, &QTabBar::currentChanged, this, [this](int tabIndex) {
        const int slot = tabIndex + 1;
        if (slot < 1 || slot > Count || slot == active_)
            return;
        TabSet1Change(slot);
        TabSet1Click();
    });
}

int TabSlots::slotOf(const TextEditor* editor) const
{
    for (int slot = 1; slot <= Count; ++slot)
        if (editors_[index(slot)] == editor)
            return slot;
    return 0;
}

void TabSlots::setTabCaption(int slot, const QString& stored, const QString& shown)
{
    captions_[index(slot)] = stored.left(storedCaptionLength);
    tabSet_->setTabText(index(slot), shown);
}

QString TabSlots::tabText(int slot) const { return tabSet_->tabText(index(slot)); }

void TabSlots::SelectTab(int slot)
{
    if (slot < 1 || slot > Count || slot == active_)
        return;
    tabSet_->setCurrentIndex(slot - 1);   // runs TabSet1Change and TabSet1Click
}

void TabSlots::TabSet1Change(int newSlot)
{
    LastAccessedTab = active_;
    active_ = newSlot;
}

void TabSlots::TabSet1Click()
{
    notebook_->setCurrentIndex(active_ - 1);
    // Focusing fails quietly while the window is hidden during start-up.
    ActiveEditor()->setFocus();
    Q_EMIT tabClicked();
}

void TabSlots::UpdateTabCaption()
{
    const TabCaption caption = TabCaptionFor(fileName(active_));
    setTabCaption(active_, caption.stored, caption.shown);
}

void TabSlots::makeUntitled(int slot)
{
    const QString name = UntitledName(slot);
    setFileName(slot, name);
    setTabCaption(slot, name, name);
    editor(slot)->setModifiedFlag(false);
    SlotLeftMargin(slot) = -1;
    SlotRightMargin(slot) = -1;
    SlotTabSize(slot) = -1;
}
