// Word wrap in a 64 MB, 1,000,000-line file through the real window: each
// switch (word wrap on and off, paper wrap, a margin, the font size arrows, a
// window resize, a file whose record has wrap on) must paint the view and take
// a keystroke within 0.2 s; the editor wraps the rest while idle. Typing with
// wrap on costs the same at the end of the big file as in 10 lines.
// Runs in a private temporary home. Prints the figures and PASS or FAIL for
// each target; exits 1 on a failure.
#include "app/prompts.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "mainwindow/filecommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

namespace {

constexpr int bigLines = 1000000;
constexpr qint64 bigBytes = 64LL * 1024 * 1024;
constexpr double switchLimit = 0.2;

// Answers the input dialog from a queue; everything else is cancelled.
class BenchPrompts : public Prompts {
public:
    std::deque<QString> values;
    Answer message(const QString&, Icon, Buttons) override { return Answer::Cancel; }
    Answer question(const QString&, const QString&, Icon, Buttons) override { return Answer::Cancel; }
    FileDialogResult openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    bool chooseFont(QFont&, bool) override { return false; }
    bool askValue(const QString&, const QString&, const QStringList&, QString& value) override
    {
        if (values.empty())
            return false;
        value = values.front();
        values.pop_front();
        return true;
    }
    void beep() override {}
};

// Lines of about 67 bytes of words, to exactly `bytes`; long enough to wrap
// in a narrow window.
bool writeTextFile(const QString& path, int lines, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta",
                                        "eta", "theta", "iota", "kappa", "lambda", "mu"};
    QByteArray chunk;
    qint64 written = 0;
    quint32 seed = 12345;
    for (int i = 0; i < lines; ++i) {
        const qint64 left = bytes - written - chunk.size();
        const int length = int(left / (lines - i));
        QByteArray line = QByteArray::number(i + 1) + ' ';
        while (line.size() < length - 1) {
            line += words[(seed >> 8) % 12];
            line += ' ';
            seed = seed * 1103515245u + 12345u;
        }
        line.truncate(length - 1);
        chunk += line;
        chunk += '\n';
        if (chunk.size() > (1 << 20)) {
            if (file.write(chunk) != chunk.size())
                return false;
            written += chunk.size();
            chunk.clear();
        }
    }
    return file.write(chunk) == chunk.size();
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Runs the switch, then paints the editor and types a character into it:
// what the user waits for before seeing the result and typing on.
double switchSeconds(TEditfrm& window, const std::function<void()>& change)
{
    settle();
    TextEditor* editor = window.ActiveEditor();
    QElapsedTimer clock;
    clock.start();
    change();
    const double a = clock.nsecsElapsed() / 1e9;
    editor->repaint();
    const double b = clock.nsecsElapsed() / 1e9;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor, &key);
    QApplication::processEvents();
    editor->repaint();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (qEnvironmentVariableIsSet("BENCH_WRAP_DETAIL"))
        std::printf("  (command %.3f, paint %.3f, key %.3f)\n", a, b - a, seconds - b);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(editor, &back);
    return seconds;
}

// Best time of typing a character and taking it back, through the window's
// refreshes as a user's keys go.
double typingMicros(TextEditor& editor)
{
    constexpr int rounds = 300;
    double best = 1e18;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < rounds; ++i) {
            QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&editor, &x);
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(&editor, &back);
        }
        best = std::min(best, clock.nsecsElapsed() / 1e3 / rounds);
    }
    return best;
}

bool report(const char* what, double value, double limit, const char* unit)
{
    const bool pass = value <= limit;
    std::printf("%-50s %9.3f %-3s (limit %.3f)  %s\n", what, value, unit, limit, pass ? "PASS" : "FAIL");
    return pass;
}

void toEnd(TextEditor& editor)
{
    const int last = editor.paragraphCount();
    editor.setCaretPos({last, editor.paragraphLength(last) + 1});
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tabquill-bench-XXXXXX"));
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    const QString big = home.path() + QStringLiteral("/big.txt");
    const QString again = home.path() + QStringLiteral("/again.txt");
    const QString small = home.path() + QStringLiteral("/small.txt");
    if (!writeTextFile(big, bigLines, bigBytes) || !writeTextFile(small, 10, 670) || !QFile::copy(big, again)) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 2;
    }
    std::printf("file: %d lines, %lld bytes; window 420 x 600 so that every line wraps\n", bigLines,
                QFile(big).size());

    BenchPrompts prompts;
    TEditfrm window(&prompts);
    window.FormCreate({});
    window.resize(420, 600);
    window.show();
    settle();
    const auto open = [&window](int slot, const QString& name) {
        window.tabs().SelectTab(slot);
        (void)window.fileCommands().OpenIntoActiveTab(window.tabs().document(slot), name, {});
        settle();
    };
    open(1, big);
    TextEditor& editor = *window.tabs().editor(1);
    editor.setCaretPos({bigLines / 2, 1});
    // The first change of a document starts its recovery journal; that cost
    // belongs to the journal's own benchmark, not to wrapping.
    (void)switchSeconds(window, [] {});
    bool ok = true;

    const auto run = [&window](const char* handler) { window.runCommand(QString::fromLatin1(handler)); };
    ok &= report("word wrap on", switchSeconds(window, [&] { run("Wordwrap1Click"); }), switchLimit, "s");
    std::printf("  caret on line %d of the file, screen line %d shown at once\n", editor.caretPos().line,
                editor.caretLine());
    ok &= report("word wrap off", switchSeconds(window, [&] { run("Wordwrap1Click"); }), switchLimit, "s");
    ok &= report("paper wrap on (word wrap with it)", switchSeconds(window, [&] { run("ColumnWrap1Click"); }),
                 switchLimit, "s");
    prompts.values.push_back(QStringLiteral("6"));
    ok &= report("left margin in paper wrap", switchSeconds(window, [&] { run("LeftMargin1Click"); }), switchLimit,
                 "s");
    ok &= report("font size larger in paper wrap", switchSeconds(window, [&] { run("sbSizeDownClick"); }),
                 switchLimit, "s");
    ok &= report("font size smaller in paper wrap", switchSeconds(window, [&] { run("sbSizeUpClick"); }),
                 switchLimit, "s");
    ok &= report("window resize in paper wrap", switchSeconds(window, [&] { window.resize(380, 600); }),
                 switchLimit, "s");
    ok &= report("back to the window's width", switchSeconds(window, [&] { run("ColumnWrap1Click"); }),
                 switchLimit, "s");
    ok &= report("window resize in window wrap", switchSeconds(window, [&] { window.resize(440, 600); }),
                 switchLimit, "s");

    // A file whose record has wrap on costs no more to open than one without.
    window.tabs().SelectTab(2);
    QElapsedTimer clock;
    clock.start();
    open(2, again);
    const double plain = clock.nsecsElapsed() / 1e9;
    window.ini().writeString(QStringLiteral("Status"), again, QStringLiteral("|0|-1|1|1|1|1|1|0|x|-1|-1|-1"));
    run("New1Click");   // closes it again; the record is written anew, with wrap on
    window.ini().writeString(QStringLiteral("Status"), again, QStringLiteral("|0|-1|1|1|1|1|1|0|x|-1|-1|-1"));
    clock.restart();
    open(2, again);
    window.ActiveEditor()->repaint();
    const double wrapped = clock.nsecsElapsed() / 1e9;
    std::printf("  open %.3f s without a record, %.3f s with wrap on in its record\n", plain, wrapped);
    ok &= report("extra cost of opening with wrap on", std::max(0.0, wrapped - plain), switchLimit, "s");

    // Typing with wrap on: the end of the big file against 10 lines.
    open(3, small);
    for (int slot : {1, 3}) {
        window.tabs().SelectTab(slot);
        if (!window.tabs().document(slot).wordWrap())
            run("Wordwrap1Click");
        toEnd(*window.tabs().editor(slot));
    }
    settle();
    window.tabs().SelectTab(3);
    const double littleTyping = typingMicros(*window.tabs().editor(3));
    window.tabs().SelectTab(1);
    const double bigTyping = typingMicros(editor);
    std::printf("  typing with wrap on: %.1f us at the end of the big file, %.1f us in 10 lines\n", bigTyping,
                littleTyping);
    ok &= report("keystroke big / small, wrap on", bigTyping / littleTyping, 2.0, "");
    std::printf("%s\n", ok ? "ALL PASS" : "SOME FAILED");
    return ok ? 0 : 1;
}
