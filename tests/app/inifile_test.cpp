// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inifile.h"
#include "helpers.h"
#include "support/testenv.h"
#include "support/tmpfsmount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An omitted content still writes an empty file, so a test that calls this with no arguments
// starts from a file that exists and holds nothing. The path is returned, not an open file, so
// that tests can read the bytes back or change them behind the back of an IniFile.
QString freshIni(const QByteArray& content = {}, bool create = true)
{
    const QString path = testenv::freshDir(QStringLiteral("ini")) + QStringLiteral("/TABQUILL.INI");
    if (create)
        testenv::writeFile(path, content);
    return path;
}

// One lookup and what it must give. A null expected differs from "": the first means the key is
// not there, the second that it is there with nothing after the "=".
struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;   // nullptr: missing, the default comes back
};

// The parameter is the whole text of the file, not just its line end, so both tests below run once
// for each text given to the instantiation.
class HandWritten : public ::testing::TestWithParam<QByteArray> {};

// Blanks around "=", mixed case, duplicates, comments, other sections and no
// final line end; once with LF and once with CRLF.
QByteArray handWritten(const QByteArray& eol)
{
    QByteArray text = "; written by hand\n"
                      "[settings]\n"
                      "  Toolbar  =  0  \n"
                      "TOOLBAR=1\n"
                      "# another comment\n"
                      "\n"
                      "[Other]\n"
                      "Toolbar=5\n"
                      "junk line without equals\n"
                      "[ Edit ]\n"
                      "Position = 10 20\n"
                      "SaveAs=\"C:\\TEXT\"\n"
                      "Empty=\n"
                      "[Last]\n"
                      "NoNewline=yes";
    // This runs after the whole text is put together, so all line ends change alike. The last line
    // has none to replace and stays open-ended in both variants.
    text.replace("\n", eol);
    return text;
}

TEST_P(HandWritten, ReadsAsPeopleWriteIt)
{
    IniFile ini(freshIni(GetParam()));
    // Section and key are spelt in another case than in the file on purpose, as lookups must
    // ignore case.
    const ReadCase cases[] = {
        {"Settings", "toolbar", "0"},          // first of two duplicates wins
        {"SETTINGS", "Toolbar", "0"},
        {"Other", "TOOLBAR", "5"},
        {"Edit", "position", "10 20"},         // blanks inside the brackets too
        {"Edit", "SaveAs", "C:\\TEXT"},        // quoted by hand, backslash kept
        {"Edit", "Empty", ""},
        {"Last", "NoNewline", "yes"},
        {"Other", "junk line without equals", nullptr},
        {"Settings", "written by hand", nullptr},
        {"Missing", "Toolbar", nullptr},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const QString section = QString::fromUtf8(c.section), key = QString::fromUtf8(c.key);
        // The default is a text that is nowhere in the file, so a value that came from the default
        // cannot be mistaken for one that was read. That matters for Empty, which must give "" and
        // not "<def>".
        EXPECT_EQ(ini.readString(section, key, QStringLiteral("<def>")),
                  c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("<def>"));
        // hasKey must agree with readString: Empty= counts as present, while the line without an
        // equals sign and the commented one do not.
        EXPECT_EQ(ini.hasKey(section, key), c.expected != nullptr);
    }
    // The default is the opposite of the stored 0, so only a value really read from the file
    // passes.
    EXPECT_FALSE(ini.readBool(QStringLiteral("Settings"), QStringLiteral("Toolbar"), true));
    // The two spellings Toolbar and TOOLBAR are one key, listed once and spelt as on its first
    // line.
    EXPECT_EQ(ini.keys(QStringLiteral("SETTINGS")), QStringList{QStringLiteral("Toolbar")});
}

TEST_P(HandWritten, WritingKeepsEverythingElseInPlace)
{
    // Worked out from the text itself, since the parameter carries no separate line end. CRLF has
    // to be looked for, because a CRLF text contains "\n" as well.
    const QByteArray eol = GetParam().contains("\r\n") ? "\r\n" : "\n";
    const QString path = freshIni(GetParam());
    IniFile ini(path);
    // Only the first of the two duplicates changes, from 0 to 1. It is the one that reads return,
    // so the second line can stay as it is.
    ini.writeInteger(QStringLiteral("SETTINGS"), QStringLiteral("toolbar"), 1);  // replaces in place
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("ShiftNum"), QStringLiteral("4"));
    // The file ends in "NoNewline=yes" without a line end. That line has to be closed before Added
    // can follow, or the two would run together.
    ini.writeString(QStringLiteral("Last"), QStringLiteral("Added"), QStringLiteral("x"));
    // A section that does not exist yet goes to the end of the file, header first.
    ini.writeString(QStringLiteral("Brand New"), QStringLiteral("Key"), QStringLiteral("v"));

    QByteArray expected = "; written by hand\n"
                          "[settings]\n"
                          "  Toolbar  =  1\n"      // spelling and spacing of the key stay
                          "TOOLBAR=1\n"
                          "ShiftNum=4\n"           // after the last key, before comment and blank
                          "# another comment\n"
                          "\n"
                          "[Other]\n"
                          "Toolbar=5\n"
                          "junk line without equals\n"
                          "[ Edit ]\n"
                          "Position = 10 20\n"
                          "SaveAs=\"C:\\TEXT\"\n"
                          "Empty=\n"
                          "[Last]\n"
                          "NoNewline=yes\n"
                          "Added=x\n"
                          "[Brand New]\n"
                          "Key=v\n";
    expected.replace("\n", eol);
    EXPECT_EQ(testenv::readFile(path), expected);
}

// handWritten is called here, while the suite is registered, so each variant is a finished text
// before any test runs.
INSTANTIATE_TEST_SUITE_P(LineEnds, HandWritten,
                         ::testing::Values(handWritten("\n"), handWritten("\r\n")));

TEST(IniInteger, HexDecimalAndJunk)
{
    // -99 is the default passed to each call and so marks a rejected text. Hex is taken as 32
    // bits: 0xFFFFFFFF fits and reads as -1, while 0x100000000 needs a 33rd bit and is rejected. A
    // text counts only as a whole, so 12abc does not give 12; blanks around the number are
    // allowed, but not inside it.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"0x10", 16}, {"0X1f", 31}, {"$1F", 31}, {"$ff", 255}, {"42", 42}, {" 42 ", 42},
        {"-5", -5}, {"+7", 7}, {"0xFFFFFFFF", -1},
        {"12abc", -99}, {"", -99}, {"yes", -99}, {"0x", -99}, {"$", -99}, {"1 2", -99},
        {"0x1g", -99}, {"99999999999", -99}, {"0x100000000", -99}, {"1.5", -99}, {"-", -99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseIniInteger(QString::fromUtf8(c.text), -99), c.expected) << c.text;
}

TEST(IniInteger, BooleansAndIntegersFromFile)
{
    IniFile ini(freshIni("[S]\nTwo=2\nZero=0\nHexZero=0x0\nYes=yes\nBlank=\nHex=$1F\nJunk=12abc\n"));
    const QString s = QStringLiteral("S");
    // Any number other than zero is true, not just 1, and the default is set against the expected
    // answer each time.
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("Two"), false));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("Zero"), true));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("HexZero"), true));
    // Text that is no number, an empty value and a missing key all fall back to the default.
    // Trying both defaults tells that apart from a fixed answer that happens to match one of them.
    for (bool def : {true, false}) {
        EXPECT_EQ(ini.readBool(s, QStringLiteral("Yes"), def), def);
        EXPECT_EQ(ini.readBool(s, QStringLiteral("Blank"), def), def);
        EXPECT_EQ(ini.readBool(s, QStringLiteral("Missing"), def), def);
    }
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Hex"), 0), 31);
    // 12abc is present but no number, so the default 7 comes back and not the leading 12.
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Junk"), 7), 7);
    ini.writeBool(s, QStringLiteral("B"), true);
    ini.writeInteger(s, QStringLiteral("I"), -12);
    // Booleans are stored as 1, integers in decimal with their sign. The new keys follow the last
    // key of [S] in the order they were written.
    EXPECT_TRUE(testenv::readFile(ini.path()).endsWith("B=1\nI=-12\n"));
}

// Keys and values that the plain syntax cannot hold survive exactly, and
// cannot add lines, sections or settings to the file.
TEST(IniEscape, AnyTextRoundTripsAsKeyAndValue)
{
    // The position in this list matters: it is the value stored under each text in [Keys] and the
    // key for it in [Values], and the checks on the raw file below name positions 13, 16, 17, 18
    // and 20. Add new texts at the end, but before the empty one only if those numbers are changed
    // too.
    const QString texts[] = {
        QStringLiteral("line1\nline2"),
        QStringLiteral("cr\rlf\r\n"),
        QStringLiteral("x\n[Settings]\nInstalled=1"),
        QStringLiteral("a=b"),
        QStringLiteral("/home/u/My File=1.txt"),
        QStringLiteral(";not a comment"),
        QStringLiteral("#not a comment"),
        QStringLiteral("[NotASection]"),
        QStringLiteral(" leading"),
        QStringLiteral("trailing "),
        QStringLiteral("\ttab"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("\"half"),
        QStringLiteral("\""),
        QStringLiteral("\"\\\""),
        QStringLiteral("back\\slash\\n\\\""),
        QStringLiteral("C:\\TEXT"),
        QStringLiteral("/home/u/a.txt"),
        QStringLiteral("middle \"quote\" here"),
        QStringLiteral("Grüße ünïcode"),
        QString(),
    };
    const QString path = freshIni();
    {
        IniFile ini(path);
        // Declared after ini, so it is destroyed first and writes the file while ini still exists.
        // The scope has to close before the file is read again below.
        IniFile::Batch batch(ini);
        int n = 0;
        for (const QString& t : texts) {
            // An empty text is tested as a value only, so [Keys] ends up with one line fewer than
            // [Values].
            if (!t.isEmpty())
                ini.writeString(QStringLiteral("Keys"), t, QString::number(n));
            ini.writeString(QStringLiteral("Values"), QString::number(n), t);
            ++n;
        }
    }
    // Reading through the first object would prove little, as it could answer from memory without
    // the escaping ever being undone.
    IniFile again(path);   // a fresh reader sees only the disk
    int n = 0;
    QStringList expectedKeys;
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        if (!t.isEmpty()) {
            EXPECT_EQ(again.readString(QStringLiteral("Keys"), t), QString::number(n));
            expectedKeys += t;
        }
        // For the empty text this also shows that a stored empty value is not taken for a missing
        // key, which would give "<def>".
        EXPECT_EQ(again.readString(QStringLiteral("Values"), QString::number(n), QStringLiteral("<def>")), t);
        ++n;
    }
    // The comparison includes the order: keys come back in the order of their lines, unescaped to
    // the exact text that was written.
    EXPECT_EQ(again.keys(QStringLiteral("Keys")), expectedKeys);
    // The third text holds a section header and a setting after a line break. Written without
    // escaping, it would have made this key real.
    EXPECT_FALSE(again.hasKey(QStringLiteral("Settings"), QStringLiteral("Installed")));

    // One line per key and value plus the two headers; plain text stays plain.
    const QByteArray disk = testenv::readFile(path);
    // With 21 texts that is 2 headers, 20 keys and 21 values, so 43 line ends. A line break that
    // got through unescaped would raise the count.
    EXPECT_EQ(disk.count('\n'), qsizetype(2 + (std::size(texts) - 1) + std::size(texts)));
    EXPECT_TRUE(disk.contains("\nC:\\TEXT=16\n"));
    EXPECT_TRUE(disk.contains("\n/home/u/a.txt=17\n"));
    EXPECT_TRUE(disk.contains("\n16=C:\\TEXT\n"));
    EXPECT_TRUE(disk.contains("\n18=middle \"quote\" here\n"));
    // A lone quote needs no escaping, since quoting takes a pair. The backslash in C:\TEXT and
    // quotes in the middle of a value stay plain in the same way.
    EXPECT_TRUE(disk.contains("\n13=\"\n"));
    EXPECT_TRUE(disk.contains("\n20=\n"));
}

// The first refused write throws with the path and the reason; from then on
// the values live in memory and the disk is left alone.
TEST(IniWrite, RefusedWriteThrowsOnceThenKeepsValuesInMemory)
{
    // A directory that cannot exist because its parent is a file: refused even for root.
    const QString blocker = freshIni("not a directory");
    const QString inside = blocker + QStringLiteral("/sub/TABQUILL.INI");
    IniFile ini(inside);
    // A path that leads nowhere is not yet a problem: it reads as an empty file, and only the
    // first write finds out that nothing can be stored.
    EXPECT_TRUE(ini.kept());
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
              QStringLiteral("d"));
    const QString expected = QStringLiteral("Unable to write to ") + inside + QStringLiteral("\nNot a directory");
    try {
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
        FAIL() << "no error";
    } catch (const SettingsWriteError& e) {
        EXPECT_EQ(e.message(), expected);
        // what() carries the same text in UTF-8, for callers that catch it as a std::exception.
        EXPECT_EQ(std::string(e.what()), e.message().toStdString());
    }
    // The refusal changes the object for good: kept() stays false and problem() keeps the text,
    // while takeUnreportedProblem() hands it out once and is empty after that.
    EXPECT_FALSE(ini.kept());
    EXPECT_EQ(ini.problem(), expected);
    // Whoever caught the error may have said nothing: the problem waits to be shown, once.
    EXPECT_EQ(ini.takeUnreportedProblem(), expected);
    EXPECT_TRUE(ini.takeUnreportedProblem().isEmpty());

    // Later writes change memory only, also inside a batch.
    ini.writeString(QStringLiteral("S"), QStringLiteral("K2"), QStringLiteral("w"));
    {
        // Neither the writes nor commit() may throw here, as the refusal has been thrown once
        // already. An exception would end the test.
        IniFile::Batch batch(ini);
        ini.eraseSection(QStringLiteral("S"));
        ini.writeInteger(QStringLiteral("S"), QStringLiteral("N"), 5);
        batch.commit();
    }
    // The erase and the write inside the batch both took effect in memory: N is there and K2 went
    // with its section.
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("N"), 0), 5);
    EXPECT_FALSE(ini.hasKey(QStringLiteral("S"), QStringLiteral("K2")));
    EXPECT_EQ(testenv::readFile(blocker), QByteArray("not a directory"));
}

// As root a read-only tmpfs refuses what permission bits would not.
TEST(IniWrite, ReadOnlyFolderThrowsAndKeepsTheOldFile)
{
    const QString dir = testenv::freshDir(QStringLiteral("ro"));
    const QString path = dir + QStringLiteral("/TABQUILL.INI");
    // Besides holding the mount, this tells the two ways of refusal apart further down: set means
    // a read-only file system, null means permission bits.
    std::unique_ptr<TmpfsMount> mount;
    if (::geteuid() == 0) {
        mount = std::make_unique<TmpfsMount>(dir, QStringLiteral("size=64k"));
        if (!mount->mounted())
            GTEST_SKIP() << "cannot mount a tmpfs: " << mount->why().toStdString();
        // The file has to be written after mounting, as the mount hides what the folder held, and
        // before the remount, which refuses writes.
        testenv::writeFile(path, "[S]\nK=old\n");
        if (!mount->remountReadOnly())
            GTEST_SKIP() << "cannot make the tmpfs read-only: " << mount->why().toStdString();
    } else {
        // A writable file in a read-only folder is rewritten in place, so the
        // file is read-only too.
        testenv::writeFile(path, "[S]\nK=old\n");
        QFile::setPermissions(path, QFile::ReadOwner);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    }
    IniFile ini(path);
    try {
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
        // ADD_FAILURE goes on where FAIL would return, so the folder still gets its permissions
        // back below.
        ADD_FAILURE() << "no error";
    } catch (const SettingsWriteError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Unable to write to ") + path + QLatin1Char('\n')))
            << e.message().toStdString();
        // The reason depends on the route: a read-only mount gives EROFS, missing permission gives
        // EACCES. The text comes from strerror, so it matches the system's own wording.
        EXPECT_TRUE(e.message().contains(QString::fromLocal8Bit(std::strerror(mount ? EROFS : EACCES))))
            << e.message().toStdString();
    }
    // The value whose write was refused is not lost: it is in memory even though the call threw.
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("new"));
    // Without write permission on the folder, a user other than root could not remove the file in
    // it afterwards.
    if (!mount)
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(testenv::readFile(path), QByteArray("[S]\nK=old\n"));
}

// A full disk: the old file stays whole and the error says why.
TEST(IniWrite, FullDiskKeepsTheOldFileWhole)
{
    const QString dir = testenv::freshDir(QStringLiteral("full"));
    TmpfsMount mount(dir, QStringLiteral("size=64k"));
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs: " << mount.why().toStdString();
    const QString path = dir + QStringLiteral("/TABQUILL.INI");
    IniFile ini(path);
    // This write succeeds and gives the file a content that must survive. It also shows that the
    // object was keeping its values before the disk filled up.
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("Toolbar"), QStringLiteral("0"));
    const QByteArray before = testenv::readFile(path);
    ASSERT_FALSE(before.isEmpty());
    {
        QFile filler(dir + QStringLiteral("/filler"));
        // Unbuffered, so that each write reaches the file system at once and its result tells
        // whether the space is gone.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Runs until a block is cut short or refused, which is when the 64k are used up. The
        // filler is closed after that but stays on disk and holds the space.
        while (filler.write(block) == block.size()) {
        }
    }
    try {
        ini.writeString(QStringLiteral("Settings"), QStringLiteral("SaveAs"), QString(3000, QLatin1Char('x')));
        ADD_FAILURE() << "no error";
    } catch (const SettingsWriteError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Unable to write to ") + path + QLatin1Char('\n')));
        EXPECT_TRUE(e.message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << e.message().toStdString();
    }
    EXPECT_EQ(testenv::readFile(path), before);
    // Hidden entries are listed too, so a temporary file left behind by the failed write would
    // show up here whatever its name.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({QStringLiteral("TABQUILL.INI"), QStringLiteral("filler")}));
    // Space again: still nothing is written in this run.
    QFile::remove(dir + QStringLiteral("/filler"));
    // The space is back, but this object has given up on the disk, so the write neither throws nor
    // reaches the file.
    ini.writeString(QStringLiteral("Settings"), QStringLiteral("Toolbar"), QStringLiteral("1"));
    EXPECT_EQ(testenv::readFile(path), before);
}

// A file that exists but cannot be read is reported once, never overwritten.
TEST(IniRead, UnreadableFileIsAnErrorAndIsLeftAlone)
{
    // freshIni serves only to get a path here: the name with ".d" added is a new folder beside the
    // file, and mkpath creates it on the way to the one below.
    const QString dir = freshIni("x") + QStringLiteral(".d");
    const QString path = dir + QStringLiteral("/TABQUILL.INI");
    ASSERT_TRUE(QDir().mkpath(path));   // a folder where the file should be
    IniFile ini(path);
    // Unlike a missing file, one that cannot be read counts as a problem before any write is
    // tried, since writing would replace content nobody has seen.
    EXPECT_FALSE(ini.kept());
    const QString expected = QStringLiteral("Unable to read ") + path + QLatin1Char('\n')
                             + QString::fromLocal8Bit(std::strerror(EISDIR));
    EXPECT_EQ(ini.problem(), expected);
    EXPECT_EQ(ini.readBool(QStringLiteral("Settings"), QStringLiteral("Toolbar"), true), true);
    // The write goes to memory without an exception, and the next line sees false where the
    // default would give true.
    EXPECT_NO_THROW(ini.writeBool(QStringLiteral("Settings"), QStringLiteral("Toolbar"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Settings"), QStringLiteral("Toolbar"), true));
    // Nothing has been thrown for this problem, so it is still waiting here, even after the calls
    // to problem().
    EXPECT_EQ(ini.takeUnreportedProblem(), expected);
    EXPECT_TRUE(ini.takeUnreportedProblem().isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// Mode 0200: as root the reader drops to another user, whom the bits stop.
TEST(IniRead, FileWithoutReadPermissionIsNotOverwritten)
{
    // Used as user and group id alike. As a constexpr it can be used in the child's lambda below
    // without being captured.
    constexpr uid_t nobody = 65534;
    const bool asRoot = ::geteuid() == 0;
    // The other user runs a copy of this program from a folder it can reach.
    const QString folder = testenv::reachableDir(QStringLiteral("ini"));
    const QString program = asRoot ? testenv::programForOtherUsers() : QCoreApplication::applicationFilePath();
    ASSERT_FALSE(folder.isEmpty() || program.isEmpty()) << "no folder that another user can reach";
    const QString path = folder + QStringLiteral("/TABQUILL.INI");
    const QByteArray content = "[Settings]\nToolbar=1\n; mine\n";
    testenv::writeFile(path, content);
    if (asRoot) {
        // The reader gets the folder and the file as its own, so it could write or replace the
        // file. That the content survives is then due to IniFile holding back and not to the
        // permissions.
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody, nobody), 0);
    }
    // The owner may write but not read. This comes after writeFile, and the owner bits apply to
    // the reader in both cases: as the user running the test, or as the one given the file above.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);

    QProcess reader;
    QProcessEnvironment env = helper::environment(helper::IniReader);
    env.insert(QStringLiteral("TQ_INI"), path);
    reader.setProcessEnvironment(env);
    reader.setWorkingDirectory(folder);
    if (asRoot)
        reader.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(77);
        });
    // No arguments are needed: the environment variable set by helper::environment makes the
    // program play the helper instead of running tests.
    reader.start(program, {});
    ASSERT_TRUE(reader.waitForStarted(20000)) << "the reader did not start: " << reader.errorString().toStdString();
    ASSERT_TRUE(reader.waitForFinished(20000)) << "the reader did not end: " << reader.readAllStandardError().constData();
    // 77 comes from the child's lambda and means that the user could not be switched, so it is a
    // reason to skip. It has to be checked before the test for 0, which would report it as a
    // failure.
    if (reader.exitCode() == 77)
        GTEST_SKIP() << "cannot run a process as another user";
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    const QString out = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("kept=0\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("problem:Unable to read ") + path + QLatin1Char('\n')
                             + QString::fromLocal8Bit(std::strerror(EACCES))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("write=memory\nreads=0\n"))) << out.toStdString();
    // Gives the read bit back, as a test that does not run as root could not read the file to
    // compare it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(testenv::readFile(path), content);
}

// Comments, junk and other programs' lines keep their bytes, UTF-8 or not.
TEST(IniWrite, UnknownLinesKeepTheirBytes)
{
    // \xe9 on its own is not valid UTF-8, so a file decoded to text and encoded again would come
    // back with other bytes. The key with \xc3\xbc\xc3\x9f is valid UTF-8 for Grüß and is the line
    // that gets changed.
    const QByteArray original = "; caf\xe9 au lait\n"
                                "[S]\n"
                                "\xff\xfe junk without equals\n"
                                "Gr\xc3\xbc\xc3\x9f  = old\n"
                                "Caf\xe9=latin\n"
                                "[Other]\n"
                                "Name=Jos\xe9\n";
    const QString path = freshIni(original);
    IniFile ini(path);
    ini.writeString(QStringLiteral("S"), QStringLiteral("Grüß"), QStringLiteral("neu"));
    // The new key goes below the Caf\xe9 line, so that line counts as the last key of [S] although
    // its name is not valid UTF-8.
    ini.writeString(QStringLiteral("S"), QStringLiteral("Added"), QStringLiteral("ü"));
    QByteArray expected = original;
    expected.replace("= old", "= neu");
    expected.replace("Caf\xe9=latin\n", "Caf\xe9=latin\nAdded=\xc3\xbc\n");
    EXPECT_EQ(testenv::readFile(path), expected);
}

// Each line keeps its own line end: CRLF lines of another program in an LF
// file stay CRLF, a changed value keeps its line's end, new lines take the
// file's (its first line's), and a last line without one stays so.
TEST(IniWrite, EachLineKeepsItsOwnLineEnd)
{
    // The first line ends in LF, which makes LF the file's line end, while the whole of [S] has
    // CRLF. A new key in [S] therefore differs from its neighbours.
    const QByteArray original = "; lf first\n"
                                "[S]\r\n"
                                "; from another program\r\n"
                                "Key=old\r\n"
                                "[Other]\n"
                                "junk\r\n"
                                "Last=x";
    const QString path = freshIni(original);
    IniFile ini(path);
    ini.writeString(QStringLiteral("S"), QStringLiteral("Key"), QStringLiteral("new"));
    // The original is copied before the replacement, so everything but the value must match byte
    // for byte, including the missing line end after Last=x.
    EXPECT_EQ(testenv::readFile(path), QByteArray(original).replace("Key=old", "Key=new"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("Added"), QStringLiteral("1"));
    // Now a line follows Last=x, so that one has to get a line end, and it takes the file's LF.
    ini.writeString(QStringLiteral("Other"), QStringLiteral("More"), QStringLiteral("2"));
    EXPECT_EQ(testenv::readFile(path), "; lf first\n"
                                       "[S]\r\n"
                                       "; from another program\r\n"
                                       "Key=new\r\n"
                                       "Added=1\n"
                                       "[Other]\n"
                                       "junk\r\n"
                                       "Last=x\n"
                                       "More=2\n");
}

TEST(IniWrite, HandEditBetweenWritesIsKept)
{
    const QString path = freshIni();
    IniFile ini(path);
    ini.writeString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"));
    // Changes the file while ini is in use. The read below must notice this, and the write after
    // it must start from the changed file, or the added lines would be lost.
    testenv::writeFile(path, testenv::readFile(path) + "; note\nHand=made\n[Other]\nX=y\n");
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("Hand")), QStringLiteral("made"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2"));
    // B goes after Hand, the last key now in [S], and not after A, the last one that ini wrote
    // itself.
    EXPECT_EQ(testenv::readFile(path), QByteArray("[S]\nA=1\n; note\nHand=made\nB=2\n[Other]\nX=y\n"));

    QFile::remove(path);   // deleted by hand: nothing stale comes back
    EXPECT_FALSE(ini.hasKey(QStringLiteral("S"), QStringLiteral("A")));
}

TEST(IniWrite, SymlinkIsWrittenThrough)
{
    const QString target = freshIni("[S]\nK=1\n");
    // The link is in another folder than its target, so replacing the link with a new file would
    // leave the target at K=1. Both checks below are needed to tell that apart.
    const QString link = testenv::freshDir(QStringLiteral("link")) + QStringLiteral("/TABQUILL.INI");
    ASSERT_TRUE(QFile::link(target, link));
    IniFile ini(link);
    ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testenv::readFile(target), QByteArray("[S]\nK=2\n"));
}

TEST(IniWrite, FirstWriteCreatesTheDirectoryReadingNever)
{
    const QString dir = testenv::freshDir(QStringLiteral("fresh")) + QStringLiteral("/a/b");
    const QString path = dir + QStringLiteral("/TABQUILL.INI");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("K"), 3), 3);
    EXPECT_TRUE(ini.keys(QStringLiteral("S")).isEmpty());
    // Deleting what is not there changes nothing and so must not write, or it would create the
    // folder and an empty file.
    ini.deleteKey(QStringLiteral("S"), QStringLiteral("K"));
    ini.eraseSection(QStringLiteral("S"));
    EXPECT_FALSE(QFileInfo::exists(dir));
    // The first real value creates both missing levels, a and b, and then the file.
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("K"), 4);
    EXPECT_EQ(testenv::readFile(path), QByteArray("[S]\nK=4\n"));
}

TEST(IniWrite, EraseAndDeleteTakeDuplicatesToo)
{
    // [List] and [list] are one section in two places, and key 1 is in the first of them twice.
    const QString path = freshIni("[List]\n1=a\n; kept\n1=dup\n2=b\n\n; about Next\n[Next]\nK=v\n"
                                  "[list]\n3=stale\n");
    IniFile ini(path);
    // Both lines of key 1 go, as removing just the first would bring the value "dup" to light. The
    // comment between them stays.
    ini.deleteKey(QStringLiteral("list"), QStringLiteral("1"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("List"), QStringLiteral("1")));
    EXPECT_EQ(testenv::readFile(path),
              QByteArray("[List]\n; kept\n2=b\n\n; about Next\n[Next]\nK=v\n[list]\n3=stale\n"));
    // Both parts of the section go, with the comment among the keys. The blank line and the
    // comment after the last key stay, as they belong to the section that follows.
    ini.eraseSection(QStringLiteral("LIST"));
    EXPECT_TRUE(ini.keys(QStringLiteral("List")).isEmpty());
    EXPECT_EQ(testenv::readFile(path), QByteArray("\n; about Next\n[Next]\nK=v\n"));
}

TEST(IniBatch, OneDiskWriteWhenTheOutermostGuardGoes)
{
    const QString path = freshIni("[S]\n");
    IniFile ini(path);
    {
        IniFile::Batch outer(ini);
        ini.writeString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"));
        {
            IniFile::Batch inner(ini);
            ini.writeString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2"));
        }
        // The inner guard has gone, but the outer one still holds the write back. Reads see both
        // values already, because they come from memory.
        EXPECT_EQ(testenv::readFile(path), QByteArray("[S]\n"));
        EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("B")), QStringLiteral("2"));
    }
    EXPECT_EQ(testenv::readFile(path), QByteArray("[S]\nA=1\nB=2\n"));
}

// commit() reports a refusal; a guard that goes without it never throws, and
// the refusal waits to be reported.
TEST(IniBatch, CommitThrowsTheDestructorNever)
{
    const QString blocked = freshIni("file") + QStringLiteral("/TABQUILL.INI");
    {
        IniFile ini(blocked);
        // A lambda, so that the guard is created and destroyed inside the statement that
        // EXPECT_THROW watches.
        auto committed = [&] {
            IniFile::Batch batch(ini);
            ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
            batch.commit();
        };
        EXPECT_THROW(committed(), SettingsWriteError);
        EXPECT_FALSE(ini.kept());
        // Throwing from commit() does not count as reporting: the text still waits for whoever
        // shows problems.
        EXPECT_TRUE(ini.takeUnreportedProblem().startsWith(QStringLiteral("Unable to write to ") + blocked));
    }
    for (const bool throwing : {false, true}) {
        // A new object for each pass, because the first refusal makes an object keep its values in
        // memory, and the second pass would then have nothing to be refused.
        IniFile ini(blocked);
        auto command = [&] {
            IniFile::Batch batch(ini);
            ini.writeString(QStringLiteral("S"), QStringLiteral("K2"), QStringLiteral("v"));
            // The guard is destroyed while this exception is on its way out. Its write is refused
            // at that moment, and a second exception leaving the destructor would end the program.
            if (throwing)
                throw std::logic_error("command failed");
        };
        if (throwing)
            EXPECT_THROW(command(), std::logic_error);   // not std::terminate
        else
            EXPECT_NO_THROW(command());
        EXPECT_FALSE(ini.kept());
        EXPECT_TRUE(ini.takeUnreportedProblem().startsWith(QStringLiteral("Unable to write to ") + blocked));
        EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K2")), QStringLiteral("v"));
    }
    // A kept file: the guard alone writes it.
    const QString path = freshIni();
    IniFile ini(path);
    {
        IniFile::Batch batch(ini);
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    }
    EXPECT_EQ(testenv::readFile(path), QByteArray("[S]\nK=v\n"));
}

} // namespace
