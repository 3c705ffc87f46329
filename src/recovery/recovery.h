// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What to do with a journal found at start-up. When the file on disk is still
// the text the edits were made to (size, time and hash), they are replayed
// onto it and the tab keeps the file's name. Otherwise the edits are replayed
// onto the copy kept beside the journal and the result opens as an untitled
// tab, so that saving it can never overwrite the changed file unasked.
#include "recovery/journalreader.h"

enum class RecoveryKind {
    IntoFile,   // open fileName with text in place of its bytes, modified
    OwnTab,     // an untitled tab holding text, shown as recovered from fileName
    Refused,    // message says why; the journal should be set aside
};

struct [[nodiscard]] RecoveredText {
    RecoveryKind kind = RecoveryKind::Refused;
    QString fileName;        // the journal's file; empty for an untitled tab
    int slot = 0;
    bool crlf = false;
    QByteArray text;
    QString note;            // for the status bar: where the text came from
    QString message;         // for Refused
    QString suggestedName;   // OwnTab of a named file: offered by Save As
};

// The question asked once per journal.
QString RecoveryQuestion(const JournalContents& contents);
// Replays contents (ok()) as the rule above says.
RecoveredText Recover(const JournalContents& contents);
// Sets a refused journal aside; the message to show says why (reason, else
// the journal's own message) and where it is kept.
QString RefuseJournal(const QString& path, const QString& reason);
