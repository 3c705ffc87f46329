// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowhelper.h"

#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "mainwindow/features.h"
#include "crashrecovery/recoverycommands.h"
#include "core/tabslots.h"
#include "recovery/journalwriter.h"
#include "support/scriptedprompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <csignal>
#include <sys/prctl.h>

namespace windowhelper {

namespace {
// Positions count from one: paragraphCount() is also the number of the last paragraph, and the
// place behind its last character is its length plus one. If that paragraph is "abc", the caret
// goes to column 4.
void typeAtEnd(TextEditor& editor, const QString& text)
{
    const int last = editor.paragraphCount();
    editor.setCaretPos({last, editor.paragraphLength(last) + 1});
    editor.replaceHighlight(text);
    QCoreApplication::processEvents();   // the insertion reaches the journal from the event loop
}
}

// Returns only on failure, and then before "ready" is printed: 2 when TQ_FILE did not load, 3 when
// a flush did not succeed. Otherwise it stays in one of the two endless loops below.
int run()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);   // a test that crashed leaves no window behind
    // Declared before the window that gets a pointer to it, so on an early return it is destroyed
    // after the window.
    ScriptedPrompts prompts;
    TEditfrm window(&prompts);
    window.start({});
    window.show();
    const QString file = qEnvironmentVariable("TQ_FILE");
    const QString text = qEnvironmentVariable("TQ_TEXT");
    const QString untitled = qEnvironmentVariable("TQ_UNTITLED");
    TabSlots& tabs = window.tabs();
    if (!file.isEmpty()) {
        Document& tab = tabs.document(1);
        if (window.features().fileCommands.OpenIntoActiveTab(tab, file, {.keepName = tab.name()}) != OpenOutcome::Loaded)
            return 2;
        JournalWriter& writer = window.features().recoveryCommands.journal(1).writer();
        if (qEnvironmentVariableIsSet("TQ_DELETE")) {
            QFile::remove(file);
            QElapsedTimer waited;
            waited.start();
            // No flush is asked for here, so the records have to arrive without the helper's
            // doing. After 10000 ms it goes on to "ready" either way.
            while (writer.durableRecords() == 0 && waited.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        } else {
            typeAtEnd(tab.editor(), text);
            writer.waitForBaseCopy();
            if (!writer.flush().ok())
                return 3;
        }
    }
    if (!untitled.isEmpty()) {
        typeAtEnd(tabs.document(2).editor(), untitled);
        if (!window.features().recoveryCommands.journal(2).writer().flush().ok())
            return 3;
    }
    std::printf("ready\n");
    // Into a pipe, stdout is fully buffered, and a killed process never writes out what it still
    // holds: without the flush the parent would wait in vain.
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("TQ_KEEP_TYPING") && !file.isEmpty()) {
        // Types on, one key per turn of the event loop, saying what is on disk.
        JournalWriter& writer = window.features().recoveryCommands.journal(1).writer();
        writer.setDelays(3, 15);
        QObject::connect(&writer, &JournalWriter::flushed, &writer, [](qint64 durable) {
            std::printf("flushed %lld\n", static_cast<long long>(durable));
            std::fflush(stdout);
        });
        TextEditor& editor = tabs.document(1).editor();
        for (int i = 0;; ++i) {
            // i = 25 gives 'z', i = 26 is 'a' again.
            editor.replaceHighlight(QString(QLatin1Char(char('a' + i % 26))));
            QCoreApplication::processEvents();
        }
    }
    for (;;)
        QThread::msleep(100);   // killed here
}

QProcessEnvironment environment(const QString& file, const QString& text, const QString& untitled, bool keepTyping)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // run() asks only whether this variable is set, whatever its value, so it is inserted on
    // demand. The three strings below are tested for being empty and can go in as they are.
    if (keepTyping)
        env.insert(QStringLiteral("TQ_KEEP_TYPING"), QStringLiteral("1"));
    env.insert(QLatin1String(Variable), QStringLiteral("window"));
    env.insert(QStringLiteral("TQ_FILE"), file);
    env.insert(QStringLiteral("TQ_TEXT"), text);
    env.insert(QStringLiteral("TQ_UNTITLED"), untitled);
    return env;
}

}
