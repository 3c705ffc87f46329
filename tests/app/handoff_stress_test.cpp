// SPDX-License-Identifier: GPL-3.0-or-later
// Hundreds of hand-offs at once, with idle and malformed connections and
// handlers that run an event loop of their own or write the settings file on
// a filling disk, against one running copy.
#include "app/inifile.h"
#include "handofftestutil.h"
#include "support/tmpfsmount.h"

#include <QDir>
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

// Each hand-off writes the settings file on a disk that fills up meanwhile:
// the first refused write says so once, and what is on disk is always one
// whole earlier version of the file.
TEST_F(SingleInstanceTest, StressSettingsWritesOnAFillingDiskDuringHandOffs)
{
    const QString dir = testenv::freshDir(QStringLiteral("fill"));
    TmpfsMount mount(dir, QStringLiteral("size=64k"));
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs: " << mount.why().toStdString();
    {
        // Leave a few pages free.
        QFile filler(dir + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        ASSERT_EQ(filler.write(QByteArray(64 * 1024 - 4 * 4096, 'f')), 64 * 1024 - 4 * 4096);
    }
    const QString path = dir + QStringLiteral("/TABQUILL.INI");
    IniFile ini(path);
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    int written = 0, refused = 0, handled = 0;
    QObject::connect(&running, &SingleInstance::openRequest, &running, [&](const QString& payload) {
        ++handled;
        try {
            ini.writeString(QStringLiteral("Stress"), QString::number(handled), payload + QString(200, QLatin1Char('x')));
            if (ini.kept())
                written = handled;
        } catch (const SettingsWriteError& e) {
            ++refused;
            EXPECT_TRUE(e.message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << e.message().toStdString();
        }
    });
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 1; i <= 200; ++i) {
        clients.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(clients.back()->connectTo(running.serverName()));
        ASSERT_TRUE(clients.back()->send(requestFrame(QStringLiteral("/f/%1").arg(i))));
    }
    EXPECT_TRUE(allAnswered(clients));
    EXPECT_EQ(handled, 200);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(ini.kept());
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 200);
    EXPECT_EQ(ini.readString(QStringLiteral("Stress"), QStringLiteral("200")).left(6), QStringLiteral("/f/200"));

    // On disk: exactly the version of the last write that was kept.
    IniFile disk(path);
    EXPECT_TRUE(disk.kept());
    EXPECT_EQ(disk.keys(QStringLiteral("Stress")).size(), written);
    EXPECT_TRUE(disk.readString(QStringLiteral("Stress"), QString::number(written)).startsWith(QStringLiteral("/f/%1x").arg(written)));
    EXPECT_TRUE(testenv::readFile(path).endsWith("x\n"));
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({QStringLiteral("TABQUILL.INI"), QStringLiteral("filler")}));
}
