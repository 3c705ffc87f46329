// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the journal tests: a reproducible stream of edits, applied both
// to a writer and to a plain byte array that says what replay must give.
#include "recovery/journalwriter.h"
#include "support/testenv.h"

#include <QByteArray>
#include <QDir>
#include <cstring>
#include <random>

namespace journaltest {

struct Edit {
    bool insert = true;
    qint64 position = 0;
    QByteArray bytes;     // insert
    qint64 length = 0;    // delete
};

// Inserts of 1..8 bytes (NUL, CR, LF and invalid UTF-8 among them) and
// deletes of 1..5 bytes at random places of a text of the given size.
inline Edit nextEdit(std::mt19937& rng, qint64 size)
{
    Edit e;
    e.insert = size == 0 || rng() % 10 < 7;
    if (e.insert) {
        e.position = qint64(rng() % quint64(size + 1));
        const int n = 1 + int(rng() % 8);
        static const char alphabet[] = {'a', 'b', ' ', '\n', '\r', '\0', '\xff', '\xc3', '\xa9', 'Z'};
        for (int i = 0; i < n; ++i)
            e.bytes += alphabet[rng() % sizeof alphabet];
    } else {
        e.position = qint64(rng() % quint64(size));
        e.length = qMin<qint64>(1 + qint64(rng() % 5), size - e.position);
    }
    return e;
}

inline void apply(const Edit& e, QByteArray& text)
{
    if (e.insert)
        text.insert(e.position, e.bytes);
    else
        text.remove(e.position, e.length);
}

inline void record(const Edit& e, JournalWriter& writer)
{
    if (e.insert)
        writer.recordInsert(e.position, e.bytes);
    else
        writer.recordDelete(e.position, e.length);
}

// A text for JournalWriter::takeText that the test edits as the writer reads it.
inline JournalText textOf(const QByteArray& text)
{
    return {.length = [&text] { return qint64(text.size()); },
            .read = [&text](qint64 from, qint64 length, char* out) { std::memcpy(out, text.constData() + from, size_t(length)); },
            .settle = [] {}};
}

inline QByteArray sampleBase()
{
    QByteArray base;
    for (int i = 0; i < 40; ++i)
        base += "line " + QByteArray::number(i) + " of the base text\n";
    return base;
}

// A private state home for one test: XDG_STATE_HOME below the test home.
inline QString freshStateHome(const QString& name)
{
    const QString home = testenv::freshDir(name);
    qputenv("XDG_STATE_HOME", home.toLocal8Bit());
    return home;
}

} // namespace journaltest
