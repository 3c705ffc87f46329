// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-offs, document saves and settings writes on a nearly full disk while
// idle connections flood the hand-off socket: nothing crashes, and every file
// on disk is always either its old text or its new one, whole.
#include "support/mainwindowfixture.h"
#include "support/savedbytes.h"
#include "support/tmpfsmount.h"

#include "app/singleinstance.h"

#include <QBuffer>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <sys/statvfs.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// Fills the disk at dir until only about `left` bytes are free.
bool fillLeaving(const QString& dir, qint64 left)
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(dir).constData(), &fs) != 0)
        return false;
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    QFile filler(dir + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const qint64 size = free - left;
    return size <= 0 || filler.write(QByteArray(size, 'f')) == size;
}

// The environment variable for the length of one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) { qputenv(name, value); }
    ~ScopedEnv() { qputenv(name_, old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
};

QByteArray frame(const QString& payload)
{
    const QByteArray body = payload.toUtf8();
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), bytes.data());
    return bytes + body;
}

}  // namespace

using StressTest = MainWindowTest;

TEST_F(StressTest, HandOffsSavesAndSettingsOnANearlyFullDiskUnderAFlood)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString dir = testenv::freshDir(QStringLiteral("stress"));
    TmpfsMount disk(dir, QStringLiteral("size=512k"));
    ASSERT_TRUE(disk.mounted());
    const QString config = dir + QStringLiteral("/config");
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/tabquill")));
    const ScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(config));

    QStringList files;
    for (int n = 1; n <= TabSlots::Count; ++n) {
        QByteArray text;
        for (int line = 1; line <= 200; ++line)
            text += "file " + QByteArray::number(n) + " line " + QByteArray::number(line) + "\n";
        files << testenv::writeFile(dir + QStringLiteral("/f%1.txt").arg(n), text);
    }
    ASSERT_TRUE(fillLeaving(dir, 48 * 1024));

    start();
    SingleInstance instance;
    ASSERT_EQ(instance.start(QString()), SingleInstance::Role::Running);
    window->listenTo(instance);

    // Idle connections that never send a byte, then three hand-offs of every file.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int n = 0; n < 60; ++n) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(instance.serverName());
        ASSERT_TRUE(idle.back()->waitForConnected(2000));
    }
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    for (int round = 0; round < 3; ++round)
        for (const QString& file : files) {
            senders.push_back(std::make_unique<QLocalSocket>());
            senders.back()->connectToServer(instance.serverName());
            ASSERT_TRUE(senders.back()->waitForConnected(2000));
            senders.back()->write(frame(file));
            senders.back()->flush();
        }
    const auto allAnswered = [&] {
        for (const auto& s : senders)
            if (s->bytesAvailable() < 1)
                return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(allAnswered, 30000));
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        EXPECT_TRUE(files.contains(tabs().document(slot).name())) << "tab " << slot;

    // Edits and saves until the disk refuses some of them.
    for (int round = 0; round < 12; ++round)
        for (int slot = 1; slot <= TabSlots::Count; ++slot) {
            tabs().SelectTab(slot);
            Document& doc = tabs().document(slot);
            TextEditor& ed = doc.editor();
            ed.setCaretPos({ed.paragraphCount(), 1});
            QTest::keyClicks(&ed, QString(20, QLatin1Char('a' + round)));
            ed.replaceHighlight(QString(2000, QLatin1Char('a' + round)) + QLatin1Char('\n'));
            const QByteArray before = testenv::readFile(doc.name());
            const QByteArray after = savedBytes(ed);
            window->runCommand(QStringLiteral("Save1Click"));
            const QByteArray onDisk = testenv::readFile(doc.name());
            if (doc.modified()) {
                EXPECT_EQ(onDisk, before) << "a refused save changed " << doc.name().toStdString();
            } else {
                EXPECT_EQ(onDisk, after) << "a save left " << doc.name().toStdString() << " partly written";
            }
        }

    // Some saves were refused, and said so.
    bool refused = false;
    for (const ScriptedPrompts::Asked& a : prompts.asked)
        refused = refused || a.text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_TRUE(refused);

    // The settings file, if one was written, is whole, and nothing was left beside the files.
    const QString ini = config + QStringLiteral("/tabquill/TABQUILL.INI");
    if (QFile::exists(ini)) {
        EXPECT_TRUE(testenv::readFile(ini).endsWith('\n'));
    }
    EXPECT_EQ(QDir(config + QStringLiteral("/tabquill")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QFile::exists(ini) ? QStringList{QStringLiteral("TABQUILL.INI")} : QStringList{});
    QStringList expected = {QStringLiteral("config"), QStringLiteral("filler")};
    for (int n = 1; n <= TabSlots::Count; ++n)
        expected << QStringLiteral("f%1.txt").arg(n);
    expected.sort();
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);

    // The running copy still takes a hand-off after the flood.
    QLocalSocket last;
    last.connectToServer(instance.serverName());
    ASSERT_TRUE(last.waitForConnected(2000));
    last.write(frame(files.first()));
    last.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return last.bytesAvailable() >= 1; }, 10000));
    window.reset();
}
