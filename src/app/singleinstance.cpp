#include "app/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <sys/un.h>
#include <unistd.h>

namespace {

const QString PrintSwitch = QStringLiteral("/P");

// "/P" in any case, and the usual Unix spellings.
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

// A socket path must fit into sockaddr_un, with room for the temporary
// directory QLocalServer binds in before moving the socket into place.
bool socketPathFits(const QString& path)
{
    return QFile::encodeName(path).size() + 16 < qsizetype(sizeof(sockaddr_un::sun_path));
}

// $XDG_RUNTIME_DIR when it is ours and closed to others, else empty.
QString privateRuntimeDir()
{
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return {};
    const QFileInfo info(dir);
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (!info.isDir() || info.ownerId() != ::getuid() || (info.permissions() & others))
        return {};
    return QDir::cleanPath(dir);
}

constexpr int ConnectTimeout = 5000;
// A client that connects and never completes its request is dropped after this.
constexpr int RequestTimeout = 30000;
constexpr char Answer = '\x06';

void drop(QLocalSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

QString buildOpenRequestPayload(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {};
    const QString& first = arguments.first();
    if (!isPrintSwitch(first))
        return first;
    // "/p" stays as typed; the dash spellings become "/P" so that every
    // receiver reads them.
    const QString prefix = first.startsWith(QLatin1Char('/')) ? first : PrintSwitch;
    return prefix + QLatin1Char(' ') + arguments.value(1);
}

std::optional<OpenRequest> parseOpenRequestPayload(QString payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    if (payload.startsWith(QLatin1Char('"'))) {
        payload.remove(0, 1);
        payload.chop(1);
    }
    OpenRequest request;
    if (startsWithPrintSwitch(payload)) {
        request.print = true;
        payload.remove(0, 3);
    }
    request.fileName = payload;
    return request;
}

std::optional<OpenRequest> openRequestFromArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString& first = arguments.first();
    OpenRequest request;
    if (isPrintSwitch(first)) {
        request.print = true;
        request.fileName = arguments.value(1);
    } else if (startsWithPrintSwitch(first)) {
        request.print = true;
        request.fileName = first.mid(3);
    } else {
        request.fileName = first;
    }
    return request;
}

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
    m_dir = privateRuntimeDir();
    QString base = QStringLiteral("tabquill");
    if (m_dir.isEmpty() || !socketPathFits(m_dir + QStringLiteral("/tabquill.sock"))) {
        // The shared temp dir holds every user's copy: the user id keeps them apart.
        m_dir = QDir::tempPath();
        base += QLatin1Char('-') + QString::number(::getuid());
    }
    m_serverName = m_dir + QLatin1Char('/') + base + QStringLiteral(".sock");
    m_lockName = m_dir + QLatin1Char('/') + base + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const { return m_serverName; }

SingleInstance::Role SingleInstance::start(const QString& payload)
{
    // Two copies started at once must not both listen: connecting or
    // listening happens under the lock. QLockFile takes over the lock of a
    // copy that died holding it; after a long wait go on without it.
    QLockFile lock(m_lockName);
    const bool locked = lock.tryLock(10000);

    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (socket.waitForConnected(ConnectTimeout)) {
        if (locked)
            lock.unlock();
        // No answer means nothing to do either: end quietly.
        forward(socket, payload);
        return Role::Forwarded;
    }
    if (socket.error() == QLocalSocket::SocketTimeoutError)
        return Role::Forwarded;   // someone listens but does not take the call

    // Nobody listens: a socket left here belongs to a copy that crashed.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    // Failing to listen only loses the hand-off; the editor still runs.
    m_server->listen(m_serverName);
    return Role::Running;
}

bool SingleInstance::forward(QLocalSocket& socket, const QString& payload) const
{
    const QByteArray body = payload.toUtf8();
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    frame += body;
    const QDeadlineTimer deadline(m_answerTimeout);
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

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        QTimer::singleShot(RequestTimeout, socket, [socket] { drop(socket); });
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    char header[4];
    socket->peek(header, 4);
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length > MaxRequestBytes) {
        drop(socket);
        return;
    }
    if (socket->bytesAvailable() < 4 + qint64(length))
        return;
    socket->skip(4);
    const QByteArray body = socket->read(length);
    // One request per connection; whatever follows is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);

    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString payload = decoder(body);
    if (decoder.hasError() || body.contains('\0')) {
        drop(socket);
        return;
    }

    // The handlers may open a dialog and run the event loop, so the socket
    // (or this object) can be gone when they return.
    const QPointer<QLocalSocket> guard(socket);
    const QPointer<SingleInstance> self(this);
    Q_EMIT raiseRequest();
    if (self && !payload.isEmpty())
        Q_EMIT openRequest(payload);
    if (guard) {
        guard->write(&Answer, 1);
        guard->disconnectFromServer();
    }
}
