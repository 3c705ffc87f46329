// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include "base/lineends.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// Decides what becomes of a journal found at start-up and words the messages for it. Recover first
// chooses the bytes the edits start from: the file on disk, the copy kept beside the journal, or
// nothing. It then replays the records onto them, and whether the disk still matches decides
// between the file's own tab and an untitled one. A refusal comes back as a result too, carrying
// its reason in message.
QString shownName(const JournalHeader& header)
{
    // Slots in the header count from 0 and are shown from 1: slot 0 reads as tab 1.
    return header.fileName.isEmpty() ? RecoveryText::tr("the untitled tab %1").arg(header.slot + 1) : header.fileName;
}

// "notes.txt" -> "notes (recovered).txt", beside the original.
QString recoveredName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // Only the last suffix is split off: "a.tar.gz" gives "a.tar (recovered).gz", and "README"
    // gives "README (recovered)".
    const QString stem = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    QString name = stem + RecoveryText::tr(" (recovered)");
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return info.dir().filePath(name);
}

RecoveredText refused(const JournalContents& contents, const QString& why)
{
    RecoveredText r;
    r.kind = RecoveryKind::Refused;
    r.fileName = contents.header.fileName;
    r.slot = contents.header.slot;
    r.message = why;
    return r;
}

} // namespace

QString RecoveryQuestion(const JournalContents& contents)
{
    const QString when = QLocale().toString(contents.header.created, QLocale::ShortFormat);
    // Both values go in with one arg call, so a file name that contains "%2" is shown as it is and
    // not filled in.
    return RecoveryText::tr("Tabquill did not end normally. Recover the unsaved changes of %1 (begun %2)?")
        .arg(shownName(contents.header), when);
}

RecoveredText Recover(const JournalContents& contents)
{
    // This test comes before records.front() below, which needs at least one record.
    if (!contents.ok())
        return refused(contents, contents.reason);
    const JournalHeader& h = contents.header;
    RecoveredText r;
    r.fileName = h.fileName;
    r.slot = h.slot;
    r.crlf = h.crlf;
    const bool startsWithText = contents.records.front().kind == journal::RecordKind::Text;

    // Unset means there is nothing to replay onto and leads to a refusal; an empty array is a
    // valid base.
    std::optional<QByteArray> base;
    bool sameFile = false;
    if (h.fileName.isEmpty()) {
        base = QByteArray();
    } else if (!h.base) {
        // A name with no file behind it yet: the edits start from nothing.
        base = QByteArray();
        // exists() follows links and is false for a dangling one, so the link itself is tested as
        // well.
        sameFile = !QFileInfo::exists(h.fileName) && !QFileInfo(h.fileName).isSymLink();
    } else {
        // One read gives both the check and the bytes replayed onto.
        Expected<IdentifiedFile> disk = IdentifyFile(h.fileName, true);
        if (disk && disk->identity == *h.base) {
            sameFile = true;
            base = std::move(disk->bytes);
        } else if (!startsWithText) {
            // The copy is a file of its own, so its time is left out and only size and hash must
            // agree.
            Expected<IdentifiedFile> copy = IdentifyFile(contents.path + QLatin1String(journal::BaseSuffix), true);
            if (copy && copy->identity.size == h.base->size && copy->identity.hash == h.base->hash)
                base = std::move(copy->bytes);
        }
    }
    // Only the base is dropped here: sameFile keeps its answer from the disk check. Trimming waits
    // until now because the identities describe the untrimmed bytes.
    if (startsWithText)
        base = QByteArray();   // the first record replaces it anyway
    else if (base && h.trimmedBase)
        TrimLineEnds(*base);   // as the load read the file
    if (!base)
        return refused(contents, RecoveryText::tr("%1 has changed since its unsaved changes were made, and the text they "
                                                "were made to was not kept; none of them are used.")
                                     .arg(h.fileName));
    Expected<QByteArray> replay = ReplayJournal(contents, std::move(*base));
    if (!replay)
        return refused(contents, replay.error());
    r.text = std::move(replay).value();
    if (h.fileName.isEmpty()) {
        r.kind = RecoveryKind::OwnTab;
        r.note = RecoveryText::tr("Recovered the unsaved text of an untitled tab");
    } else if (sameFile) {
        r.kind = RecoveryKind::IntoFile;
        r.note = RecoveryText::tr("Recovered the unsaved changes of %1").arg(h.fileName);
    } else {
        // Also reached when the journal's file did not exist then but something has that name now.
        r.kind = RecoveryKind::OwnTab;
        r.note = RecoveryText::tr("Recovered from %1, which has changed since").arg(h.fileName);
        r.suggestedName = recoveredName(h.fileName);
    }
    return r;
}

QString RefuseJournal(const QString& path, const QString& reason)
{
    const Expected<QString> keptAs = SetJournalAside(path);
    if (keptAs)
        return RecoveryText::tr("%1 It is kept as %2.").arg(reason, *keptAs);
    return RecoveryText::tr("%1 It cannot be moved aside (%2).").arg(reason, keptAs.error());
}
