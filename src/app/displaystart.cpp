// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/displaystart.h"

#include <QList>
#include <QMessageLogContext>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

// Picks the Qt platform from three environment variables and guards the time in which the
// application object is made. DisplayStartGuard swaps in holdMessage, which queues what Qt logs in
// a shared list; a fatal message instead ends the process with the text of noDisplayMessage. The
// destructor puts the earlier handler back and replays the queue.
DisplayEnvironment DisplayEnvironment::current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
}

QByteArray chosenPlatform(const DisplayEnvironment& env)
{
    if (!env.qtPlatform.isEmpty())
        return {};
    // DISPLAY wins when both are set: ":0" with "wayland-0" gives an empty result, and Qt chooses.
    if (env.display.isEmpty() && !env.waylandDisplay.isEmpty())
        return QByteArrayLiteral("wayland");
    return {};
}

QString noDisplayMessage(const DisplayEnvironment& env)
{
    const auto shown = [](const char* name, const QByteArray& value) {
        return value.isEmpty() ? QStringLiteral("%1 is not set").arg(QLatin1String(name))
                               : QStringLiteral("%1=%2").arg(QLatin1String(name), QString::fromLocal8Bit(value));
    };
    QString line = QStringLiteral("tabquill: no display could be opened (") + shown("DISPLAY", env.display)
                   + QStringLiteral(", ") + shown("WAYLAND_DISPLAY", env.waylandDisplay);
    if (!env.qtPlatform.isEmpty())
        line += QStringLiteral(", QT_QPA_PLATFORM=") + QString::fromLocal8Bit(env.qtPlatform);
    return line + QLatin1Char(')');
}

namespace {

// The strings are copies, because the pointers in a QMessageLogContext need not outlive the
// handler call.
struct HeldMessage {
    QtMsgType type;
    QByteArray category, file, function;
    int line;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
// Non-null just while a guard lives; holdMessage appends through it without a check, so the
// constructor sets it before installing the handler.
QList<HeldMessage>* held = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt ends the program after a fatal message; the only one it gives
        // while the application is made is that no platform could start.
        const QByteArray line = (noDisplayMessage(DisplayEnvironment::current()) + QLatin1Char('\n')).toLocal8Bit();
        (void)!::write(STDERR_FILENO, line.constData(), size_t(line.size()));
        ::_exit(1);
    }
    held->append({type, context.category, context.file, context.function, context.line, text});
}

} // namespace

DisplayStartGuard::DisplayStartGuard()
{
    held = new QList<HeldMessage>;
    previousHandler = qInstallMessageHandler(holdMessage);
}

DisplayStartGuard::~DisplayStartGuard()
{
    // Must come before the replay: qt_message_output calls the installed handler, and holdMessage
    // would append to the list being walked.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& m : *held) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(), m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    delete held;
    held = nullptr;
}
