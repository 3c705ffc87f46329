// SPDX-License-Identifier: GPL-3.0-or-later
// Several files on one command line: at a first start and handed to the
// running copy, by the tab rules of a drop, "/P" for the file after it.
#include "filetestutil.h"

#include "app/commandline.h"
#include "app/inifile.h"
#include "app/singleinstance.h"
#include "printing/printcommands.h"
#include "printing/printcommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrinter>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString noFreeTab = QStringLiteral("No    new    or unmodified tabs left for additional file(s).");

// Prints to a PDF and remembers which document each print was for.
class PdfPrintDialogs : public printing::PrintDialogs {
public:
    explicit PdfPrintDialogs(QString pdf) : pdf_(std::move(pdf)) {}
    QStringList printed;

    printing::PrintDialogAnswer askPrint(QPrinter& printer, const printing::PrintDialogRequest&) override
    {
        printed << printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_);
        return {true, false, false};
    }
    bool askPrintSetup(QPrinter&) override { return true; }

private:
    QString pdf_;
};

// Waits for a process while this one's event loop serves it; its exit code,
// or a negative number when it did not end by itself.
int finished(QProcess& process, int timeout = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < timeout) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(10);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return -2;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
}

int runProgram(const QStringList& arguments, const QString& folder = {})
{
    QProcess program;
    if (!folder.isEmpty())
        program.setWorkingDirectory(folder);
    program.start(QStringLiteral(TABQUILL_BINARY), arguments);
    return program.waitForStarted(10000) ? finished(program) : -1;
}

} // namespace

class StartFilesTest : public FileTest {
protected:
    // Start-up with what main() hands the window for these arguments.
    TEditfrm& startWithCommandLine(const QList<QByteArray>& arguments)
    {
        window = std::make_unique<TEditfrm>(&prompts);
        window->features().printCommands.setDialogs(&dialogs);
        window->start(startArguments(parseCommandLine(arguments, QFile::encodeName(dir()))));
        window->show();
        return *window;
    }
    // The window as the running copy, taking hand-offs.
    void listen()
    {
        window = std::make_unique<TEditfrm>(&prompts);
        window->features().printCommands.setDialogs(&dialogs);
        window->start({});
        window->show();
        ASSERT_EQ(instance.start(QString()), SingleInstance::Role::Running);
        window->listenTo(instance);
    }
    QStringList names()
    {
        QStringList out;
        for (int slot = 1; slot <= TabSlots::Count; ++slot)
            out << (tabs().IsUntitled(slot) ? QString() : name(slot));
        return out;
    }
    QStringList expected(const QStringList& files)
    {
        QStringList out = files;
        while (out.size() < TabSlots::Count)
            out << QString();
        return out;
    }

    PdfPrintDialogs dialogs{testenv::freshDir(QStringLiteral("pdf")) + QStringLiteral("/out.pdf")};
    SingleInstance instance;
};

TEST_F(StartFilesTest, FirstStartOpensEveryFileInOrderAndNotTheWorkspace)
{
    // A workspace that must not come back when files are named.
    const QString old = makeFile(QStringLiteral("Old.txt"), "old\n");
    start();
    openInto(1, old);
    window->close();
    window.reset();

    const QString a = makeFile(QStringLiteral("a.txt"), "first\n");
    const QString b = makeFile(QStringLiteral("b c.txt"), "second\n");
    startWithCommandLine({"a.txt", "b c.txt", "new.txt"});
    EXPECT_EQ(names(), expected({a, b, dir() + QStringLiteral("/new.txt")}));
    EXPECT_EQ(editor(2)->paragraphText(1), QStringLiteral("second"));
    EXPECT_EQ(files().recent().entry(1), dir() + QStringLiteral("/new.txt"));
    EXPECT_EQ(files().recent().entry(3), a);
    // Silent: the command line reports no errors in boxes.
    EXPECT_TRUE(prompts.asked.empty());
}

// A folder, a pipe and a URL among the files: each says why in the status
// bar, no box comes up, and the others open.
TEST_F(StartFilesTest, FilesThatCannotOpenLeaveTheOthersOpen)
{
    const QString folder = dir() + QStringLiteral("/Folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir() + QStringLiteral("/Pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString a = makeFile(QStringLiteral("a.txt"), "a\n");
    const QString b = makeFile(QStringLiteral("b.txt"), "b\n");
    startWithCommandLine({"Folder", "a.txt", "https://example.org/x.txt", "Pipe", "b.txt"});
    EXPECT_EQ(names(), expected({a, b}));
    EXPECT_TRUE(prompts.asked.empty());
    const QString notice = window->statusPanel(6)->text();
    EXPECT_TRUE(notice.contains(QStringLiteral("Unable to open \"") + folder)) << qPrintable(notice);
    EXPECT_TRUE(notice.contains(QStringLiteral("Unable to open \"") + pipe)) << qPrintable(notice);

    // The same handed over; the URL's note goes to the second start's terminal.
    window.reset();
    listen();
    QProcess second;
    second.setWorkingDirectory(dir());
    second.start(QStringLiteral(TABQUILL_BINARY), {QStringLiteral("Pipe"), QStringLiteral("https://example.org/x.txt"),
                                                   QStringLiteral("b.txt"), QStringLiteral("Folder")});
    ASSERT_TRUE(second.waitForStarted(10000));
    EXPECT_EQ(finished(second), 0);
    EXPECT_EQ(second.readAllStandardError(), QByteArray("tabquill: \"https://example.org/x.txt\": not a local file\n"));
    EXPECT_EQ(names(), expected({b}));
    EXPECT_TRUE(prompts.asked.empty());
    const QString handed = window->statusPanel(6)->text();
    EXPECT_TRUE(handed.contains(pipe) && handed.contains(folder)) << qPrintable(handed);
}

// Nine files at a first start and through the hand-off: eight tabs, then
// the message once, as for a drop.
TEST_F(StartFilesTest, NineFilesFillTheTabsThenOneMessage)
{
    QList<QByteArray> nine;
    QStringList full;
    for (int i = 1; i <= 9; ++i) {
        nine << QStringLiteral("f%1.txt").arg(i).toUtf8();
        full << makeFile(QString::fromUtf8(nine.last()), "f\n");
    }
    startWithCommandLine(nine);
    EXPECT_EQ(names(), full.mid(0, 8));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.lastText(), noFreeTab);

    // In the running copy: three modified tabs leave five.
    window.reset();
    prompts.asked.clear();
    listen();
    for (int slot : {2, 4, 6})
        editor(slot)->setModifiedFlag(true);
    tabs().SelectTab(1);
    QStringList arguments;
    for (const QByteArray& name : nine)
        arguments << QString::fromUtf8(name);
    EXPECT_EQ(runProgram(arguments, dir()), 0);
    EXPECT_EQ(names(), QStringList({full[0], QString(), full[1], QString(), full[2], QString(), full[3], full[4]}));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.lastText(), noFreeTab);
}

TEST_F(StartFilesTest, SlashPPrintsOnlyTheFileAfterIt)
{
    const QString a = makeFile(QStringLiteral("a.txt"), "a\n");
    makeFile(QStringLiteral("b.txt"), "b\n");
    const QString c = makeFile(QStringLiteral("c.txt"), "c\n");
    startWithCommandLine({"a.txt", "/P", "b.txt", "c.txt"});
    ASSERT_EQ(dialogs.printed.size(), 1);
    EXPECT_TRUE(dialogs.printed.first().contains(QStringLiteral("b.txt"))) << qPrintable(dialogs.printed.first());
    // The printed file gave its tab back to the next one.
    EXPECT_EQ(names(), expected({a, c}));

    // The same through the hand-off, with the switch and name in one argument.
    window.reset();
    dialogs.printed.clear();
    listen();
    EXPECT_EQ(runProgram({QStringLiteral("/p a.txt"), QStringLiteral("b.txt"), QStringLiteral("-p"), QStringLiteral("c.txt")},
                         dir()),
              0);
    EXPECT_EQ(dialogs.printed.size(), 2);
    EXPECT_EQ(names(), expected({dir() + QStringLiteral("/b.txt")}));
}

TEST_F(StartFilesTest, SecondStartHandsOverEveryFileInOrder)
{
    listen();
    const QString keep = makeFile(QStringLiteral("keep.txt"), "keep\n");
    openInto(1, keep);
    type(1, QStringLiteral("edited"));
    // Odd names survive the trip: blanks, quotes, a backslash, a leading "-".
    const QStringList given = {QStringLiteral("one two.txt"), QStringLiteral("\"quoted\".txt"),
                               QStringLiteral("back\\slash.txt"), QStringLiteral("-dash.txt")};
    QStringList full;
    for (const QString& file : given)
        full << makeFile(file, "x\n");
    window->showMinimized();
    EXPECT_EQ(runProgram({given[0], given[1], given[2], QStringLiteral("--"), given[3]}, dir()), 0);
    EXPECT_EQ(names(), expected(QStringList{keep} + full));
    EXPECT_TRUE(editor(1)->modified());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(window->isMinimized());
    // Without "--" the name is an option, and nothing is handed over.
    EXPECT_EQ(runProgram({QStringLiteral("a.txt"), given[3]}, dir()), 2);
}

// A hand-off waits while a dialog is open, so that it never runs inside the
// dialog's own event loop (the Open dialog, a message box).
TEST_F(StartFilesTest, HandOffWaitsForAnOpenDialog)
{
    listen();
    const QString file = makeFile(QStringLiteral("later.txt"), "later\n");
    QDialog dialog(window.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    QProcess second;
    second.start(QStringLiteral(TABQUILL_BINARY), {file});
    ASSERT_TRUE(second.waitForStarted(10000));
    // Until the request has come in and been held back, and again on the retry.
    (void)QTest::qWaitFor(
        [&] { return instance.heldBack() >= 2 || second.state() != QProcess::Running || !tabs().IsUntitled(1); }, 20000);
    EXPECT_GE(instance.heldBack(), 2);
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_TRUE(tabs().IsUntitled(1));

    dialog.close();
    EXPECT_EQ(finished(second), 0);
    EXPECT_EQ(name(1), file);
}

// The real program as a first start with two files, then a second start
// with more, each seen in the settings file's Recent list.
TEST_F(StartFilesTest, RealFirstStartOpensBothFilesAndTakesLaterOnes)
{
    const QString a = makeFile(QStringLiteral("a.txt"), "a\n");
    const QString b = makeFile(QStringLiteral("b.txt"), "b\n");
    const QString c = makeFile(QStringLiteral("c.txt"), "c\n");
    const QString d = makeFile(QStringLiteral("-d.txt"), "d\n");
    const QString config = testenv::freshDir(QStringLiteral("config"));
    const QString runtime = testenv::freshDir(QStringLiteral("runtime"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const QString ini = config + QStringLiteral("/tabquill/TABQUILL.INI");
    const auto recent = [&ini] {
        IniFile file(ini);
        QStringList out;
        for (int n = 1; n <= 4; ++n)
            out << file.readString(QStringLiteral("Recent Files"), QStringLiteral("Recent%1").arg(n));
        return out;
    };

    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(dir());
    first.start(QStringLiteral(TABQUILL_BINARY), {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QStringList both = {b, a, QString(), QString()};
    EXPECT_TRUE(QTest::qWaitFor([&] { return recent() == both; }, 20000)) << qPrintable(recent().join(QLatin1Char('|')));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(runtime + QStringLiteral("/tabquill.sock")); }, 20000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(dir());
    second.start(QStringLiteral(TABQUILL_BINARY), {QStringLiteral("c.txt"), QStringLiteral("--"), QStringLiteral("-d.txt")});
    ASSERT_TRUE(second.waitForStarted(10000));
    EXPECT_EQ(finished(second), 0) << second.readAllStandardError().constData();
    // Answered only once both are open.
    EXPECT_EQ(recent(), QStringList({d, c, b, a}));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    finished(first, 10000);
}
