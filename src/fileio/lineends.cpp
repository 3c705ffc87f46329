#include "fileio/lineends.h"

#include <QByteArrayView>
#include <cstring>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
// Trimmed in pieces of this size, each written back over the bytes read.
constexpr qsizetype pieceSize = 1 << 20;
}

bool StartsWithWideMark(const char* text, size_t n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (n >= 2 && ((s[0] == 0xFF && s[1] == 0xFE) || (s[0] == 0xFE && s[1] == 0xFF)))
        return true;   // UTF-16 either way, and UTF-32LE
    return n >= 4 && s[0] == 0 && s[1] == 0 && s[2] == 0xFE && s[3] == 0xFF;   // UTF-32BE
}

void TrimLineEndsPiece(const char* p, const char* end, std::string& out, std::string& pending)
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
        while (t > p && isBlank(t[-1]))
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

void TrimLineEnds(QByteArray& bytes)
{
    if (StartsWithWideMark(bytes.constData(), size_t(bytes.size())))
        return;
    // What is written never passes what is read: the text trimmed so far is
    // never longer than the bytes it came from.
    std::string out, pending;
    char* data = bytes.data();
    qsizetype written = 0;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        out.clear();
        TrimLineEndsPiece(data + at, data + qMin(bytes.size(), at + pieceSize), out, pending);
        std::memcpy(data + written, out.data(), out.size());
        written += qsizetype(out.size());
    }
    bytes.truncate(written);
}

QByteArray TrimmedLines(QByteArrayView bytes)
{
    std::string out, pending;
    TrimLineEndsPiece(bytes.data(), bytes.data() + bytes.size(), out, pending);
    return QByteArray(out.data(), qsizetype(out.size()));
}
