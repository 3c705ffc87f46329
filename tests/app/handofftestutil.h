// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the hand-off tests share: a private runtime folder per test, helper
// copies of the editor as processes, and raw clients that speak the socket's
// protocol without Qt, so that hundreds fit in one test.
#include "app/singleinstance.h"
#include "helpers.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Files to open as a test writes them: the name, or "/P", a blank and the name.
inline QStringList shown(const QList<OpenRequest>& files)
{
    QStringList out;
    for (const OpenRequest& file : files)
        out += file.print ? QStringLiteral("/P ") + file.fileName : file.fileName;
    return out;
}

inline QByteArray requestFrame(quint32 length, const QByteArray& body)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes + body;
}

inline QByteArray requestFrame(const QString& payload)
{
    const QByteArray body = payload.toUtf8();
    return requestFrame(quint32(body.size()), body);
}

// One connection, non-blocking, read without Qt.
class RawClient {
public:
    enum class State { Waiting, Answered, Closed };

    RawClient() = default;
    ~RawClient() { close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connectTo(const QString& path)
    {
        close();
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return false;
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(std::min<qsizetype>(name.size(), sizeof address.sun_path - 1)));
        return ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    bool send(const QByteArray& bytes)
    {
        return fd_ >= 0 && ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    State state()
    {
        if (state_ != State::Waiting || fd_ < 0)
            return state_;
        char byte = 0;
        const ssize_t n = ::recv(fd_, &byte, 1, 0);
        if (n == 1)
            state_ = byte == '\x06' ? State::Answered : State::Closed;
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            state_ = State::Closed;
        return state_;
    }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    State state_ = State::Waiting;
};

// Like QTest::qWaitFor, but the event loop runs without pauses in between, as
// in the program: qWaitFor sleeps 10 ms per round, one queued request each.
template <typename Predicate>
bool runUntil(Predicate done, int timeout)
{
    QEventLoop loop;
    QTimer poll, limit;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(2);
    limit.setSingleShot(true);
    limit.start(timeout);
    if (!done())
        loop.exec();
    return done();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_savedTmp = qgetenv("TMPDIR");
        m_runtime = freshRuntimeDir();
        qputenv("XDG_RUNTIME_DIR", m_runtime.toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        if (m_savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTmp);
    }

    static QString freshRuntimeDir()
    {
        const QString dir = testenv::freshDir(QStringLiteral("rt"));
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return dir;
    }

    // A further copy of the editor (see helper::Instance).
    static std::unique_ptr<QProcess> startCopy(const QString& runtime, const QString& payload, int serve = 0,
                                               const QProcessEnvironment& extra = {})
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = helper::environment(helper::Instance);
        env.insert(QStringLiteral("TQ_PAYLOAD"), payload);
        env.insert(QStringLiteral("TQ_RUNTIME"), runtime);
        env.insert(QStringLiteral("TQ_SERVE"), QString::number(serve));
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        child->setProcessEnvironment(env);
        child->start(QCoreApplication::applicationFilePath(), {});
        return child;
    }

    // Keeps this process's event loop going, so that it can serve the child.
    static bool finishes(QProcess& child, int timeout = 40000)
    {
        return QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, timeout)
               && child.exitStatus() == QProcess::NormalExit;
    }

    static bool allAnswered(std::vector<std::unique_ptr<RawClient>>& clients, int timeout = 10000)
    {
        return runUntil(
            [&clients] {
                for (auto& client : clients)
                    if (client->state() != RawClient::State::Answered)
                        return false;
                return true;
            },
            timeout);
    }

    QString m_runtime;
    QByteArray m_savedRuntime;
    QByteArray m_savedTmp;
};
