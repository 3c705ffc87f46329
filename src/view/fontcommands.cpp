// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/fontcommands.h"

#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "app/settingskeys.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/document.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "view/fonts.h"
#include "view/optionscommands.h"
#include "view/toolbar.h"

#include <cmath>

namespace {
// Manages two kinds of font: the default in ctx_.options and the one each tab carries. A default
// is first tried on the hidden fontTester_; ApplyDefaultFont() puts the fallback in place of a
// refused one and hands the result to the tabs. The commands for one tab change that tab's font
// and finish in fontChanged(), except Bold and Italic, which finish in ApplyDefaultFont(). Sizes
// are read through wholePoints(), as the options and the size steps work in whole points.
constexpr int smallestArrowPoints = 5;
constexpr int largestArrowPoints = 24;

// A size chosen in pixels or in fractions comes back in whole points.
int wholePoints(const QFont& font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    return int(std::lround(font.pointSizeF()));
}
}

FontCommands::FontCommands(AppContext& context) : ctx_(context), fontTester_(std::make_unique<TextEditor>())
{
    fontTester_->setObjectName(QStringLiteral("Memo0"));
    fontTester_->hide();
    bindCommands(ctx_, *this, {
        {"SetDefaultFont1Click", &FontCommands::chooseDefaultFont},
        {"SetFont1Click", &FontCommands::chooseFont},
        {"bold1Click", &FontCommands::toggleBold},
        {"italic1Click", &FontCommands::toggleItalic},
        {"ResetFont1Click", &FontCommands::resetFont},
        {view::largerFont, &FontCommands::fontSizeUp},
        {view::smallerFont, &FontCommands::fontSizeDown},
        {"ZoomInClick", &FontCommands::zoomIn},
        {"ZoomOutClick", &FontCommands::zoomOut},
    });
}

// Defined here, where TextEditor is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
FontCommands::~FontCommands() = default;

// The editor's own fallback, in memory only: the settings file keeps what the user wrote.
void FontCommands::fallBack()
{
    const QFont fallback = TextEditor::fallbackFont();
    ctx_.options.defFontName = fallback.family().left(40);
    ctx_.options.defFontSize = fontPointsAccepted(wholePoints(fallback)) ? wholePoints(fallback) : fallbackFontPoints;
    ctx_.options.defFontStyle = 0;
}

void FontCommands::ApplyDefaultFont(bool all)
{
    // Checked on the options themselves, since fontFromStyle() would quietly turn a size of 0 into
    // 8 points while the option kept the 0.
    if (!fontPointsAccepted(ctx_.options.defFontSize) || ctx_.options.defFontName.trimmed().isEmpty())
        fallBack();
    QFont font = DefaultFont(ctx_.options);
    if (!fontTester_->setEditorFont(font)) {
        if (!starting_)
            ctx_.prompts.message(tr("This editor requires a fixed font."), Prompts::Icon::Warning,
                                 Prompts::Buttons::Ok);
        fallBack();
        font = DefaultFont(ctx_.options);
    }
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        Document& tab = ctx_.tabs.document(slot);
        // With all false, a tab that holds a file or unsaved changes keeps its font.
        if (all || (tab.isUntitled() && !tab.modified())) {
            (void)tab.setFont(font);
            ApplyWrapColumn(ctx_, tab);
        }
    }
    ctx_.window.RefreshStatus();
}

void FontCommands::chooseDefaultFont()
{
    const std::optional<QFont> chosen = ctx_.prompts.chooseFont(withOwnStyleName(DefaultFont(ctx_.options)), true);
    if (chosen) {
        const QFont& font = *chosen;
        // Cut to 40 characters before the trial, so the name tried is the name stored and later
        // used by DefaultFont().
        const QString name = font.family().left(40);
        // A face the editor refuses is never stored: the last default stays,
        // in memory and in the settings file.
        if (!fontTester_->setEditorFont(fontFromStyle(name, wholePoints(font), styleBitsOf(font)))) {
            ctx_.prompts.message(tr("This editor requires a fixed font."), Prompts::Icon::Warning,
                                 Prompts::Buttons::Ok);
        } else {
            GlobalOptions& o = ctx_.options;
            o.defFontName = name;
            o.defFontSize = wholePoints(font);
            o.defFontStyle = styleBitsOf(font);
            // Name, size and style describe one font together, so they are written as one batch.
            IniFile::Batch batch(ctx_.ini);
            ctx_.ini.writeString(SettingsKeys::Section, SettingsKeys::DefFontName, o.defFontName);
            ctx_.ini.writeInteger(SettingsKeys::Section, SettingsKeys::DefFontSize, o.defFontSize);
            ctx_.ini.writeInteger(SettingsKeys::Section, SettingsKeys::DefFontStyle, o.defFontStyle);
            batch.commit();
        }
    }
    // Runs after a cancel or a refusal too, and then applies the default already in the options.
    // With own fonts off all tabs take it, otherwise just the untitled, unchanged ones.
    ApplyDefaultFont(!ctx_.options.ownFont);
}

void FontCommands::chooseFont(Document& tab)
{
    const std::optional<QFont> chosen = ctx_.prompts.chooseFont(withOwnStyleName(tab.font()), true);
    if (!chosen)
        return;
    const QFont& font = *chosen;
    const QFont current = tab.font();
    QFont wanted = fontFromStyle(font.family(), wholePoints(font), styleBitsOf(font));
    // fontFromStyle() has put 8 points in place of a refused size; the tab keeps its present size
    // instead.
    if (!fontPointsAccepted(wholePoints(font)))
        wanted.setPointSize(wholePoints(current));
    // A face that is not fixed-pitch is ignored; the size and style still change.
    if (!tab.setFont(wanted)) {
        wanted.setFamily(current.family());
        (void)tab.setFont(wanted);
    }
    fontChanged(tab);
}

void FontCommands::toggleStyle(Document& tab, bool bold)
{
    if (!ctx_.options.ownFont)
        return;
    QFont font = tab.font();
    if (bold)
        font.setBold(!font.bold());
    else
        font.setItalic(!font.italic());
    (void)tab.setFont(font);
    // An empty untitled tab goes back to the default at once.
    ApplyDefaultFont(false);
}

void FontCommands::resetFont(Document& tab)
{
    (void)tab.setFont(DefaultFont(ctx_.options));
    fontChanged(tab);
}

void FontCommands::fontSizeDown(Document& tab)
{
    const int points = wholePoints(tab.font());
    // The limits stop the steps, not the sizes: a 40-point font chosen in the dialog steps down to
    // 39 but not up, and a 3-point one stays at 3 here.
    if (points > smallestArrowPoints)
        resize(tab, points - 1);
}

void FontCommands::fontSizeUp(Document& tab)
{
    const int points = wholePoints(tab.font());
    if (points < largestArrowPoints)
        resize(tab, points + 1);
}

void FontCommands::zoom(Document& tab, int steps)
{
    if (!ctx_.options.ownFont)
        return;
    // Step by step, so that each one meets the arrows' limits: 3 steps from 23 points reach 24,
    // and the other two change nothing.
    for (; steps > 0; --steps)
        fontSizeUp(tab);
    for (; steps < 0; ++steps)
        fontSizeDown(tab);
}

void FontCommands::resize(Document& tab, int points)
{
    // Starts from a copy of the tab's font, so face and style stay and only the size differs.
    QFont font = tab.font();
    font.setPointSize(points);
    (void)tab.setFont(font);
    fontChanged(tab);
}

void FontCommands::fontChanged(Document& tab)
{
    ApplyWrapColumn(ctx_, tab);
    ctx_.window.RefreshControls();
    // The paper column in the status bar follows the size.
    ctx_.window.RefreshStatus();
}
