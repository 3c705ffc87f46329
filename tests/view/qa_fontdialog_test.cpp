// SPDX-License-Identifier: GPL-3.0-or-later
// The font dialogs open on the style the text has: a face that calls its
// regular style "Book" must not open on its first style (Oblique), or OK
// alone would slant the text.
#include "support/mainwindowfixture.h"
#include "view/fonts.h"

#include <QFontDatabase>
#include <QFontDialog>

namespace {

class FontDialogStyleTest : public MainWindowTest {
protected:
    // What a real font dialog offers for the font the command showed.
    static QFont offered(const QFont& shown)
    {
        QFontDialog dialog;
        dialog.setOption(QFontDialog::MonospacedFonts);
        dialog.setCurrentFont(shown);
        return dialog.currentFont();
    }
};

TEST_F(FontDialogStyleTest, FileAndDefaultFontDialogsOfferTheTextsOwnStyle)
{
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("qafont")) + QStringLiteral("/f.txt"),
                                            "text\n");
    start(QStringList{file});
    Document& tab = tabs().document(1);
    // A face whose regular style is not called "Normal" shows the fault.
    QFont regular(QStringLiteral("DejaVu Sans Mono"), 10);
    if (QFontDatabase::styles(regular.family()).isEmpty())
        regular = tab.font();
    ASSERT_FALSE(QFontDatabase::styles(regular.family()).isEmpty());
    ASSERT_TRUE(tab.setFont(regular));

    struct Case {
        const char* what;
        bool bold;
        bool italic;
    };
    for (const Case& c : {Case{"regular", false, false}, Case{"italic", false, true}, Case{"bold", true, false},
                          Case{"bold italic", true, true}}) {
        SCOPED_TRACE(c.what);
        QFont font = regular;
        font.setBold(c.bold);
        font.setItalic(c.italic);
        ASSERT_TRUE(tab.setFont(font));
        prompts.fontRequests.clear();
        window->runCommand(QStringLiteral("SetFont1Click"));   // cancelled: nothing changes
        ASSERT_EQ(prompts.fontRequests.size(), 1u);
        const QFont shown = offered(prompts.fontRequests[0].first);
        EXPECT_EQ(shown.italic(), c.italic);
        EXPECT_EQ(shown.bold(), c.bold);
        EXPECT_EQ(tab.font().italic(), c.italic);
        EXPECT_EQ(tab.font().bold(), c.bold);
    }

    // A face that is not installed: the dialog shows the stand-in the text is drawn in, upright.
    QFont missing(QStringLiteral("Tabquill No Such Mono"), 10);
    missing.setStyleHint(QFont::TypeWriter);
    ASSERT_TRUE(QFontDatabase::styles(missing.family()).isEmpty());
    if (tab.setFont(missing)) {
        prompts.fontRequests.clear();
        window->runCommand(QStringLiteral("SetFont1Click"));
        ASSERT_EQ(prompts.fontRequests.size(), 1u);
        const QFont shown = offered(prompts.fontRequests[0].first);
        EXPECT_EQ(shown.family(), prompts.fontRequests[0].first.family());   // the dialog lists it
        EXPECT_FALSE(shown.italic());
    }

    // The default font's dialog, on a regular default that is not installed.
    window->options().defFontName = missing.family();
    window->options().defFontStyle = 0;
    prompts.fontRequests.clear();
    window->runCommand(QStringLiteral("SetDefaultFont1Click"));
    ASSERT_EQ(prompts.fontRequests.size(), 1u);
    EXPECT_EQ(offered(prompts.fontRequests[0].first).family(), prompts.fontRequests[0].first.family());
    EXPECT_FALSE(offered(prompts.fontRequests[0].first).italic());

    // The default font's dialog, on a regular default.
    window->options().defFontName = regular.family();
    window->options().defFontStyle = 0;
    prompts.fontRequests.clear();
    window->runCommand(QStringLiteral("SetDefaultFont1Click"));
    ASSERT_EQ(prompts.fontRequests.size(), 1u);
    EXPECT_FALSE(offered(prompts.fontRequests[0].first).italic());
    EXPECT_FALSE(offered(prompts.fontRequests[0].first).bold());
}

}
