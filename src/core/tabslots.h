#pragma once
// The eight tab slots: one editor per notebook page, the per-slot state beside
// it, and the ways the active slot changes.
#include <QObject>
#include <QString>
#include <array>

class QStackedWidget;
class QTabBar;
class TextEditor;

// Pure rules of slot names and captions.
QString UntitledName(int slot);
bool IsUntitledName(const QString& fileName);
struct TabCaption {
    QString stored;   // TabCaptions[n]: at most 12 characters
    QString shown;    // the tab's text: at most 14 characters
};
// The file-name part keeps its case; longer than 14 becomes its first 12 and "..".
TabCaption TabCaptionFor(const QString& fileName);

class TabSlots : public QObject {
    Q_OBJECT
public:
    static constexpr int Count = 8;

    TabSlots(QStackedWidget* notebook, QTabBar* tabSet, QObject* parent = nullptr);

    TextEditor* editor(int slot) const { return editors_[index(slot)]; }
    const std::array<TextEditor*, Count>& editors() const { return editors_; }
    int slotOf(const TextEditor* editor) const;   // by Tag; 0 when not a tab editor

    int activeSlot() const { return active_; }
    TextEditor* ActiveEditor() const { return editor(active_); }
    bool IsUntitled(int slot) const { return IsUntitledName(fileName(slot)); }
    bool IsUntitled() const { return IsUntitled(active_); }

    QString fileName(int slot) const { return fileNames_[index(slot)]; }
    void setFileName(int slot, const QString& name) { fileNames_[index(slot)] = name; }
    QString tabCaption(int slot) const { return captions_[index(slot)]; }
    // Stores the caption (cut to 12) and shows the given text on the tab.
    void setTabCaption(int slot, const QString& stored, const QString& shown);
    QString tabText(int slot) const;

    int& SlotLeftMargin(int slot) { return leftMargins_[index(slot)]; }
    int& SlotRightMargin(int slot) { return rightMargins_[index(slot)]; }
    int& SlotTabSize(int slot) { return tabSizes_[index(slot)]; }

    int LastAccessedTab = -1;

    // Every change of tab goes through here, as a click does.
    void SelectTab(int slot);
    void UpdateTabCaption();
    // Untitled name, cleared modified flag and default per-slot values.
    void makeUntitled(int slot);

Q_SIGNALS:
    void tabClicked();   // after a change of tab: the window refreshes

private:
    static int index(int slot) { return (slot >= 1 && slot <= Count) ? slot - 1 : 0; }
    void TabSet1Change(int newSlot);
    void TabSet1Click();

    QStackedWidget* notebook_;
    QTabBar* tabSet_;
    std::array<TextEditor*, Count> editors_{};
    std::array<QString, Count> fileNames_;
    std::array<QString, Count> captions_;
    std::array<int, Count> leftMargins_{};
    std::array<int, Count> rightMargins_{};
    std::array<int, Count> tabSizes_{};
    int active_ = 1;
};
