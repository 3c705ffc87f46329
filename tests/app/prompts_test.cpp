// The real message boxes: buttons with words only, even under a style that
// gives dialog buttons pictures.
#include "app/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class PictureButtonsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TEST(QtPromptsTest, MessageButtonsCarryNoPictures)
{
    const QString styleBefore = QApplication::style()->name();
    QApplication::setStyle(new PictureButtonsStyle);
    QtPrompts prompts(nullptr);
    int buttons = 0, withPictures = 0;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            ++buttons;
            withPictures += button->icon().isNull() ? 0 : 1;
        }
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(prompts.message(QStringLiteral("Save it?"), Prompts::Icon::Confirmation, Prompts::Buttons::YesNoCancel),
              Prompts::Answer::No);
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(withPictures, 0);
    QApplication::setStyle(styleBefore);
}
