// Tabquill's entry: one running copy per user; a second start hands its file
// to the running copy and ends.
#include "app/singleinstance.h"
#include "mainwindow/editfrm.h"

#include <QApplication>
#include <QTextStream>

namespace {

const char usage[] =
    "Usage: tabquill [/P | -p | --print] [FILE]\n"
    "A tabbed plain-text editor.\n\n"
    "  FILE           open FILE in the running copy, or start with it\n"
    "  /P, -p, --print  print FILE and close it again\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n";

}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabquill"));
    QApplication::setApplicationVersion(QStringLiteral(TABQUILL_VERSION));

    QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty()) {
        const QString first = arguments.first();
        if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
            QTextStream(stdout) << usage;
            return 0;
        }
        if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
            QTextStream(stdout) << "Tabquill " << TABQUILL_VERSION << '\n';
            return 0;
        }
    }

    SingleInstance instance;
    if (instance.start(buildOpenRequestPayload(arguments)) == SingleInstance::Role::Forwarded)
        return 0;

    TEditfrm window;
    window.listenTo(instance);
    window.FormCreate(arguments);
    window.show();
    return QApplication::exec();
}
