// SPDX-License-Identifier: GPL-3.0-or-later
// Long lines: the control lays out a whole line to show or change any of it,
// at about half a microsecond per byte. Files with lines of 10,000
// characters, and single lines of 1 MB, 10 MB and 50 MB: time to open (load,
// show, paint) and, where the file opens, the time of a typed key with its
// repaint at the start and at the end of the line. Lines longer than
// TextEditor::maxLineBytes() are refused while reading, which must take a
// moment, not the minutes that laying them out would.
// Prints the figures and PASS or FAIL for each target; exits 1 on a failure.
#include "benchsupport.h"
#include "editor/texteditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>

using namespace bench;

namespace {

// `lines` lines of `lineLength` characters, a blank after every seven.
bool writeFile(const QString& path, qint64 lineLength, int lines)
{
    QByteArray line(lineLength, 'x');
    for (qint64 i = 7; i < lineLength; i += 8)
        line[i] = ' ';
    line += '\n';
    return writeLines(path, lines, [&line](int) { return line; });
}

void paint(TextEditor& ed)
{
    QApplication::processEvents();
    (void)ed.grab();   // the offscreen platform paints only when asked
}

double keySeconds(TextEditor& ed)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&ed, &key);
    paint(ed);
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabquill-bench-XXXXXX"));
    if (!dir.isValid())
        return 2;
    std::printf("longest line that opens: %d bytes\n", TextEditor::maxLineBytes());
    bool ok = true;

    struct Case {
        const char* name;
        qint64 lineLength;
        int lines;
        double openLimit, keyLimit;   // seconds; keyLimit < 0: must be refused
        double endKeyLimit;
    };
    // Scrolled sideways to the end of its lines, the control draws every
    // visible line from its start: a key there costs about a third of a
    // second with 10,000-character lines, as it did before loads were threaded.
    const Case cases[] = {
        {"1000 lines of 10,000 characters", 10000, 1000, 0.5, 0.03, 0.5},
        {"one line of 1 MB", 1000000, 1, 2.0, 1.0, 1.0},
        {"one line of 10 MB", 10000000, 1, 0.5, -1, -1},
        {"one line of 50 MB", 50000000, 1, 0.5, -1, -1},
    };
    for (const Case& c : cases) {
        const QString path = dir.path() + QStringLiteral("/long.txt");
        if (!writeFile(path, c.lineLength, c.lines)) {
            std::fprintf(stderr, "cannot write the test file\n");
            return 2;
        }
        TextEditor ed;
        ed.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 10));
        ed.resize(800, 600);
        ed.show();
        paint(ed);
        QElapsedTimer timer;
        timer.start();
        const LoadResult loaded = ed.loadFile(path);
        paint(ed);
        const double open = timer.nsecsElapsed() / 1e9;
        char what[120];
        if (!loaded.ok()) {
            std::printf("%s: refused after %.3f s: %s\n", c.name, open, qPrintable(loaded.reason));
            std::snprintf(what, sizeof what, "%s: refused within", c.name);
            ok &= c.keyLimit < 0 && loaded.status == LoadStatus::LineTooLong;
            ok &= report(what, open, c.openLimit, "s");
            continue;
        }
        std::snprintf(what, sizeof what, "%s: open and paint", c.name);
        ok &= c.keyLimit >= 0;
        ok &= report(what, open, c.openLimit, "s");
        const double atStart = keySeconds(ed);
        ed.setCaretPos(TextPos{ed.paragraphCount() - 1, int(c.lineLength) + 1});
        paint(ed);
        const double atEnd = keySeconds(ed);
        std::snprintf(what, sizeof what, "%s: key at the line's start", c.name);
        ok &= report(what, atStart, c.keyLimit, "s");
        std::snprintf(what, sizeof what, "%s: key at the line's end", c.name);
        ok &= report(what, atEnd, c.endKeyLimit, "s");
    }
    return finish(ok);
}
