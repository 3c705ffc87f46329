// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery journal on real files: what is written comes back, a crash's
// cut-off tail is dropped, damage and strangers' files are refused whole and
// kept aside, and the file on disk decides where the recovered text goes.
#include "journaltestutil.h"
#include "recovery/journalreader.h"
#include "recovery/recovery.h"
#include "support/tmpfsmount.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace journaltest;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A file, a writer journalling edits to it, and what the text should become.
struct Journalled {
    QString folder;
    QString fileName;
    QByteArray expected;
    std::vector<Edit> edits;
    QString journal;
};

Journalled journalEdits(const QString& name, int count, unsigned seed = 1, bool crlf = false)
{
    Journalled j;
    j.folder = PrivateFolder(testenv::freshDir(name + QStringLiteral("-state"))).value();
    j.fileName = testenv::writeFile(testenv::freshDir(name) + QStringLiteral("/notes.txt"), sampleBase());
    j.expected = sampleBase();
    JournalWriter writer(nullptr);
    const JournalStatus started =
        writer.start(j.folder, {.fileName = j.fileName,
                                .slot = 3,
                                .crlf = crlf,
                                .base = IdentifyLoadedBytes(j.fileName, j.expected)});
    EXPECT_TRUE(started.ok()) << started.reason.toStdString();
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        j.edits.push_back(nextEdit(rng, j.expected.size()));
        record(j.edits.back(), writer);
        apply(j.edits.back(), j.expected);
    }
    EXPECT_TRUE(writer.flush().ok());
    writer.waitForBaseCopy();
    j.journal = writer.path();
    return j;
}

QByteArray textAfter(const std::vector<Edit>& edits, size_t count)
{
    QByteArray text = sampleBase();
    for (size_t i = 0; i < count; ++i)
        apply(edits[i], text);
    return text;
}

// Rewrites a header field and its CRC, as a journal written so would be.
void patchHeader(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + 12);
    qToLittleEndian(journal::crc32(QByteArrayView(bytes).first(size - 4)), bytes.data() + size - 4);
}

} // namespace

TEST(JournalFormat, HashAndChecksumMatchTheirReferenceValues)
{
    const struct {
        int length;
        quint64 xxh64;
    } cases[] = {{0, 0xef46db3751d8e999ULL},  {3, 0x9ff70a635a6209abULL},  {7, 0xd734a6b26f3da63eULL},
                 {31, 0x0f187c62b1e722b7ULL}, {32, 0x91b0cb0931a8c629ULL}, {33, 0x931b043cf8d65b94ULL},
                 {100, 0xb7fe1d84b2f23a05ULL}, {1000, 0x023fd2ed1ff957d5ULL}};
    for (const auto& c : cases) {
        QByteArray bytes;
        for (int i = 0; i < c.length; ++i)
            bytes += char(i * 7 % 251);
        EXPECT_EQ(journal::xxh64(bytes), c.xxh64) << c.length;
        // Streamed in uneven pieces, the same.
        journal::Xxh64 streamed;
        for (qsizetype at = 0, step = 1; at < bytes.size(); at += step, step = step % 37 + 5)
            streamed.add(QByteArrayView(bytes).sliced(at, qMin(step, bytes.size() - at)));
        EXPECT_EQ(streamed.digest(), c.xxh64) << c.length;
    }
    EXPECT_EQ(journal::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(journal::crc32("56789", journal::crc32("1234")), 0xCBF43926u);
}

TEST(Journal, EditsComeBackOntoTheUnchangedFile)
{
    const Journalled j = journalEdits(QStringLiteral("roundtrip"), 500, 7, true);
    EXPECT_EQ(modeOf(j.folder), 0700u);
    EXPECT_EQ(modeOf(j.journal), 0600u);
    const JournalContents contents = ReadJournal(j.journal);
    ASSERT_TRUE(contents.ok()) << contents.reason.toStdString();
    EXPECT_EQ(contents.records.size(), 500u);
    EXPECT_EQ(contents.droppedBytes, 0);
    EXPECT_EQ(contents.header.fileName, j.fileName);
    EXPECT_EQ(contents.header.slot, 3);
    EXPECT_TRUE(contents.header.crlf);
    EXPECT_TRUE(RecoveryQuestion(contents).contains(j.fileName));

    const RecoveredText r = Recover(contents);
    EXPECT_EQ(r.kind, RecoveryKind::IntoFile);
    EXPECT_EQ(r.fileName, j.fileName);
    EXPECT_TRUE(r.crlf);
    EXPECT_EQ(r.text, j.expected);
}

TEST(Journal, WhereTheRecoveredTextGoes)
{
    // The file changed since: the edits go onto the copy kept beside the
    // journal, into a tab of its own that cannot be saved over the file unasked.
    {
        const Journalled j = journalEdits(QStringLiteral("changed"), 50);
        testenv::writeFile(j.fileName, "someone else's text\n");
        const RecoveredText r = Recover(ReadJournal(j.journal));
        EXPECT_EQ(r.kind, RecoveryKind::OwnTab);
        EXPECT_EQ(r.text, j.expected);
        EXPECT_EQ(r.suggestedName, QFileInfo(j.fileName).dir().filePath(QStringLiteral("notes (recovered).txt")));
        EXPECT_TRUE(r.note.contains(j.fileName));
    }
    // Same size and bytes but a new time still counts as changed.
    {
        const Journalled j = journalEdits(QStringLiteral("touched"), 20);
        QFile file(j.fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();
        EXPECT_EQ(Recover(ReadJournal(j.journal)).kind, RecoveryKind::OwnTab);
    }
    // Changed, and the copy is gone or is not the base: refused, nothing applied.
    for (const QByteArray& copy : {QByteArray(), QByteArray("not the base")}) {
        const Journalled j = journalEdits(QStringLiteral("nocopy"), 20);
        QFile::remove(j.journal + QLatin1String(journal::BaseSuffix));
        if (!copy.isEmpty())
            testenv::writeFile(j.journal + QLatin1String(journal::BaseSuffix), copy);
        QFile::remove(j.fileName);
        const RecoveredText r = Recover(ReadJournal(j.journal));
        EXPECT_EQ(r.kind, RecoveryKind::Refused);
        EXPECT_TRUE(r.text.isEmpty());
        EXPECT_TRUE(r.message.contains(j.fileName));
    }
    // An untitled tab, and a whole text recorded first, need no file at all.
    {
        const QString folder = PrivateFolder(testenv::freshDir(QStringLiteral("untitled"))).value();
        JournalWriter writer(nullptr);
        ASSERT_TRUE(writer.start(folder, {.fileName = QString(), .slot = 5, .base = std::nullopt}).ok());
        writer.recordText("recovered text");
        writer.recordInsert(9, " and more");
        writer.recordDelete(0, 10);
        ASSERT_TRUE(writer.flush().ok());
        const JournalContents contents = ReadJournal(writer.path());
        EXPECT_TRUE(RecoveryQuestion(contents).contains(QStringLiteral("untitled tab 6")));
        const RecoveredText r = Recover(contents);
        EXPECT_EQ(r.kind, RecoveryKind::OwnTab);
        EXPECT_EQ(r.slot, 5);
        EXPECT_EQ(r.text, "and more text");
        EXPECT_TRUE(r.suggestedName.isEmpty());
    }
}

TEST(Journal, FlushesWhenTypingPausesAndWhileItGoesOn)
{
    constexpr int idle = 100;
    constexpr int longest = 400;
    const QString folder = PrivateFolder(testenv::freshDir(QStringLiteral("timing"))).value();
    JournalWriter writer(nullptr);
    writer.setDelays(idle, longest);
    ASSERT_TRUE(writer.start(folder, {}).ok());
    QSignalSpy flushed(&writer, &JournalWriter::flushed);

    writer.recordInsert(0, "a");
    EXPECT_EQ(writer.durableRecords(), 0);
    EXPECT_EQ(QFileInfo(writer.path()).size(), 0);   // nothing written per keystroke
    EXPECT_TRUE(QTest::qWaitFor([&] { return writer.durableRecords() == 1; }, 5000));
    EXPECT_EQ(ReadJournal(writer.path()).records.size(), 1u);

    // Typing that never pauses for the idle delay is still flushed once the
    // oldest edit is the longest delay old, not before.
    QElapsedTimer typing;
    typing.start();
    qint64 firstFlush = -1;
    qint64 longestGap = 0;
    for (int i = 1; typing.elapsed() < 3 * longest; ++i) {
        writer.recordInsert(i, "b");
        const qint64 before = typing.elapsed();
        QTest::qWait(10);
        if (firstFlush < 0 && flushed.count() > 1)
            firstFlush = typing.elapsed();
        else if (firstFlush < 0)
            longestGap = qMax(longestGap, typing.elapsed() - before);
    }
    ASSERT_GT(firstFlush, 0);
    if (longestGap < idle) {   // a loaded machine may pause the typing itself
        EXPECT_GE(firstFlush, longest - 20);
    }
    EXPECT_LT(firstFlush, longest + 500);
    EXPECT_GE(flushed.count(), 3);
}

TEST(Journal, CutOffTailIsDroppedAndDamageRefusesTheWhole)
{
    const Journalled j = journalEdits(QStringLiteral("torn"), 30);
    const QByteArray whole = testenv::readFile(j.journal);
    const JournalContents original = ParseJournal(whole);
    ASSERT_TRUE(original.ok());
    const qsizetype headerSize = original.records.front().dataOffset - journal::RecordHeadSize;

    // Cut at every byte: a prefix of the edits, never anything else.
    size_t kept = 0;
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        const JournalContents c = ParseJournal(whole.left(cut));
        if (cut <= headerSize + journal::RecordHeadSize) {
            EXPECT_EQ(c.status, JournalCheck::Empty) << cut;
            continue;
        }
        if (c.status == JournalCheck::Empty)
            continue;   // the first record cut off
        ASSERT_TRUE(c.ok()) << cut << c.reason.toStdString();
        const Expected<QByteArray> replay = ReplayJournal(c, sampleBase());
        EXPECT_EQ(*replay, textAfter(j.edits, c.records.size())) << cut;
        EXPECT_GE(c.records.size(), kept) << cut;
        kept = c.records.size();
    }
    EXPECT_EQ(kept, 29u);   // the last cut still misses one byte

    const auto recordStart = [&](size_t i) { return original.records[i].dataOffset - journal::RecordHeadSize; };
    const struct {
        const char* what;
        qsizetype at;
        JournalCheck status;
        size_t records;
    } damage[] = {
        {"magic", 0, JournalCheck::NotAJournal, 0},
        {"header", 30, JournalCheck::DamagedHeader, 0},
        {"a middle record's head", recordStart(10) + 5, JournalCheck::Corrupt, 0},
        {"a middle record's data", recordStart(10) + journal::RecordHeadSize, JournalCheck::Corrupt, 0},
        {"the last record's data", recordStart(29) + journal::RecordHeadSize, JournalCheck::Ok, 29},
    };
    for (const auto& d : damage) {
        QByteArray bytes = whole;
        bytes[d.at] = char(bytes[d.at] ^ 0x10);
        const JournalContents c = ParseJournal(bytes);
        EXPECT_EQ(c.status, d.status) << d.what;
        EXPECT_EQ(c.records.size(), d.records) << d.what;
        if (!c.ok()) {
            EXPECT_FALSE(c.reason.isEmpty()) << d.what;
            EXPECT_FALSE(ReplayJournal(c, sampleBase())) << d.what;
        }
    }
    // Blocks that never reached the disk read as zeros: a tail, not damage.
    EXPECT_EQ(ParseJournal(whole + QByteArray(5000, '\0')).records.size(), 30u);
    EXPECT_EQ(ParseJournal(whole + QByteArray(5000, '\0') + "x").status, JournalCheck::Corrupt);
    // An edit outside the text refuses the whole replay.
    const Expected<QByteArray> shortBase = ReplayJournal(original, "x");
    EXPECT_FALSE(shortBase);
    EXPECT_FALSE(shortBase.error().isEmpty());
}

TEST(Journal, RandomBytesAndRandomDamageNeverApplyHalfAJournal)
{
    const Journalled j = journalEdits(QStringLiteral("fuzz"), 40, 3);
    const QByteArray whole = testenv::readFile(j.journal);
    const JournalContents original = ParseJournal(whole);
    ASSERT_TRUE(original.ok());
    std::mt19937 rng(20261222);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = whole;
        const int mode = round % 4;
        if (mode == 0) {
            bytes = QByteArray(qsizetype(rng() % 400), Qt::Uninitialized);
            for (char& c : bytes)
                c = char(rng());
            if (round % 8 == 0)
                bytes.replace(0, qMin<qsizetype>(8, bytes.size()), QByteArray(journal::Magic, 8));
        } else if (mode == 1) {
            const qsizetype at = qsizetype(rng() % quint64(bytes.size()));
            bytes[at] = char(bytes[at] ^ (1 << (rng() % 8)));
        } else if (mode == 2) {
            bytes.truncate(qsizetype(rng() % quint64(bytes.size())));
            if (!bytes.isEmpty())
                bytes[rng() % quint64(bytes.size())] = char(rng());
        } else {
            bytes.insert(qsizetype(rng() % quint64(bytes.size())), QByteArray(qsizetype(1 + rng() % 64), char(rng())));
        }
        const JournalContents c = ParseJournal(bytes);
        const Expected<QByteArray> replay = ReplayJournal(c, sampleBase());
        if (!c.ok()) {
            EXPECT_FALSE(bool(replay));
            continue;
        }
        if (mode == 0)
            continue;   // random bytes passing every check: not expected, not harmful
        // Whatever passes is the first k edits, all of them undamaged.
        ASSERT_TRUE(bool(replay)) << round;
        EXPECT_EQ(*replay, textAfter(j.edits, c.records.size())) << round;
        const JournalRecord& last = c.records.back();
        const qsizetype keptEnd = last.dataOffset + c.data(last).size() + journal::RecordTailSize;
        qsizetype firstChange = 0;
        while (firstChange < qMin(bytes.size(), whole.size()) && bytes[firstChange] == whole[firstChange])
            ++firstChange;
        EXPECT_LE(keptEnd, firstChange) << "damage passed in round " << round;
    }
}

TEST(Journal, StrangersAndNewerProgramsAreRefusedAndKeptAside)
{
    const Journalled j = journalEdits(QStringLiteral("strangers"), 10);
    const QByteArray whole = testenv::readFile(j.journal);

    QByteArray otherUid = whole;
    patchHeader(otherUid, 16, 65534);
    QByteArray newer = whole;
    patchHeader(newer, 8, journal::Version + 1);
    EXPECT_EQ(ParseJournal(otherUid).status, ::geteuid() == 65534 ? JournalCheck::Ok : JournalCheck::OtherUser);
    const JournalContents fromNewer = ParseJournal(newer);
    EXPECT_EQ(fromNewer.status, JournalCheck::NewerVersion);
    EXPECT_TRUE(fromNewer.reason.contains(QStringLiteral("newer")));

    // Open to others on disk.
    const QString loose = testenv::writeFile(j.folder + QStringLiteral("/loose.tqj"), whole);
    ::chmod(QFile::encodeName(loose).constData(), 0666);
    EXPECT_EQ(ReadJournal(loose).status, JournalCheck::OtherUser);

    // Another user's file in the folder.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(j.journal).constData(), 65534, 65534), 0);
        const JournalContents c = ReadJournal(j.journal);
        EXPECT_EQ(c.status, JournalCheck::OtherUser);
        EXPECT_TRUE(c.reason.contains(QStringLiteral("another user")));
        EXPECT_EQ(Recover(c).kind, RecoveryKind::Refused);
    }

    // Kept aside: out of the next start's way, with its base copy.
    const Expected<QString> keptAs = SetJournalAside(j.journal);
    ASSERT_TRUE(keptAs) << keptAs.error().toStdString();
    EXPECT_TRUE(keptAs->endsWith(QLatin1String(journal::RefusedSuffix)));
    EXPECT_TRUE(QFileInfo::exists(*keptAs));
    EXPECT_TRUE(QFileInfo::exists(*keptAs + QLatin1String(journal::BaseSuffix)));
    EXPECT_FALSE(QFileInfo::exists(j.journal));
    EXPECT_FALSE(FindJournals(j.folder).contains(*keptAs));
    const QString refused = RefuseJournal(loose, ReadJournal(loose).reason);
    EXPECT_TRUE(refused.contains(QStringLiteral("other users"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(loose + QLatin1String(journal::RefusedSuffix))) << refused.toStdString();
    EXPECT_EQ(FindJournals(j.folder), QStringList());
}

TEST(Journal, FolderIsPrivate)
{
    const QString state = freshStateHome(QStringLiteral("state"));
    const Expected<QString> made = RecoveryFolder();
    ASSERT_TRUE(made) << made.error().toStdString();
    EXPECT_EQ(*made, state + QStringLiteral("/tabquill"));
    EXPECT_EQ(modeOf(*made), 0700u);

    // Ours but left open: closed again.
    ::chmod(QFile::encodeName(*made).constData(), 0755);
    EXPECT_TRUE(RecoveryFolder());
    EXPECT_EQ(modeOf(*made), 0700u);

    // A link, a file, another user's folder: not used.
    const QString elsewhere = testenv::freshDir(QStringLiteral("elsewhere"));
    const QString link = testenv::freshDir(QStringLiteral("linkparent")) + QStringLiteral("/tabquill");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    EXPECT_FALSE(PrivateFolder(link));
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("plain")) + QStringLiteral("/tabquill"), "x");
    EXPECT_FALSE(PrivateFolder(file));
    if (::geteuid() == 0) {
        const QString foreign = testenv::freshDir(QStringLiteral("foreign"));
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        const Expected<QString> r = PrivateFolder(foreign);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().contains(QStringLiteral("another user")));
    }

    // Default below the home when XDG_STATE_HOME is unset or relative.
    qputenv("XDG_STATE_HOME", "relative/state");
    const Expected<QString> fallback = RecoveryFolder();
    ASSERT_TRUE(fallback) << fallback.error().toStdString();
    EXPECT_EQ(*fallback, testenv::homeDir() + QStringLiteral("/.local/state/tabquill"));
    qunsetenv("XDG_STATE_HOME");
}

TEST(Journal, LiveJournalsAreNotFoundAndDiscardRemovesEverything)
{
    const QString folder = PrivateFolder(testenv::freshDir(QStringLiteral("live"))).value();
    {
        JournalWriter nowhere(nullptr);
        const JournalStatus status = nowhere.start(folder + QStringLiteral("/missing"), {});
        EXPECT_FALSE(status.ok());
        EXPECT_TRUE(status.reason.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << status.reason.toStdString();
        EXPECT_FALSE(nowhere.isOpen());
    }
    const QString fileName = testenv::writeFile(testenv::freshDir(QStringLiteral("livefile")) + QStringLiteral("/a.txt"), sampleBase());
    QString left;
    {
        auto writer = std::make_unique<JournalWriter>(nullptr);
        ASSERT_TRUE(writer->start(folder, {.fileName = fileName, .base = IdentifyLoadedBytes(fileName, sampleBase())}).ok());
        writer->recordInsert(0, "x");
        writer->waitForBaseCopy();
        EXPECT_EQ(FindJournals(folder), QStringList());   // held by its writer
        writer->discard();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());

        ASSERT_TRUE(writer->start(folder, {.fileName = fileName, .base = IdentifyLoadedBytes(fileName, sampleBase())}).ok());
        writer->recordInsert(0, "y");
        left = writer->path();
        writer.reset();   // gone without discard, as in a crash: flushed and kept
    }
    EXPECT_EQ(FindJournals(folder), QStringList {left});
    EXPECT_EQ(Recover(ReadJournal(left)).text, "y" + sampleBase());
    RemoveJournal(left);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

TEST(Journal, CompactionKeepsTheTextAndDropsTheHistory)
{
    Journalled j;
    j.folder = PrivateFolder(testenv::freshDir(QStringLiteral("compact-state"))).value();
    j.fileName = testenv::writeFile(testenv::freshDir(QStringLiteral("compact")) + QStringLiteral("/c.txt"), sampleBase());
    j.expected = sampleBase();
    auto writer = std::make_unique<JournalWriter>(nullptr);
    ASSERT_TRUE(
        writer->start(j.folder, {.fileName = j.fileName, .base = IdentifyLoadedBytes(j.fileName, j.expected)}).ok());
    std::mt19937 rng(11);
    for (int i = 0; i < 3000; ++i) {
        const Edit e = nextEdit(rng, j.expected.size());
        record(e, *writer);
        apply(e, j.expected);
    }
    ASSERT_TRUE(writer->flush().ok());
    writer->waitForBaseCopy();
    const qint64 before = writer->size();
    writer->takeText(textOf(j.expected));
    EXPECT_LT(writer->size(), before);
    ASSERT_TRUE(writer->flush().ok());   // compacted in the background
    EXPECT_FALSE(QFileInfo::exists(writer->path() + QLatin1String(journal::BaseSuffix)));
    writer->recordInsert(0, "after ");
    j.expected.prepend("after ");
    const QString path = writer->path();
    // A compaction cut short leaves a stray file that the next look removes.
    const QString stray = testenv::writeFile(path + QLatin1String(journal::CompactingSuffix), "half");
    EXPECT_EQ(FindJournals(j.folder), QStringList());   // still held
    writer.reset();
    EXPECT_EQ(FindJournals(j.folder), QStringList {path});
    EXPECT_FALSE(QFileInfo::exists(stray));
    const JournalContents contents = ReadJournal(path);
    EXPECT_EQ(contents.records.size(), 2u);
    const RecoveredText r = Recover(contents);
    EXPECT_EQ(r.kind, RecoveryKind::IntoFile);
    EXPECT_EQ(r.text, j.expected);
}

// A text is read a piece at a time as the event loop turns while edits go on
// everywhere: before what has been read, in what has not, and across the
// border. Whenever the journal is flushed it replays to the text as edited,
// also when a newer text is taken before the last one is in.
TEST(Journal, ATextTakenInPiecesWhileItIsEditedReplaysToTheEditedText)
{
    const QString folder = PrivateFolder(testenv::freshDir(QStringLiteral("pieces-state"))).value();
    JournalWriter writer(nullptr);
    ASSERT_TRUE(writer.start(folder, {}).ok());
    writer.setTextPieces(7, 1);
    QByteArray text = sampleBase();
    writer.takeText(textOf(text));
    std::mt19937 rng(23);
    int whileTaking = 0;
    for (int step = 1; step <= 3000; ++step) {
        SCOPED_TRACE(step);
        whileTaking += writer.takingText() ? 1 : 0;
        const Edit e = nextEdit(rng, text.size());
        record(e, writer);
        apply(e, text);
        if (rng() % 2)
            QCoreApplication::processEvents();
        if (step % 700 == 350)
            writer.takeText(textOf(text));
        if (step % 500 == 0) {
            ASSERT_TRUE(writer.flush().ok());
            const RecoveredText r = Recover(ReadJournal(writer.path()));
            ASSERT_EQ(r.text, text) << r.message.toStdString();
            writer.takeText(textOf(text));
        }
    }
    EXPECT_GT(whileTaking, 2000);
    writer.discard();
}

TEST(Journal, FullDiskKeepsTheEditsBufferedAndWholeOnDisk)
{
    const QString dir = testenv::freshDir(QStringLiteral("full"));
    TmpfsMount mount(dir, QStringLiteral("size=64k,mode=0700"));
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs: " << mount.why().toStdString();
    const QString folder = PrivateFolder(dir).value();
    ASSERT_FALSE(folder.isEmpty());
    const QString filler = testenv::writeFile(dir + QStringLiteral("/filler"), QByteArray(40 * 1024, 'f'));

    JournalWriter writer(nullptr);
    QSignalSpy failed(&writer, &JournalWriter::failed);
    ASSERT_TRUE(writer.start(folder, {}).ok());
    writer.recordInsert(0, "kept");
    ASSERT_TRUE(writer.flush().ok());
    const qint64 onDisk = QFileInfo(writer.path()).size();

    writer.recordInsert(4, QByteArray(48 * 1024, 'x'));
    const JournalStatus full = writer.flush();
    EXPECT_FALSE(full.ok());
    EXPECT_TRUE(full.reason.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << full.reason.toStdString();
    writer.recordInsert(0, "more ");
    EXPECT_FALSE(writer.flush().ok());
    EXPECT_EQ(failed.count(), 1);   // told once, not at every try
    EXPECT_EQ(writer.durableRecords(), 1);
    // What is on disk is still exactly the last whole flush.
    EXPECT_EQ(QFileInfo(writer.path()).size(), onDisk);
    EXPECT_EQ(Recover(ReadJournal(writer.path())).text, "kept");

    QFile::remove(filler);
    ASSERT_TRUE(writer.flush().ok());
    EXPECT_EQ(writer.durableRecords(), 3);
    const QByteArray kept = "more kept" + QByteArray(48 * 1024, 'x');
    EXPECT_EQ(Recover(ReadJournal(writer.path())).text, kept);

    // A text taken in place of the journal that does not fit leaves it as it
    // was; once there is room, it is taken again as it is by then.
    testenv::writeFile(filler, QByteArray(12 * 1024, 'f'));
    QByteArray text(4 * 1024, 't');
    writer.takeText(textOf(text));
    EXPECT_FALSE(writer.flush().ok());
    EXPECT_EQ(Recover(ReadJournal(writer.path())).text, kept);
    QFile::remove(filler);
    text.prepend("z");
    writer.recordInsert(0, "z");
    const JournalStatus again = writer.flush();
    ASSERT_TRUE(again.ok()) << again.reason.toStdString();
    EXPECT_EQ(Recover(ReadJournal(writer.path())).text, text);
    writer.discard();
}

// Read from the file as a start-up reads it: a journal cut at any byte, or
// with any length that overshoots what is left, gives a whole prefix of its
// edits and never reads past its end; a huge sparse tail costs nothing.
TEST(Journal, ReadingAFileCutAnywhereGivesAWholePrefix)
{
    const QString folder = PrivateFolder(testenv::freshDir(QStringLiteral("cuts-state"))).value();
    JournalWriter writer(nullptr);
    ASSERT_TRUE(writer.start(folder, {}).ok());
    QByteArray text = "a text to start from\n";
    writer.recordText(text);
    std::mt19937 rng(5);
    std::vector<QByteArray> after {text};   // the text after each record
    for (int i = 0; i < 60; ++i) {
        const Edit e = nextEdit(rng, text.size());
        record(e, writer);
        apply(e, text);
        after.push_back(text);
    }
    ASSERT_TRUE(writer.flush().ok());
    const QString path = writer.path();
    const qint64 whole = QFileInfo(path).size();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (qint64 cut = whole; cut >= 0; --cut) {
        ASSERT_TRUE(file.resize(cut));
        const JournalContents c = ReadJournal(path);
        if (c.status == JournalCheck::Empty)
            continue;
        ASSERT_TRUE(c.ok()) << cut << ": " << c.reason.toStdString();
        const Expected<QByteArray> replay = ReplayJournal(c, QByteArray());
        ASSERT_TRUE(bool(replay)) << cut;
        ASSERT_EQ(*replay, after[c.records.size() - 1]) << cut;
    }
    writer.discard();
}

TEST(Journal, LargeRecordsCutShortAndSparseTailsAreTorn)
{
    const QString folder = PrivateFolder(testenv::freshDir(QStringLiteral("large-state"))).value();
    JournalWriter writer(nullptr);
    ASSERT_TRUE(writer.start(folder, {}).ok());
    const QByteArray big(3 << 20, 'b');
    writer.recordText(big);                    // a whole text of 3 MB
    writer.recordInsert(0, big);               // a paste of 3 MB
    writer.recordDelete(0, 10);
    ASSERT_TRUE(writer.flush().ok());
    const QString path = writer.path();
    const QByteArray whole = testenv::readFile(path);
    const JournalContents full = ParseJournal(whole);
    ASSERT_EQ(full.records.size(), 3u);
    const auto headAt = [&](size_t i) { return qint64(full.records[i].dataOffset) - journal::RecordHeadSize; };

    // Each record's head and 0 to 3 bytes more: a power cut's tail, never a crash.
    const QString cutPath = folder + QStringLiteral("/cut.tqj");
    for (size_t i = 0; i < full.records.size(); ++i) {
        for (int extra = 0; extra <= 3; ++extra) {
            const qint64 cut = headAt(i) + journal::RecordHeadSize + extra;
            testenv::writeFile(cutPath, whole.left(cut));
            const JournalContents c = ReadJournal(cutPath);
            EXPECT_EQ(c.records.size(), i) << i << " + " << extra;
            EXPECT_TRUE(i == 0 ? c.status == JournalCheck::Empty : c.ok()) << i << " + " << extra;
        }
    }

    // 40 GB, nearly all of it a hole after the records: read in no time, the hole dropped.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (!file.resize(40LL << 30))
        GTEST_SKIP() << "no sparse file of 40 GB here: " << file.errorString().toStdString();
    QElapsedTimer clock;
    clock.start();
    const JournalContents sparse = ReadJournal(path);
    ASSERT_TRUE(sparse.ok()) << sparse.reason.toStdString();
    EXPECT_EQ(sparse.records.size(), 3u);
    EXPECT_EQ(sparse.droppedBytes, (40LL << 30) - whole.size());
    EXPECT_LT(clock.elapsed(), 5000);
    // A byte after the hole is damage, found without reading the hole.
    ASSERT_TRUE(file.seek((40LL << 30) - 1));
    ASSERT_EQ(file.write("x", 1), 1);
    file.close();
    EXPECT_EQ(ReadJournal(path).status, JournalCheck::Corrupt);
    QFile::remove(path);
}
