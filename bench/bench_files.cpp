// File figures, in a private temporary home:
//  (a) saving a generated 64 MB file against cp of the same file,
//  (b) a start-up that restores a workspace of eight 8 MB files against the
//      sum of opening each of them alone.
// Prints the figures and PASS or FAIL for each target; exits 1 on a failure.
#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "mainwindow/filecommands.h"
#include "core/tabslots.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Answers nothing: a benchmark asks no questions.
class SilentPrompts : public Prompts {
public:
    Answer message(const QString&, Icon, Buttons) override { return Answer::Cancel; }
    Answer question(const QString&, const QString&, Icon, Buttons) override { return Answer::Cancel; }
    FileDialogResult openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    bool chooseFont(QFont&, bool) override { return false; }
    bool askValue(const QString&, const QString&, const QStringList&, QString&) override { return false; }
    void beep() override {}
};

bool writeTextFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray chunk;
    qint64 written = 0;
    int n = 0;
    while (written < bytes) {
        QByteArray line = "line " + QByteArray::number(++n) + " of generated text, lorem ipsum dolor sit amet\n";
        if (written + line.size() > bytes)
            line = QByteArray(bytes - written - 1, 'x') + '\n';
        chunk += line;
        written += line.size();
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return file.error() == QFileDevice::NoError;
}

void readThrough(const QString& path)   // warms the page cache
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        while (!file.read(1 << 20).isEmpty()) {
        }
}

double cpMilliseconds(const QString& from, const QString& to)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("cp"), {from, to});
    return timer.nsecsElapsed() / 1e6;
}

bool report(const char* what, double ours, double theirs, double limit)
{
    const double ratio = theirs > 0 ? ours / theirs : 0;
    const bool pass = ratio <= limit;
    std::printf("%-44s %9.1f ms vs %9.1f ms  ratio %.2f (limit %.1f)  %s\n", what, ours, theirs, ratio, limit,
                pass ? "PASS" : "FAIL");
    return pass;
}

}

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tabquill-bench-XXXXXX"));
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilentPrompts prompts;
    bool ok = true;
    const QString dir = home.path() + QStringLiteral("/files");
    QDir().mkpath(dir);

    // (a) Save against cp, best of three each.
    {
        const QString big = dir + QStringLiteral("/Big.txt");
        if (!writeTextFile(big, 64LL * 1024 * 1024))
            return 2;
        readThrough(big);
        TEditfrm window(&prompts);
        window.FormCreate({big});
        double save = 1e12;
        double copy = 1e12;
        for (int round = 0; round < 3; ++round) {
            copy = std::min(copy, cpMilliseconds(big, dir + QStringLiteral("/Copy%1.txt").arg(round)));
            window.ActiveEditor()->setModifiedFlag(true);
            QElapsedTimer timer;
            timer.start();
            window.runCommand(QStringLiteral("Save1Click"));
            save = std::min(save, timer.nsecsElapsed() / 1e6);
        }
        if (window.ActiveEditor()->modified()) {
            std::printf("saving the 64 MB file failed\n");
            ok = false;
        }
        ok = report("save 64 MB file / cp", save, copy, 3.0) && ok;
        for (int round = 0; round < 3; ++round)
            QFile::remove(dir + QStringLiteral("/Copy%1.txt").arg(round));
        QFile::remove(big);
    }

    // (b) Workspace of eight 8 MB files against opening each alone.
    {
        QStringList names;
        for (int slot = 1; slot <= TabSlots::Count; ++slot) {
            names.append(dir + QStringLiteral("/Work%1.txt").arg(slot));
            if (!writeTextFile(names.back(), 8LL * 1024 * 1024))
                return 2;
            readThrough(names.back());
        }
        // Best of three rounds for both figures.
        double alone = 1e12;
        double startUp = 1e12;
        int open = 0;
        for (int round = 0; round < 3; ++round) {
            double sum = 0;
            IniFile(settingsFilePath()).eraseSection(QStringLiteral("PrevStatus"));
            {
                TEditfrm window(&prompts);
                window.FormCreate({});
                for (int slot = 1; slot <= TabSlots::Count; ++slot) {
                    window.tabs().SelectTab(slot);
                    QElapsedTimer timer;
                    timer.start();
                    Document& tab = window.tabs().document(slot);
                    (void)window.fileCommands().OpenIntoActiveTab(tab, names.at(slot - 1), {tab.name()});
                    sum += timer.nsecsElapsed() / 1e6;
                }
                window.fileCommands().WriteWorkspace();
            }
            alone = std::min(alone, sum);
            QElapsedTimer timer;
            timer.start();
            auto restored = std::make_unique<TEditfrm>(&prompts);
            restored->FormCreate({});
            startUp = std::min(startUp, timer.nsecsElapsed() / 1e6);
            open = 0;
            for (int slot = 1; slot <= TabSlots::Count; ++slot)
                open += restored->tabs().document(slot).name() == names.at(slot - 1) ? 1 : 0;
        }
        if (open != TabSlots::Count) {
            std::printf("the workspace brought back %d of 8 files\n", open);
            ok = false;
        }
        ok = report("start-up with 8 x 8 MB workspace / sum alone", startUp, alone, 1.5) && ok;
    }
    return ok ? 0 : 1;
}
