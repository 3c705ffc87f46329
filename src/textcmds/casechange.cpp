// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/casechange.h"
#include "textcmds/textbytes.h"

#include <QChar>

namespace {

char raised(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char lowered(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

QByteArray lowerAll(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = 0;
        const int length = textbytes::decodeAt(text, i, cp);
        if (length <= 1) {
            // ASCII, or a stray byte kept as it is.
            out.append(length == 1 ? lowered(text[i]) : text[i]);
            ++i;
            continue;
        }
        // Qt leaves U+0130 alone because its full lowering has two characters;
        // its simple one, as for every other letter, is a plain i.
        const char32_t low = cp == U'\u0130' ? U'i' : QChar::toLower(cp);
        if (low == cp)
            out.append(text.sliced(i, length));
        else
            textbytes::appendUtf8(out, low);
        i += length;
    }
    return out;
}

}  // namespace

BlockRewrite changeCase(QByteArrayView text, CaseChange change)
{
    BlockRewrite result;
    result.selection = SelectionAfter::CaretAfterText;
    if (change == CaseChange::Lower) {
        result.text = lowerAll(text);
        return result;
    }
    // The other three touch only ASCII letters, which never occur inside a
    // multi-byte sequence, so they can go byte by byte.
    result.text = text.toByteArray();
    char* p = result.text.data();
    for (qsizetype i = 0; i < result.text.size(); ++i) {
        switch (change) {
        case CaseChange::Upper:
            p[i] = raised(p[i]);
            break;
        case CaseChange::Word:
            if (i == 0 || p[i - 1] == ' ' || p[i - 1] == '\t' || p[i - 1] == '\n' || p[i - 1] == '\r')
                p[i] = raised(p[i]);
            break;
        case CaseChange::Reverse:
            p[i] = (p[i] >= 'A' && p[i] <= 'Z') ? lowered(p[i]) : raised(p[i]);
            break;
        case CaseChange::Lower:
            break;
        }
    }
    return result;
}
