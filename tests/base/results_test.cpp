// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/results.h"

#include <gtest/gtest.h>

namespace {

// The success value has to stand first: a default-made Result<Step> counts as ok, and the two
// after it do not.
enum class Step { Ok, Refused, Broken };

TEST(Results, AResultIsOkOnlyWithItsFirstStatus)
{
    const Result<Step> fine;
    EXPECT_TRUE(fine.ok());
    EXPECT_TRUE(bool(fine));
    for (Step failed : {Step::Refused, Step::Broken}) {
        const Result<Step> r{failed, QStringLiteral("why")};
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(bool(r));
        EXPECT_EQ(r.reason, QStringLiteral("why"));
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    // Without a type argument the status is a BasicStatus.
    EXPECT_FALSE((Result<>{BasicStatus::Failed, {}}.ok()));
}

// A value and a reason of the same type must not be taken for each other.
TEST(Results, AnExpectedTellsItsValueFromItsReason)
{
    const Expected<QString> value(QStringLiteral("/tmp/folder"));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, QStringLiteral("/tmp/folder"));
    EXPECT_EQ(value->size(), 11);

    const Expected<QString> reason = Unexpected(QStringLiteral("Permission denied"));
    ASSERT_FALSE(reason);
    EXPECT_EQ(reason.error(), QStringLiteral("Permission denied"));
    // Asking for the value where there is only a reason throws, while the test in a condition
    // above merely gives false.
    EXPECT_THROW((void)reason.value(), std::bad_variant_access);

    const Expected<int, Step> refused = Unexpected(Step::Refused);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), Step::Refused);
}

TEST(Results, AValueMovesOutOfAnExpected)
{
    Expected<QByteArray> bytes(QByteArray(1000, 'x'));
    // constData() does not detach, so this is the address of the buffer held before the move.
    const char* held = bytes->constData();
    const QByteArray taken = std::move(bytes).value();
    EXPECT_EQ(taken.constData(), held);   // moved, not copied
}

}  // namespace
