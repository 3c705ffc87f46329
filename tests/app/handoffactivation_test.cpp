// SPDX-License-Identifier: GPL-3.0-or-later
// What a second start hands over besides its files: the desktop's startup id
// (X11) and activation token (Wayland), with which the running copy comes
// forward and ends the start's startup notification.
#include "app/desktopactivation.h"
#include "handofftestutil.h"

#include <QSignalSpy>

namespace {

const QByteArray Payload = QByteArrayLiteral("/home/u/notes.txt");

} // namespace

TEST(HandOffRequest, StartupIdAndTokenFollowThePayloadAfterANul)
{
    const struct Row {
        Activation activation;
        QByteArray body;
    } rows[] = {
        {{}, Payload},   // as before: the payload alone
        {{"id-1_TIME42", {}}, Payload + QByteArray("\0DESKTOP_STARTUP_ID=id-1_TIME42\n", 32)},
        {{{}, "tok en"}, Payload + QByteArray("\0XDG_ACTIVATION_TOKEN=tok en\n", 29)},
        {{"a", "b"}, Payload + QByteArray("\0DESKTOP_STARTUP_ID=a\nXDG_ACTIVATION_TOKEN=b\n", 45)},
        // Not sent: a line break, a control character, too long.
        {{"a\nXDG_ACTIVATION_TOKEN=forged", "\x01"}, Payload},
        {{QByteArray(SingleInstance::MaxActivationValue + 1, 'x'), {}}, Payload},
    };
    for (const Row& row : rows) {
        const QByteArray body = handOffRequest(QString::fromUtf8(Payload), row.activation);
        EXPECT_EQ(body, row.body) << row.activation.startupId.constData();
        const auto read = parseHandOffRequest(body);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->payload, QString::fromUtf8(Payload));
        EXPECT_EQ(read->activation, (body.contains('\0') ? row.activation : Activation{}));
    }
    // The empty request (a second start without files) carries them too.
    const auto bare = parseHandOffRequest(handOffRequest(QString(), {"id", {}}));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->payload, QString());
    EXPECT_EQ(bare->activation.startupId, "id");

    // Damaged requests are refused whole; a key it does not know is passed over.
    for (const QByteArray& damaged : {QByteArray("a\0b\0c\n", 6), QByteArray("a\0DESKTOP_STARTUP_ID=x", 22),
                                      QByteArray("a\0novalue\n", 10), QByteArray("a\0=x\n", 5),
                                      QByteArray("a\0K=\x7f\n", 6), QByteArray("\xff\0K=v\n", 6)})
        EXPECT_FALSE(parseHandOffRequest(damaged).has_value()) << damaged.toHex().constData();
    const auto later = parseHandOffRequest(QByteArray("a\0LATER_KEY=v\nDESKTOP_STARTUP_ID=s\n", 35));
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->activation, (Activation{"s", {}}));
}

TEST(StartupNotification, RemoveMessageAndTimeStamp)
{
    const struct Row {
        QByteArray id, message;
        quint32 time;
    } rows[] = {
        {"kwin-1234-host-tabquill-0_TIME98765", "remove: ID=kwin-1234-host-tabquill-0_TIME98765", 98765},
        {"plain-id", "remove: ID=plain-id", 0},
        {"with blank", "remove: ID=\"with blank\"", 0},
        {"q\"uote\\d", "remove: ID=\"q\\\"uote\\\\d\"", 0},
        {"x_TIMEnot", "remove: ID=x_TIMEnot", 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(startupRemoveMessage(row.id), row.message);
        EXPECT_EQ(startupTime(row.id), row.time) << row.id.constData();
    }
}

// The real second start reads them from its environment and hands them over.
TEST_F(SingleInstanceTest, ASecondStartHandsOverTheDesktopsStartupIdAndToken)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QSignalSpy raises(&running, &SingleInstance::raiseRequest);
    const struct Row {
        const char *startupId, *token;
    } rows[] = {{nullptr, nullptr}, {"id-7_TIME5", nullptr}, {nullptr, "wayland-token"}, {"both", "both-token"}};
    for (const Row& row : rows) {
        raises.clear();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        if (row.startupId)
            env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QLatin1String(row.startupId));
        if (row.token)
            env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QLatin1String(row.token));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(TABQUILL_BINARY), {});
        ASSERT_TRUE(finishes(second));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
        ASSERT_EQ(raises.count(), 1);
        EXPECT_EQ(raises.at(0).at(0).value<Activation>(), (Activation{row.startupId, row.token}));
    }
}
