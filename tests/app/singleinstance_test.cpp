#include "app/singleinstance.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A child run of this executable acts as a further copy of the editor.
constexpr char ChildPayloadVar[] = "TABQUILL_TEST_CHILD_PAYLOAD";
constexpr char ChildRuntimeVar[] = "TABQUILL_TEST_CHILD_RUNTIME";
constexpr char ChildServeVar[] = "TABQUILL_TEST_CHILD_SERVE";   // requests to wait for when running
constexpr int ChildForwarded = 0;
constexpr int ChildRunning = 3;

std::optional<OpenRequest> req(bool print, const QString& name) { return OpenRequest{print, name}; }

void expectSame(const std::optional<OpenRequest>& actual, const std::optional<OpenRequest>& expected,
                const QString& what)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << qPrintable(what);
    if (!expected)
        return;
    EXPECT_EQ(actual->print, expected->print) << qPrintable(what);
    EXPECT_EQ(actual->fileName, expected->fileName) << qPrintable(what);
}

} // namespace

// Command line -> payload -> request; a first start with the same command
// line must open the same name in the same mode.
TEST(OpenRequestPayload, CommandLineRules)
{
    const QString longName = QStringLiteral("/home/u/") + QString(300, QLatin1Char('n')) + QStringLiteral(".txt");
    struct Row {
        QStringList arguments;
        QString payload;
        std::optional<OpenRequest> request;
    };
    const Row rows[] = {
        {{}, QString(), std::nullopt},
        {{QStringLiteral("a.txt")}, QStringLiteral("a.txt"), req(false, QStringLiteral("a.txt"))},
        {{QStringLiteral("/home/u/My File.txt"), QStringLiteral("other.txt")},
         QStringLiteral("/home/u/My File.txt"), req(false, QStringLiteral("/home/u/My File.txt"))},
        {{QStringLiteral("/P"), QStringLiteral("A.TXT")}, QStringLiteral("/P A.TXT"), req(true, QStringLiteral("A.TXT"))},
        {{QStringLiteral("/p"), QStringLiteral("a.txt"), QStringLiteral("b.txt")},
         QStringLiteral("/p a.txt"), req(true, QStringLiteral("a.txt"))},
        {{QStringLiteral("-p"), QStringLiteral("x")}, QStringLiteral("/P x"), req(true, QStringLiteral("x"))},
        {{QStringLiteral("--print"), QStringLiteral("/tmp/x y")}, QStringLiteral("/P /tmp/x y"),
         req(true, QStringLiteral("/tmp/x y"))},
        {{QStringLiteral("/P")}, QStringLiteral("/P "), req(true, QString())},
        // One argument holding switch and name, as a quoted command line gives it.
        {{QStringLiteral("/P foo")}, QStringLiteral("/P foo"), req(true, QStringLiteral("foo"))},
        // Absolute paths below /p... are names, not the switch.
        {{QStringLiteral("/proc/notes.txt")}, QStringLiteral("/proc/notes.txt"), req(false, QStringLiteral("/proc/notes.txt"))},
        {{QStringLiteral("/Pfoo")}, QStringLiteral("/Pfoo"), req(false, QStringLiteral("/Pfoo"))},
        {{QStringLiteral("-P"), QStringLiteral("x")}, QStringLiteral("-P"), req(false, QStringLiteral("-P"))},
        // Names are never cut.
        {{longName}, longName, req(false, longName)},
    };
    for (const Row& row : rows) {
        const QString what = row.arguments.join(QLatin1Char('|'));
        EXPECT_EQ(buildOpenRequestPayload(row.arguments), row.payload) << qPrintable(what);
        expectSame(parseOpenRequestPayload(row.payload), row.request, QStringLiteral("hand-off of ") + what);
        expectSame(openRequestFromArguments(row.arguments), row.request, QStringLiteral("first start with ") + what);
    }
}

TEST(OpenRequestPayload, ReceivingStripsQuotesBeforeTheSwitch)
{
    expectSame(parseOpenRequestPayload(QStringLiteral("\"/home/u/My File.txt\"")),
               req(false, QStringLiteral("/home/u/My File.txt")), QStringLiteral("quoted"));
    expectSame(parseOpenRequestPayload(QStringLiteral("\"/p Mixed Case.Txt\"")),
               req(true, QStringLiteral("Mixed Case.Txt")), QStringLiteral("quoted print"));
    // Only a leading quote counts.
    expectSame(parseOpenRequestPayload(QStringLiteral("a \"b\"")), req(false, QStringLiteral("a \"b\"")),
               QStringLiteral("inner quotes"));
}

// Not a test of its own: the hand-off tests run this executable again with
// the variables set, and this body then plays a further copy of the editor.
TEST(SingleInstanceChild, Start)
{
    if (!qEnvironmentVariableIsSet(ChildPayloadVar))
        GTEST_SKIP() << "runs only as a child of the hand-off tests";
    qputenv("XDG_RUNTIME_DIR", qgetenv(ChildRuntimeVar));
    int code = ChildForwarded;
    {
        SingleInstance instance;
        if (instance.start(qEnvironmentVariable(ChildPayloadVar)) == SingleInstance::Role::Running) {
            code = ChildRunning;
            const int expected = qEnvironmentVariableIntValue(ChildServeVar);
            int served = 0;
            QObject::connect(&instance, &SingleInstance::raiseRequest, &instance, [&served] {
                ++served;
                std::printf("tq-raise\n");
            });
            QObject::connect(&instance, &SingleInstance::openRequest, &instance, [](const QString& payload) {
                std::printf("tq-open:%s\n", payload.toUtf8().constData());
            });
            (void)QTest::qWaitFor([&served, expected] { return served >= expected; }, 20000);
        }
    }
    std::fflush(stdout);
    std::_Exit(code);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_runtime = freshRuntimeDir();
        qputenv("XDG_RUNTIME_DIR", m_runtime.toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_savedRuntime); }

    static QString freshRuntimeDir()
    {
        const QString dir = testenv::freshDir(QStringLiteral("rt"));
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return dir;
    }

    static std::unique_ptr<QProcess> startChild(const QString& runtime, const QString& payload, int serve = 0)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildPayloadVar), payload);
        env.insert(QString::fromLatin1(ChildRuntimeVar), runtime);
        env.insert(QString::fromLatin1(ChildServeVar), QString::number(serve));
        child->setProcessEnvironment(env);
        child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SingleInstanceChild.*")});
        return child;
    }

    // Keeps this process's event loop going, so that it can serve the child.
    static bool finishes(QProcess& child)
    {
        return QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 40000)
               && child.exitStatus() == QProcess::NormalExit;
    }

    QString m_runtime;
    QByteArray m_savedRuntime;
};

TEST_F(SingleInstanceTest, SecondCopyHandsOverAndWaitsForTheAnswer)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    const QFileInfo socketInfo(running.serverName());
    EXPECT_TRUE(socketInfo.absolutePath() == m_runtime && socketInfo.exists());
    EXPECT_FALSE(socketInfo.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup));

    QStringList log;
    QProcess* current = nullptr;
    bool childWaitedForHandler = false;
    QObject::connect(&running, &SingleInstance::raiseRequest, &running, [&log] { log << QStringLiteral("raise"); });
    QObject::connect(&running, &SingleInstance::openRequest, &running, [&](const QString& payload) {
        log << payload;
        QTest::qWait(200);   // a slow open: the second copy must still be waiting
        childWaitedForHandler = current->state() != QProcess::NotRunning;
    });

    const QString payloads[] = {
        QStringLiteral("/P /home/u/Grüße ✓.txt"),
        QStringLiteral("/home/u/") + QString(400, QLatin1Char('x')),
    };
    for (const QString& payload : payloads) {
        log.clear();
        childWaitedForHandler = false;
        auto child = startChild(m_runtime, payload);
        current = child.get();
        ASSERT_TRUE(finishes(*child));
        EXPECT_EQ(child->exitCode(), ChildForwarded);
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
    auto child = startChild(m_runtime, QString());
    ASSERT_TRUE(finishes(*child));
    EXPECT_EQ(child->exitCode(), ChildForwarded);
    EXPECT_EQ(raises.count(), 1);
    EXPECT_EQ(opens.count(), 0);
}

TEST_F(SingleInstanceTest, StaleSocketOfACrashedCopyIsTakenOver)
{
    SingleInstance running;
    // What a crashed copy leaves behind: the socket file, nobody listening.
    const QByteArray path = QFile::encodeName(running.serverName());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(running.serverName()));

    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QSignalSpy opens(&running, &SingleInstance::openRequest);
    auto child = startChild(m_runtime, QStringLiteral("a.txt"));
    ASSERT_TRUE(finishes(*child));
    EXPECT_EQ(child->exitCode(), ChildForwarded);
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(opens.at(0).at(0).toString(), QStringLiteral("a.txt"));
}

TEST_F(SingleInstanceTest, OfTwoCopiesStartedAtOnceExactlyOneRuns)
{
    for (int round = 0; round < 5; ++round) {
        const QString runtime = freshRuntimeDir();
        auto first = startChild(runtime, QStringLiteral("first.txt"), 1);
        auto second = startChild(runtime, QStringLiteral("second.txt"), 1);
        ASSERT_TRUE(finishes(*first));
        ASSERT_TRUE(finishes(*second));
        const bool firstRan = first->exitCode() == ChildRunning;
        QProcess& ran = firstRan ? *first : *second;
        QProcess& forwarded = firstRan ? *second : *first;
        ASSERT_EQ(ran.exitCode(), ChildRunning) << "round " << round;
        ASSERT_EQ(forwarded.exitCode(), ChildForwarded) << "round " << round;
        const QString expected = firstRan ? QStringLiteral("second.txt") : QStringLiteral("first.txt");
        EXPECT_TRUE(ran.readAllStandardOutput().contains(("tq-open:" + expected).toUtf8())) << "round " << round;
    }
}

TEST_F(SingleInstanceTest, MalformedRequestsAreIgnored)
{
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    QSignalSpy raises(&running, &SingleInstance::raiseRequest);
    QSignalSpy opens(&running, &SingleInstance::openRequest);

    const auto frame = [](quint32 length, const QByteArray& body) {
        QByteArray bytes(4, Qt::Uninitialized);
        qToBigEndian(length, bytes.data());
        return bytes + body;
    };
    const QByteArray requests[] = {
        frame(0xFFFFFFFFu, QByteArray()),
        frame(SingleInstance::MaxRequestBytes + 1, QByteArray(1000, 'a')),
        frame(2, QByteArray("\xff\xfe")),
        frame(3, QByteArray("a\xc3", 2) + QByteArray(1, 'b')),   // a cut multi-byte sequence
        frame(3, QByteArray("a\0b", 3)),
    };
    for (const QByteArray& request : requests) {
        QLocalSocket client;
        client.connectToServer(running.serverName());
        ASSERT_TRUE(client.waitForConnected(1000));
        QSignalSpy closed(&client, &QLocalSocket::disconnected);
        client.write(request);
        EXPECT_TRUE(closed.wait(5000)) << request.toHex().left(40).constData();
        EXPECT_TRUE(client.readAll().isEmpty());
    }
    EXPECT_EQ(raises.count(), 0);
    EXPECT_EQ(opens.count(), 0);

    // The server still answers a good request.
    QLocalSocket client;
    client.connectToServer(running.serverName());
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(frame(5, QByteArrayLiteral("b.txt")));
    ASSERT_TRUE(QTest::qWaitFor([&client] { return client.bytesAvailable() > 0; }, 5000));
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(opens.at(0).at(0).toString(), QStringLiteral("b.txt"));
}

TEST_F(SingleInstanceTest, SecondCopyEndsQuietlyWhenTheRunningCopyNeverAnswers)
{
    SingleInstance second;
    QLocalServer hung;   // listens, but this thread never gets round to it
    ASSERT_TRUE(hung.listen(second.serverName()));
    second.setAnswerTimeout(300);
    EXPECT_EQ(second.start(QStringLiteral("a.txt")), SingleInstance::Role::Forwarded);
}

// A runtime dir others can enter is no place for the socket.
TEST_F(SingleInstanceTest, FallsBackToTheTempDirWithTheUserId)
{
    const QString expected = QDir::tempPath() + QStringLiteral("/tabquill-%1.sock").arg(::getuid());
    EXPECT_EQ(SingleInstance().serverName(), m_runtime + QStringLiteral("/tabquill.sock"));
    QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    EXPECT_EQ(SingleInstance().serverName(), expected);
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance().serverName(), expected);
}
