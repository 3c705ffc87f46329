// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running copy per user: a second start hands its command line to the
// running copy over a local socket, waits until it has been handled and ends.
#include "app/commandline.h"
#include "app/desktopactivation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <optional>

class QLockFile;
class QSocketNotifier;

// Reads a hand-off text (see handOffPayload in app/commandline.h). Of one
// name: a leading double quote drops the first and the last character; a
// leading "/P " (any case) asks for printing. Several: the header line, then
// a line of that form for each, escapes undone. Empty when no file name is
// left ("", "/P ") and, whole, when one line of several is not an absolute
// name or holds an unknown escape: nothing of a damaged request is opened.
[[nodiscard]] QList<OpenRequest> parseOpenRequestPayload(QString payload);

// The same for a first start's own argument list (see startArguments):
// "/P", "-p" and "--print" ask for the name after them to be printed, and so
// does a "/P " in front of a name.
[[nodiscard]] QList<OpenRequest> openRequestsFromArguments(const QStringList& arguments);

// What a second start sends: the UTF-8 payload and, when the desktop gave it a
// startup id or an activation token, a NUL and a line "DESKTOP_STARTUP_ID=…"
// and/or "XDG_ACTIVATION_TOKEN=…" for each (a request without them is the
// payload alone, as before). Values longer than MaxActivationValue bytes or
// with bytes outside printable ASCII are not sent.
[[nodiscard]] QByteArray handOffRequest(const QString& payload, const Activation& activation);
struct HandOffRequest {
    QString payload;
    Activation activation;
};
// No value for a request that is not UTF-8, holds a NUL in its payload, or
// whose part after the NUL has a line that is not KEY=value of printable
// ASCII; lines of other keys are passed over.
[[nodiscard]] std::optional<HandOffRequest> parseHandOffRequest(const QByteArray& body);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Chooses the socket's folder now ($XDG_RUNTIME_DIR, else a private
    // folder in the temp folder): set the environment before constructing.
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Role { Running, Forwarded };

    // Either becomes the running copy (listening when it can) or forwards
    // payload to the running copy and waits for its answer. Call once.
    Role start(const QString& payload);

    // The socket's full path; empty when no private folder could be had.
    QString serverName() const;
    // Whether this copy takes hand-offs; when not, problem() says why.
    bool listening() const { return m_listenFd >= 0; }
    QString problem() const { return m_problem; }

    // What a forwarding copy sends along to bring the running copy forward.
    void setActivation(const Activation& activation) { m_activation = activation; }

    // How long a forwarding copy waits for the running copy's answer.
    void setAnswerTimeout(int milliseconds) { m_answerTimeout = milliseconds; }

    // A request starts only while ready() returns true (the window says no
    // while a load or save runs); waiting requests are checked again shortly.
    void setReadyCheck(std::function<bool()> ready) { m_ready = std::move(ready); }
    // Times a waiting request was held back by that check: what a test waits for.
    [[nodiscard]] int heldBack() const { return m_heldBack; }

    // Largest payload a request carries, in bytes.
    static constexpr quint32 MaxRequestBytes = 64 * 1024;
    // Largest startup id or activation token sent along; the request body
    // may be longer than MaxRequestBytes by the two of them.
    static constexpr qsizetype MaxActivationValue = 1024;
    // Largest request body the running copy reads: the payload and the lines
    // of the startup id and the token.
    static constexpr quint32 MaxRequestBodyBytes = MaxRequestBytes + quint32(2 * (MaxActivationValue + 32));
    // Connections whose request is not complete yet; beyond this the oldest
    // of them is closed.
    static constexpr int MaxIdleConnections = 32;

Q_SIGNALS:
    // For every well-formed request, also an empty one, before openRequest,
    // so that the main window can come forward; with what the desktop gave
    // the second start for that (possibly nothing).
    void raiseRequest(const Activation& activation);
    // For each well-formed non-empty request. Requests run one at a time from
    // the event loop, never inside a socket handler or inside one another;
    // the sender is answered after all connected slots returned.
    void openRequest(const QString& payload);

private:
    struct Connection {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;   // while the request is read
        QByteArray buffer;
        bool complete = false;
    };
    struct Request {
        quint64 connection;
        QString payload;
        Activation activation;
    };

    // Connects and forwards; no value when nobody listens.
    std::optional<Role> handOver(const QString& payload, QLockFile* lock);
    bool listen();
    void acceptConnections();
    void resumeAccepting();
    void readRequest(quint64 id);
    void closeConnection(quint64 id);
    void forgetIdle(quint64 id);
    void scheduleRun();
    void runQueue();
    void answer(quint64 id);
    void note(const QString& text);

    QString m_dir;
    QString m_serverName;
    QString m_lockName;
    QString m_problem;
    int m_listenFd = -1;
    quint64 m_socketInode = 0;   // the socket file this copy made
    QSocketNotifier* m_acceptNotifier = nullptr;
    std::map<quint64, Connection> m_connections;
    std::deque<quint64> m_idle;   // incomplete connections, oldest first
    quint64 m_nextId = 1;
    std::deque<Request> m_queue;
    std::function<bool()> m_ready;
    Activation m_activation;
    QTimer m_retry;
    bool m_runScheduled = false;
    bool m_running = false;
    int m_answerTimeout = 30000;
    int m_heldBack = 0;
};
