// SPDX-License-Identifier: GPL-3.0-or-later
#include "handofftestutil.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Tests that a second start of the program hands its file names to the copy already running, over
// a local socket, and that only the user's own processes can take part. A request travels as a
// frame to the listening SingleInstance, which emits raiseRequest, then openRequest if there is a
// payload, and answers once the handlers have returned. The listening side mostly lives in the
// test process and needs its event loop, so waits have to keep that loop turning. Second copies
// are helper processes, raw clients or forked children; the fixture's m_runtime is the folder that
// holds the socket.
constexpr uid_t Nobody = 65534;

// The order matters: once setuid has given up root, the process may no longer change its groups.
// The first step that fails ends the chain, so false can also mean that the process was not root
// to begin with.
bool dropToNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

// Waits for a forked child while this process's event loop runs; its exit code or -1.
int childExit(pid_t pid, int timeout = 15000)
{
    int status = 0;
    // WNOHANG makes waitpid return at once, so qWaitFor can process events between the polls. A
    // blocking wait would stop the SingleInstance in this process from serving the very child
    // being waited for.
    const bool done = QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout);
    // After a timeout the child is killed and then reaped with a blocking call, so that it neither
    // outlives the test nor stays behind as a zombie.
    if (!done) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    // A child ended by a signal, such as its own alarm, has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// lstat does not follow links, so a symbolic link to a socket does not count, and a missing path
// gives false.
bool isSocket(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

// The running copy reads what a second copy or its own command line sends.
TEST(OpenRequestPayload, ReadingRules)
{
    const QString longName = QStringLiteral("/home/u/") + QString(300, QLatin1Char('n')) + QStringLiteral(".txt");
    // The header counts only with its line break. It switches the reading from one name for the
    // whole payload to one name per line.
    const QString several = QStringLiteral("TABQUILL FILES\n");
    // In a list, backslash pairs stand for characters that would break the lines: the text
    // /d\\e\nf becomes "/d", one backslash, "e", a line break and "f". One bad line discards the
    // good ones too, so a damaged request never opens half its files.
    const struct {
        QString payload;
        QStringList files;   // as shown(): "/P " before a name to print
    } payloads[] = {
        {QString(), {}},
        {QStringLiteral("/P "), {}},          // the switch without a name
        {QStringLiteral("\"\""), {}},
        {QStringLiteral("\"/p \""), {}},
        {QStringLiteral("/home/u/a.txt"), {QStringLiteral("/home/u/a.txt")}},
        {QStringLiteral("/P /home/u/A.TXT"), {QStringLiteral("/P /home/u/A.TXT")}},
        {QStringLiteral("/p /x y"), {QStringLiteral("/P /x y")}},
        {QStringLiteral("\"/home/u/My File.txt\""), {QStringLiteral("/home/u/My File.txt")}},
        {QStringLiteral("\"/p Mixed Case.Txt\""), {QStringLiteral("/P Mixed Case.Txt")}},
        {QStringLiteral("a \"b\""), {QStringLiteral("a \"b\"")}},   // only a leading quote counts
        // Absolute paths below /p... are names, not the switch.
        {QStringLiteral("/proc/notes.txt"), {QStringLiteral("/proc/notes.txt")}},
        {QStringLiteral("/Pfoo"), {QStringLiteral("/Pfoo")}},
        {QStringLiteral("/./P x"), {QStringLiteral("/./P x")}},
        {longName, {longName}},   // names are never cut
        // One name is the whole payload, line breaks and backslashes included.
        {QStringLiteral("/a\nb\\n"), {QStringLiteral("/a\nb\\n")}},
        // Several: a line each, escapes undone, "/P " per line.
        {several + QStringLiteral("/a\n/P /b c\n/d\\\\e\\nf\n"),
         {QStringLiteral("/a"), QStringLiteral("/P /b c"), QStringLiteral("/d\\e\nf")}},
        {several + QStringLiteral("/a\n/b"), {QStringLiteral("/a"), QStringLiteral("/b")}},   // last break missing
        {several, {}},
        // A damaged request opens nothing of it.
        {several + QStringLiteral("/a\n/b\\t\n"), {}},     // unknown escape
        {several + QStringLiteral("/a\n/b\\"), {}},        // escape cut short
        {several + QStringLiteral("/a\nrelative\n"), {}},
        {several + QStringLiteral("/a\n\n/b\n"), {}},      // an empty line names no file
        {several + QStringLiteral("/a\n/P \n"), {}},
        // Without its line break the header is a name.
        {QStringLiteral("TABQUILL FILES"), {QStringLiteral("TABQUILL FILES")}},
    };
    for (const auto& row : payloads)
        EXPECT_EQ(shown(parseOpenRequestPayload(row.payload)), row.files) << qPrintable(row.payload);

    // On the command line the switch is an argument of its own, also written -p, and covers just
    // the next name: "/p", "a", "b" prints a and opens b. With no name or an empty one after it,
    // it yields nothing.
    const struct {
        QStringList arguments;
        QStringList files;
    } starts[] = {
        {{}, {}},
        {{QString()}, {}},
        {{QStringLiteral("/P")}, {}},
        {{QStringLiteral("/P"), QString()}, {}},
        {{QStringLiteral("/P"), QStringLiteral("/a/x")}, {QStringLiteral("/P /a/x")}},
        {{QStringLiteral("/p"), QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("/P a"), QStringLiteral("b")}},
        {{QStringLiteral("a"), QStringLiteral("-p"), QStringLiteral("x")}, {QStringLiteral("a"), QStringLiteral("/P x")}},
        {{QStringLiteral("/P foo"), QStringLiteral("bar")}, {QStringLiteral("/P foo"), QStringLiteral("bar")}},
        {{QStringLiteral("/./P")}, {QStringLiteral("/./P")}},
        {{QStringLiteral("/a/b.txt"), QStringLiteral("/a/c.txt")}, {QStringLiteral("/a/b.txt"), QStringLiteral("/a/c.txt")}},
    };
    for (const auto& row : starts)
        EXPECT_EQ(shown(openRequestsFromArguments(row.arguments)), row.files)
            << qPrintable(row.arguments.join(QLatin1Char('|')));
}

TEST_F(SingleInstanceTest, SecondCopyHandsOverAndWaitsForTheAnswer)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    const QFileInfo socketInfo(running.serverName());
    EXPECT_TRUE(socketInfo.absolutePath() == m_runtime && socketInfo.exists());
    // Neither the group nor others may read or write the socket file.
    EXPECT_FALSE(socketInfo.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup));

    QStringList log;
    // The handler is connected before any child exists, so it reaches the child through this
    // pointer, which each round sets before waiting for the child to finish.
    QProcess* current = nullptr;
    bool childWaitedForHandler = false;
    QObject::connect(&running, &SingleInstance::raiseRequest, &running, [&log] { log << QStringLiteral("raise"); });
    QObject::connect(&running, &SingleInstance::openRequest, &running, [&](const QString& payload) {
        log << payload;
        // qWait runs the event loop, so the QProcess state is up to date afterwards: a child that
        // had not waited for the answer would show as NotRunning.
        QTest::qWait(200);   // a slow open: the second copy must still be waiting
        childWaitedForHandler = current->state() != QProcess::NotRunning;
    });

    // The first payload has characters outside ASCII, a space and the print switch; the second is
    // 408 characters long. Both must arrive unchanged.
    const QString payloads[] = {
        QStringLiteral("/P /home/u/Grüße ✓.txt"),
        QStringLiteral("/home/u/") + QString(400, QLatin1Char('x')),
    };
    for (const QString& payload : payloads) {
        log.clear();
        childWaitedForHandler = false;
        auto child = startCopy(m_runtime, payload);
        current = child.get();
        ASSERT_TRUE(finishes(*child));
        EXPECT_EQ(child->exitCode(), helper::Forwarded);
        // The raise comes first, so the window is in front before the file is opened.
        EXPECT_EQ(log, QStringList({QStringLiteral("raise"), payload}));
        EXPECT_TRUE(childWaitedForHandler);
    }
}

TEST_F(SingleInstanceTest, SecondStartWithoutArgumentsOnlyRaises)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QSignalSpy raises(&running, &SingleInstance::raiseRequest);
    QSignalSpy opens(&running, &SingleInstance::openRequest);
    auto child = startCopy(m_runtime, QString());
    ASSERT_TRUE(finishes(*child));
    EXPECT_EQ(child->exitCode(), helper::Forwarded);
    EXPECT_EQ(raises.count(), 1);
    // An empty payload still counts as a request and is answered, but it names no file, so
    // openRequest is not emitted.
    EXPECT_EQ(opens.count(), 0);
}

TEST_F(SingleInstanceTest, StaleSocketOfACrashedCopyIsTakenOver)
{
    SingleInstance running;
    // What a crashed copy leaves behind: the socket file, nobody listening.
    const QByteArray path = QFile::encodeName(running.serverName());
    // A plain socket is used because QLocalServer would remove its file on closing. Here bind
    // creates the file and close leaves it in place, and since listen was never called, connecting
    // to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(running.serverName()));

    // start must tell a dead socket file from a live server and replace the dead one, or one crash
    // would keep later copies from listening.
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    EXPECT_TRUE(running.listening());
    QSignalSpy opens(&running, &SingleInstance::openRequest);
    auto child = startCopy(m_runtime, QStringLiteral("/a.txt"));
    ASSERT_TRUE(finishes(*child));
    EXPECT_EQ(child->exitCode(), helper::Forwarded);
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(opens.at(0).at(0).toString(), QStringLiteral("/a.txt"));
}

TEST_F(SingleInstanceTest, OfTwoCopiesStartedAtOnceExactlyOneRuns)
{
    // The outcome depends on timing, so the race is run five times, each in a new runtime folder
    // where no earlier socket can decide it.
    for (int round = 0; round < 5; ++round) {
        const QString runtime = freshRuntimeDir();
        auto first = startCopy(runtime, QStringLiteral("/first.txt"), 1);
        auto second = startCopy(runtime, QStringLiteral("/second.txt"), 1);
        ASSERT_TRUE(finishes(*first));
        ASSERT_TRUE(finishes(*second));
        // If both copies ran, the second fails the Forwarded check; if neither did, it fails the
        // Running check. The two assertions below therefore cover each wrong outcome.
        const bool firstRan = first->exitCode() == helper::Running;
        QProcess& ran = firstRan ? *first : *second;
        QProcess& forwarded = firstRan ? *second : *first;
        ASSERT_EQ(ran.exitCode(), helper::Running) << "round " << round;
        ASSERT_EQ(forwarded.exitCode(), helper::Forwarded) << "round " << round;
        // The winner must report the loser's file: when the first copy ran, it is /second.txt that
        // was handed over.
        const QString expected = firstRan ? QStringLiteral("/second.txt") : QStringLiteral("/first.txt");
        EXPECT_TRUE(ran.readAllStandardOutput().contains(("tq-open:" + expected).toUtf8())) << "round " << round;
    }
}

TEST_F(SingleInstanceTest, MalformedRequestsAreDroppedWithoutAnAnswer)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QSignalSpy raises(&running, &SingleInstance::raiseRequest);
    QSignalSpy opens(&running, &SingleInstance::openRequest);

    // The first argument is the announced body length, which need not match the bytes sent. The
    // first two must be refused on that length alone, as the announced body never comes. The 'b'
    // is added separately because "\xc3b" would be read as one longer hex escape, and the text
    // with a zero byte needs its length given, or it would end at that byte.
    const QByteArray requests[] = {
        requestFrame(0xFFFFFFFFu, QByteArray()),
        requestFrame(SingleInstance::MaxRequestBodyBytes + 1, QByteArray(1000, 'a')),
        requestFrame(2, QByteArray("\xff\xfe")),
        requestFrame(3, QByteArray("a\xc3", 2) + QByteArray(1, 'b')),   // a cut multi-byte sequence
        requestFrame(3, QByteArray("a\0b", 3)),
        requestFrame(10, QByteArray("short")),                          // the sender leaves half-way
    };
    for (const QByteArray& request : requests) {
        QLocalSocket client;
        client.connectToServer(running.serverName());
        ASSERT_TRUE(client.waitForConnected(1000));
        // Set up before the request is written, so that the disconnection cannot be missed.
        QSignalSpy closed(&client, &QLocalSocket::disconnected);
        client.write(request);
        // Five of ten announced bytes look like a slow sender, so the server has no reason to
        // close yet. The client hangs up instead, and the short wait lets the server notice it.
        if (request.endsWith("short")) {
            client.waitForBytesWritten(1000);
            client.disconnectFromServer();
            QTest::qWait(50);
            continue;
        }
        EXPECT_TRUE(closed.wait(5000)) << request.toHex().left(40).constData();
        EXPECT_TRUE(client.readAll().isEmpty());
    }
    // A malformed request must not even bring the window to the front.
    EXPECT_EQ(raises.count(), 0);
    EXPECT_EQ(opens.count(), 0);

    // The server still answers a good request.
    QLocalSocket client;
    client.connectToServer(running.serverName());
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(requestFrame(QStringLiteral("/b.txt")));
    // Any byte coming back is the answer. It is sent after the handlers, so the open must already
    // be counted when the wait ends.
    ASSERT_TRUE(QTest::qWaitFor([&client] { return client.bytesAvailable() > 0; }, 5000));
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(opens.at(0).at(0).toString(), QStringLiteral("/b.txt"));
}

TEST_F(SingleInstanceTest, SecondCopyEndsQuietlyWhenTheRunningCopyNeverAnswers)
{
    SingleInstance second;
    QLocalServer hung;   // listens, but this thread never gets round to it
    // Once the socket listens, the system itself completes connections and queues them, so the
    // second copy connects although nobody ever accepts it.
    ASSERT_TRUE(hung.listen(second.serverName()));
    second.setAnswerTimeout(300);
    // start blocks this thread, which is also the one that would have to serve the hung socket, so
    // only the 300 ms limit ends the wait. The result is still Forwarded: the second copy does not
    // start to run beside a copy that is merely busy.
    EXPECT_EQ(second.start(QStringLiteral("/a.txt")), SingleInstance::Role::Forwarded);
}

// A request's handlers may run a nested event loop (a message box does):
// the requests that arrive meanwhile wait and then run one after another.
TEST_F(SingleInstanceTest, RequestsRunOneAtATimeAlsoWhenAHandlerRunsAnEventLoop)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    // depth counts the open handlers now active and deepest its highest value, which stays 1 if no
    // request starts inside another. raisesInside catches a raise that slips in while a handler is
    // still busy.
    int depth = 0, deepest = 0, raisesInside = 0;
    QStringList order;
    std::vector<std::unique_ptr<RawClient>> later;
    QObject::connect(&running, &SingleInstance::raiseRequest, &running, [&] {
        if (depth > 0)
            ++raisesInside;
    });
    QObject::connect(&running, &SingleInstance::openRequest, &running, [&](const QString& payload) {
        deepest = std::max(deepest, ++depth);
        order << payload;
        QEventLoop loop;
        if (payload == QLatin1String("/first")) {
            // All 50 requests are sent from inside the first handler, and its loop then runs for
            // 300 ms, so the server has them on hand while it may not start any of them.
            for (int i = 0; i < 50; ++i) {
                later.push_back(std::make_unique<RawClient>());
                EXPECT_TRUE(later.back()->connectTo(running.serverName()));
                EXPECT_TRUE(later.back()->send(requestFrame(QStringLiteral("/later-%1").arg(i))));
            }
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
        } else {
            // The queued requests run a short loop too, so each of them would also let the next
            // one in if the queue did not hold it back.
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
        }
        loop.exec();
        --depth;
    });
    RawClient first;
    ASSERT_TRUE(first.connectTo(running.serverName()));
    ASSERT_TRUE(first.send(requestFrame(QStringLiteral("/first"))));
    ASSERT_TRUE(runUntil([&] { return order.size() == 51; }, 15000)) << order.size();
    EXPECT_TRUE(allAnswered(later));
    EXPECT_EQ(first.state(), RawClient::State::Answered);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(raisesInside, 0);
    QStringList expected{QStringLiteral("/first")};
    for (int i = 0; i < 50; ++i)
        expected << QStringLiteral("/later-%1").arg(i);
    // The order of arrival must survive the queue: /first, then /later-0 to /later-49.
    EXPECT_EQ(order, expected);
}

// A sender that gives up before its answer costs nothing but the answer.
TEST_F(SingleInstanceTest, SenderThatLeavesBeforeItsAnswerIsDropped)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QStringList order;
    // Held by pointer so that the handler below can hang up at a chosen moment by destroying the
    // client.
    auto gone = std::make_unique<RawClient>();
    auto queuedAndGone = std::make_unique<RawClient>();
    RawClient staying;
    QObject::connect(&running, &SingleInstance::openRequest, &running, [&](const QString& payload) {
        order << payload;
        if (payload != QLatin1String("/gone"))
            return;
        // Both senders hang up while this request's box is up.
        ASSERT_TRUE(queuedAndGone->connectTo(running.serverName()));
        ASSERT_TRUE(queuedAndGone->send(requestFrame(QStringLiteral("/queued"))));
        ASSERT_TRUE(staying.connectTo(running.serverName()));
        ASSERT_TRUE(staying.send(requestFrame(QStringLiteral("/staying"))));
        // The first wait lets the server read both new requests while their senders are connected;
        // the one after the resets lets it see them leave. Without the first, /queued might be
        // lost before it was read.
        QTest::qWait(50);
        gone.reset();
        queuedAndGone.reset();
        QTest::qWait(50);
    });
    ASSERT_TRUE(gone->connectTo(running.serverName()));
    ASSERT_TRUE(gone->send(requestFrame(QStringLiteral("/gone"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return staying.state() == RawClient::State::Answered; }, 5000));
    // /queued runs although its sender has left: a request that arrived complete is carried out,
    // and only its answer is lost.
    EXPECT_EQ(order, QStringList({QStringLiteral("/gone"), QStringLiteral("/queued"), QStringLiteral("/staying")}));
}

// While a load or save runs the window says it is not ready: requests wait.
TEST_F(SingleInstanceTest, ReadyCheckHoldsRequestsBack)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    bool ready = false;
    int checks = 0;
    // The check captures ready by reference, so changing the variable later is enough to change
    // its answer.
    running.setReadyCheck([&] {
        ++checks;
        return ready;
    });
    QSignalSpy raises(&running, &SingleInstance::raiseRequest);
    QSignalSpy opens(&running, &SingleInstance::openRequest);
    RawClient client;
    ASSERT_TRUE(client.connectTo(running.serverName()));
    ASSERT_TRUE(client.send(requestFrame(QStringLiteral("/held.txt"))));
    // Checked again while waiting: the request has been held back at least twice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks >= 3; }, 10000)) << checks;
    // Each check so far has said no, so the number of times the request was held back equals the
    // number of checks.
    EXPECT_EQ(running.heldBack(), checks);
    EXPECT_EQ(raises.count(), 0);
    EXPECT_EQ(opens.count(), 0);
    EXPECT_EQ(client.state(), RawClient::State::Waiting);
    // Nothing tells the instance about the change. It has to find out at its next check, and the
    // wait below gives it 2 seconds for that.
    ready = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == RawClient::State::Answered; }, 2000));
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(opens.at(0).at(0).toString(), QStringLiteral("/held.txt"));
}

// Without a usable runtime folder the socket lives in a private folder of
// the temp folder, which must be a real folder of this user closed to others.
TEST_F(SingleInstanceTest, FallbackFolderIsPrivateOrRefused)
{
    const QString tmp = testenv::freshDir(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(tmp));
    // The user's number is part of the folder name, so users who share a temp folder do not
    // collide.
    const QString folder = tmp + QStringLiteral("/tabquill-%1").arg(::getuid());
    const QByteArray folderName = QFile::encodeName(folder);

    // The starting point: while the runtime folder is private, the socket belongs there. The mode
    // 0755 set next opens the folder to others, which makes it unusable.
    EXPECT_EQ(SingleInstance().serverName(), m_runtime + QStringLiteral("/tabquill.sock"));
    ::chmod(QFile::encodeName(m_runtime).constData(), 0755);
    {
        SingleInstance fallback;
        EXPECT_EQ(fallback.serverName(), folder + QStringLiteral("/tabquill.sock"));
        struct stat st {};
        ASSERT_EQ(::lstat(folderName.constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask 07777 includes the set-id and sticky bits, so the mode has to be exactly 0700.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        ASSERT_EQ(fallback.start(QString()), SingleInstance::Role::Running);
        EXPECT_TRUE(fallback.listening());
    }
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance().serverName(), folder + QStringLiteral("/tabquill.sock"));
    // rmdir removes only an empty folder, so this also shows that the instance destroyed above
    // left no socket or other file in it.
    ASSERT_EQ(::rmdir(folderName.constData()), 0) << std::strerror(errno);

    // The target of the link is itself private, so that row can only be refused for being a link.
    // It also serves below to show that nothing was created through the link.
    const QString elsewhere = testenv::freshDir(QStringLiteral("elsewhere"));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
    // make builds one unacceptable thing at the fallback path and returns false where that is
    // impossible; giving a folder to another user, for instance, needs root. The modes are set
    // with chmod because the umask could take bits away from those passed to mkdir.
    const struct {
        const char* what;
        std::function<bool()> make;
    } refused[] = {
        {"open to others", [&] { return ::mkdir(folderName.constData(), 0700) == 0 && ::chmod(folderName.constData(), 0755) == 0; }},
        {"group may enter", [&] { return ::mkdir(folderName.constData(), 0700) == 0 && ::chmod(folderName.constData(), 0710) == 0; }},
        {"a link to a private folder", [&] { return ::symlink(QFile::encodeName(elsewhere).constData(), folderName.constData()) == 0; }},
        {"a file", [&] { return !testenv::writeFile(folder, "x").isEmpty(); }},
        {"another user's", [&] {
             return ::geteuid() == 0 && ::mkdir(folderName.constData(), 0700) == 0
                    && ::chown(folderName.constData(), Nobody, Nobody) == 0;
         }},
    };
    // The previous row left a folder, a link or a file. One of the two removals fits, the other
    // fails without effect, and unlink removes a link but not its target.
    for (const auto& row : refused) {
        SCOPED_TRACE(row.what);
        ::rmdir(folderName.constData());
        ::unlink(folderName.constData());
        if (!row.make()) {
            std::printf("  (skipped \"%s\": cannot be made here)\n", row.what);
            continue;
        }
        SingleInstance instance;
        EXPECT_TRUE(instance.serverName().isEmpty());
        // Without a usable folder the program still runs, only without a socket: later copies
        // cannot reach it, and problem names the folder at fault.
        EXPECT_EQ(instance.start(QStringLiteral("/a.txt")), SingleInstance::Role::Running);
        EXPECT_FALSE(instance.listening());
        EXPECT_TRUE(instance.problem().contains(folder)) << instance.problem().toStdString();
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/tabquill.sock")));
    }
    ::rmdir(folderName.constData());
    ::unlink(folderName.constData());
}

// The running copy takes requests from its own user only.
TEST_F(SingleInstanceTest, ConnectionFromAnotherUserIsDropped)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "connecting as another user needs root";
    // A runtime folder the other user can reach once it is opened below.
    QTemporaryDir reachable(QDir::tempPath() + QStringLiteral("/tq-rt-XXXXXX"));
    ASSERT_TRUE(reachable.isValid());
    m_runtime = reachable.path();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QSignalSpy raises(&running, &SingleInstance::raiseRequest);
    // Let the other user reach the socket, which the folder's mode forbids.
    ASSERT_EQ(::chmod(QFile::encodeName(m_runtime).constData(), 0711), 0);
    // On Linux, connecting to a socket file needs write permission on it. With both modes opened
    // after start, file permissions no longer stop the other user, and only the server's own check
    // of who is calling is left to be tested.
    ASSERT_EQ(::chmod(QFile::encodeName(running.serverName()).constData(), 0666), 0);
    const QByteArray path = QFile::encodeName(running.serverName());
    const QByteArray frame = requestFrame(QStringLiteral("/stolen.txt"));
    // The path and the frame are built before the fork, so the child needs only plain system calls
    // and does not touch the Qt objects it has inherited.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit on every path. A normal exit would run this process's exit
    // handlers a second time and flush copies of its output buffers.
    if (pid == 0) {
        if (!dropToNobody())
            ::_exit(77);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(78);
        if (::write(fd, frame.constData(), size_t(frame.size())) != frame.size())
            ::_exit(79);
        // A closed connection also wakes poll, but read then returns 0 bytes. Only a byte that
        // really arrives gives 1; being dropped or hearing nothing for 5 seconds gives 0.
        pollfd wait {fd, POLLIN, 0};
        char byte = 0;
        ::_exit(::poll(&wait, 1, 5000) == 1 && ::read(fd, &byte, 1) == 1 ? 1 : 0);
    }
    // The server side runs in this process, and childExit keeps its event loop going, so the
    // connection is handled while the child is waited for.
    const int code = childExit(pid);
    ::chmod(QFile::encodeName(m_runtime).constData(), 0700);
    if (code == 77)
        GTEST_SKIP() << "cannot become another user";
    EXPECT_EQ(code, 0) << "78: could not connect, 1: was answered";
    // Getting no answer is not enough: the request must not have raised the window either.
    EXPECT_EQ(raises.count(), 0);
}

// A second copy hands its file names to its own user's copy only.
TEST_F(SingleInstanceTest, SecondCopyRefusesAServerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "listening as another user needs root";
    SingleInstance second;
    const QByteArray path = QFile::encodeName(second.serverName());
    // The child writes one byte into this pipe once it listens, so the second copy is not started
    // too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(ready[0]);
        // Bound in this user's folder, listening as another user.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(78);
        // Dropped after bind, which needs write access to this user's folder, and before listen,
        // because Linux reports to a connecting peer the user that called listen.
        if (!dropToNobody())
            ::_exit(77);
        if (::listen(fd, 4) != 0)
            ::_exit(79);
        (void)!::write(ready[1], "r", 1);
        ::alarm(15);
        // accept blocks without a limit; the alarm set just before ends the child after 15 seconds
        // if nobody connects.
        const int peer = ::accept(fd, nullptr, nullptr);
        char byte = 0;
        pollfd wait {peer, POLLIN, 0};
        // 1: the file name came through.
        ::_exit(::poll(&wait, 1, 5000) == 1 && ::read(peer, &byte, 1) == 1 ? 1 : 0);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own writing end, so if the child ends before it listens, read
    // returns 0 instead of blocking forever.
    const bool listening = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!listening) {
        const int code = childExit(pid);
        if (code == 77)
            GTEST_SKIP() << "cannot become another user";
        FAIL() << "the other user's server did not start: " << code;
    }
    // The second copy runs on its own instead of handing the name over, and it does not take the
    // foreign socket over either, so it is not listening.
    EXPECT_EQ(second.start(QStringLiteral("/secret.txt")), SingleInstance::Role::Running);
    EXPECT_FALSE(second.listening());
    EXPECT_TRUE(second.problem().contains(QStringLiteral("another user"))) << second.problem().toStdString();
    // 0 means that not one byte of the request reached the other user's process.
    EXPECT_EQ(childExit(pid), 0);
}

// Beyond the limit of idle connections the oldest are closed; a complete
// request still gets through.
TEST_F(SingleInstanceTest, IdleConnectionsAreCapped)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QSignalSpy opens(&running, &SingleInstance::openRequest);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(idle.back()->connectTo(running.serverName()));
    }
    const auto closed = [&idle] {
        int n = 0;
        for (auto& client : idle)
            n += client->state() == RawClient::State::Closed;
        return n;
    };
    // The number of connections that have to give way when 100 are open and MaxIdleConnections may
    // stay.
    constexpr int over = 100 - SingleInstance::MaxIdleConnections;
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() >= over; }, 5000)) << closed();
    // The last one completes its request: once it is answered, every
    // connection before it has been taken.
    ASSERT_TRUE(idle.back()->send(requestFrame(QStringLiteral("/last.txt"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle.back()->state() == RawClient::State::Answered; }, 5000));
    // The wait above accepts more closures than needed. Only now that all the connections have
    // been taken can the exact number be checked.
    EXPECT_EQ(closed(), over);
    // The oldest connections are the closed ones and the later ones still wait. Number 99 is left
    // out because it has been answered.
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(idle[i]->state(), i < over ? RawClient::State::Closed : RawClient::State::Waiting) << i;

    RawClient real;
    ASSERT_TRUE(real.connectTo(running.serverName()));
    ASSERT_TRUE(real.send(requestFrame(QStringLiteral("/real.txt"))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return real.state() == RawClient::State::Answered; }, 5000));
    // Only the two complete requests, /last.txt and /real.txt, were opened; the idle connections
    // caused none.
    EXPECT_EQ(opens.count(), 2);
}

// Out of descriptors, the running copy keeps its socket; idle connections
// holding them give way, oldest first, so a second start gets through while
// the flood goes on (not only when they time out after 30 s), and after it.
TEST_F(SingleInstanceTest, RunningOutOfDescriptorsKeepsTheSocket)
{
    QProcessEnvironment limit;
    limit.insert(QStringLiteral("TQ_FD_SLACK"), QStringLiteral("8"));
    // The server runs as a process of its own, so its shortage of descriptors does not hit the
    // clients, which need theirs in this process.
    auto server = startCopy(m_runtime, QString(), 2, limit);
    QByteArray out;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Reading empties the process's buffer and the text may come in pieces, so the output
            // is collected in out. The wait also ends if the server dies, which makes a failed
            // start show at once.
            out += server->readAllStandardOutput();
            return out.contains("tq-ready") || server->state() == QProcess::NotRunning;
        },
        10000));
    ASSERT_TRUE(out.contains("tq-ready")) << out.constData();
    const QString socketPath = m_runtime + QStringLiteral("/tabquill.sock");

    std::vector<std::unique_ptr<RawClient>> flood;
    for (int i = 0; i < 60; ++i) {
        flood.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(flood.back()->connectTo(socketPath));
    }
    // The server has run out: with room for a few connections it closed more than the idle limit would.
    const auto closed = [&flood] {
        return std::count_if(flood.begin(), flood.end(),
                             [](auto& client) { return client->state() == RawClient::State::Closed; });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() > 60 - SingleInstance::MaxIdleConnections; }, 10000))
        << closed();
    // The path must still lead to the socket itself: dropping or recreating it under pressure
    // could let a second copy take over.
    EXPECT_TRUE(isSocket(socketPath));
    EXPECT_EQ(server->state(), QProcess::Running);
    // Sent while the clients in flood still exist, so this request needs a descriptor that an idle
    // connection has to give up.
    RawClient during;
    ASSERT_TRUE(during.connectTo(socketPath));
    ASSERT_TRUE(during.send(requestFrame(QStringLiteral("/during.txt"))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return during.state() == RawClient::State::Answered; }, 10000));
    // Destroying the clients closes their ends, so the server gets its descriptors back before the
    // second request.
    flood.clear();

    RawClient after;
    ASSERT_TRUE(after.connectTo(socketPath));
    ASSERT_TRUE(after.send(requestFrame(QStringLiteral("/after.txt"))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return after.state() == RawClient::State::Answered; }, 10000));
    ASSERT_TRUE(finishes(*server));
    out += server->readAllStandardOutput();
    EXPECT_FALSE(out.contains("tq-no-limit"));
    // Matching the lines as one run fixes the order: after /during.txt comes the raise for the
    // second request and then its file, with nothing from the flood in between.
    EXPECT_TRUE(out.contains("tq-open:/during.txt\ntq-raise\ntq-open:/after.txt")) << out.constData();
}
