// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a file's lines are read with trimming on: blanks and tabs before every
// line break (CR or LF) and at the end of the file are cut, except in a text
// that starts with a UTF-16 or UTF-32 byte-order mark (its line breaks are
// not single bytes, and a blank byte there is half a character). Loading and
// recovery both go through these, so a text trimmed on loading is rebuilt
// from the file's bytes exactly.
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstring>
#include <string>

namespace lineends {
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
// TrimLineEnds works in pieces of this size, each written back over the bytes read.
inline constexpr qsizetype pieceSize = 1 << 20;
}

// Whether a text starts with a UTF-16 or UTF-32 byte-order mark.
inline bool StartsWithWideMark(const char* text, size_t n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (n >= 2 && ((s[0] == 0xFF && s[1] == 0xFE) || (s[0] == 0xFE && s[1] == 0xFF)))
        return true;   // UTF-16 either way, and UTF-32LE
    return n >= 4 && s[0] == 0 && s[1] == 0 && s[2] == 0xFE && s[3] == 0xFF;   // UTF-32BE
}

// One piece of a file as it is read: its trimmed form is appended to out. A
// run of blanks at the end of the piece waits in pending until the next
// piece tells whether a line break follows it; at the end of the file it is
// dropped.
inline void TrimLineEndsPiece(const char* p, const char* end, std::string& out, std::string& pending)
{
    const char* nl = nullptr;   // the next LF at or after p, or end
    while (p < end) {
        if (!nl || nl < p) {
            nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl)
                nl = end;
        }
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(nl - p)));
        const char* q = cr ? cr : nl;
        const char* t = q;
        while (t > p && lineends::isBlank(t[-1]))
            --t;
        if (t > p) {
            out += pending;
            pending.clear();
            out.append(p, size_t(t - p));
        }
        if (q == end) {
            pending.append(t, size_t(q - t));
            return;
        }
        pending.clear();
        out.push_back(*q);
        p = q + 1;
    }
}

// A whole file's bytes as the load reads them with trimming on, in place
// (a text with a wide mark keeps them all). What is written never passes
// what is read: the text trimmed so far is never longer than its bytes.
inline void TrimLineEnds(QByteArray& bytes)
{
    if (StartsWithWideMark(bytes.constData(), size_t(bytes.size())))
        return;
    std::string out, pending;
    char* data = bytes.data();
    qsizetype written = 0;
    for (qsizetype at = 0; at < bytes.size(); at += lineends::pieceSize) {
        out.clear();
        TrimLineEndsPiece(data + at, data + qMin(bytes.size(), at + lineends::pieceSize), out, pending);
        std::memcpy(data + written, out.data(), out.size());
        written += qsizetype(out.size());
    }
    bytes.truncate(written);
}

// The same for bytes added to a text, as one piece of their own.
inline QByteArray TrimmedLines(QByteArrayView bytes)
{
    std::string out, pending;
    TrimLineEndsPiece(bytes.data(), bytes.data() + bytes.size(), out, pending);
    return QByteArray(out.data(), qsizetype(out.size()));
}
