// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading, checking and replaying recovery journals. A journal is applied
// whole or not at all: one that is damaged, another user's or a newer
// program's is refused with a message and kept aside. Only a cut-off last
// record, what a crash in the middle of a flush leaves, is dropped quietly.
#include "recovery/journalformat.h"

#include <QDateTime>
#include <QStringList>
#include <optional>
#include <vector>

enum class JournalCheck {
    Ok,
    Empty,          // nothing was ever flushed to it: remove it, nothing to ask
    Unreadable,
    NotAJournal,
    DamagedHeader,
    NewerVersion,
    OtherUser,
    Corrupt,
};

struct JournalHeader {
    quint32 version = 0;
    quint32 uid = 0;
    QString fileName;                   // empty for an untitled tab
    int slot = 0;
    bool crlf = false;
    QDateTime created;
    std::optional<BaseIdentity> base;
    bool trimmedBase = false;           // the edits start from the base trimmed as a load trims it
};

struct JournalRecord {
    journal::RecordKind kind = journal::RecordKind::Insert;
    qint64 position = 0;
    qint64 length = 0;
    qsizetype dataOffset = 0;           // into JournalContents::bytes
};

// The reason is why it is refused, for the user.
struct [[nodiscard]] JournalContents : Result<JournalCheck> {
    QString path;
    JournalHeader header;
    QByteArray bytes;                   // the whole file
    std::vector<JournalRecord> records;
    qint64 droppedBytes = 0;            // the cut-off tail
    [[nodiscard]] QByteArrayView data(const JournalRecord& record) const
    {
        return QByteArrayView(bytes).sliced(record.dataOffset, record.kind == journal::RecordKind::Delete ? 0 : record.length);
    }
};

JournalContents ReadJournal(const QString& path);
// Parses journal bytes already in memory (the checks of the file's owner
// and mode are ReadJournal's).
JournalContents ParseJournal(const QByteArray& bytes, const QString& path = {});

// The journals in folder that no running writer holds, oldest first.
QStringList FindJournals(const QString& folder);

// Renames a refused journal (and its base copy) to *.refused, where no later
// start looks at it again: the new name, or the reason it cannot be renamed.
Expected<QString> SetJournalAside(const QString& path);
// Removes a journal and its base copy (recovered, or the user said No).
void RemoveJournal(const QString& path);

// Applies every record to base and gives the text; an edit outside the text
// refuses the whole, with the reason.
Expected<QByteArray> ReplayJournal(const JournalContents& contents, QByteArray base);
