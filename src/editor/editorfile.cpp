// Loading, saving and the document state that goes with a file.
#include "editor/texteditor.h"
#include "editor/texteditor_p.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <string>
#include <vector>

using namespace editordetail;

namespace {

int chunkSize = 1 << 20;

// Cuts blanks and tabs before every line break; a run at the end of the
// piece is held back in pending, since the next piece decides its fate.
void trimPiece(const char* p, const char* end, std::string& out, std::string& pending)
{
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\n' && *q != '\r')
            ++q;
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

}  // namespace

namespace editordetail {

QByteArray trimmedLines(const QByteArray& bytes)
{
    std::string out, pending;
    trimPiece(bytes.constData(), bytes.constData() + bytes.size(), out, pending);
    return QByteArray(out.data(), qsizetype(out.size()));
}

}  // namespace editordetail

void TextEditor::setLoadChunkSize(int bytes) { chunkSize = qMax(1, bytes); }

int TextEditor::loadChunkSize() { return chunkSize; }

void TextEditor::resetDocumentState()
{
    sci(SCI_MARKERDELETEALL, (unsigned long)-1);
    for (int& handle : markerHandles_)
        handle = -1;
    forcedModified_ = false;
}

bool TextEditor::loadFile(const QString& fileName, QString* error, const Progress& progress)
{
    if (QFileInfo(fileName).isDir()) {
        if (error)
            *error = tr("%1 is a directory").arg(fileName);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }

    const bool readOnly = isReadOnly();
    sci(SCI_SETREADONLY, 0);
    sci(SCI_SETUNDOCOLLECTION, 0);
    sci(SCI_CLEARALL);
    resetDocumentState();
    sci(SCI_ALLOCATE, (unsigned long)qMax<qint64>(file.size() + 1, 1));

    std::vector<char> buffer(static_cast<size_t>(chunkSize));
    std::string out, pending;
    if (trimEnds_)
        out.reserve(size_t(chunkSize));
    bool breakSeen = false;
    LineBreaks breaks = LineBreaks::LF;
    char previous = 0;
    bool ok = true;
    const qint64 total = file.size();
    qint64 done = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), chunkSize);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        const char* data = buffer.data();
        if (!breakSeen) {
            if (const auto* nl = static_cast<const char*>(std::memchr(data, '\n', size_t(n)))) {
                breakSeen = true;
                if ((nl > data ? nl[-1] : previous) == '\r')
                    breaks = LineBreaks::CRLF;
            }
            previous = data[n - 1];
        }
        if (trimEnds_) {
            out.clear();
            trimPiece(data, data + n, out, pending);
            if (!out.empty())
                SendScintilla(SCI_APPENDTEXT, (unsigned long)out.size(), out.data());
        } else {
            SendScintilla(SCI_APPENDTEXT, (unsigned long)n, data);
        }
        done += n;
        if (progress)
            progress(done, total);
    }
    if (!ok) {
        if (error)
            *error = file.errorString();
        sci(SCI_CLEARALL);
    }
    sci(SCI_EMPTYUNDOBUFFER);
    sci(SCI_SETUNDOCOLLECTION, 1);
    sci(SCI_SETSAVEPOINT);
    sci(SCI_SETREADONLY, readOnly ? 1 : 0);
    sci(SCI_GOTOPOS, 0);
    if (ok) {
        setLineBreaks(breaks);
        fileName_ = fileName;
    }
    appendStarted_ = sci(SCI_GETLENGTH) > 0;
    return ok;
}

bool TextEditor::writeText(QIODevice& device) const
{
    const long length = sci(SCI_GETLENGTH);
    if (length == 0)
        return true;
    const char* text = reinterpret_cast<const char*>(sci(SCI_GETCHARACTERPOINTER));
    for (long done = 0; done < length;) {
        const long piece = qMin<long>(length - done, 1 << 20);
        if (device.write(text + done, piece) != piece)
            return false;
        done += piece;
    }
    const char last = text[length - 1];
    if (last != '\n' && last != '\r') {
        const QByteArray lineBreak = lineBreaks_ == LineBreaks::CRLF ? "\r\n" : "\n";
        if (device.write(lineBreak) != lineBreak.size())
            return false;
    }
    return true;
}

bool TextEditor::saveFile(const QString& fileName, QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !writeText(file) || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    sci(SCI_SETSAVEPOINT);
    forcedModified_ = false;
    fileName_ = fileName;
    return true;
}

void TextEditor::newFile()
{
    const bool readOnly = isReadOnly();
    sci(SCI_SETREADONLY, 0);
    sci(SCI_SETUNDOCOLLECTION, 0);
    sci(SCI_CLEARALL);
    sci(SCI_EMPTYUNDOBUFFER);
    sci(SCI_SETUNDOCOLLECTION, 1);
    sci(SCI_SETSAVEPOINT);
    sci(SCI_SETREADONLY, readOnly ? 1 : 0);
    resetDocumentState();
    fileName_.clear();
    setLineBreaks(LineBreaks::LF);
    appendStarted_ = false;
}

bool TextEditor::modified() const { return forcedModified_ || sci(SCI_GETMODIFY) != 0; }

void TextEditor::setModifiedFlag(bool modified)
{
    forcedModified_ = modified;
    if (!modified)
        sci(SCI_SETSAVEPOINT);
}

void TextEditor::setLineBreaks(LineBreaks breaks)
{
    lineBreaks_ = breaks;
    sci(SCI_SETEOLMODE, breaks == LineBreaks::CRLF ? SC_EOL_CRLF : SC_EOL_LF);
}
