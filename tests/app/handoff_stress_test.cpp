// Hundreds of hand-offs at once, with idle and malformed connections and
// handlers that run an event loop of their own, against one running copy.
#include "handofftestutil.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>

#include <sys/resource.h>

TEST_F(SingleInstanceTest, StressEveryGoodRequestRunsExactlyOnce)
{
    // Room for every connection at once on machines with a low soft limit.
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 8192);
        (void)::setrlimit(RLIMIT_NOFILE, &limit);
    }
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QHash<QString, int> seen;
    int depth = 0, deepest = 0, raises = 0;
    QObject::connect(&running, &SingleInstance::raiseRequest, &running, [&] { ++raises; });
    QObject::connect(&running, &SingleInstance::openRequest, &running, [&](const QString& payload) {
        deepest = std::max(deepest, ++depth);
        ++seen[payload];
        if (seen.size() % 25 == 0) {
            // Now and then a message box: the event loop runs inside the handler.
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --depth;
    });

    constexpr int Waves = 6, PerWave = 60, IdlePerWave = 25, Copies = 8;
    std::vector<std::unique_ptr<RawClient>> good, idle, bad;
    QStringList expected;
    int wave = 0;
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, &sender, [&] {
        for (int i = 0; i < PerWave; ++i) {
            const QString payload = QStringLiteral("/stress/%1-%2.txt").arg(wave).arg(i);
            good.push_back(std::make_unique<RawClient>());
            EXPECT_TRUE(good.back()->connectTo(running.serverName()));
            EXPECT_TRUE(good.back()->send(requestFrame(payload)));
            expected << payload;
            if (i % 3 == 0) {
                idle.push_back(std::make_unique<RawClient>());
                EXPECT_TRUE(idle.back()->connectTo(running.serverName()));
            }
        }
        for (int i = 0; i < IdlePerWave - PerWave / 3; ++i) {
            idle.push_back(std::make_unique<RawClient>());
            EXPECT_TRUE(idle.back()->connectTo(running.serverName()));
        }
        bad.push_back(std::make_unique<RawClient>());
        EXPECT_TRUE(bad.back()->connectTo(running.serverName()));
        EXPECT_TRUE(bad.back()->send(requestFrame(2, QByteArray("\xc3\x28"))));
        if (++wave == Waves)
            sender.stop();
    });
    sender.start(15);

    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < Copies; ++i) {
        const QString payload = QStringLiteral("/copy/%1.txt").arg(i);
        copies.push_back(startCopy(m_runtime, payload));
        expected << payload;
    }

    QElapsedTimer clock;
    clock.start();
    const bool done = runUntil(
        [&] {
            if (wave < Waves)
                return false;
            for (auto& copy : copies)
                if (copy->state() != QProcess::NotRunning)
                    return false;
            for (auto& client : good)
                if (client->state() != RawClient::State::Answered)
                    return false;
            return true;
        },
        20000);
    EXPECT_TRUE(done) << "after " << clock.elapsed() << " ms, " << seen.size() << " of " << expected.size();

    for (auto& copy : copies)
        EXPECT_EQ(copy->exitCode(), helper::Forwarded);
    EXPECT_EQ(seen.size(), expected.size());
    for (const QString& payload : expected)
        EXPECT_EQ(seen.value(payload), 1) << payload.toStdString();
    EXPECT_EQ(raises, expected.size());
    EXPECT_EQ(deepest, 1);
    for (auto& client : bad)
        EXPECT_EQ(client->state(), RawClient::State::Closed);
    // Idle ones beyond the limit were closed; the rest are still held.
    int held = 0;
    for (auto& client : idle)
        held += client->state() == RawClient::State::Waiting;
    EXPECT_LE(held, SingleInstance::MaxIdleConnections);

    // And the socket still takes a hand-off afterwards.
    RawClient last;
    ASSERT_TRUE(last.connectTo(running.serverName()));
    ASSERT_TRUE(last.send(requestFrame(QStringLiteral("/last.txt"))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return last.state() == RawClient::State::Answered; }, 5000));
}
