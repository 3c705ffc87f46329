// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/statuspanels.h"

#include "app/settings.h"
#include "core/accessibility.h"
#include "editor/texteditor.h"
#include "core/tabslots.h"
#include "view/layout.h"
#include "view/statusbar.h"

#include <QLabel>

StatusPanels::StatusPanels(QWidget* parent, TabSlots& tabs, const GlobalOptions& options)
    : QWidget(parent), tabs_(tabs), options_(options)
{
    setObjectName(QStringLiteral("Panel1"));
    // A status bar to a screen reader, whose panels say what they show.
    accessibility::setRoleOf("StatusPanels", QAccessible::StatusBar);
    setAccessibleName(tr("Status bar"));
    const QString meanings[view::StatusPanels] = {tr("Position"),   tr("Modified mark"),        tr("Wrap mode"),
                                                  tr("Auto indent"), tr("Margins and tab size"), tr("File")};
    const auto places = view::statusPanelPlaces();
    const char* names[view::StatusPanels] = {"Panel2", "Panel3", "Panel4", "Panel7", "Panel5", "Panel6"};
    QLabel** panels[view::StatusPanels] = {&positionPanel_, &modifiedPanel_, &wrapPanel_, &indentPanel_, &marginsPanel_, &pathPanel_};
    for (int i = 0; i < view::StatusPanels; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(i == view::StatusPanels - 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(places[i].left, 0, places[i].width, view::StatusPanelHeight);
        label->setAccessibleDescription(meanings[i]);
        label->setAccessibleName(i == view::StatusPanels - 1 ? view::lastPanelSpoken(QString()) : QString());
        *panels[i] = label;
    }
}

QLabel* StatusPanels::panel(int place) const
{
    QLabel* const panels[view::StatusPanels] = {positionPanel_, modifiedPanel_, wrapPanel_, indentPanel_, marginsPanel_, pathPanel_};
    return place >= 1 && place <= view::StatusPanels ? panels[place - 1] : nullptr;
}

void StatusPanels::place(const QRect& bar, int lastPanelWidth)
{
    setGeometry(bar);
    placePanels(lastPanelWidth);
}

void StatusPanels::placePanels(int lastPanelWidth)
{
    const auto places = view::statusPanelPlaces(widths_);
    for (int place = 1; place <= view::StatusPanels; ++place) {
        const int width = place == view::StatusPanels ? lastPanelWidth : widths_[std::size_t(place - 1)];
        panel(place)->setGeometry(places[std::size_t(place - 1)].left, 0, width, view::StatusPanelHeight);
    }
}

// The standard widths suit a small font: with the desktop's, a long
// position such as 1200001:30001 would lose digits, so the panel widens (and
// narrows again once its text fits), and the panels after it move along.
void StatusPanels::fitToText(int place)
{
    if (place < 1 || place >= view::StatusPanels)
        return;
    const int width = view::fittedPanelWidth(place, panel(place)->sizeHint().width());
    if (width == widths_[std::size_t(place - 1)])
        return;
    widths_[std::size_t(place - 1)] = width;
    placePanels(view::lastPanelWidth(this->width(), widths_));
}

// Screen readers read a panel by its accessible name: what it shows, in words.
void StatusPanels::setPanelText(QLabel* panel, const QString& text, const QString& spoken)
{
    if (panel->accessibleName() != spoken)
        panel->setAccessibleName(spoken);
    if (panel->text() == text)
        return;
    panel->setText(text);
    for (int place = 1; place < view::StatusPanels; ++place)
        if (this->panel(place) == panel)
            fitToText(place);
}

void StatusPanels::setLastPanel(const QString& text) { setPanelText(pathPanel_, text, view::lastPanelSpoken(text)); }

void StatusPanels::RefreshStatus()
{
    if (!options_.statusbar)
        return;
    const Document& tab = tabs_.active();
    const TextEditor* editor = &tab.editor();
    const TextPos caret = editor->caretPos();
    const qint64 highlighted = editor->hasHighlight() ? editor->highlightedLength() : 0;
    const int column = highlighted > 0 ? 0 : editor->displayColumn(caret);
    // No forced repaint: the editor reports from inside its own painting, and
    // the label repaints with the next frame anyway.
    // With word wrap on, lines are counted on the screen, as Go To counts them.
    const int line = tab.wordWrap() ? editor->caretLine() : caret.line;
    setPanelText(positionPanel_, view::positionPanelText(line, column, highlighted),
                 view::positionSpoken(line, column, highlighted));
    const int left = view::effectiveValue(tab.leftMargin(), options_.globalLeftMargin);
    const int right = view::effectiveValue(tab.rightMargin(), options_.globalRightMargin);
    const int tabSize = view::effectiveValue(tab.tabSize(), options_.globalTabSize);
    const int paperColumn = view::paperWrapColumn(tab.font().pointSize(), left, right);
    setPanelText(wrapPanel_, view::wrapPanelText(tab.wordWrap(), !tab.paperWrap(), paperColumn),
                 view::wrapSpoken(tab.wordWrap(), !tab.paperWrap(), paperColumn));
    setPanelText(indentPanel_, view::indentPanelText(tab.autoIndent()), view::indentSpoken(tab.autoIndent()));
    setPanelText(marginsPanel_, view::marginsPanelText(left, right, tabSize), view::marginsSpoken(left, right, tabSize));
    RefreshFileStatus();
}

void StatusPanels::RefreshFileStatus()
{
    if (!options_.statusbar)
        return;
    const Document& tab = tabs_.active();
    setPanelText(modifiedPanel_, view::modifiedPanelText(tab.modified()), view::modifiedSpoken(tab.modified()));
    // Written only when it changes, so the path does not flicker while typing.
    setLastPanel(notice_.isEmpty() ? view::pathPanelText(tab.isUntitled(), tab.name()) : QLatin1Char(' ') + notice_);
}

void StatusPanels::HintToStatus(const QString& longHint)
{
    if (const auto text = view::hintPanelText(longHint))
        setLastPanel(*text);
    else
        RefreshFileStatus();
}

// Progress stands in the last panel until the path comes back.
void StatusPanels::showProgress(const QString& text)
{
    if (text.isEmpty()) {
        RefreshFileStatus();
        return;
    }
    setLastPanel(QLatin1Char(' ') + text);
    if (pathPanel_->isVisible())
        pathPanel_->repaint();
}

void StatusPanels::showNotice(const QString& text)
{
    notice_ = text;
    // Also while the bar is hidden: it shows once the bar is shown again.
    if (options_.statusbar)
        setLastPanel(QLatin1Char(' ') + notice_);
}

void StatusPanels::clearNotice()
{
    if (notice_.isEmpty())
        return;
    notice_.clear();
    RefreshFileStatus();
}
