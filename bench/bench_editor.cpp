// Editor control figures on a 1,000,000-line file of 64 MB:
//  (a) load and show against a plain text widget given the same file,
//  (b) resident memory taken by the load,
//  (c) the per-keystroke queries at the end of the big file against a
//      10-line file, with word wrap off and on,
//  (d) the load into an editor whose word wrap is on against (a).
// Prints the figures and PASS or FAIL for each target; exits 1 on a failure.
#include "editor/texteditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

constexpr int bigLines = 1000000;
constexpr qint64 bigBytes = 64LL * 1024 * 1024;

// VmRSS of this process in bytes.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Lines of varied length with a few trailing blanks, to exactly `bytes`.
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
        const int remainingLines = lines - i;
        const int length = int(left / remainingLines);
        QByteArray line = QByteArray::number(i + 1) + ' ';
        int target = length - 1 + int(seed % 21) - 10;
        seed = seed * 1103515245u + 12345u;
        if (i == lines - 1 || target < 8)
            target = length - 1;
        while (line.size() < target) {
            line += words[(seed >> 8) % 12];
            line += ' ';
            seed = seed * 1103515245u + 12345u;
        }
        line.truncate(target);
        if (i % 10 == 0 && line.size() > 2) {
            line[line.size() - 1] = ' ';
            line[line.size() - 2] = '\t';
        }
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

// Best time per round of the queries the status bar makes after every key.
double queryNanos(TextEditor& ed)
{
    constexpr int rounds = 200000;
    double best = 1e18;
    qint64 sink = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            const TextPos pos = ed.caretPos();
            sink += pos.line + pos.column + ed.displayColumn(pos) + ed.textSize() + ed.lineCount()
                    + (ed.hasHighlight() ? 1 : 0);
        }
        best = qMin(best, double(timer.nsecsElapsed()) / rounds);
    }
    if (sink == 42)
        std::puts("");
    return best;
}

// Best time of typing a character and taking it back with Backspace.
double typingNanos(TextEditor& ed)
{
    constexpr int rounds = 2000;
    double best = 1e18;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&ed, &x);
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(&ed, &back);
        }
        best = qMin(best, double(timer.nsecsElapsed()) / rounds);
    }
    return best;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

bool report(const char* what, double value, double limit, const char* unit)
{
    const bool pass = value <= limit;
    std::printf("%-52s %10.3f %-4s (limit %.3f)  %s\n", what, value, unit, limit, pass ? "PASS" : "FAIL");
    return pass;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabquill-bench-XXXXXX"));
    const QString bigFile = dir.path() + QStringLiteral("/big.txt");
    const QString smallFile = dir.path() + QStringLiteral("/small.txt");
    if (!dir.isValid() || !writeTextFile(bigFile, bigLines, bigBytes) || !writeTextFile(smallFile, 10, 670)) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 2;
    }
    std::printf("file: %d lines, %lld bytes\n", bigLines, QFile(bigFile).size());
    bool ok = true;

    // (a, b) The editor first, in a fresh process.
    const qint64 rssBefore = residentBytes();
    QElapsedTimer timer;
    timer.start();
    auto editor = std::make_unique<TextEditor>();
    editor->resize(800, 600);
    if (const LoadResult loaded = editor->loadFile(bigFile); !loaded.ok()) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(loaded.error));
        return 2;
    }
    editor->show();
    settle();
    const double editorSeconds = timer.nsecsElapsed() / 1e9;
    const qint64 rssGrowth = residentBytes() - rssBefore;
    std::printf("editor load + show: %.3f s, %d paragraphs, resident growth %.1f MB\n", editorSeconds,
                editor->paragraphCount(), rssGrowth / 1048576.0);
    ok &= report("(b) resident growth / file size", double(rssGrowth) / double(QFile(bigFile).size()), 2.5, "");

    // (c) Per-keystroke queries, big against small, wrap off and on.
    TextEditor small;
    small.resize(800, 600);
    if (!small.loadFile(smallFile))
        return 2;
    small.show();
    settle();
    for (bool wrap : {false, true}) {
        for (TextEditor* ed : {editor.get(), &small}) {
            ed->setWordWrap(wrap);
            settle();
            ed->setCaretPos(TextPos{ed->paragraphCount() - 1, 1000});
        }
        const double big = queryNanos(*editor);
        const double little = queryNanos(small);
        std::printf("queries, wrap %s: %.0f ns at the end of the big file, %.0f ns in 10 lines\n",
                    wrap ? "on " : "off", big, little);
        ok &= report(wrap ? "(c) query time big / small, wrap on" : "(c) query time big / small, wrap off",
                     big / little, 2.0, "");
        const double bigTyping = typingNanos(*editor);
        const double smallTyping = typingNanos(small);
        std::printf("typing, wrap %s: %.0f ns at the end of the big file, %.0f ns in 10 lines\n",
                    wrap ? "on " : "off", bigTyping, smallTyping);
        ok &= report(wrap ? "(c) keystroke time big / small, wrap on" : "(c) keystroke time big / small, wrap off",
                     bigTyping / smallTyping, 2.0, "");
    }
    editor.reset();
    settle();

    // (d) The same load into an editor whose word wrap is already on, as a
    // tab whose wrap was switched on before is.
    {
        TextEditor wrapped;
        wrapped.resize(800, 600);
        wrapped.setWordWrap(true);
        wrapped.show();
        settle();
        timer.restart();
        if (!wrapped.loadFile(bigFile))
            return 2;
        settle();
        const double wrappedSeconds = timer.nsecsElapsed() / 1e9;
        std::printf("editor load + show with word wrap on: %.3f s\n", wrappedSeconds);
        ok &= report("(d) load time wrap on / wrap off", wrappedSeconds / editorSeconds, 1.5, "");
    }

    // (a) The plain text widget with the same file.
    timer.restart();
    {
        QFile file(bigFile);
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        QPlainTextEdit plain;
        plain.resize(800, 600);
        plain.setPlainText(text);
        plain.show();
        settle();
        const double plainSeconds = timer.nsecsElapsed() / 1e9;
        std::printf("plain text widget load + show: %.3f s\n", plainSeconds);
        ok &= report("(a) load time editor / plain text widget", editorSeconds / plainSeconds, 0.2, "");
    }
    std::printf("%s\n", ok ? "ALL PASS" : "SOME FAILED");
    return ok ? 0 : 1;
}
