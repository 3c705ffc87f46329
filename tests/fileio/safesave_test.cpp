// SPDX-License-Identifier: GPL-3.0-or-later
// Saves on real files: what a saved file keeps (owner, mode, ACL, extended
// attributes, links), what a failed or killed save leaves (the old text whole,
// nothing beside it), and saves by a user who may write the file but not its
// folder. Cases that need root (other owners, mounts) skip without it.
#include "fileio/safesave.h"
#include "support/testenv.h"
#include "support/killedsave.h"
#include "support/tmpfsmount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The account that saveAsNobody switches to and that owns the folders and files of its tests. The
// same number serves as the group id, so a folder made for this uid has the group to match.
constexpr uid_t nobody = 65534;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Waits at most 30 seconds and returns what the program wrote to its standard output. Neither its
// exit status nor its error output is looked at, so a program that cannot start gives an empty
// string.
std::string output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return process.readAllStandardOutput().toStdString();
}

// Numeric, without the header, so that only the entries are compared.
std::string aclOf(const QString& path) { return output(QStringLiteral("getfacl"), {"-c", "-n", path}); }
// The pattern "-" takes in every attribute namespace, where getfattr alone would list only user.*,
// so security.* is compared too. The output begins with the file's name: two results can be
// compared only when they come from the same path.
std::string attributesOf(const QString& path)
{
    return output(QStringLiteral("getfattr"), {"-d", "-m", "-", "-e", "hex", "--absolute-names", path});
}

// lstat, not stat, so that a symbolic link is seen as itself, which the check with S_ISLNK needs.
// If the path is missing, the zeroed struct comes back.
struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(encoded(path).constData(), &st);
    return st;
}

// Mode, owner and group: one comparison for what a save must keep.
std::tuple<mode_t, uid_t, gid_t> rightsOf(const struct stat& st) { return {st.st_mode, st.st_uid, st.st_gid}; }

// The folder's names, sorted, one string for readable failures.
std::string entries(const QString& dir)
{
    // Hidden and System are asked for so that temporaries beginning with a dot and dangling links
    // show up as well. A folder that does not exist gives the empty string, just as an empty one
    // does.
    return QDir(dir)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QLatin1Char(' '))
        .toStdString();
}

// Two flags that do not get in the way of writing or replacing the file. Comparisons are masked
// with them, because a file system may set further flags of its own on a file.
constexpr int chattrFlags = FS_NODUMP_FL | FS_NOATIME_FL;

int flagsOf(const QString& path)
{
    int flags = 0;
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened, or whose file system has no flags, counts as having none.
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        flags = 0;
    ::close(fd);
    return flags;
}

bool setFlags(const QString& path, int flags)
{
    // FS_IOC_SETFLAGS replaces the whole set, so the flags the file already has are put back in
    // along with the new ones.
    flags |= flagsOf(path);
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

bool run(const QString& program, const QStringList& arguments)
{
    // QProcess::execute gives a negative number for a program that does not start or crashes, so
    // those count as failure along with a nonzero exit code.
    return QProcess::execute(program, arguments) == 0;
}

// The system's own words for a full disk. The tests look for them inside a save's reason, which
// may say more around them.
const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

// A folder other users can reach (the private home is the test user's alone).
class SharedFolder {
public:
    SharedFolder()
    {
        // mkdtemp writes the final name over the six X's in pattern, so pattern is the path
        // afterwards. It makes the folder with mode 0700, and the chmod to 0755 is what lets other
        // users in. On failure path_ stays empty.
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/tq-fileio-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            path_ = QString::fromLocal8Bit(pattern);
            ::chmod(pattern.constData(), 0755);
        }
    }
    ~SharedFolder()
    {
        // The mounts are let go before the folder is removed, since a folder that is still a mount
        // point cannot be deleted.
        mounts_.clear();
        // The test for empty matters: QDir of an empty path means the current folder, and
        // removeRecursively would delete that.
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
    }
    QString path() const { return path_; }
    // A folder owned by uid with mode; empty when it cannot be made.
    QString folder(const QString& name, uid_t uid, mode_t mode) const
    {
        const QString dir = path_ + QLatin1Char('/') + name;
        QDir().mkpath(dir);
        // The uid is used for the group as well. The mode is set with chmod because mkpath's own
        // result depends on the umask. Giving the folder to another user needs root, so without it
        // the caller gets the empty string.
        if (::chown(encoded(dir).constData(), uid, uid) != 0 || ::chmod(encoded(dir).constData(), mode) != 0)
            return {};
        return dir;
    }
    // A tmpfs of 64 KiB mounted at name; empty with why set when mounting is refused.
    QString smallTmpfs(const QString& name, QString& why)
    {
        const QString dir = path_ + QLatin1Char('/') + name;
        QDir().mkpath(dir);
        // With pages of 4 KiB this is room for 16 pages, which is why the tests count in multiples
        // of 4096. Mode 0755 leaves its top folder writable for its owner only, which
        // FullDiskInAFolderItCannotWriteKeepsTheOldText relies on.
        auto mount = std::make_unique<TmpfsMount>(dir, QStringLiteral("size=64k,mode=0755"));
        if (!mount->mounted()) {
            why = QStringLiteral("cannot mount a small tmpfs: ") + mount->why();
            return {};
        }
        // The mount lasts as long as this SharedFolder. One that failed is not kept: it is
        // destroyed on the return above.
        mounts_.push_back(std::move(mount));
        return dir;
    }

private:
    QString path_;
    std::vector<std::unique_ptr<TmpfsMount>> mounts_;
};

// The order is text, owner, mode. Both writing and chown may clear set-id bits, so a mode such as
// 06755 holds only when chmod comes last; chmod also ignores the umask. Without root, uid and gid
// are not applied and the file stays the test user's.
QString makeFile(const QString& path, const QByteArray& bytes, uid_t uid, gid_t gid, mode_t mode)
{
    testenv::writeFile(path, bytes);
    if (::geteuid() == 0 && ::chown(encoded(path).constData(), uid, gid) != 0)
        ADD_FAILURE() << "chown " << path.toStdString();
    ::chmod(encoded(path).constData(), mode);
    return path;
}

// Writes until the file system is full.
void fillUp(const QString& path)
{
    // The file is left in place, so the disk stays full until a test truncates or removes it. If
    // it cannot be opened, the loop does not run at all.
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    char block[4096] = {};
    while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
    }
    ::close(fd);
}

// Saves in a child process running as nobody, whose cache folder is cacheHome.
SaveResult saveAsNobody(const QString& file, const QByteArray& bytes, const QString& cacheHome, bool backup = false)
{
    // The child has its own copy of memory, so its result comes back through this pipe as one
    // message: a first byte '1' or '0' for the outcome, then the reason in UTF-8.
    int channel[2];
    if (::pipe(channel) != 0)
        return {BasicStatus::Failed, QStringLiteral("pipe")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::setenv("XDG_CACHE_HOME", encoded(cacheHome).constData(), 1);
        // The order is needed: once the user id is given up, the process may no longer change its
        // groups. Real, effective and saved ids are all set, so the child cannot turn back into
        // root. Exit code 3 marks a failure here.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0
            || ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(3);
        SafeSaveOptions options;
        options.backup = backup;
        const SaveResult result = SafeSaveBytes(file, bytes, options);
        const QByteArray message = (result.ok() ? "1" : "0") + result.reason.toUtf8();
        // The child leaves by _exit on each path, so it neither runs the test program's exit
        // handlers nor flushes output buffers copied from the parent, which would print their text
        // twice.
        if (::write(channel[1], message.constData(), message.size()) != message.size())
            ::_exit(4);
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray message;
    char buffer[512];
    // read returns 0 only when no write end is open any more, which is why the parent closed its
    // own first. The pipe is emptied before waitpid, so that the child can't be stuck writing
    // while the parent waits for it.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The status is the raw one from waitpid: exit code 3 shows as 768 (3 times 256), code 4 as
    // 1024, and a child killed by a signal shows the signal's number in the low bits.
    if (message.isEmpty())
        return {BasicStatus::Failed, QStringLiteral("the child gave no answer, status %1").arg(status)};
    return {message[0] == '1' ? BasicStatus::Ok : BasicStatus::Failed, QString::fromUtf8(message.mid(1))};
}

// GTEST_SKIP returns from the function it stands in, so this works only directly in a test body or
// SetUp, not in a helper whose caller would go on. The argument must be a string literal, because
// it is joined to the one before it.
#define REQUIRE_ROOT(why)                                                                                   \
    if (::geteuid() != 0)                                                                                   \
    GTEST_SKIP() << "needs root to " why

// Each row gives a file one trait, records everything about it, saves, and compares. The hard link
// is the one row where the inode must stay; in the others a new inode shows that the rights and
// attributes were carried over to another file.
TEST(SafeSaveKeeps, OwnerModeAclAttributesAndLinks)
{
    enum class Kind { Plain, Acl, Attribute, Flags, Symlink, HardLink };
    struct Row {
        const char* label;
        Kind kind;
    };
    const Row rows[] = {
        {"plain 0640", Kind::Plain},
        {"with an ACL", Kind::Acl},
        {"with a user attribute", Kind::Attribute},
        {"with file flags", Kind::Flags},
        {"through a symbolic link", Kind::Symlink},
        {"with a second hard link", Kind::HardLink},
    };
    const QString dir = testenv::freshDir(QStringLiteral("keeps"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const QString file = makeFile(dir + QLatin1Char('/') + QLatin1String(row.label) + QStringLiteral(".txt"),
                                      "old text\n", 12345, 23456, 0640);
        QString saved = file;
        QString twin;
        // The row with the symbolic link gets an ACL and an attribute as well, so it also shows
        // that a save through a link keeps what its target has.
        if (row.kind == Kind::Acl || row.kind == Kind::Symlink) {
            ASSERT_TRUE(run(QStringLiteral("setfacl"), {"-m", "u:12346:rw", file}));
        }
        if (row.kind == Kind::Attribute || row.kind == Kind::Symlink) {
            ASSERT_TRUE(run(QStringLiteral("setfattr"), {"-n", "user.colour", "-v", "blue", file}));
        }
        if (row.kind == Kind::Flags && !setFlags(file, chattrFlags)) {
            std::printf("this file system takes no file flags; \"%s\" not tried\n", row.label);
            continue;
        }
        if (row.kind == Kind::Symlink) {
            // Only the save goes through the link. All the readings before and after are taken
            // from file, the target.
            saved = file + QStringLiteral(".link");
            ASSERT_EQ(::symlink(encoded(file).constData(), encoded(saved).constData()), 0);
        }
        if (row.kind == Kind::HardLink) {
            twin = file + QStringLiteral(".twin");
            ASSERT_EQ(::link(encoded(file).constData(), encoded(twin).constData()), 0);
        }
        // Recorded only after the setup, because that changes the mode: adding u:12346:rw to a
        // 0640 file raises the ACL mask to rw, and the mask is shown as the group bits, so st_mode
        // reads 0660.
        const struct stat before = statOf(file);
        const std::string acl = aclOf(file);
        const std::string attributes = attributesOf(file);
        const std::string listing = entries(dir);
        const int flags = flagsOf(file);

        const SaveResult result = SafeSaveBytes(saved, "new text\n");
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();

        const struct stat after = statOf(file);
        EXPECT_EQ(testenv::readFile(file), QByteArray("new text\n"));
        EXPECT_EQ(rightsOf(after), rightsOf(before));
        EXPECT_EQ(aclOf(file), acl);
        EXPECT_EQ(flagsOf(file) & chattrFlags, flags & chattrFlags);
        EXPECT_EQ(attributesOf(file), attributes);
        EXPECT_EQ(entries(dir), listing);
        if (row.kind == Kind::Acl) {
            // Two empty outputs would compare equal above; finding the entry proves that getfacl
            // answered and that there was an ACL to keep.
            EXPECT_NE(acl.find("user:12346:rw-"), std::string::npos) << acl;
        }
        if (row.kind == Kind::Symlink) {
            // The link must still be a link: a rename onto its own name would have put a plain
            // file there and left the target with the old text.
            EXPECT_TRUE(S_ISLNK(statOf(saved).st_mode));
        }
        if (row.kind == Kind::HardLink) {
            // Both names share one inode. A new file under one name would leave the twin with the
            // old text, so the save has to write into the existing inode.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(testenv::readFile(twin), QByteArray("new text\n"));
        } else {
            EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file, which had to get all of it";
        }
    }
}

// Runs the save once by replacing and once in place, the second forced by an extra hard link. The
// backup's name swaps the extension, so plain.txt gives plain.BAK. Comparing its owner and ACL
// shows that it is more than a copy of the bytes.
TEST(SafeSaveBackup, KeepsTheOldTextWithItsRightsUnderTheBakName)
{
    const QString dir = testenv::freshDir(QStringLiteral("backup"));
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "rewritten in place" : "replaced");
        const QString base = dir + (hardLinked ? QStringLiteral("/linked") : QStringLiteral("/plain"));
        const QString file = makeFile(base + QStringLiteral(".txt"), "old text\n", 12345, 23456, 0640);
        ASSERT_TRUE(run(QStringLiteral("setfacl"), {"-m", "u:12346:rw", file}));
        // A backup from before is already there, so the save has to overwrite it, not fail or pick
        // another name.
        testenv::writeFile(base + QStringLiteral(".BAK"), "older text\n");
        if (hardLinked) {
            ASSERT_EQ(::link(encoded(file).constData(), encoded(base + QStringLiteral(".twin")).constData()), 0);
        }
        const struct stat before = statOf(file);
        const std::string acl = aclOf(file);

        SafeSaveOptions options;
        options.backup = true;
        const SaveResult result = SafeSaveBytes(file, "new text\n", options);
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
        const QString backup = base + QStringLiteral(".BAK");
        EXPECT_EQ(testenv::readFile(file), QByteArray("new text\n"));
        EXPECT_EQ(testenv::readFile(backup), QByteArray("old text\n"));
        EXPECT_EQ(rightsOf(statOf(backup)), rightsOf(before));
        EXPECT_EQ(aclOf(backup), acl);
        EXPECT_EQ(aclOf(file), acl);
    }
    EXPECT_EQ(entries(dir), "linked.BAK linked.twin linked.txt plain.BAK plain.txt");
}

TEST(SafeSaveCreates, ANewFileWithTheUsualRightsAndNothingElse)
{
    const QString dir = testenv::freshDir(QStringLiteral("creates"));
    // The umask belongs to the whole process. It is fixed so that the expected mode is known, the
    // usual 0666 less 022 being 0644, and put back after the loop.
    const mode_t mask = ::umask(022);
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
        SafeSaveTesting::forceNamedTemporaries(named);
        const QString file = dir + (named ? QStringLiteral("/named.txt") : QStringLiteral("/unnamed.txt"));
        const SaveResult result = SafeSaveBytes(file, "fresh\n");
        // The setting outlasts the call, so it is switched off before the ASSERT: a failing ASSERT
        // returns at once and would leave it on for later tests.
        SafeSaveTesting::forceNamedTemporaries(false);
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
        EXPECT_EQ(testenv::readFile(file), QByteArray("fresh\n"));
        EXPECT_EQ(statOf(file).st_mode & 07777, 0644u);
    }
    ::umask(mask);
    EXPECT_EQ(entries(dir), "named.txt unnamed.txt");
}

TEST(SafeSaveFails, WhenTheWriterGivesUpAndLeavesNothing)
{
    const QString dir = testenv::freshDir(QStringLiteral("gives-up"));
    const QString file = testenv::writeFile(dir + QStringLiteral("/notes.txt"), "old\n");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
        SafeSaveTesting::forceNamedTemporaries(named);
        // The writer puts ten bytes in the device and then returns false, which must count as
        // failure even though no write went wrong.
        const SaveResult result = SafeSaveFile(file, [](QIODevice& device) {
            device.write("half of it");
            return false;
        });
        SafeSaveTesting::forceNamedTemporaries(false);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.reason.isEmpty());
        EXPECT_EQ(testenv::readFile(file), QByteArray("old\n"));
        EXPECT_EQ(entries(dir), "notes.txt");
    }
}

// A big file's rename over the old one (and, on some file systems, its sync)
// waits on the disk; the save's progress goes on meanwhile, so that the
// window answers. The rename is held until progress has been called.
TEST(SafeSaveWaits, ABigFileReplacesTheOldOneWhileItsProgressGoesOn)
{
    const QString dir = testenv::freshDir(QStringLiteral("waits"));
    const QByteArray text(3 << 20, 'x');
    for (const bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "with a backup" : "plain");
        const QString file = testenv::writeFile(dir + QStringLiteral("/big.txt"), "old\n");
        // Atomic because the hook and the progress callback are expected to run on different
        // threads at the same time.
        std::atomic<long> calls{0};
        std::atomic<bool> progressWhileRenaming{false};
        // The hook holds the rename until calls grows past its value on entry, for 3000 sleeps of
        // 1 ms at most, so about three seconds. If progress had to wait for the rename, the count
        // could not move, and the loop would run out and store false.
        SafeSaveTesting::whenReplacing([&] {
            const long before = calls;
            for (int i = 0; i < 3000 && calls == before; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            progressWhileRenaming = calls > before;
        });
        SafeSaveOptions options;
        options.backup = backup;
        options.expectedSize = text.size();
        options.progress = [&calls](qint64, qint64) { ++calls; };
        const SaveResult result = SafeSaveBytes(file, text, options);
        // The hook refers to locals of this round, so it is taken off before they go out of scope.
        SafeSaveTesting::whenReplacing({});
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
        EXPECT_TRUE(progressWhileRenaming) << "the rename kept the progress waiting";
        EXPECT_EQ(testenv::readFile(file), text);
        if (backup) {
            EXPECT_EQ(testenv::readFile(dir + QStringLiteral("/big.BAK")), QByteArray("old\n"));
        }
    }
    // big.BAK comes from the second round alone; the first asked for no backup.
    EXPECT_EQ(entries(dir), "big.BAK big.txt");
}

// A small tmpfs, disk, in a folder other users can reach.
class SafeSaveFullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests can count on disk being
        // mounted.
        REQUIRE_ROOT("mount a small tmpfs");
        QString why;
        disk = shared.smallTmpfs(QStringLiteral("disk"), why);
        if (disk.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
    // GoogleTest builds a new fixture for each test, so each starts with a fresh, empty disk.
    SharedFolder shared;
    QString disk;
};

TEST_F(SafeSaveFullDisk, FailsWithTheReasonAndKeepsTheOldTextWhole)
{
    // The old text takes 8192 bytes and the filler the rest, so the 32768 new bytes find no room.
    // A save that truncated the old file first would lose it here.
    const QByteArray oldText(8192, 'o');
    const QString file = makeFile(disk + QStringLiteral("/TABQUILL.INI"), oldText, 0, 0, 0644);
    fillUp(disk + QStringLiteral("/filler"));
    const std::string listing = entries(disk);

    struct Row {
        const char* label;
        bool named;
        QString target;
    };
    const Row rows[] = {
        {"over a file, unnamed temporary", false, file},
        {"over a file, named temporary", true, file},
        {"a new file", false, disk + QStringLiteral("/new.txt")},
    };
    // The listing was taken with the disk already full, so a temporary left by one row would show
    // up at once.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        SafeSaveTesting::forceNamedTemporaries(row.named);
        const SaveResult result = SafeSaveBytes(row.target, QByteArray(32768, 'n'));
        SafeSaveTesting::forceNamedTemporaries(false);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.reason.contains(noSpace)) << result.reason.toStdString();
        EXPECT_EQ(testenv::readFile(file), oldText);
        EXPECT_EQ(entries(disk), listing);
    }
}

// Keeps a model of what each file must hold, changes it only when a save reports success, and
// compares both files with it after every round. A refused save must therefore leave the text of
// the last one that succeeded.
TEST_F(SafeSaveFullDisk, ManySavesOnANearlyFullDiskLoseNoByte)
{
    const QString plain = testenv::writeFile(disk + QStringLiteral("/plain.txt"), "plain\n");
    const QString linked = testenv::writeFile(disk + QStringLiteral("/linked.txt"), "linked\n");
    ASSERT_EQ(::link(encoded(linked).constData(), encoded(disk + QStringLiteral("/linked.twin")).constData()), 0);
    const QString filler = disk + QStringLiteral("/filler");
    fillUp(filler);
    // Frees 40960 bytes, ten pages of 4 KiB. A 36000-byte text in plain.txt takes nine and gives
    // back the old text's one, so two are left, and replacing it with another text over 8192 bytes
    // no longer fits beside it.
    ASSERT_EQ(::truncate(encoded(filler).constData(), statOf(filler).st_size - 40960), 0);
    const std::string listing = entries(disk);

    QByteArray onDisk[2] = {"plain\n", "linked\n"};
    const QString files[2] = {plain, linked};
    unsigned seed = 12345;
    int saved = 0;
    int refused = 0;
    for (int round = 0; round < 120; ++round) {
        // A generator with a fixed seed, wrapping at 32 bits, so each run makes the same saves.
        // Its low bits repeat soon, hence the shifts. The first step gives 3554416254: bit 8 is 0,
        // so plain.txt, and 867777 % 36000 + 1 makes 3778 bytes.
        seed = seed * 1103515245u + 12345u;
        const int which = (seed >> 8) & 1;
        const int size = 1 + static_cast<int>((seed >> 12) % 36000);
        SCOPED_TRACE(QStringLiteral("round %1, file %2, %3 bytes").arg(round).arg(which).arg(size).toStdString());
        // The letter changes with each round, so text left from a round shortly before can be told
        // from the new one even at the same length.
        const QByteArray text(size, static_cast<char>('a' + round % 26));
        SafeSaveTesting::forceNamedTemporaries(round % 3 == 0);
        const SaveResult result = SafeSaveBytes(files[which], text);
        SafeSaveTesting::forceNamedTemporaries(false);
        if (result.ok()) {
            onDisk[which] = text;
            ++saved;
        } else {
            EXPECT_TRUE(result.reason.contains(noSpace)) << result.reason.toStdString();
            ++refused;
        }
        ASSERT_EQ(testenv::readFile(plain), onDisk[0]);
        ASSERT_EQ(testenv::readFile(linked), onDisk[1]);
        // The second name has to follow each save of linked.txt, which holds only while both are
        // the same inode.
        ASSERT_EQ(testenv::readFile(disk + QStringLiteral("/linked.twin")), onDisk[1]);
        ASSERT_EQ(entries(disk), listing);
    }
    // Without a fair number of both outcomes the rounds would prove little: the disk would have
    // been too roomy or too full.
    EXPECT_GT(saved, 10);
    EXPECT_GT(refused, 10);
}

// A file with a second hard link is rewritten in place; where its folder has
// no room for the old text's copy, or not even for the new text, those go to
// the cache folder and the save still succeeds, leaving nothing behind.
TEST_F(SafeSaveFullDisk, AHardLinkedFileWithoutRoomForItsCopiesIsRewrittenInPlace)
{
    const QString cache = testenv::freshDir(QStringLiteral("cache"));
    // Points the cache at a fresh folder, so that the check on its contents sees only what this
    // test's saves left.
    qputenv("XDG_CACHE_HOME", encoded(cache));
    const struct {
        const char* label;
        // Bytes left free. The old and the new text are 16384 bytes each: 20480 holds one of them
        // but not both (32768), and 4096 holds neither. The rewrite itself needs no more room, as
        // the new text is as long as the old.
        qint64 free;
    } rows[] = {{"room for the new text only", 20480}, {"room for neither", 4096}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const QString file = testenv::writeFile(disk + QStringLiteral("/linked.txt"), QByteArray(16384, 'o'));
        const QString twin = disk + QStringLiteral("/linked.twin");
        ASSERT_EQ(::link(encoded(file).constData(), encoded(twin).constData()), 0);
        const QString filler = disk + QStringLiteral("/filler");
        fillUp(filler);
        ASSERT_EQ(::truncate(encoded(filler).constData(), statOf(filler).st_size - row.free), 0);
        const std::string listing = entries(disk);

        const SaveResult result = SafeSaveBytes(file, QByteArray(16384, 'n'));
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
        EXPECT_EQ(testenv::readFile(twin), QByteArray(16384, 'n'));
        EXPECT_EQ(entries(disk), listing);
        EXPECT_EQ(entries(cache + QStringLiteral("/tabquill")), "");
        // The next round needs the names gone: link fails when the twin exists, and the filler
        // must be grown again for the other amount of room.
        for (const QString& name : {file, twin, filler})
            QFile::remove(name);
    }
    qunsetenv("XDG_CACHE_HOME");
}

// The next start learns of a rewrite cut off in a file, with the copy of its
// old text; one cut off before it touched the file leaves nothing.
TEST(SafeSaveKilled, AnInPlaceRewriteCutOffIsFoundWithTheOldText)
{
    const QString dir = testenv::freshDir(QStringLiteral("torn"));
    const QString file = testenv::writeFile(dir + QStringLiteral("/notes.txt"), "old text\n");
    // The second name is what makes the save rewrite the file in place, the only kind of save this
    // record is about.
    ASSERT_EQ(::link(encoded(file).constData(), encoded(dir + QStringLiteral("/notes.twin")).constData()), 0);

    // While a save runs, it is nobody's leftover.
    const auto running = [] { EXPECT_TRUE(FindInterruptedRewrites().empty()); };
    killMidRewrite(file, false, running);
    EXPECT_TRUE(FindInterruptedRewrites().empty());
    EXPECT_EQ(entries(dir), "notes.twin notes.txt");

    killMidRewrite(file, true, running);
    std::vector<InterruptedRewrite> found = FindInterruptedRewrites();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].fileName, file);
    EXPECT_EQ(testenv::readFile(found[0].copy), QByteArray("old text\n"));
    EXPECT_EQ(testenv::readFile(file), QByteArray("NEW text\n"));
    // Told once: the record goes, the copy stays.
    ForgetInterruptedRewrite(found[0]);
    EXPECT_TRUE(FindInterruptedRewrites().empty());
    EXPECT_TRUE(QFile::exists(found[0].copy));
}

// A child saves through a writer that stops halfway, and is killed there.
pid_t killMidSave(const QString& file, bool named)
{
    return killWhereItStops([&](const std::function<void()>& stop) {
        // Set in the child only, so the test process keeps its own setting and has nothing to
        // reset.
        SafeSaveTesting::forceNamedTemporaries(named);
        (void)SafeSaveFile(file, [&](QIODevice& device) {
            const QByteArray chunk(1 << 20, 'x');
            for (int i = 0; i < 4; ++i)
                device.write(chunk);
            // By now 4 MiB have gone to the device, but the writer has not returned true, so the
            // save cannot have reached the step that replaces the file.
            stop();
            return true;
        });
    });
}

TEST(SafeSaveKilled, LeavesNothingOrOnlyWhatTheNextSaveRemoves)
{
    const QString dir = testenv::freshDir(QStringLiteral("killed"));
    const QString file = testenv::writeFile(dir + QStringLiteral("/notes.txt"), "old\n");

    // An unnamed file goes when its last descriptor is closed, and the kernel closes those of a
    // killed process, so there is nothing to clean up.
    killMidSave(file, false);
    EXPECT_EQ(entries(dir), "notes.txt");
    EXPECT_EQ(testenv::readFile(file), QByteArray("old\n"));

    // Where the temporary needs a name, one is left; the next save of the same file removes it,
    // and only it: not another file's, not one a running save uses, not a kept old text.
    const pid_t dead = killMidSave(file, true);
    // The two are notes.txt and the hidden temporary of the killed child.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2) << entries(dir);
    EXPECT_EQ(testenv::readFile(file), QByteArray("old\n"));
    // Each name differs in one point from a leftover the next save may remove: it belongs to
    // another file, carries the id of a process still running (this one), is marked tqold as a
    // kept old text, or lacks the leading dot.
    const QStringList kept = {
        QStringLiteral(".other.txt.tq%1-0badcafe").arg(dead),
        QStringLiteral(".notes.txt.tq%1-0badcafe").arg(::getpid()),
        QStringLiteral(".notes.txt.tqold%1-0badcafe").arg(dead),
        QStringLiteral("notes.txt.tq%1-0badcafe").arg(dead),
    };
    for (const QString& name : kept)
        testenv::writeFile(dir + QLatin1Char('/') + name, "keep\n");
    const SaveResult result = SafeSaveBytes(file, "new\n");
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(testenv::readFile(file), QByteArray("new\n"));
    // The dead child's own temporary is not in this list, so the comparison fails if the save
    // leaves it. Sorting puts the names in the order that entries gives them.
    QStringList expected = kept;
    expected << QStringLiteral("notes.txt");
    expected.sort();
    EXPECT_EQ(entries(dir), expected.join(QLatin1Char(' ')).toStdString());
}

class SafeSaveAsUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_ROOT("act as another user");
        // Owned by nobody with mode 0700, as the child has to create its files there after it has
        // given up root.
        cache = shared.folder(QStringLiteral("cache"), nobody, 0700);
        ASSERT_FALSE(cache.isEmpty());
    }
    std::string leftInCache() const { return entries(cache + QStringLiteral("/tabquill")); }

    SharedFolder shared;
    QString cache;
};

TEST_F(SafeSaveAsUser, WritesAFileInAFolderItCannotWrite)
{
    // Root owns the folder and 0755 lets others only read and enter it, so nobody can open the
    // file, which is its own, but can create or rename nothing beside it.
    const QString locked = shared.folder(QStringLiteral("locked"), 0, 0755);
    const QString file = makeFile(locked + QStringLiteral("/notes.txt"), "old text\n", nobody, nobody, 0644);
    const ino_t inode = statOf(file).st_ino;

    // A backup cannot be made there: refused before anything is written.
    SaveResult result = saveAsNobody(file, "backed up\n", cache, true);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(testenv::readFile(file), QByteArray("old text\n"));

    result = saveAsNobody(file, "new text, longer than the old one\n", cache);
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(testenv::readFile(file), QByteArray("new text, longer than the old one\n"));
    // With no new name possible in the folder, the text must have gone into the same inode. It is
    // longer than the old one, so the file also had to grow.
    EXPECT_EQ(statOf(file).st_ino, inode);
    EXPECT_EQ(entries(locked), "notes.txt");
    EXPECT_EQ(leftInCache(), "");
}

TEST_F(SafeSaveAsUser, FullDiskInAFolderItCannotWriteKeepsTheOldText)
{
    QString why;
    const QString disk = shared.smallTmpfs(QStringLiteral("disk"), why);
    if (disk.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // Even with the file's own 8192 bytes reused, 32768 would need 24576 more than the full disk
    // has. The save has to find that out before it harms the old text.
    const QByteArray oldText(8192, 'o');
    const QString file = makeFile(disk + QStringLiteral("/notes.txt"), oldText, nobody, nobody, 0644);
    fillUp(disk + QStringLiteral("/filler"));

    const SaveResult result = saveAsNobody(file, QByteArray(32768, 'n'), cache);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.reason.contains(noSpace)) << result.reason.toStdString();
    EXPECT_EQ(testenv::readFile(file), oldText);
    EXPECT_EQ(statOf(file).st_size, 8192);
    EXPECT_EQ(entries(disk), "filler notes.txt");
    EXPECT_EQ(leftInCache(), "");
}

TEST_F(SafeSaveAsUser, ReplacesItsOwnFileWithItsAclAndAttributes)
{
    const QString own = shared.folder(QStringLiteral("own"), nobody, 0755);
    const QString file = makeFile(own + QStringLiteral("/notes.txt"), "old\n", nobody, nobody, 0640);
    ASSERT_TRUE(run(QStringLiteral("setfacl"), {"-m", "u:12346:rw", file}));
    ASSERT_TRUE(run(QStringLiteral("setfattr"), {"-n", "user.colour", "-v", "blue", file}));
    const struct stat before = statOf(file);
    const std::string acl = aclOf(file);
    const std::string attributes = attributesOf(file);

    const SaveResult result = saveAsNobody(file, "new\n", cache);
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(testenv::readFile(file), QByteArray("new\n"));
    // The new inode shows that the file was replaced, so an ordinary user's save had to give the
    // ACL and the attribute to a new file.
    EXPECT_NE(statOf(file).st_ino, before.st_ino);
    EXPECT_EQ(statOf(file).st_mode, before.st_mode);
    EXPECT_EQ(aclOf(file), acl);
    EXPECT_EQ(attributesOf(file), attributes);
    EXPECT_EQ(entries(own), "notes.txt");
}

// Writing clears set-id bits, so they survive only when the mode comes after
// the text: replaced, and rewritten in place (a second hard link).
TEST_F(SafeSaveAsUser, KeepsTheSetIdBitsOfItsOwnFile)
{
    const QString own = shared.folder(QStringLiteral("own"), nobody, 0755);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "replaced");
        // The flag becomes 0 or 1 in the name, so each round has its own file, tool0 or tool1.
        const QString file = makeFile(own + QStringLiteral("/tool%1").arg(linked), "#!/bin/sh\n", nobody, nobody, 06755);
        if (linked) {
            ASSERT_EQ(::link(encoded(file).constData(), encoded(file + QStringLiteral(".twin")).constData()), 0);
        }
        const SaveResult result = saveAsNobody(file, "#!/bin/sh\necho new\n", cache);
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
        EXPECT_EQ(testenv::readFile(file), QByteArray("#!/bin/sh\necho new\n"));
        // 06755 is set-user-id (04000) and set-group-id (02000) on top of 0755; the mask 07777
        // leaves out the file type bits.
        EXPECT_EQ(statOf(file).st_mode & 07777, 06755u);
    }
}

TEST_F(SafeSaveAsUser, KeepsAnOwnerAndAnAttributeItCouldNotGiveANewFile)
{
    const QString open = shared.folder(QStringLiteral("open"), nobody, 0755);
    // Another user's file that nobody may write through its group.
    const QString foreign = makeFile(open + QStringLiteral("/foreign.txt"), "old\n", 0, nobody, 0664);
    // Nobody's own file with an attribute only root may set.
    const QString labelled = makeFile(open + QStringLiteral("/labelled.txt"), "old\n", nobody, nobody, 0644);
    // Setting a security.* attribute takes a privilege the child lacks. The outcome is only
    // remembered here, so that the foreign file is still tested where the file system refuses it.
    const bool labelSet = ::setxattr(encoded(labelled).constData(), "security.tabquill-test", "x", 1, 0) == 0;

    SaveResult result = saveAsNobody(foreign, "new\n", cache);
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(testenv::readFile(foreign), QByteArray("new\n"));
    // A file made by nobody would belong to nobody, who may not give it to root. The owner can
    // stay root only if the existing file is written, which mode 0664 allows through the group.
    EXPECT_EQ(statOf(foreign).st_uid, 0u);
    EXPECT_EQ(statOf(foreign).st_gid, nobody);
    EXPECT_EQ(statOf(foreign).st_mode & 07777, 0664u);

    if (!labelSet)
        GTEST_SKIP() << "this file system takes no security.* attribute";
    const std::string attributes = attributesOf(labelled);
    result = saveAsNobody(labelled, "new\n", cache);
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(testenv::readFile(labelled), QByteArray("new\n"));
    EXPECT_EQ(attributesOf(labelled), attributes);
    // Guards the comparison above: it would also hold if getfattr had shown nothing, before and
    // after.
    EXPECT_NE(attributes.find("security.tabquill-test"), std::string::npos) << attributes;
    EXPECT_EQ(entries(open), "foreign.txt labelled.txt");
}

}
