// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpers.h"

#include "app/inifile.h"
#include "app/singleinstance.h"
#include "app/translations.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <csignal>
#include <sys/prctl.h>

namespace helper {

namespace {

// Counts by walking /proc/self/fd, so "." and ".." and the descriptor opendir itself holds are
// included: with five files open it returns 8. Returns 0 if the folder cannot be opened.
int openDescriptors()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
    }
    return count;
}

// Offers TQ_PAYLOAD to the copy already running in TQ_RUNTIME, or becomes that copy itself. The
// exit code tells the test which, and the tq- lines on stdout tell it what arrived.
int instance()
{
    int argc = 1;
    char name[] = "helper";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Must come before start(), since the inherited variable would otherwise still name the folder
    // of the calling test.
    qputenv("XDG_RUNTIME_DIR", qgetenv("TQ_RUNTIME"));
    int code = Forwarded;
    {
        // The inner block destroys the instance while app still exists, and before the exit code
        // is returned.
        SingleInstance instance;
        if (instance.start(qEnvironmentVariable("TQ_PAYLOAD")) == SingleInstance::Role::Running) {
            code = Running;
            if (qEnvironmentVariableIsSet("TQ_FD_SLACK")) {
                // Measured after start(), so what the running copy already holds is counted. Hard
                // and soft limit are both lowered.
                const rlim_t limit = rlim_t(openDescriptors() + qEnvironmentVariableIntValue("TQ_FD_SLACK"));
                const rlimit lowered{limit, limit};
                if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
                    std::printf("tq-no-limit\n");
            }
            // Unset or 0 makes the wait below end at once; otherwise it lasts until that many
            // raises or 30 seconds.
            const int expected = qEnvironmentVariableIntValue("TQ_SERVE");
            int served = 0;
            QObject::connect(&instance, &SingleInstance::raiseRequest, &instance, [&served] {
                ++served;
                std::printf("tq-raise\n");
                std::fflush(stdout);
            });
            QObject::connect(&instance, &SingleInstance::openRequest, &instance, [](const QString& payload) {
                std::printf("tq-open:%s\n", payload.toUtf8().constData());
                std::fflush(stdout);
            });
            // Printed only once both handlers are connected. The flush matters because stdout to a
            // pipe is block-buffered.
            std::printf(instance.listening() ? "tq-ready\n" : "tq-alone\n");
            std::fflush(stdout);
            (void)QTest::qWaitFor([&served, expected] { return served >= expected; }, 30000);
        }
    }
    std::fflush(stdout);
    return code;
}

int iniReader()
{
    IniFile ini(qEnvironmentVariable("TQ_INI"));
    (void)ini.readString(QStringLiteral("Settings"), QStringLiteral("Toolbar"));
    std::printf("kept=%d\n", ini.kept() ? 1 : 0);
    std::printf("problem:%s\n", ini.problem().toUtf8().constData());
    // Ends as "ok" when the file took the write, "memory" when it was accepted but not kept,
    // "threw" when it was refused.
    const char* write = "ok";
    try {
        ini.writeString(QStringLiteral("Settings"), QStringLiteral("Toolbar"), QStringLiteral("0"));
        if (!ini.kept())
            write = "memory";
    } catch (const SettingsWriteError&) {
        write = "threw";
    }
    std::printf("write=%s\n", write);
    std::printf("reads=%s\n", ini.readString(QStringLiteral("Settings"), QStringLiteral("Toolbar")).toUtf8().constData());
    return 0;
}

int language()
{
    int argc = 1;
    char name[] = "helper";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Needs the application object above; without a matching translation the second line shows the
    // source text "&File".
    const Translations translations(QLocale::system());
    std::printf("language=%s\n", translations.language().toUtf8().constData());
    std::printf("file=%s\n", QCoreApplication::translate("Menu", "&File").toUtf8().constData());
    return 0;
}

} // namespace

int run(const char* name)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);   // a test that crashed leaves no helper behind
    // As a QByteArray the name is compared by content, not by pointer.
    const QByteArray which(name);
    if (which == Instance)
        return instance();
    if (which == IniReader)
        return iniReader();
    if (which == Language)
        return language();
    std::fprintf(stderr, "no helper called %s\n", name);
    return 99;
}

// The helper is chosen by a variable, not an argument, so startCopy can launch the test binary
// itself with an empty argument list.
QProcessEnvironment environment(const char* name)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Variable), QString::fromLatin1(name));
    return env;
}

}
