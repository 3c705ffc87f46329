// SPDX-License-Identifier: GPL-3.0-or-later
// Tabquill's entry: one running copy per user; a second start hands its files
// to the running copy and ends.
#include "app/appicon.h"
#include "app/commandline.h"
#include "app/desktopactivation.h"
#include "app/displaystart.h"
#include "app/singleinstance.h"
#include "app/translations.h"
#include "mainwindow/editfrm.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QByteArray currentFolder()
{
    QByteArray buffer(4096, Qt::Uninitialized);
    for (;;) {
        if (::getcwd(buffer.data(), size_t(buffer.size())))
            return QByteArray(buffer.constData());
        if (errno != ERANGE || buffer.size() > (1 << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Options are answered before anything of the window system is touched,
    // so that --help and --version work without a display.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const CommandLine commandLine = parseCommandLine(arguments, currentFolder());
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        print(stdout, usageText());
        return 0;
    case CommandLine::Action::ShowVersion:
        print(stdout, versionText());
        return 0;
    case CommandLine::Action::BadUsage:
        print(stderr, commandLine.notes.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    for (const QString& line : commandLine.notes)
        print(stderr, line + QLatin1Char('\n'));
    // The same limit whether or not a copy runs: a command line opens all of
    // its files or none, whichever copy gets it.
    const QString payload = handOffPayload(commandLine);
    if (const qsizetype size = payload.toUtf8().size(); size > qsizetype(SingleInstance::MaxRequestBytes)) {
        print(stderr, QStringLiteral("tabquill: the %1 file names come to %2 bytes, more than the %3 that can be "
                                     "handed to the running copy; nothing was opened\n")
                          .arg(commandLine.files.size())
                          .arg(size)
                          .arg(SingleInstance::MaxRequestBytes));
        return 1;
    }

    // Read before Qt connects to X, which takes DESKTOP_STARTUP_ID away.
    const Activation activation = Activation::fromEnvironment();

    // Qt sees only the program name: a file called "-reverse" after "--" is a file.
    const QByteArray platform = chosenPlatform(DisplayEnvironment::current());
    char platformOption[] = "-platform";
    QByteArray platformName = platform;
    int qtArgc = platform.isEmpty() ? 1 : 3;
    char* qtArgv[] = {argv[0], platformOption, platformName.data(), nullptr};
    if (platform.isEmpty())
        qtArgv[1] = nullptr;
    std::optional<DisplayStartGuard> noDisplay(std::in_place);
    QApplication app(qtArgc, qtArgv);
    noDisplay.reset();
    QApplication::setApplicationName(QStringLiteral("Tabquill"));
    // Ties the windows to the desktop entry (Wayland app id, taskbar icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tabquill.Tabquill"));
    QApplication::setApplicationVersion(QStringLiteral(TABQUILL_VERSION));
    const Translations translations(QLocale::system());

    SingleInstance instance;
    // The running copy ends this start's startup notification as it comes forward.
    instance.setActivation(activation);
    if (instance.start(payload) == SingleInstance::Role::Forwarded)
        return 0;
    // Task bars that read the window's own icon show Tabquill's.
    QApplication::setWindowIcon(ApplicationIcon());

    TEditfrm window;
    window.listenTo(instance);
    window.start(startArguments(commandLine));
    window.show();
    return QApplication::exec();
}
