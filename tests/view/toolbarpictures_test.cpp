// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar's own pictures on screens of scale 1 and 2, at both button
// sizes: each is drawn from a picture of its own size, never scaled.
#include "support/mainwindowfixture.h"
#include "view/toolbar.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

namespace {

class ToolbarPicturesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // No icon theme at all: the machine's must not stand in for Tabquill's pictures.
        savedPaths = QIcon::themeSearchPaths();
        savedTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QStringLiteral("tabquill-test-none"));
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setThemeName(savedTheme);
    }
    QStringList savedPaths;
    QString savedTheme;
};

TEST_F(ToolbarPicturesTest, EachButtonSizeAndScaleHasAPictureOfItsOwn)
{
    start();
    int checked = 0;
    for (const view::ToolbarControl& control : view::toolbarControls()) {
        if (*control.picture == '\0')
            continue;   // the size spin button has arrows
        QToolButton* button = window->findChild<QToolButton*>(QString::fromLatin1(control.name));
        ASSERT_NE(button, nullptr) << control.name;
        for (int side : {16, 20}) {           // small and large buttons
            for (qreal scale : {1.0, 2.0}) {
                const QPixmap shown = button->icon().pixmap(QSize(side, side), scale);
                const int pixels = int(side * scale);
                EXPECT_EQ(shown.size(), QSize(pixels, pixels)) << control.name << " " << side << "@" << scale;
                const QImage own(QStringLiteral(":/toolbar/%1/%2.png").arg(pixels).arg(QLatin1String(control.picture)));
                ASSERT_FALSE(own.isNull()) << "no " << pixels << "-pixel picture of " << control.picture;
                EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                          own.convertToFormat(QImage::Format_ARGB32_Premultiplied))
                    << control.name << " at " << side << "@" << scale << " is scaled from another size";
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 12 * 4);
}

} // namespace
