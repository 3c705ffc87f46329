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

#include <cmath>

namespace {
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

FontCommands::FontCommands(AppContext& context) : ctx_(context), Memo0(std::make_unique<TextEditor>())
{
    Memo0->setObjectName(QStringLiteral("Memo0"));
    Memo0->hide();
    bindCommands(ctx_, *this, {
        {"SetDefaultFont1Click", &FontCommands::SetDefaultFont1Click},
        {"SetFont1Click", &FontCommands::SetFont1Click},
        {"bold1Click", &FontCommands::bold1Click},
        {"italic1Click", &FontCommands::italic1Click},
        {"ResetFont1Click", &FontCommands::ResetFont1Click},
        {"sbSizeUpClick", &FontCommands::sbSizeUpClick},
        {"sbSizeDownClick", &FontCommands::sbSizeDownClick},
        {"ZoomInClick", &FontCommands::zoomIn},
        {"ZoomOutClick", &FontCommands::zoomOut},
    });
}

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
    if (!fontPointsAccepted(ctx_.options.defFontSize) || ctx_.options.defFontName.trimmed().isEmpty())
        fallBack();
    QFont font = DefaultFont(ctx_.options);
    if (!Memo0->setEditorFont(font)) {
        if (!starting_)
            ctx_.prompts.message(QStringLiteral("This editor requires a fixed font."), Prompts::Icon::Warning,
                                 Prompts::Buttons::Ok);
        fallBack();
        font = DefaultFont(ctx_.options);
    }
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        Document& tab = ctx_.tabs.document(slot);
        if (all || (tab.isUntitled() && !tab.modified())) {
            (void)tab.setFont(font);
            ApplyWrapColumn(ctx_, tab);
        }
    }
    ctx_.window.RefreshStatus();
}

void FontCommands::SetDefaultFont1Click()
{
    const std::optional<QFont> chosen = ctx_.prompts.chooseFont(withOwnStyleName(DefaultFont(ctx_.options)), true);
    if (chosen) {
        const QFont& font = *chosen;
        const QString name = font.family().left(40);
        // A face the editor refuses is never stored: the last default stays,
        // in memory and in the settings file.
        if (!Memo0->setEditorFont(fontFromStyle(name, wholePoints(font), styleBitsOf(font)))) {
            ctx_.prompts.message(QStringLiteral("This editor requires a fixed font."), Prompts::Icon::Warning,
                                 Prompts::Buttons::Ok);
        } else {
            GlobalOptions& o = ctx_.options;
            o.defFontName = name;
            o.defFontSize = wholePoints(font);
            o.defFontStyle = styleBitsOf(font);
            IniFile::Batch batch(ctx_.ini);
            ctx_.ini.writeString(SettingsKeys::Section, SettingsKeys::DefFontName, o.defFontName);
            ctx_.ini.writeInteger(SettingsKeys::Section, SettingsKeys::DefFontSize, o.defFontSize);
            ctx_.ini.writeInteger(SettingsKeys::Section, SettingsKeys::DefFontStyle, o.defFontStyle);
            batch.commit();
        }
    }
    ApplyDefaultFont(!ctx_.options.ownFont);
}

void FontCommands::SetFont1Click(Document& tab)
{
    const std::optional<QFont> chosen = ctx_.prompts.chooseFont(withOwnStyleName(tab.font()), true);
    if (!chosen)
        return;
    const QFont& font = *chosen;
    const QFont current = tab.font();
    QFont wanted = fontFromStyle(font.family(), wholePoints(font), styleBitsOf(font));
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

void FontCommands::ResetFont1Click(Document& tab)
{
    (void)tab.setFont(DefaultFont(ctx_.options));
    fontChanged(tab);
}

void FontCommands::sbSizeUpClick(Document& tab)
{
    const int points = wholePoints(tab.font());
    if (points > smallestArrowPoints)
        resize(tab, points - 1);
}

void FontCommands::sbSizeDownClick(Document& tab)
{
    const int points = wholePoints(tab.font());
    if (points < largestArrowPoints)
        resize(tab, points + 1);
}

void FontCommands::zoom(Document& tab, int steps)
{
    if (!ctx_.options.ownFont)
        return;
    for (; steps > 0; --steps)
        sbSizeDownClick(tab);
    for (; steps < 0; ++steps)
        sbSizeUpClick(tab);
}

void FontCommands::resize(Document& tab, int points)
{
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
