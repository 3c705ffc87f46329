// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "handofftestutil.h"

#include <QDir>
#include <QSignalSpy>

namespace {

using Action = CommandLine::Action;

// A code of -1 means the program did not start or was killed after the time limit, and -2 that it
// crashed. Other values are its own exit code, so a failed start cannot pass for an expected 0, 1
// or 2.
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
    // Without a folder the child inherits the current folder of the test process.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Outcome run;
    if (!process.waitForStarted(10000))
        return run;
    // Waits with the event loop running. QProcess::waitForFinished would block it, and a
    // RunningCopy in this same process could then not answer the child.
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 30000)) {
        // The child is ended and waited for before QProcess is destroyed. The code stays at -1,
        // and output written so far is not returned.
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
    // Replaces an inherited choice such as "offscreen", with which Qt would start without any
    // display. The xcb platform needs an X server, and DISPLAY has just been removed.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

} // namespace

// Each row is one command line with the action, files and first message expected. A switch waits
// for the next argument: in "-p -- -x" it passes over "--" and applies to "-x", while an empty
// argument uses it up, so "/P", "", "b" opens b without printing. After "--" nothing is a switch,
// and "/P" becomes a file in the root folder.
TEST(CommandLine, ParsingRules)
{
    const QString unknownOption = QStringLiteral("unknown option");
    const QString noFileToPrint = QStringLiteral("is not followed by a file to print");
    const QString notLocal = QStringLiteral("not a local file");
    // Arguments and cwd are bytes because Linux file names need not be valid UTF-8. Rows that end
    // in help, version or bad usage expect no files, even when a name came first. Of "--version
    // --help" the first one decides.
    const struct Row {
        QList<QByteArray> arguments;
        Action action;
        QStringList files;   // as shown(): "/P " before a name to print
        QString note;        // a text the first note must hold
        QByteArray cwd = "/home/u";
    } rows[] = {
        {{}, Action::Run, {}, {}},
        {{"a.txt"}, Action::Run, {"/home/u/a.txt"}, {}},
        {{"../b/./c.txt"}, Action::Run, {"/home/b/c.txt"}, {}},
        {{"/abs.txt"}, Action::Run, {"/abs.txt"}, {}},
        {{"Grüße.txt"}, Action::Run, {"/home/u/Grüße.txt"}, {}},
        {{"a.txt"}, Action::Run, {"/a.txt"}, {}, "/"},
        {{""}, Action::Run, {}, {}},
        {{"", "b.txt"}, Action::Run, {"/home/u/b.txt"}, {}},
        {{"a b.txt", "a b.txt"}, Action::Run, {"/home/u/a b.txt", "/home/u/a b.txt"}, {}},
        // The print switch belongs to the argument after it, wherever it stands.
        {{"/P"}, Action::Run, {}, noFileToPrint},
        {{"/P", ""}, Action::Run, {}, {}},
        {{"/P", "", "b"}, Action::Run, {"/home/u/b"}, {}},   // never handed on to a later file
        {{"/P", "a.txt"}, Action::Run, {"/P /home/u/a.txt"}, {}},
        {{"/p", "a", "b"}, Action::Run, {"/P /home/u/a", "/home/u/b"}, {}},
        {{"a.txt", "/P", "b.txt", "c.txt"}, Action::Run, {"/home/u/a.txt", "/P /home/u/b.txt", "/home/u/c.txt"}, {}},
        {{"-p", "x", "--print", "y", "/p", "z"}, Action::Run, {"/P /home/u/x", "/P /home/u/y", "/P /home/u/z"}, {}},
        {{"x", "--print"}, Action::Run, {"/home/u/x"}, QStringLiteral("\"--print\" ") + noFileToPrint},
        {{"/P foo"}, Action::Run, {"/P /home/u/foo"}, {}},
        {{"a", "/p b c", "d"}, Action::Run, {"/home/u/a", "/P /home/u/b c", "/home/u/d"}, {}},
        {{"/proc/x"}, Action::Run, {"/proc/x"}, {}},
        {{"--", "-notes.txt"}, Action::Run, {"/home/u/-notes.txt"}, {}},
        {{"--", "--", "-p"}, Action::Run, {"/home/u/--", "/home/u/-p"}, {}},
        {{"-p", "--", "-x"}, Action::Run, {"/P /home/u/-x"}, {}},
        {{"a", "--", "/P", "-b"}, Action::Run, {"/home/u/a", "/P", "/home/u/-b"}, {}},   // the root folder's P
        {{"-x"}, Action::BadUsage, {}, unknownOption},
        {{"-"}, Action::BadUsage, {}, unknownOption},
        {{"-P", "x"}, Action::BadUsage, {}, unknownOption},
        {{"a.txt", "--bogus"}, Action::BadUsage, {}, QStringLiteral("\"--bogus\"")},
        {{"--help"}, Action::ShowHelp, {}, {}},
        {{"x", "-h"}, Action::ShowHelp, {}, {}},
        {{"--version", "--help"}, Action::ShowVersion, {}, {}},
        {{"-v"}, Action::ShowVersion, {}, {}},
        {{"--", "--help"}, Action::Run, {"/home/u/--help"}, {}},
        // The session manager's restart of a Qt program.
        {{"-session", "10d8f3a_1", "a.txt"}, Action::Run, {"/home/u/a.txt"}, {}},
        {{"--session=10d8f3a_1"}, Action::Run, {}, {}},
        // Names that are no UTF-8 are refused, never opened under a changed name.
        {{"caf\xe9.txt", "ok.txt"}, Action::Run, {"/home/u/ok.txt"},
         QStringLiteral("tabquill: \"caf\\xe9.txt\": the file name is not valid UTF-8")},
        {{"ok.txt"}, Action::Run, {},
         QStringLiteral("tabquill: \"/home/\\xff/ok.txt\": the file name is not valid UTF-8"), "/home/\xff"},
        {{"rel.txt", "/abs.txt"}, Action::Run, {"/abs.txt"}, QStringLiteral("rel.txt\": the current folder is unknown"), ""},
        // URLs: local files by their path, anything else refused while the rest opens.
        {{"file:///tmp/a%20b.txt"}, Action::Run, {"/tmp/a b.txt"}, {}},
        {{"FILE://localhost/x%2Fy"}, Action::Run, {"/x/y"}, {}},
        {{"/P", "file:///r.txt"}, Action::Run, {"/P /r.txt"}, {}},
        {{"https://example.org/a.txt", "b"}, Action::Run, {"/home/u/b"},
         QStringLiteral("tabquill: \"https://example.org/a.txt\": not a local file")},
        {{"/P", "sftp://host/a", "b"}, Action::Run, {"/home/u/b"}, notLocal},
        {{"file://otherhost/x"}, Action::Run, {}, notLocal},
        {{"file://"}, Action::Run, {}, notLocal},
        {{"file:///a%00b"}, Action::Run, {}, notLocal},
        {{"file:///caf%E9"}, Action::Run, {}, QStringLiteral("\"/caf\\xe9\": the file name is not valid UTF-8")},
        {{"./https://x", "a:b", "1a://c"}, Action::Run, {"/home/u/https:/x", "/home/u/a:b", "/home/u/1a:/c"}, {}},
    };
    for (const Row& row : rows) {
        QStringList given;
        // The raw bytes may not be printable, so the trace shows them escaped.
        for (const QByteArray& a : row.arguments)
            given << escapedName(a);
        SCOPED_TRACE(given.join(QLatin1Char('|')).toStdString());
        const CommandLine parsed = parseCommandLine(row.arguments, row.cwd);
        EXPECT_EQ(parsed.action, row.action);
        EXPECT_EQ(shown(parsed.files), row.files);
        // An empty note is a demand too: the line must then be parsed without any message.
        if (row.note.isEmpty()) {
            EXPECT_TRUE(parsed.notes.isEmpty()) << parsed.notes.join(QLatin1Char('\n')).toStdString();
        } else {
            // Only the first message is compared, and by a part of its text, so a row can name
            // just the piece that matters.
            EXPECT_TRUE(!parsed.notes.isEmpty() && parsed.notes.first().contains(row.note))
                << parsed.notes.join(QLatin1Char('\n')).toStdString();
        }
        if (row.action == Action::BadUsage) {
            // Bad usage needs a second message, the usage line. value(1) gives an empty string
            // when there is none, so the check fails instead of reading past the end.
            EXPECT_EQ(parsed.notes.value(1), usageLine());
        }
    }
}

TEST(CommandLine, WhatTheRunningCopyAndTheWindowGet)
{
    // Files given as shown(): "/P " before a name to print.
    const auto line = [](const QStringList& files) {
        // "/P /a/b c.txt" becomes a print request for "/a/b c.txt": mid(3) drops the switch and
        // its blank. Other names are taken whole and keep the default for print.
        CommandLine c;
        for (const QString& file : files)
            c.files += file.startsWith(QLatin1String("/P ")) ? OpenRequest{.print = true, .fileName = file.mid(3)}
                                                                   : OpenRequest{.fileName = file};
        return c;
    };
    // The first line of a payload with several files. A name such as "/TABQUILL FILES" cannot be
    // mistaken for it, as it starts with a slash.
    const QString header = QStringLiteral("TABQUILL FILES\n");
    // A single name is sent bare, even with a line break in it. With several, each takes one line,
    // so a line break is written as a backslash and n, and a backslash is doubled. The start
    // arguments need no such escapes, because each name is an element of its own. A file called
    // "/P" goes as "/./P" in both forms, which names the same file but does not read as the
    // switch.
    const struct {
        QStringList files;
        QString payload;
        QStringList start;
    } rows[] = {
        {{}, QString(), {}},
        // One name goes in the form a running copy has always read.
        {{"/a/b.txt"}, QStringLiteral("/a/b.txt"), {QStringLiteral("/a/b.txt")}},
        {{"/P /a/b c.txt"}, QStringLiteral("/P /a/b c.txt"), {QStringLiteral("/P"), QStringLiteral("/a/b c.txt")}},
        {{"/x\ny"}, QStringLiteral("/x\ny"), {QStringLiteral("/x\ny")}},
        // Files in the root folder that would read as the switch.
        {{"/P"}, QStringLiteral("/./P"), {QStringLiteral("/./P")}},
        {{"/p x.txt"}, QStringLiteral("/./p x.txt"), {QStringLiteral("/./p x.txt")}},
        {{"/P /P x"}, QStringLiteral("/P /./P x"), {QStringLiteral("/P"), QStringLiteral("/./P x")}},
        // Several: a line each; names with blanks, quotes, line breaks and
        // backslashes come back as they were.
        {{"/a", "/P /b c", "/\"q\"", "/n\nl", "/back\\slash\\n", "/p x", "/end\\"},
         header + QStringLiteral("/a\n/P /b c\n/\"q\"\n/n\\nl\n/back\\\\slash\\\\n\n/./p x\n/end\\\\\n"),
         {QStringLiteral("/a"), QStringLiteral("/P"), QStringLiteral("/b c"), QStringLiteral("/\"q\""), QStringLiteral("/n\nl"),
          QStringLiteral("/back\\slash\\n"), QStringLiteral("/./p x"), QStringLiteral("/end\\")}},
        {{"/TABQUILL FILES", "/P /TABQUILL FILES"}, header + QStringLiteral("/TABQUILL FILES\n/P /TABQUILL FILES\n"),
         {QStringLiteral("/TABQUILL FILES"), QStringLiteral("/P"), QStringLiteral("/TABQUILL FILES")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.files.join(QLatin1Char('|')).toStdString());
        const CommandLine commandLine = line(row.files);
        EXPECT_EQ(handOffPayload(commandLine), row.payload);
        EXPECT_EQ(startArguments(commandLine), row.start);
        // Both sides read back the files that were meant.
        const auto cleaned = [](QList<OpenRequest> files) {
            // cleanPath turns "/./P" back into "/P", so the result can be compared with the names
            // the row began with.
            for (OpenRequest& file : files)
                file.fileName = QDir::cleanPath(file.fileName);
            return shown(files);
        };
        // The round trip matters as much as the exact text: a change to the writer that the reader
        // does not follow fails here.
        EXPECT_EQ(cleaned(parseOpenRequestPayload(row.payload)), row.files);
        EXPECT_EQ(cleaned(openRequestsFromArguments(row.start)), row.files);
    }
}

TEST(CommandLine, NamesShownEscaped)
{
    // Bytes that are not valid UTF-8, and control characters, appear as two hex digits after a
    // backslash and x; quotes and backslashes get a backslash before them. Valid text beyond ASCII
    // stays readable. When adding a row, mind that a hex escape in C++ takes in all hex digits
    // after it: in the first row the dot ends it.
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
    // On failure the name is printed in hex, which shows exactly which bytes were given.
    for (const auto& row : rows)
        EXPECT_EQ(escapedName(row.name), row.shown) << row.name.toHex().constData();
}

// --help and --version answer before anything of the window system starts.
TEST(CommandLineProgram, HelpVersionAndBadOptionsNeedNoDisplay)
{
    const Outcome version = runProgram({QStringLiteral("--version")}, {}, noDisplay());
    EXPECT_EQ(version.code, 0) << version.err.constData();
    // The literals are joined at compile time, so TABQUILL_VERSION has to be a string literal. The
    // line break after it makes sure that nothing follows the version.
    EXPECT_TRUE(version.out.startsWith("Tabquill " TABQUILL_VERSION "\n")) << version.out.constData();
    EXPECT_TRUE(version.out.contains("License GPL-3.0-or-later")) << version.out.constData();
    EXPECT_TRUE(version.err.isEmpty()) << version.err.constData();

    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Outcome run = runProgram({help}, {}, noDisplay());
        EXPECT_EQ(run.code, 0) << run.err.constData();
        EXPECT_TRUE(run.out.startsWith("Usage: tabquill")) << run.out.constData();
        // The help text belongs on standard output alone; an empty error stream also shows that Qt
        // did not complain about the display.
        EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
    }

    const Outcome bad = runProgram({QStringLiteral("-x"), QStringLiteral("a.txt")}, {}, noDisplay());
    // Bad usage has its own code, 2, apart from the 1 for a start that fails.
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.isEmpty());
    // Compared in full: the message and the usage line, each ending in a line break. These are the
    // first two notes that the parsing test expects for bad usage.
    EXPECT_EQ(bad.err, (QStringLiteral("tabquill: unknown option \"-x\"\n") + usageLine() + QLatin1Char('\n')).toUtf8());
}

// No window system to be had: one line that says so and names the variables,
// exit code 1, instead of Qt's abort.
TEST(CommandLineProgram, WithoutADisplayItSaysSoInOneLineAndExitsWithOne)
{
    // nullptr leaves a variable unset. The expected line names DISPLAY and WAYLAND_DISPLAY in
    // every row, but QT_QPA_PLATFORM only where the row sets it. The display and compositor names
    // must be ones that nothing serves, or the program would open a window and run into the time
    // limit.
    const struct Row {
        const char *platform, *display, *wayland;
        const char* line;
    } rows[] = {
        {nullptr, nullptr, nullptr, "(DISPLAY is not set, WAYLAND_DISPLAY is not set)"},
        {"xcb", nullptr, nullptr, "(DISPLAY is not set, WAYLAND_DISPLAY is not set, QT_QPA_PLATFORM=xcb)"},
        {nullptr, ":4711", nullptr, "(DISPLAY=:4711, WAYLAND_DISPLAY is not set)"},
        {nullptr, nullptr, "no-such-compositor", "(DISPLAY is not set, WAYLAND_DISPLAY=no-such-compositor)"},
        {"wayland", ":4711", "no-such-compositor",
         "(DISPLAY=:4711, WAYLAND_DISPLAY=no-such-compositor, QT_QPA_PLATFORM=wayland)"},
    };
    for (const Row& row : rows) {
        QProcessEnvironment env = noDisplay();
        // noDisplay() sets xcb; it is taken out again so that the row alone decides about the
        // platform.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const auto set = [&env](const char* name, const char* value) {
            if (value)
                env.insert(QLatin1String(name), QLatin1String(value));
        };
        set("QT_QPA_PLATFORM", row.platform);
        set("DISPLAY", row.display);
        set("WAYLAND_DISPLAY", row.wayland);
        const Outcome run = runProgram({QStringLiteral("a.txt")}, {}, env);
        EXPECT_EQ(run.code, 1) << row.line << run.err.constData();
        // An exact match, so a further line from Qt on the error stream fails the test as well.
        EXPECT_EQ(run.err, QByteArray("tabquill: no display could be opened ") + row.line + '\n');
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
    }
}

namespace {
// The copy that is running, with the requests it is sent.
struct RunningCopy : SingleInstance {
    // The spies can take this in their initializers because the SingleInstance base is built
    // before the members. They are destroyed before it, too.
    QSignalSpy raises{this, &SingleInstance::raiseRequest};
    QSignalSpy opens{this, &SingleInstance::openRequest};
};
}  // namespace

// A second start from another folder hands over names made absolute there.
TEST_F(SingleInstanceTest, SecondStartHandsOverAbsoluteNames)
{
    RunningCopy running;
    // This process must hold the running role first; otherwise the started program would find no
    // copy to hand its files to and would start up itself.
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    const QString folder = testenv::freshDir(QStringLiteral("b"));
    // Relative names are resolved against the child's working folder, not the test's.
    // "sub/../new.txt" becomes new.txt in that folder although sub does not exist, so the path is
    // cleaned as text. An empty argument, a lone "/P" and no arguments all leave nothing to open.
    const struct {
        QStringList arguments;
        QString payload;   // empty: only raised
    } rows[] = {
        {{QStringLiteral("notes.txt")}, folder + QStringLiteral("/notes.txt")},
        {{QStringLiteral("sub/../new.txt")}, folder + QStringLiteral("/new.txt")},
        {{QStringLiteral("--"), QStringLiteral("-notes.txt")}, folder + QStringLiteral("/-notes.txt")},
        {{QStringLiteral("/P"), QStringLiteral("print.txt")}, QStringLiteral("/P ") + folder + QStringLiteral("/print.txt")},
        {{QStringLiteral("a.txt"), QStringLiteral("/P"), QStringLiteral("b\nc.txt"), QStringLiteral("--"), QStringLiteral("-d")},
         QStringLiteral("TABQUILL FILES\n%1/a.txt\n/P %1/b\\nc.txt\n%1/-d\n").arg(folder)},
        {{QString()}, QString()},
        {{QStringLiteral("/P")}, QString()},
        {{}, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char('|')).toStdString());
        // One running copy serves all the rows, so the signals of the row before have to be
        // dropped for the counts to hold.
        running.raises.clear();
        running.opens.clear();
        const Outcome run = runProgram(row.arguments, folder);
        EXPECT_EQ(run.code, 0) << run.err.constData();
        // The window is raised once whether or not files come along.
        EXPECT_EQ(running.raises.count(), 1);
        if (row.payload.isEmpty()) {
            EXPECT_EQ(running.opens.count(), 0);
        } else {
            // ASSERT and not EXPECT, since the next line reads the first signal and must not run
            // without one.
            ASSERT_EQ(running.opens.count(), 1);
            EXPECT_EQ(running.opens.at(0).at(0).toString(), row.payload);
        }
    }
    EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing is created by handing over";
}

// A name whose bytes are not UTF-8 is refused with a message, and the second
// copy still raises the running one.
TEST_F(SingleInstanceTest, NameThatIsNoUtf8IsRefused)
{
    RunningCopy running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    // A folder of its own, so that the check at the end can tell whether the refused name left a
    // file behind.
    const QString folder = testenv::freshDir(QStringLiteral("latin1"));
    // QProcess passes arguments as UTF-8; the shell passes the raw bytes.
    const Outcome run = runProgram({QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'caf\\351.txt')\""),
                                QStringLiteral(TABQUILL_BINARY)},
                               folder, QProcessEnvironment::systemEnvironment(), QStringLiteral("/bin/sh"));
    // The shell gets the program's path as $0 and replaces itself by exec, so this code is the
    // program's own. printf writes octal 351, the byte e9 in hex. Refusing a name is reported but
    // does not count as a failed start.
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, QByteArray("tabquill: \"caf\\xe9.txt\": the file name is not valid UTF-8\n"));
    // Compare with a command line over the size limit, which does not even raise the running copy.
    EXPECT_EQ(running.raises.count(), 1);
    // The refused name was the only one, so no request to open is sent, not even an empty one.
    EXPECT_EQ(running.opens.count(), 0);
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// The hand-off's 64 KiB hold every file of a command line or none: over
// them the start says so and opens nothing, with or without a running copy.
TEST_F(SingleInstanceTest, CommandLineOverTheHandOffLimitOpensNothing)
{
    // Names of 4,096 bytes: "/" and folders of 255 bytes.
    const auto longName = [](int n) {
        // Each round adds a slash and 255 letters. The loop stops at 3,840 characters, after 15
        // rounds; a slash and 255 more letters then make 4,096. The letter depends on n, so the 20
        // names used here all differ. They are plain ASCII, so characters and bytes are the same
        // number.
        QString name;
        while (name.size() < 4096 - 256)
            name += QLatin1Char('/') + QString(255, QLatin1Char('a' + n % 26));
        return name + QLatin1Char('/') + QString(4095 - name.size(), QLatin1Char('x'));
    };
    // over holds 20 names, too many for one request; fits gets as many from its front as there is
    // room for.
    QStringList fits, over;
    for (int n = 0; n < 20; ++n)
        over << longName(n);
    // The header, and each name with its line break.
    const int room = int((SingleInstance::MaxRequestBytes - 15) / 4097);
    // With the limit at 65,536 bytes, 65,521 are left after the 15 of the header. At 4,097 for a
    // name and its line break, 15 names fit; 16 would need 65,552.
    fits = over.mid(0, room);
    const QString fitsPayload = QStringLiteral("TABQUILL FILES\n") + fits.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Checks the arithmetic above before the program is run: 15 names and the header come to
    // 61,470 bytes.
    ASSERT_LE(fitsPayload.toUtf8().size(), qsizetype(SingleInstance::MaxRequestBytes));

    // There is no running copy yet and no display either. Both failures exit with 1, so the
    // message has to show that the size was checked before a display was needed.
    const Outcome alone = runProgram(over, {}, noDisplay());
    EXPECT_EQ(alone.code, 1);
    // 20 names of 4,097 bytes with their line breaks are 81,940; the header's 15 make 81,955. The
    // limit holds although nothing is handed over in this run.
    EXPECT_EQ(alone.err, QByteArray("tabquill: the 20 file names come to 81955 bytes, more than the 65536 that can be "
                                    "handed to the running copy; nothing was opened\n"));

    RunningCopy running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    EXPECT_EQ(runProgram(over).code, 1);
    // The running copy hears nothing of the refused start: it is neither raised nor sent the names
    // that would have fitted.
    EXPECT_EQ(running.raises.count(), 0);
    EXPECT_EQ(running.opens.count(), 0);

    const Outcome fit = runProgram(fits);
    EXPECT_EQ(fit.code, 0) << fit.err.constData();
    ASSERT_EQ(running.opens.count(), 1);
    // The whole text is compared, so a name cut short or lost on the way would show.
    EXPECT_EQ(running.opens.at(0).at(0).toString(), fitsPayload);
}
