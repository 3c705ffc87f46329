// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Watches the files of the tabs for changes made by other programs. An
// unmodified tab reads its file again in place (a file that only grew gets
// just the new bytes); a modified one asks once, when the user is at that
// tab; a file that went away is only reported. Notifications only start a
// check, so a storm of them costs one look at each file per round.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "core/tabslots.h"
#include "editor/texteditor.h"

struct AppContext;

namespace FileWatchTesting {
// Runs when a growth's check has read the bytes the text was made of and is
// about to read the new ones.
void whileFollowing(std::function<void()> hook);
}

class FileWatch : public QObject {
    Q_OBJECT
public:
    FileWatch(AppContext& context, QObject* parent);

    // Looks at every tab's file now (also done when the window is activated,
    // for file systems that send no notifications).
    void checkAll();
    // Time between a notification and the look it starts.
    void setDelay(int milliseconds) { delayMs_ = milliseconds; }
    [[nodiscard]] int checks() const { return checks_; }
    // Files read again whole, and growths taken by their new bytes alone.
    [[nodiscard]] int reloads() const { return reloads_; }
    [[nodiscard]] int follows() const { return follows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a reload puts the caret and the top line: where the user had
    // them, not where an earlier reload had to leave them (a file caught
    // empty, or shorter for a moment).
    struct Place {
        TextPos caret;
        int top = 0;
        bool atEnd = false;
        TextPos leftCaret;   // where the last reload left them
        int leftTop = -1;
        bool valid = false;
    };
    struct TabState {
        std::optional<DiskStamp> noted;   // the change last reported, asked about or tried
        bool questionDue = false; // a modified tab's file changed: ask when the user is there
        bool asking = false;
        Place place;
        // The file went away and the tab was marked modified for it, with no edit since.
        bool goneMarked = false;
    };

    void rewatch();
    void schedule();
    void check(Document& tab);
    void reload(Document& tab, const DiskStamp& now);
    [[nodiscard]] bool follow(Document& tab, const DiskStamp& now);
    void askIfDue(Document& tab);
    void fileGone(Document& tab);
    // The bytes the tab's text was made of (Document::fileBytes): from its
    // load, else from the text where it holds them exactly, else read from
    // the file soon after the save.
    [[nodiscard]] bool knowDiskBytes(Document& tab);
    void hashFile(Document& tab);
    [[nodiscard]] Place placeWanted(Document& tab);
    void placed(Document& tab, const Place& wanted);
    TabState& state(const Document& tab) { return states_[size_t(tab.slot() - 1)]; }

    AppContext& ctx_;
    QFileSystemWatcher watcher_;
    QTimer timer_;
    std::array<TabState, TabSlots::Count> states_{};
    int delayMs_ = 50;
    int lastReloadMs_ = 0;
    int checks_ = 0;
    int reloads_ = 0;
    int follows_ = 0;
};
