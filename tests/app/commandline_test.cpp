#include "app/commandline.h"
#include "handofftestutil.h"

#include <QDir>
#include <QSignalSpy>

namespace {

using Action = CommandLine::Action;

struct Outcome {
    int code = -1;
    QByteArray out, err;
};

// Runs the real program while this process's event loop serves it.
Outcome runProgram(const QStringList& arguments, const QString& folder = {},
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
               const QString& program = QStringLiteral(TABQUILL_BINARY))
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Outcome run;
    if (!process.waitForStarted(10000))
        return run;
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// An environment in which no window system can be reached.
QProcessEnvironment noDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

} // namespace

TEST(CommandLine, ParsingRules)
{
    const QString unknownOption = QStringLiteral("unknown option");
    const struct Row {
        QList<QByteArray> arguments;
        Action action;
        bool print;
        QStringList files;
        QString note;   // a text the first note must hold
        QByteArray cwd = "/home/u";
    } rows[] = {
        {{}, Action::Run, false, {}, {}},
        {{"a.txt"}, Action::Run, false, {"/home/u/a.txt"}, {}},
        {{"../b/./c.txt"}, Action::Run, false, {"/home/b/c.txt"}, {}},
        {{"/abs.txt"}, Action::Run, false, {"/abs.txt"}, {}},
        {{"Grüße.txt"}, Action::Run, false, {"/home/u/Grüße.txt"}, {}},
        {{"a.txt"}, Action::Run, false, {"/a.txt"}, {}, "/"},
        {{""}, Action::Run, false, {}, {}},
        {{"", "b.txt"}, Action::Run, false, {"/home/u/b.txt"}, {}},
        {{"/P"}, Action::Run, true, {}, {}},
        {{"/P", ""}, Action::Run, true, {}, {}},
        {{"/P", "a.txt"}, Action::Run, true, {"/home/u/a.txt"}, {}},
        {{"/p", "a", "b"}, Action::Run, true, {"/home/u/a", "/home/u/b"}, {}},
        {{"-p", "x"}, Action::Run, true, {"/home/u/x"}, {}},
        {{"x", "--print"}, Action::Run, true, {"/home/u/x"}, {}},
        {{"/P foo"}, Action::Run, true, {"/home/u/foo"}, {}},
        {{"a.txt", "/P"}, Action::Run, false, {"/home/u/a.txt", "/P"}, {}},   // the old switch comes first
        {{"/proc/x"}, Action::Run, false, {"/proc/x"}, {}},
        {{"--", "-notes.txt"}, Action::Run, false, {"/home/u/-notes.txt"}, {}},
        {{"--", "--", "-p"}, Action::Run, false, {"/home/u/--", "/home/u/-p"}, {}},
        {{"-x"}, Action::BadUsage, false, {}, unknownOption},
        {{"-"}, Action::BadUsage, false, {}, unknownOption},
        {{"-P", "x"}, Action::BadUsage, false, {}, unknownOption},
        {{"a.txt", "--bogus"}, Action::BadUsage, false, {}, QStringLiteral("\"--bogus\"")},
        {{"--help"}, Action::ShowHelp, false, {}, {}},
        {{"x", "-h"}, Action::ShowHelp, false, {}, {}},
        {{"--version", "--help"}, Action::ShowVersion, false, {}, {}},
        {{"-v"}, Action::ShowVersion, false, {}, {}},
        {{"--", "--help"}, Action::Run, false, {"/home/u/--help"}, {}},
        // The session manager's restart of a Qt program.
        {{"-session", "10d8f3a_1", "a.txt"}, Action::Run, false, {"/home/u/a.txt"}, {}},
        {{"--session=10d8f3a_1"}, Action::Run, false, {}, {}},
        // Names that are no UTF-8 are refused, never opened under a changed name.
        {{"caf\xe9.txt", "ok.txt"}, Action::Run, false, {"/home/u/ok.txt"},
         QStringLiteral("tabquill: \"caf\\xe9.txt\": the file name is not valid UTF-8")},
        {{"ok.txt"}, Action::Run, false, {},
         QStringLiteral("tabquill: \"/home/\\xff/ok.txt\": the file name is not valid UTF-8"), "/home/\xff"},
        {{"rel.txt", "/abs.txt"}, Action::Run, false, {"/abs.txt"}, QStringLiteral("rel.txt\": the current folder is unknown"), ""},
    };
    for (const Row& row : rows) {
        QStringList shown;
        for (const QByteArray& a : row.arguments)
            shown << escapedName(a);
        SCOPED_TRACE(shown.join(QLatin1Char('|')).toStdString());
        const CommandLine parsed = parseCommandLine(row.arguments, row.cwd);
        EXPECT_EQ(parsed.action, row.action);
        EXPECT_EQ(parsed.print, row.print);
        EXPECT_EQ(parsed.files, row.files);
        if (row.note.isEmpty()) {
            EXPECT_TRUE(parsed.notes.isEmpty()) << parsed.notes.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(!parsed.notes.isEmpty() && parsed.notes.first().contains(row.note))
                << parsed.notes.join(QLatin1Char('\n')).toStdString();
        }
        if (row.action == Action::BadUsage) {
            EXPECT_EQ(parsed.notes.value(1), usageLine());
        }
    }
}

TEST(CommandLine, WhatTheRunningCopyAndTheWindowGet)
{
    const auto line = [](bool print, QStringList files) {
        CommandLine c;
        c.print = print;
        c.files = std::move(files);
        return c;
    };
    const struct {
        CommandLine commandLine;
        QString payload;
        QStringList start;
    } rows[] = {
        {line(false, {}), QString(), {}},
        {line(true, {}), QString(), {}},
        {line(false, {"/a/b.txt", "/c"}), QStringLiteral("/a/b.txt"), {QStringLiteral("/a/b.txt")}},
        {line(true, {"/a/b c.txt"}), QStringLiteral("/P /a/b c.txt"), {QStringLiteral("/P"), QStringLiteral("/a/b c.txt")}},
        // Files in the root folder that would read as the switch.
        {line(false, {"/P"}), QStringLiteral("/./P"), {QStringLiteral("/./P")}},
        {line(false, {"/p x.txt"}), QStringLiteral("/./p x.txt"), {QStringLiteral("/./p x.txt")}},
        {line(true, {"/P x"}), QStringLiteral("/P /./P x"), {QStringLiteral("/P"), QStringLiteral("/./P x")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.commandLine.files.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(handOffPayload(row.commandLine), row.payload);
        EXPECT_EQ(startArguments(row.commandLine), row.start);
        // Both sides read back the name that was meant.
        const auto viaPayload = parseOpenRequestPayload(row.payload);
        const auto viaStart = openRequestFromArguments(row.start);
        ASSERT_EQ(viaPayload.has_value(), !row.commandLine.files.isEmpty());
        ASSERT_EQ(viaStart.has_value(), !row.commandLine.files.isEmpty());
        if (viaPayload) {
            EXPECT_EQ(QDir::cleanPath(viaPayload->fileName), row.commandLine.files.first());
            EXPECT_EQ(QDir::cleanPath(viaStart->fileName), row.commandLine.files.first());
            EXPECT_EQ(viaPayload->print, row.commandLine.print);
            EXPECT_EQ(viaStart->print, row.commandLine.print);
        }
    }
}

TEST(CommandLine, NamesShownEscaped)
{
    const struct {
        QByteArray name;
        QString shown;
    } rows[] = {
        {"caf\xe9.txt", QStringLiteral("caf\\xe9.txt")},
        {"Grüße ✓", QStringLiteral("Grüße ✓")},
        {"a\"b\\c", QStringLiteral("a\\\"b\\\\c")},
        {"tab\there\x7f", QStringLiteral("tab\\x09here\\x7f")},
        {"\xed\xa0\x80", QStringLiteral("\\xed\\xa0\\x80")},   // a surrogate
        {"\xc0\xaf", QStringLiteral("\\xc0\\xaf")},             // an overlong "/"
        {"\xf4\x90\x80\x80", QStringLiteral("\\xf4\\x90\\x80\\x80")},   // above U+10FFFF
        {"\xe2\x9c", QStringLiteral("\\xe2\\x9c")},             // cut short
    };
    for (const auto& row : rows)
        EXPECT_EQ(escapedName(row.name), row.shown) << row.name.toHex().constData();
}

// --help and --version answer before anything of the window system starts.
TEST(CommandLineProgram, HelpVersionAndBadOptionsNeedNoDisplay)
{
    const Outcome version = runProgram({QStringLiteral("--version")}, {}, noDisplay());
    EXPECT_EQ(version.code, 0) << version.err.constData();
    EXPECT_EQ(version.out, QByteArray("Tabquill " TABQUILL_VERSION "\n"));
    EXPECT_TRUE(version.err.isEmpty()) << version.err.constData();

    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Outcome run = runProgram({help}, {}, noDisplay());
        EXPECT_EQ(run.code, 0) << run.err.constData();
        EXPECT_TRUE(run.out.startsWith("Usage: tabquill")) << run.out.constData();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
    }

    const Outcome bad = runProgram({QStringLiteral("-x"), QStringLiteral("a.txt")}, {}, noDisplay());
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_EQ(bad.err, (QStringLiteral("tabquill: unknown option \"-x\"\n") + usageLine() + QLatin1Char('\n')).toUtf8());
}

// A second start from another folder hands over names made absolute there.
TEST_F(SingleInstanceTest, SecondStartHandsOverAbsoluteNames)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QSignalSpy raises(&running, &SingleInstance::raiseRequest);
    QSignalSpy opens(&running, &SingleInstance::openRequest);
    const QString folder = testenv::freshDir(QStringLiteral("b"));
    const struct {
        QStringList arguments;
        QString payload;   // empty: only raised
    } rows[] = {
        {{QStringLiteral("notes.txt")}, folder + QStringLiteral("/notes.txt")},
        {{QStringLiteral("sub/../new.txt")}, folder + QStringLiteral("/new.txt")},
        {{QStringLiteral("--"), QStringLiteral("-notes.txt")}, folder + QStringLiteral("/-notes.txt")},
        {{QStringLiteral("/P"), QStringLiteral("print.txt")}, QStringLiteral("/P ") + folder + QStringLiteral("/print.txt")},
        {{QString()}, QString()},
        {{QStringLiteral("/P")}, QString()},
        {{}, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char('|')).toStdString());
        raises.clear();
        opens.clear();
        const Outcome run = runProgram(row.arguments, folder);
        EXPECT_EQ(run.code, 0) << run.err.constData();
        EXPECT_EQ(raises.count(), 1);
        if (row.payload.isEmpty()) {
            EXPECT_EQ(opens.count(), 0);
        } else {
            ASSERT_EQ(opens.count(), 1);
            EXPECT_EQ(opens.at(0).at(0).toString(), row.payload);
        }
    }
    EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing is created by handing over";
}

// A name whose bytes are not UTF-8 is refused with a message, and the second
// copy still raises the running one.
TEST_F(SingleInstanceTest, NameThatIsNoUtf8IsRefused)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QSignalSpy raises(&running, &SingleInstance::raiseRequest);
    QSignalSpy opens(&running, &SingleInstance::openRequest);
    const QString folder = testenv::freshDir(QStringLiteral("latin1"));
    // QProcess passes arguments as UTF-8; the shell passes the raw bytes.
    const Outcome run = runProgram({QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'caf\\351.txt')\""),
                                QStringLiteral(TABQUILL_BINARY)},
                               folder, QProcessEnvironment::systemEnvironment(), QStringLiteral("/bin/sh"));
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, QByteArray("tabquill: \"caf\\xe9.txt\": the file name is not valid UTF-8\n"));
    EXPECT_EQ(raises.count(), 1);
    EXPECT_EQ(opens.count(), 0);
    EXPECT_TRUE(QDir(folder).isEmpty());
}
