// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/tresultsfrm.h"

#include "app/inifile.h"
#include "app/settings.h"
#include "app/settingskeys.h"
#include "core/tabslots.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Lists the matches of a search through the tabs and tells when the list no longer fits their
// text. showResults takes over the matches and builds one row for each; a row carries its index in
// matches_, which the activation handler turns back into a match for goTo. Changes in the tabs
// lead to markOutOfDate, whose flag stays until the next showResults. The owner supplies goTo,
// searchAgain and replace, and one left unset is skipped. Closing stores the window's place and
// hides it, with the list kept.
QString matchesText(qsizetype n)
{
    return n == 1 ? TResultsfrm::tr("1 match") : TResultsfrm::tr("%1 matches").arg(n);
}

}  // namespace

// Qt::Window makes this a window of its own although it has a parent, which still deletes it.
TResultsfrm::TResultsfrm(IniFile& ini, TabSlots& tabs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ini_(ini), tabs_(tabs)
{
    setObjectName(QStringLiteral("Resultsfrm"));
    setWindowTitle(tr("Find Results"));
    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("Label1"));
    summaryLabel->setWordWrap(true);
    matchList = new QTreeWidget(this);
    matchList->setObjectName(QStringLiteral("ListView1"));
    matchList->setAccessibleName(tr("Matches"));
    matchList->setHeaderLabels({tr("File"), tr("Line"), tr("Column"), tr("Text")});
    matchList->setRootIsDecorated(false);
    // Spares the view measuring each row of a long list; it holds only while all rows are equally
    // high.
    matchList->setUniformRowHeights(true);
    matchList->setAllColumnsShowFocus(true);
    matchList->header()->setStretchLastSection(true);
    summaryLabel->setBuddy(matchList);
    againButton = new QPushButton(tr("&Search Again"), this);
    againButton->setObjectName(QStringLiteral("Againbtn"));
    replaceButton = new QPushButton(tr("&Replace..."), this);
    replaceButton->setObjectName(QStringLiteral("Replacebtn"));
    closeButton = new QPushButton(tr("Close"), this);
    closeButton->setObjectName(QStringLiteral("Closebtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(againButton);
    buttons->addWidget(replaceButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(summaryLabel);
    layout->addWidget(matchList, 1);
    layout->addLayout(buttons);

    // Enter and a double-click (or a single click where the desktop says so).
    connect(matchList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // The index sits in column 0 whichever column was activated. goTo receives a reference
        // into matches_, which is good only until the next showResults replaces the vector.
        const qsizetype i = item->data(0, Qt::UserRole).toLongLong();
        if (goTo && i >= 0 && i < qsizetype(matches_.size()))
            goTo(matches_[size_t(i)]);
    });
    connect(againButton, &QPushButton::clicked, this, [this] {
        if (searchAgain)
            searchAgain();
    });
    connect(replaceButton, &QPushButton::clicked, this, [this] {
        if (replace)
            replace();
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Any change to any tab's text can add or take away matches.
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        Document& tab = tabs_.document(slot);
        connect(&tab.editor(), &TextEditor::textInserted, this, [this] { markOutOfDate(); });
        connect(&tab.editor(), &TextEditor::textDeleted, this, [this] { markOutOfDate(); });
        connect(&tab, &Document::textReplaced, this, [this] { markOutOfDate(); });
        // The File column shows the name, so a renamed tab makes the list out of date too.
        connect(&tab, &Document::nameChanged, this, [this] { markOutOfDate(); });
    }
    // Size and centre come first, because x() and y() are then handed to the restore as its
    // default place.
    resize(640, 300);
    if (parent)
        CentreOver(*this, *parent);
    try {
        RestoreWindowPosition(*this, ini_, SettingsKeys::FindResultsWindow, PositionDefaults{x(), y(), 640, 300});
    } catch (const SettingsWriteError&) {
        // The place is only a convenience.
    }
}

void TResultsfrm::showResults(const QString& text, std::vector<TabMatch> matches, bool more)
{
    text_ = text;
    matches_ = std::move(matches);
    more_ = more;
    // Cleared before showSummary runs, or the new list would open with the old warning.
    outOfDate_ = false;
    matchList->clear();
    // Collected first and added in one call, so the tree doesn't update itself for each row.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(matches_.size()));
    for (size_t i = 0; i < matches_.size(); ++i) {
        const TabMatch& m = matches_[i];
        const Document& tab = tabs_.document(m.slot);
        // An untitled tab in slot 3 reads "Untitled (tab 3)"; a named one shows the bare file
        // name, with the whole name in the tooltip.
        const QString file = tab.isUntitled() ? tr("Untitled (tab %1)").arg(m.slot) : QFileInfo(tab.name()).fileName();
        auto* row = new QTreeWidgetItem({file, QString::number(m.place.paragraph),
                                         QString::number(m.place.displayColumn), m.place.text});
        row->setData(0, Qt::UserRole, qlonglong(i));
        row->setToolTip(0, tab.name());
        row->setTextAlignment(1, Qt::AlignRight);
        row->setTextAlignment(2, Qt::AlignRight);
        rows.append(row);
    }
    matchList->addTopLevelItems(rows);
    // Needs the rows in place, since widths come from their contents. The fourth column, the text,
    // stretches over what is left.
    for (int column = 0; column < 3; ++column)
        matchList->resizeColumnToContents(column);
    // With a current row and the focus on the list, Enter goes to the first match at once.
    if (!rows.isEmpty())
        matchList->setCurrentItem(rows.first());
    showSummary();
    show();
    KeepOnScreen(*this);
    // show() changes nothing for a window already open, so these two calls bring it forward.
    raise();
    activateWindow();
    matchList->setFocus();
}

QString TResultsfrm::summary() const { return summaryLabel->text(); }

// Builds the whole line anew from the stored search each time, so the warning can't pile up in
// front of itself.
void TResultsfrm::showSummary()
{
    QString text;
    if (matches_.empty()) {
        text = tr("\"%1\" not found in any tab.").arg(text_);
    } else {
        // Compares with the last slot only, so the matches must come grouped by tab: slots 1, 1, 3
        // count as two tabs, but 1, 3, 1 would count as three.
        std::vector<int> tabsFound;
        for (const TabMatch& m : matches_)
            if (tabsFound.empty() || tabsFound.back() != m.slot)
                tabsFound.push_back(m.slot);
        const QString found = matchesText(qsizetype(matches_.size()));
        // All values go in with one arg() call. In a chain of calls, a searched text such as "%3"
        // would itself be filled in by a later one.
        text = tabsFound.size() == 1 ? tr("%1 of \"%2\" in 1 tab.").arg(found, text_)
                                 : tr("%1 of \"%2\" in %3 tabs.").arg(found, text_, QString::number(tabsFound.size()));
        if (more_)
            text += QLatin1Char(' ') + tr("Only the first %1 are listed.").arg(matches_.size());
    }
    if (outOfDate_)
        text = tr("Out of date: a tab has changed since this search (Search Again lists it anew).") + QLatin1Char(' ')
               + text;
    summaryLabel->setText(text);
}

void TResultsfrm::markOutOfDate()
{
    // Typing signals at every change; after the first one this test is all that runs. text_ is
    // empty until a search has been shown.
    if (outOfDate_ || text_.isEmpty())
        return;
    outOfDate_ = true;
    showSummary();
}

void TResultsfrm::keyPressEvent(QKeyEvent* event)
{
    // Esc only hides, as in Notes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // close() and not hide(), so that closeEvent stores the place.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TResultsfrm::closeEvent(QCloseEvent* event)
{
    // The exception is caught so that the window closes even when the settings can't be written.
    try {
        SaveWindowPosition(*this, ini_, SettingsKeys::FindResultsWindow);
    } catch (const SettingsWriteError&) {
        // The place is only a convenience.
    }
    QWidget::closeEvent(event);
}
