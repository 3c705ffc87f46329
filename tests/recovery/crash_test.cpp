// SPDX-License-Identifier: GPL-3.0-or-later
// kill -9 of a process in the middle of journalling: the test program starts
// itself again as the typist (see typist.h), kills it at many moments and replays what it left. The journal must give
// the first k edits exactly, k no fewer than the typist had seen flushed.
#include "journaltestutil.h"
#include "support/childoutput.h"
#include "recovery/journalreader.h"
#include "recovery/recovery.h"
#include "typist.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <sys/prctl.h>

using namespace journaltest;

namespace {
constexpr char FolderVariable[] = "TQ_TYPIST_FOLDER";
constexpr char FileVariable[] = "TQ_TYPIST_FILE";
constexpr char SeedVariable[] = "TQ_TYPIST_SEED";
constexpr int MaxEdits = 200000;

// Now and then a paste big enough that the kill can land inside its write.
Edit typistEdit(std::mt19937& rng, qint64 size)
{
    if (rng() % 300 != 0)
        return nextEdit(rng, size);
    Edit paste;
    paste.position = qint64(rng() % quint64(size + 1));
    paste.bytes = QByteArray(256 * 1024 + qsizetype(rng() % 4096), char('A' + rng() % 26));
    return paste;
}
}

// The typist: types edits as fast as the event loop allows, with short
// pauses now and then, and says on stdout how many edits are on disk.
int typist::run()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);   // no typist outlives a test that crashed
    const QString fileName = qEnvironmentVariable(FileVariable);
    QByteArray text = testenv::readFile(fileName);
    JournalWriter writer(nullptr);
    writer.setDelays(3, 15);
    const JournalStatus started =
        writer.start(qEnvironmentVariable(FolderVariable),
                     {.fileName = fileName, .slot = 1, .base = IdentifyLoadedBytes(fileName, text)});
    if (!started.ok()) {
        std::printf("not started: %s\n", qPrintable(started.reason));
        std::fflush(stdout);
        return 1;
    }
    QObject::connect(&writer, &JournalWriter::flushed, &writer, [](qint64 durable) {
        std::printf("flushed %lld\n", static_cast<long long>(durable));
        std::fflush(stdout);
    });
    std::printf("started\n");
    std::fflush(stdout);
    std::mt19937 rng(qEnvironmentVariableIntValue(SeedVariable));
    for (int i = 0; i < MaxEdits; ++i) {
        const Edit e = typistEdit(rng, text.size());
        record(e, writer);
        apply(e, text);
        QCoreApplication::processEvents();
        if (rng() % 64 == 0)
            QThread::msleep(rng() % 6);   // a pause long enough to flush, sometimes
    }
    // Wait to be killed, but not for ever should the test have gone.
    for (int i = 0; i < 600; ++i)
        QThread::msleep(100);
    return 0;
}

TEST(JournalCrash, KilledAtManyMomentsLosesOnlyTheUnflushedTail)
{
    std::mt19937 timing(424242);
    int withEdits = 0;
    for (int run = 0; run < 50; ++run) {
        const QString folder = PrivateFolder(testenv::freshDir(QStringLiteral("crash-state"))).value();
        const QString fileName =
            testenv::writeFile(testenv::freshDir(QStringLiteral("crash")) + QStringLiteral("/doc.txt"), sampleBase());
        const unsigned seed = 1000 + unsigned(run);

        QProcess typist;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(FolderVariable), folder);
        env.insert(QLatin1String(FileVariable), fileName);
        env.insert(QLatin1String(SeedVariable), QString::number(seed));
        env.insert(QLatin1String(typist::Variable), QLatin1String(typist::Name));
        // A killed typist cannot remove its private home: keep it inside ours.
        env.insert(QStringLiteral("TMPDIR"), testenv::freshDir(QStringLiteral("typist-tmp")));
        typist.setProcessEnvironment(env);
        typist.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(typist.waitForStarted(10000));
        QByteArray out;
        ASSERT_TRUE(childoutput::readUntil(typist, out, [&] { return out.contains("started\n"); }, 60000))
            << out.toStdString();
        if (run < 5) {
            QThread::usleep(run * 200);   // the very first edits
        } else {
            // Well into the typing: once a random number of records is on disk,
            // and then a little later, so that the kill may land inside a write.
            const qint64 wanted = 1 + qint64(timing() % 3000);
            ASSERT_TRUE(childoutput::readUntil(
                typist, out, [&] { return childoutput::lastFlushed(out) >= wanted; }, 120000))
                << run << ": the typist never had " << wanted << " records on disk";
            QThread::usleep(timing() % 20000);
        }
        typist.kill();   // SIGKILL
        ASSERT_TRUE(typist.waitForFinished(10000));
        out += typist.readAllStandardOutput();
        const qint64 seenFlushed = childoutput::lastFlushed(out);

        const QStringList journals = FindJournals(folder);
        ASSERT_EQ(journals.size(), 1) << run;
        const JournalContents contents = ReadJournal(journals.first());
        if (contents.status == JournalCheck::Empty) {
            EXPECT_EQ(seenFlushed, 0) << run;
            continue;
        }
        ASSERT_TRUE(contents.ok()) << run << ": " << contents.reason.toStdString();
        EXPECT_GE(qint64(contents.records.size()), seenFlushed) << run;
        const RecoveredText r = Recover(contents);
        ASSERT_EQ(r.kind, RecoveryKind::IntoFile) << run << ": " << r.message.toStdString();
        QByteArray expected = sampleBase();
        std::mt19937 rng(seed);
        for (size_t i = 0; i < contents.records.size(); ++i) {
            apply(typistEdit(rng, expected.size()), expected);
            if (rng() % 64 == 0)
                rng();   // the typist's pause
        }
        EXPECT_EQ(r.text, expected) << run << " after " << contents.records.size() << " edits";
        ++withEdits;
    }
    EXPECT_GE(withEdits, 45);   // every kill after a flush has records to replay
}
