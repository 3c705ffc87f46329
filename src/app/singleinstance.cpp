// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString PrintSwitch = QStringLiteral("/P");

bool isPrintSwitch(const QString& argument)
{
    return argument.compare(PrintSwitch, Qt::CaseInsensitive) == 0
           || argument == QLatin1String("-p") || argument == QLatin1String("--print");
}

// "/P " in any case. The blank matters here: without it every absolute path
// below a directory starting with "p" (/proc, /pub) would read as the switch.
bool startsWithPrintSwitch(const QString& text)
{
    return text.size() >= 3 && text.startsWith(PrintSwitch, Qt::CaseInsensitive)
           && text.at(2) == QLatin1Char(' ');
}

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool socketPathFits(const QString& path)
{
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

// Empty when dir is a real folder (not a link) of this user that nobody else
// can enter; else why it is not.
QString privateFolderProblem(const QString& dir)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return reason(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("not a folder");
    if (st.st_uid != ::getuid())
        return QStringLiteral("it belongs to another user");
    if ((st.st_mode & 07777) != 0700)
        return QStringLiteral("others may enter it (mode %1, not 700)").arg(st.st_mode & 07777, 0, 8);
    return {};
}

// The peer's user id, or no value when the system cannot tell.
std::optional<uid_t> peerUser(int fd)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool samePeerUser(int fd)
{
    const auto uid = peerUser(fd);
    return uid && *uid == ::getuid();
}

constexpr int ConnectTimeout = 5000;
// A client that connects and never completes its request is dropped after this.
constexpr int RequestTimeout = 30000;
// accept failing for want of descriptors: try again after this.
constexpr int AcceptPause = 100;
// Requests waiting for the ready check are looked at again after this.
constexpr int ReadyRetry = 20;
// Connections taken per wake-up, so that a flood cannot starve the window.
constexpr int AcceptBurst = 64;
constexpr char Answer = '\x06';

// Called from the notifier's own signal too: disabled now, deleted later.
void retire(QSocketNotifier* notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->deleteLater();
}

bool forward(QLocalSocket& socket, const QByteArray& body, int timeout)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    frame += body;
    const QDeadlineTimer deadline(timeout);
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.read(1).at(0) == Answer;
}

} // namespace

namespace {

// One name, with or without "/P " before it.
std::optional<OpenRequest> requestOfOneName(QString text)
{
    OpenRequest request;
    if (startsWithPrintSwitch(text)) {
        request.print = true;
        text.remove(0, 3);
    }
    if (text.isEmpty())
        return std::nullopt;
    request.fileName = text;
    return request;
}

// "\\" and "\n" back to a backslash and a line break; no value for any
// other backslash.
std::optional<QString> unescapedLine(const QString& line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        const QChar next = i + 1 < line.size() ? line.at(i + 1) : QChar();
        if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else
            return std::nullopt;
        ++i;
    }
    return out;
}

} // namespace

QList<OpenRequest> parseOpenRequestPayload(QString payload)
{
    const QString header = QString::fromLatin1(PayloadHeader) + QLatin1Char('\n');
    if (payload.startsWith(header)) {
        QList<OpenRequest> requests;
        const QStringList lines = payload.mid(header.size()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Every line ends with its line break: the last piece is empty.
            if (i == lines.size() - 1 && lines.at(i).isEmpty())
                break;
            const auto line = unescapedLine(lines.at(i));
            const auto request = line ? requestOfOneName(*line) : std::nullopt;
            // Names come absolute from the copy that was started: a relative
            // one would be read against this copy's folder.
            if (!request || !request->fileName.startsWith(QLatin1Char('/')))
                return {};
            requests += *request;
        }
        return requests;
    }
    if (payload.startsWith(QLatin1Char('"'))) {
        payload.remove(0, 1);
        payload.chop(1);
    }
    if (const auto request = requestOfOneName(payload))
        return {*request};
    return {};
}

QList<OpenRequest> openRequestsFromArguments(const QStringList& arguments)
{
    QList<OpenRequest> requests;
    bool print = false;
    for (const QString& argument : arguments) {
        if (isPrintSwitch(argument)) {
            print = true;
            continue;
        }
        const bool inOne = startsWithPrintSwitch(argument);
        const QString name = inOne ? argument.mid(3) : argument;
        if (!name.isEmpty())
            requests += OpenRequest{.print = print || inOne, .fileName = name};
        print = false;
    }
    return requests;
}

namespace {

const QByteArray StartupIdKey = QByteArrayLiteral("DESKTOP_STARTUP_ID");
const QByteArray ActivationTokenKey = QByteArrayLiteral("XDG_ACTIVATION_TOKEN");

bool printableAscii(const QByteArray& value)
{
    return std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

bool sendable(const QByteArray& value)
{
    return !value.isEmpty() && value.size() <= SingleInstance::MaxActivationValue && printableAscii(value);
}

} // namespace

QByteArray handOffRequest(const QString& payload, const Activation& activation)
{
    QByteArray body = payload.toUtf8();
    QByteArray lines;
    for (const auto& [key, value] : {std::pair{StartupIdKey, activation.startupId},
                                     std::pair{ActivationTokenKey, activation.activationToken}})
        if (sendable(value))
            lines += key + '=' + value + '\n';
    if (!lines.isEmpty())
        body += '\0' + lines;
    return body;
}

std::optional<HandOffRequest> parseHandOffRequest(const QByteArray& body)
{
    const qsizetype nul = body.indexOf('\0');
    const QByteArray head = nul < 0 ? body : body.left(nul);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    HandOffRequest request{decoder(head), {}};
    if (decoder.hasError() || head.size() > qsizetype(SingleInstance::MaxRequestBytes))
        return std::nullopt;
    if (nul < 0)
        return request;
    const QByteArray tail = body.mid(nul + 1);
    if (!tail.endsWith('\n'))
        return std::nullopt;
    for (const QByteArray& line : tail.chopped(1).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0 || !printableAscii(line))
            return std::nullopt;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        if (value.size() > SingleInstance::MaxActivationValue)
            return std::nullopt;
        if (key == StartupIdKey)
            request.activation.startupId = value;
        else if (key == ActivationTokenKey)
            request.activation.activationToken = value;
    }
    return request;
}

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SingleInstance::runQueue);

    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && privateFolderProblem(runtime).isEmpty()
        && socketPathFits(runtime + QStringLiteral("/tabquill.sock"))) {
        m_dir = QDir::cleanPath(runtime);
    } else {
        // The shared temp folder holds every user's copy: each gets a folder
        // of its own, closed to the others.
        const QString dir = QDir::tempPath() + QStringLiteral("/tabquill-") + QString::number(::getuid());
        const QByteArray encoded = QFile::encodeName(dir);
        if (::mkdir(encoded.constData(), 0700) == 0) {
            // The umask may have taken bits away, never added any.
            if (::chmod(encoded.constData(), 0700) != 0) {
                // The check below tells.
            }
        }
        const QString problem = privateFolderProblem(dir);
        if (!problem.isEmpty())
            m_problem = QStringLiteral("the folder %1 is not safe for the hand-off (%2)").arg(dir, problem);
        else if (!socketPathFits(dir + QStringLiteral("/tabquill.sock")))
            m_problem = QStringLiteral("the folder %1 has too long a name for a socket").arg(dir);
        else
            m_dir = dir;
    }
    if (!m_dir.isEmpty()) {
        m_serverName = m_dir + QStringLiteral("/tabquill.sock");
        m_lockName = m_dir + QStringLiteral("/tabquill.lock");
    }
}

SingleInstance::~SingleInstance()
{
    while (!m_connections.empty())
        closeConnection(m_connections.begin()->first);
    if (m_listenFd >= 0) {
        delete m_acceptNotifier;
        ::close(m_listenFd);
        // Only the socket this copy made: a newer copy may have replaced it.
        struct stat st {};
        const QByteArray path = QFile::encodeName(m_serverName);
        if (::lstat(path.constData(), &st) == 0 && st.st_ino == m_socketInode)
            ::unlink(path.constData());
    }
}

QString SingleInstance::serverName() const { return m_serverName; }

void SingleInstance::note(const QString& text)
{
    if (m_problem.isEmpty())
        m_problem = text;
    std::fprintf(stderr, "tabquill: %s; running without the hand-off to this copy\n", text.toLocal8Bit().constData());
}

std::optional<SingleInstance::Role> SingleInstance::handOver(const QString& payload, QLockFile* lock)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (socket.waitForConnected(ConnectTimeout)) {
        if (lock)
            lock->unlock();
        if (!samePeerUser(int(socket.socketDescriptor()))) {
            // Names of files are for this user's own copy only.
            socket.abort();
            note(QStringLiteral("the socket %1 is held by another user").arg(m_serverName));
            return Role::Running;
        }
        // No answer means nothing to do either: end quietly.
        (void)forward(socket, handOffRequest(payload, m_activation), m_answerTimeout);
        return Role::Forwarded;
    }
    if (socket.error() == QLocalSocket::SocketTimeoutError)
        return Role::Forwarded;   // someone listens but does not take the call
    return std::nullopt;
}

SingleInstance::Role SingleInstance::start(const QString& payload)
{
    if (m_dir.isEmpty()) {
        note(m_problem);
        return Role::Running;
    }
    // A running copy takes the call without the lock, so that many second
    // starts at once (a file manager opening several files) do not queue
    // for it.
    if (const auto role = handOver(payload, nullptr))
        return *role;
    // Two copies started at once must not both listen: the second look and
    // the listening happen under the lock. QLockFile takes over the lock of a
    // copy that died holding it; after a long wait go on without it.
    QLockFile lock(m_lockName);
    const bool locked = lock.tryLock(10000);
    if (const auto role = handOver(payload, locked ? &lock : nullptr))
        return *role;

    // Nobody listens: a socket left here belongs to a copy that crashed.
    ::unlink(QFile::encodeName(m_serverName).constData());
    // Failing to listen only loses the hand-off; the editor still runs.
    if (!listen())
        note(QStringLiteral("cannot listen on %1 (%2)").arg(m_serverName, reason(errno)));
    return Role::Running;
}

bool SingleInstance::listen()
{
    const QByteArray path = QFile::encodeName(m_serverName);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::lstat(path.constData(), &st) != 0
        || ::listen(fd, SOMAXCONN) != 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return false;
    }
    m_listenFd = fd;
    m_socketInode = st.st_ino;
    m_acceptNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    for (int burst = 0; burst < AcceptBurst; ++burst) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors while idle connections hold some: the oldest
            // one goes, so that a flood of them cannot keep a second start
            // waiting in the queue behind it.
            if ((errno == EMFILE || errno == ENFILE) && !m_idle.empty()) {
                closeConnection(m_idle.front());
                continue;
            }
            // Out of descriptors (EMFILE, ENFILE) or memory: the socket stays,
            // the waiting connections stay queued, and accepting goes on soon.
            m_acceptNotifier->setEnabled(false);
            QTimer::singleShot(AcceptPause, this, &SingleInstance::resumeAccepting);
            return;
        }
        if (!samePeerUser(fd)) {
            ::close(fd);
            continue;
        }
        const quint64 id = m_nextId++;
        Connection& connection = m_connections[id];
        connection.fd = fd;
        // What was sent before the connection was taken is read now, so that a
        // complete request never counts against the idle limit.
        readRequest(id);
        const auto it = m_connections.find(id);
        if (it == m_connections.end() || it->second.complete)
            continue;
        // Over the limit the oldest idle one goes: a flood of idle connections
        // then cannot lock out a second copy that connected a moment ago.
        m_idle.push_back(id);
        while (int(m_idle.size()) > MaxIdleConnections)
            closeConnection(m_idle.front());
        if (!m_connections.count(id))
            continue;
        it->second.notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(it->second.notifier, &QSocketNotifier::activated, this, [this, id] { readRequest(id); });
        QTimer::singleShot(RequestTimeout, this, [this, id] {
            const auto late = m_connections.find(id);
            if (late != m_connections.end() && !late->second.complete)
                closeConnection(id);
        });
    }
}

void SingleInstance::resumeAccepting()
{
    if (m_acceptNotifier) {
        m_acceptNotifier->setEnabled(true);
        acceptConnections();
    }
}

void SingleInstance::forgetIdle(quint64 id)
{
    const auto it = std::find(m_idle.begin(), m_idle.end(), id);
    if (it != m_idle.end())
        m_idle.erase(it);
}

void SingleInstance::closeConnection(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    retire(it->second.notifier);
    ::close(it->second.fd);
    m_connections.erase(it);
    forgetIdle(id);
}

// Only reads and queues: the request itself runs later from the event loop.
void SingleInstance::readRequest(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second.complete)
        return;
    Connection& connection = it->second;
    for (;;) {
        char chunk[4096];
        qint64 wanted = sizeof chunk;
        if (connection.buffer.size() >= 4) {
            const quint32 length = qFromBigEndian<quint32>(connection.buffer.constData());
            if (length > MaxRequestBodyBytes) {
                closeConnection(id);
                return;
            }
            wanted = 4 + qint64(length) - connection.buffer.size();
            if (wanted <= 0)
                break;
            wanted = std::min<qint64>(wanted, sizeof chunk);
        } else {
            wanted = 4 - connection.buffer.size();
        }
        const ssize_t n = ::recv(connection.fd, chunk, size_t(wanted), 0);
        if (n > 0) {
            connection.buffer.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;   // more to come
        closeConnection(id);   // gone before the request was complete
        return;
    }

    // One request per connection; whatever follows is not read.
    connection.complete = true;
    forgetIdle(id);
    retire(connection.notifier);
    connection.notifier = nullptr;
    const QByteArray body = connection.buffer.mid(4);
    connection.buffer = QByteArray();
    const auto request = parseHandOffRequest(body);
    if (!request) {
        closeConnection(id);
        return;
    }
    m_queue.push_back({id, request->payload, request->activation});
    scheduleRun();
}

void SingleInstance::scheduleRun()
{
    if (m_runScheduled)
        return;
    m_runScheduled = true;
    QMetaObject::invokeMethod(this, &SingleInstance::runQueue, Qt::QueuedConnection);
}

void SingleInstance::runQueue()
{
    m_runScheduled = false;
    // Inside a request's handlers (a message box's loop): the running one
    // finishes first and then starts the next.
    if (m_running || m_queue.empty())
        return;
    if (m_ready && !m_ready()) {
        ++m_heldBack;
        if (!m_retry.isActive())
            m_retry.start(ReadyRetry);
        return;
    }
    const Request request = m_queue.front();
    m_queue.pop_front();

    // The handlers may run the event loop, so this object can be gone when
    // they return; the sender is answered also when a handler throws.
    struct Finish {
        QPointer<SingleInstance> self;
        quint64 connection;
        ~Finish()
        {
            if (!self)
                return;
            self->m_running = false;
            self->answer(connection);
            if (!self->m_queue.empty())
                self->scheduleRun();
        }
    } finish{this, request.connection};
    m_running = true;
    Q_EMIT raiseRequest(request.activation);
    if (finish.self && !request.payload.isEmpty())
        Q_EMIT openRequest(request.payload);
}

void SingleInstance::answer(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    // A sender that gave up meanwhile is simply not answered.
    (void)::send(it->second.fd, &Answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    closeConnection(id);
}
