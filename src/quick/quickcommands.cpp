// SPDX-License-Identifier: GPL-3.0-or-later
#include "quick/quickcommands.h"

#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/documentfiles.h"
#include "core/tabslots.h"
#include "dialogs/recentfiles.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>

namespace {
// A single "&" in a menu text marks the accelerator and is not shown, so "R&D.txt" must go in as
// "R&&D.txt".
QString escaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }
}

QuickCommands::QuickCommands(AppContext& context, DocumentFiles& files)
    : shiftDown([] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); }),
      ctx_(context),
      files_(files),
      list_(context.ini)
{
    bindCommands(ctx_, *this, {
        {"Quick1Click", &QuickCommands::updateQuickMenu},
        {"SystemFiles1Click", &QuickCommands::updateSystemFilesMenu},
        {"QuickAdd1Click", &QuickCommands::addActiveFile},
        {"RunExtraClick", &QuickCommands::openEntry},
    });
}

void QuickCommands::updateQuickMenu()
{
    const Document& tab = ctx_.tabs.active();
    if (QAction* add = ctx_.window.menuItem(QStringLiteral("QuickAdd1"))) {
        add->setText(tab.isUntitled() ? tr("&Insert {}") : tr("&Insert %1").arg(escaped(tab.name())));
        add->setEnabled(!tab.isUntitled() && list_.count() < QuickList::Limit && list_.IsQuickCandidate(tab.name()));
    }
    if (QAction* separator = ctx_.window.menuItem(QStringLiteral("sepQuick1")))
        separator->setVisible(list_.count() > 0);
    // Runs over all 20 items, not just the used ones, so that rows freed by a removal are hidden
    // again; entry(n) is empty for them.
    for (int n = 1; n <= QuickList::Limit; ++n) {
        QAction* item = ctx_.window.menuItem(QStringLiteral("Run") + QString::number(n));
        if (!item)
            continue;
        item->setText(escaped(ShortenPath(list_.entry(n))));
        item->setStatusTip(tr("Shift+Select to remove this Quick file name"));
        item->setVisible(n <= list_.count());
    }
}

void QuickCommands::updateSystemFilesMenu()
{
    for (const SystemFile& file : SystemFiles()) {
        QAction* item = ctx_.window.menuItem(QString::fromLatin1(file.item));
        if (!item)
            continue;
        item->setText(file.caption);
        // The file is looked for each time the menu opens, so an optional entry comes and goes
        // with it.
        item->setVisible(file.shownAlways || QFileInfo::exists(file.fileName));
    }
}

void QuickCommands::addActiveFile()
{
    const Document& tab = ctx_.tabs.active();
    // The tests of updateQuickMenu once more, since the item's enabled state dates from when the
    // menu last opened.
    if (tab.isUntitled() || list_.count() >= QuickList::Limit || !list_.IsQuickCandidate(tab.name()))
        return;
    list_.QuickAdd(tab.name());
}

void QuickCommands::openEntry(int tag)
{
    // Removal is limited to the Quick entries; a System File chosen with Shift simply opens. An
    // emptied shiftDown counts as not held.
    if (tag >= 1 && tag <= QuickList::Limit && shiftDown && shiftDown()) {
        list_.QuickDelete(tag);
        return;
    }
    // Tag 3 is the third Quick entry, tag 23 a System File. A tag with no file gives an empty name
    // and nothing happens.
    const QString name = tag <= QuickList::Limit ? list_.entry(tag) : SystemFileName(tag);
    if (name.isEmpty())
        return;
    if (Document* tab = files_.ChooseTabForNewFile())
        (void)files_.OpenIntoActiveTab(*tab, name, {.keepName = tab->name(), .reportErrors = true});
}
