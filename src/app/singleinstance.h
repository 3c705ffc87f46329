#pragma once
// One running copy per user: a second start hands its command line to the
// running copy over a local socket, waits until it has been handled and ends.
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalServer;
class QLocalSocket;

// The hand-off text for a second start: the first argument as typed, or for
// the print switch "/P" (also "-p", "--print") "/P", a blank and the file name.
// Further arguments are never passed on. Names are not cut.
QString buildOpenRequestPayload(const QStringList& arguments);   // arguments without the program name

struct OpenRequest {
    bool print = false;
    QString fileName;   // may be empty: "/P" without a name
};

// Reads a hand-off text: empty -> nullopt; a leading double quote drops the
// first and the last character; a leading "/P " (any case) asks for printing.
std::optional<OpenRequest> parseOpenRequestPayload(QString payload);

// The same split for a first start's own command line (arguments without the
// program name); nullopt when there are none.
std::optional<OpenRequest> openRequestFromArguments(const QStringList& arguments);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Reads $XDG_RUNTIME_DIR now: set it before constructing.
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Role { Running, Forwarded };

    // Either becomes the running copy (listening) or forwards payload to the
    // running copy and waits for its answer. Call once.
    Role start(const QString& payload);

    // The socket's full path.
    QString serverName() const;

    // How long a forwarding copy waits for the running copy's answer.
    void setAnswerTimeout(int milliseconds) { m_answerTimeout = milliseconds; }

    // Largest request body the running copy accepts, in bytes.
    static constexpr quint32 MaxRequestBytes = 64 * 1024;

Q_SIGNALS:
    // Emitted for every well-formed request, also an empty one, before
    // openRequest, so that the main window can come forward.
    void raiseRequest();
    // Emitted for each well-formed non-empty request; handlers run
    // synchronously (the answer is sent after all connected slots returned).
    void openRequest(const QString& payload);

private:
    void acceptConnections();
    void readRequest(QLocalSocket* socket);
    bool forward(QLocalSocket& socket, const QString& payload) const;

    QString m_dir;
    QString m_serverName;
    QString m_lockName;
    QLocalServer* m_server = nullptr;
    int m_answerTimeout = 30000;
};
