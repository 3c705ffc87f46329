// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test texts written as the examples read: · a space, → a tab, ⏎ a line feed.
// Everything else, CR and stray bytes included, passes through as it is.
#include <QByteArray>
#include <QByteArrayView>
#include <ostream>

inline QByteArray t(QByteArrayView notation)
{
    QByteArray out = notation.toByteArray();
    out.replace("\xC2\xB7", " ");       // ·
    out.replace("\xE2\x86\x92", "\t");  // →
    out.replace("\xE2\x8F\x8E", "\n");  // ⏎
    return out;
}

// Failure output that shows breaks, tabs and stray bytes.
inline std::string shown(const QByteArray& bytes)
{
    std::string s;
    for (unsigned char c : bytes) {
        if (c == '\n')
            s += "\\n";
        else if (c == '\r')
            s += "\\r";
        else if (c == '\t')
            s += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        } else
            s += char(c);
    }
    return s;
}
