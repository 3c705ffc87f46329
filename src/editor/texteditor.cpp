#include "editor/texteditor.h"

#ifdef QT_NO_KEYWORDS
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscicommandset.h>
#undef signals
#undef slots
#else
#include <Qsci/qscicommandset.h>
#endif
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSaveFile>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

int chunkSize = 1 << 20;

constexpr int leftPixelMargin = 12;
constexpr int rightPixelMargin = 8;

// Key actions beyond plain control messages (those are the message numbers).
enum KeyAction {
    kaTab = 10000, kaOverwrite, kaUndo, kaRedo, kaCut, kaCopy, kaPaste, kaNewLine,
    kaTopOfPage, kaBotOfPage, kaExtTopOfPage, kaExtBotOfPage,
    kaGotoMarker = 10100,   // + n
    kaSetMarker = 10200,    // + n
};

constexpr int C = Qt::ControlModifier;
constexpr int S = Qt::ShiftModifier;
constexpr int A = Qt::AltModifier;

const QHash<int, int>& keyTable()
{
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        t.insert(Qt::Key_Left, Sci::SCI_CHARLEFT);
        t.insert(Qt::Key_Right, Sci::SCI_CHARRIGHT);
        t.insert(C | Qt::Key_Left, Sci::SCI_WORDLEFT);
        t.insert(C | Qt::Key_Right, Sci::SCI_WORDRIGHT);
        t.insert(Qt::Key_Home, Sci::SCI_HOMEDISPLAY);
        t.insert(Qt::Key_End, Sci::SCI_LINEENDDISPLAY);
        t.insert(Qt::Key_Up, Sci::SCI_LINEUP);
        t.insert(Qt::Key_Down, Sci::SCI_LINEDOWN);
        t.insert(Qt::Key_PageUp, Sci::SCI_PAGEUP);
        t.insert(Qt::Key_PageDown, Sci::SCI_PAGEDOWN);
        t.insert(C | Qt::Key_Home, Sci::SCI_DOCUMENTSTART);
        t.insert(C | Qt::Key_End, Sci::SCI_DOCUMENTEND);
        t.insert(C | Qt::Key_PageUp, kaTopOfPage);
        t.insert(C | Qt::Key_PageDown, kaBotOfPage);
        t.insert(S | Qt::Key_Left, Sci::SCI_CHARLEFTEXTEND);
        t.insert(S | Qt::Key_Right, Sci::SCI_CHARRIGHTEXTEND);
        t.insert(S | Qt::Key_Home, Sci::SCI_HOMEDISPLAYEXTEND);
        t.insert(S | Qt::Key_End, Sci::SCI_LINEENDDISPLAYEXTEND);
        t.insert(S | Qt::Key_Up, Sci::SCI_LINEUPEXTEND);
        t.insert(S | Qt::Key_Down, Sci::SCI_LINEDOWNEXTEND);
        t.insert(S | Qt::Key_PageUp, Sci::SCI_PAGEUPEXTEND);
        t.insert(S | Qt::Key_PageDown, Sci::SCI_PAGEDOWNEXTEND);
        t.insert(S | C | Qt::Key_Left, Sci::SCI_WORDLEFTEXTEND);
        t.insert(S | C | Qt::Key_Right, Sci::SCI_WORDRIGHTEXTEND);
        t.insert(S | C | Qt::Key_Home, Sci::SCI_DOCUMENTSTARTEXTEND);
        t.insert(S | C | Qt::Key_End, Sci::SCI_DOCUMENTENDEXTEND);
        t.insert(S | C | Qt::Key_PageUp, kaExtTopOfPage);
        t.insert(S | C | Qt::Key_PageDown, kaExtBotOfPage);
        t.insert(Qt::Key_Delete, Sci::SCI_CLEAR);
        t.insert(Qt::Key_Backspace, Sci::SCI_DELETEBACK);
        t.insert(S | Qt::Key_Backspace, Sci::SCI_DELETEBACK);
        t.insert(Qt::Key_Insert, kaOverwrite);
        t.insert(C | Qt::Key_Y, Sci::SCI_LINEDELETE);
        t.insert(C | Qt::Key_T, Sci::SCI_DELWORDRIGHT);
        t.insert(Qt::Key_Tab, kaTab);
        t.insert(C | Qt::Key_Tab, kaTab);
        t.insert(C | Qt::Key_Return, kaNewLine);
        t.insert(S | Qt::Key_Delete, kaCut);
        t.insert(C | Qt::Key_X, kaCut);
        t.insert(C | Qt::Key_Insert, kaCopy);
        t.insert(C | Qt::Key_C, kaCopy);
        t.insert(S | Qt::Key_Insert, kaPaste);
        t.insert(C | Qt::Key_V, kaPaste);
        t.insert(C | Qt::Key_Z, kaUndo);
        t.insert(S | C | Qt::Key_Z, kaRedo);
        t.insert(A | Qt::Key_Backspace, kaUndo);
        for (int n = 0; n <= 9; ++n) {
            t.insert(C | (Qt::Key_0 + n), kaGotoMarker + n);
            t.insert(S | C | (Qt::Key_0 + n), kaSetMarker + n);
        }
        // Typing, not in the command table, but the editor's own all the same.
        t.insert(Qt::Key_Return, kaNewLine);
        t.insert(S | Qt::Key_Return, kaNewLine);
        return t;
    }();
    return table;
}

// The table's action for a key, or 0. Keypad keys count as their main keys;
// Shift+Ctrl with a digit key arrives as the shifted symbol on most layouts.
int keyAction(int key, Qt::KeyboardModifiers modifiers)
{
    int mods = int(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
                                | Qt::MetaModifier));
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        mods |= S;
    }
    if ((mods & (S | C)) == (S | C)) {
        static const char shiftedDigits[] = ")!@#$%^&*(";
        if (const char* hit = key < 128 && key > 32 ? std::strchr(shiftedDigits, key) : nullptr)
            key = Qt::Key_0 + int(hit - shiftedDigits);
    }
    return keyTable().value(key | mods, 0);
}

// Characters as the control counts them: a well-formed UTF-8 sequence is one
// character, every byte of a malformed one (non-characters included) is one.
int validWidth(const unsigned char* s, size_t n)
{
    const unsigned char c = s[0];
    const int width = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 1;
    if (width == 1 || size_t(width) > n)
        return 0;
    auto trail = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (!trail(s[1]))
        return 0;
    if (width == 2)
        return 2;
    if (!trail(s[2]))
        return 0;
    if (width == 3) {
        if (c == 0xE0 && (s[1] & 0xE0) == 0x80)
            return 0;   // overlong
        if (c == 0xED && (s[1] & 0xE0) == 0xA0)
            return 0;   // surrogate
        if (c == 0xEF && s[1] == 0xBF && (s[2] == 0xBE || s[2] == 0xBF))
            return 0;   // U+FFFE, U+FFFF
        return 3;
    }
    if (!trail(s[3]))
        return 0;
    if ((s[1] & 0x0F) == 0x0F && s[2] == 0xBF && (s[3] == 0xBE || s[3] == 0xBF))
        return 0;       // plane non-characters
    if (c == 0xF4 && s[1] > 0x8F)
        return 0;       // beyond U+10FFFF
    if (c == 0xF0 && (s[1] & 0xF0) == 0x80)
        return 0;       // overlong
    return 4;
}

qint64 countChars(const char* text, size_t n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    qint64 count = 0;
    size_t i = 0;
    while (i < n) {
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
            count += 8;
        }
        if (i >= n)
            break;
        if (s[i] < 0x80) {
            ++i;
        } else {
            const int w = validWidth(s + i, n - i);
            i += w ? size_t(w) : 1;
        }
        ++count;
    }
    return count;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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

QByteArray trimmedLines(const QByteArray& bytes)
{
    std::string out, pending;
    trimPiece(bytes.constData(), bytes.constData() + bytes.size(), out, pending);
    return QByteArray(out.data(), qsizetype(out.size()));
}

}  // namespace

TextEditor::TextEditor(QWidget* parent)
    : QsciScintilla(parent)
{
    // A document without style bytes: no lexer ever colours the text, and a
    // large file then costs its own size in memory, not twice that.
    const long doc = sci(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE);
    SendScintilla(SCI_SETDOCPOINTER, 0, reinterpret_cast<void*>(doc));
    SendScintilla(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<void*>(doc));

    setUtf8(true);
    sci(SCI_SETEOLMODE, SC_EOL_LF);
    sci(SCI_SETUNDOCOLLECTION, 1);
    for (int margin = 0; margin < 5; ++margin)
        sci(SCI_SETMARGINWIDTHN, margin, 0);
    sci(SCI_SETMARGINLEFT, 0, leftPixelMargin);
    sci(SCI_SETMARGINRIGHT, 0, rightPixelMargin);
    sci(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    sci(SCI_SETSCROLLWIDTH, 1);
    sci(SCI_SETSCROLLWIDTHTRACKING, 1);
    sci(SCI_SETPASTECONVERTENDINGS, 1);
    sci(SCI_SETCARETSTYLE, CARETSTYLE_LINE);
    sci(SCI_SETTABWIDTH, 8);
    sci(SCI_SETINDENT, 0);
    sci(SCI_SETUSETABS, 1);
    setBraceMatching(NoBraceMatch);
    setAutoCompletionSource(AcsNone);
    setFolding(NoFoldStyle);
    for (int n = 0; n <= 9; ++n)
        sci(SCI_MARKERDEFINE, n, SC_MARK_EMPTY);

    const QPalette pal = palette();
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, pal.color(QPalette::Text));
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, pal.color(QPalette::Base));
    SendScintilla(SCI_SETSELFORE, 1, pal.color(QPalette::HighlightedText));
    SendScintilla(SCI_SETSELBACK, 1, pal.color(QPalette::Highlight));
    SendScintilla(SCI_SETCARETFORE, pal.color(QPalette::Text));

    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    if (!setEditorFont(font))
        setEditorFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    installKeyTable();

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                onModified(position, type, length);
            });
    sci(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & SC_UPDATE_CONTENT)
            Q_EMIT textChanged();   // the base's own one needs the notices turned off above
        Q_EMIT showStatus();
    });
    applyWrap();
}

// The editor's keys are its own table; nothing of the control's defaults stays.
void TextEditor::installKeyTable()
{
    standardCommands()->clearKeys();
    standardCommands()->clearAlternateKeys();
    sci(SCI_CLEARALLCMDKEYS);
}

bool TextEditor::isEditorKey(const QKeySequence& key)
{
    if (key.count() != 1)
        return false;
    return keyAction(key[0].key(), key[0].keyboardModifiers()) != 0;
}

void TextEditor::setLoadChunkSize(int bytes) { chunkSize = qMax(1, bytes); }

int TextEditor::loadChunkSize() { return chunkSize; }

// --- Events --------------------------------------------------------------

bool TextEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim typing and the table's keys; the window's shortcuts get the rest.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool typing = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                            && !key->text().isEmpty() && key->text().at(0).isPrint();
        if (typing || keyAction(key->key(), key->modifiers()) != 0)
            key->accept();
        else
            key->ignore();
        return true;
    }
    return QsciScintilla::event(event);
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    const int action = keyAction(event->key(), event->modifiers());
    if (action != 0) {
        runKey(action);
        event->accept();
    } else if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();   // not an editor key
    } else {
        QsciScintilla::keyPressEvent(event);   // typing
    }
    Q_EMIT editorKeyPressed();
}

void TextEditor::mousePressEvent(QMouseEvent* event)
{
    QsciScintilla::mousePressEvent(event);
    Q_EMIT editorMousePressed();
}

void TextEditor::focusInEvent(QFocusEvent* event)
{
    QsciScintilla::focusInEvent(event);
    Q_EMIT showStatus();
}

void TextEditor::resizeEvent(QResizeEvent* event)
{
    QsciScintilla::resizeEvent(event);
    if (wordWrap_ && !wrapToWindow_)
        applyWrap();
}

void TextEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dragEnterEvent(event);
}

void TextEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dragMoveEvent(event);
}

void TextEditor::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dropEvent(event);
}

bool TextEditor::runKey(int action)
{
    if (action < kaTab) {
        sci(unsigned(action));
        return true;
    }
    if (action >= kaSetMarker) {
        setMarker(action - kaSetMarker);
        return true;
    }
    if (action >= kaGotoMarker) {
        gotoMarker(action - kaGotoMarker);
        return true;
    }
    switch (action) {
    case kaTab: insertTab(); break;
    case kaOverwrite: setOverwriteOn(!overwriteOn()); break;
    case kaUndo: undoEdit(); break;
    case kaRedo: redoEdit(); break;
    case kaCut: cutText(); break;
    case kaCopy: copyText(); break;
    case kaPaste: pasteText(); break;
    case kaNewLine: newLine(); break;
    case kaTopOfPage: moveToPageEdge(false, false); break;
    case kaBotOfPage: moveToPageEdge(true, false); break;
    case kaExtTopOfPage: moveToPageEdge(false, true); break;
    case kaExtBotOfPage: moveToPageEdge(true, true); break;
    default: return false;
    }
    return true;
}

void TextEditor::insertTab()
{
    if (isReadOnly())
        return;
    QByteArray text;
    if (realTabs()) {
        text = "\t";
    } else {
        const long column = sci(SCI_GETCOLUMN, sci(SCI_GETSELECTIONSTART));
        const int size = tabSize();
        text = QByteArray(int(size - column % size), ' ');
    }
    SendScintilla(SCI_REPLACESEL, 0ul, text.constData());
}

// A line break in the file's convention; with auto indent the new line
// starts with the same blanks and tabs as the one it was split from.
void TextEditor::newLine()
{
    if (isReadOnly())
        return;
    QByteArray indent;
    if (autoIndent_) {
        const long caret = sci(SCI_GETSELECTIONSTART);
        long pos = sci(SCI_POSITIONFROMLINE, (unsigned long)sci(SCI_LINEFROMPOSITION, (unsigned long)caret));
        for (; pos < caret; ++pos) {
            const char c = char(sci(SCI_GETCHARAT, (unsigned long)pos));
            if (!isBlank(c))
                break;
            indent += c;
        }
    }
    sci(SCI_BEGINUNDOACTION);
    sci(SCI_NEWLINE);
    if (!indent.isEmpty())
        SendScintilla(SCI_ADDTEXT, (unsigned long)indent.size(), indent.constData());
    sci(SCI_ENDUNDOACTION);
}

// Caret to the first or last fully visible screen line, keeping its x place.
void TextEditor::moveToPageEdge(bool bottom, bool extend)
{
    const long caret = sci(SCI_GETCURRENTPOS);
    const long x = sci(SCI_POINTXFROMPOSITION, 0, caret);
    const long height = qMax(1L, sci(SCI_TEXTHEIGHT, 0));
    const long first = sci(SCI_GETFIRSTVISIBLELINE);
    long row = 0;
    if (bottom)
        row = qMax(0L, qMin(sci(SCI_LINESONSCREEN), long(lineCount()) - first) - 1);
    const long pos = sci(SCI_POSITIONFROMPOINT, (unsigned long)qMax(0L, x), row * height + height / 2);
    if (extend)
        sci(SCI_SETCURRENTPOS, (unsigned long)pos);
    else
        sci(SCI_SETEMPTYSELECTION, (unsigned long)pos);
    sci(SCI_CHOOSECARETX);
}

// --- Running counts ------------------------------------------------------

const char* TextEditor::rangePointer(long pos, long length) const
{
    return reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, (unsigned long)pos, length));
}

// A place at or shortly before pos where character boundaries cannot shift.
long TextEditor::windowStart(long pos) const
{
    for (long i = 1; i <= 3 && pos - i >= 0; ++i) {
        const auto c = static_cast<unsigned char>(sci(SCI_GETCHARAT, (unsigned long)(pos - i)));
        if ((c & 0xC0) != 0x80)
            return pos - i;
    }
    return pos;
}

// The first byte at or after pos that starts a character in any case.
long TextEditor::windowEnd(long pos) const
{
    const long length = sci(SCI_GETLENGTH);
    while (pos < length && (static_cast<unsigned char>(sci(SCI_GETCHARAT, (unsigned long)pos)) & 0xC0) == 0x80)
        ++pos;
    return pos;
}

// CR LF pairs whose CR lies in [from, to].
int TextEditor::crlfPairs(long from, long to) const
{
    from = qMax(0L, from);
    const long length = sci(SCI_GETLENGTH);
    to = qMin(to, length - 2);
    if (to < from)
        return 0;
    const char* p = rangePointer(from, to + 2 - from);
    const char* end = p + (to + 1 - from);
    int pairs = 0;
    while ((p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p))))) {
        if (p[1] == '\n')
            ++pairs;
        ++p;
    }
    return pairs;
}


// Only the notices before a change are taken: the ones after it make the
// control's accessibility layer count all characters up to the change, which
// would cost every keystroke the size of the file. The notice before an
// insertion carries no text, so the insertion is counted once it is in,
// at the next notice or query.
void TextEditor::settleInsertion() const
{
    if (pendingLength_ == 0)
        return;
    const long pos = pendingPos_, end = pos + pendingLength_;
    pendingLength_ = 0;
    const long windowEnd = this->windowEnd(end);
    chars_ += countChars(rangePointer(pendingStart_, windowEnd - pendingStart_), size_t(windowEnd - pendingStart_))
              - pendingChars_;
    crlfs_ += crlfPairs(pos - 1, end - 1) - pendingCrlfs_;
}

void TextEditor::onModified(int position, int type, int length)
{
    settleInsertion();
    const long pos = position;
    const long docLength = sci(SCI_GETLENGTH);
    auto bytes = [this](long from, long to) {
        return to > from ? QByteArray(rangePointer(from, to - from), to - from) : QByteArray();
    };
    auto count = [this](long from, long to) {
        return to > from ? countChars(rangePointer(from, to - from), size_t(to - from)) : 0;
    };
    if ((type & SC_MOD_BEFOREINSERT) && length > 0) {
        pendingPos_ = pos;
        pendingLength_ = length;
        pendingStart_ = windowStart(pos);
        pendingChars_ = count(pendingStart_, windowEnd(pos));
        pendingCrlfs_ = crlfPairs(pos - 1, pos - 1);
    } else if ((type & SC_MOD_BEFOREDELETE) && length > 0) {
        if (pos == 0 && length == docLength) {
            chars_ = crlfs_ = 0;
            return;
        }
        const long start = windowStart(pos), end = windowEnd(pos + length);
        const QByteArray joined = bytes(start, pos) + bytes(pos + length, end);
        chars_ += countChars(joined.constData(), size_t(joined.size())) - count(start, end);
        const bool pairAfter = pos > 0 && pos + length < docLength
                               && char(sci(SCI_GETCHARAT, (unsigned long)(pos - 1))) == '\r'
                               && char(sci(SCI_GETCHARAT, (unsigned long)(pos + length))) == '\n';
        crlfs_ += (pairAfter ? 1 : 0) - crlfPairs(pos - 1, pos + length - 1);
    }
}

// --- File ----------------------------------------------------------------

void TextEditor::resetDocumentState()
{
    sci(SCI_MARKERDELETEALL, (unsigned long)-1);
    for (int& handle : markerHandles_)
        handle = -1;
    forcedModified_ = false;
}

bool TextEditor::loadFile(const QString& fileName, QString* error)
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

// --- Text ----------------------------------------------------------------

qint64 TextEditor::textSize() const
{
    settleInsertion();
    // Every break counts two: CR LF already does, a lone LF or CR gets one more.
    const qint64 breaks = sci(SCI_GETLINECOUNT) - 1;
    return chars_ + breaks - crlfs_;
}

bool TextEditor::isEmpty() const { return sci(SCI_GETLENGTH) == 0; }

int TextEditor::lineCount() const
{
    const long last = sci(SCI_GETLINECOUNT) - 1;
    if (!wordWrap_)
        return int(last + 1);
    return int(sci(SCI_VISIBLEFROMDOCLINE, (unsigned long)last) + sci(SCI_WRAPCOUNT, (unsigned long)last));
}

int TextEditor::paragraphCount() const { return int(sci(SCI_GETLINECOUNT)); }

qint64 TextEditor::charsBetween(long start, long end) const
{
    return end > start ? sci(SCI_COUNTCHARACTERS, (unsigned long)start, end) : 0;
}

QByteArray TextEditor::paragraphBytes(int paragraph) const
{
    if (paragraph < 1 || paragraph > paragraphCount())
        return {};
    const long start = sci(SCI_POSITIONFROMLINE, (unsigned long)(paragraph - 1));
    const long end = sci(SCI_GETLINEENDPOSITION, (unsigned long)(paragraph - 1));
    return QByteArray(rangePointer(start, end - start), end - start);
}

QString TextEditor::paragraphText(int paragraph) const
{
    return QString::fromUtf8(paragraphBytes(paragraph));
}

int TextEditor::paragraphLength(int paragraph) const
{
    if (paragraph < 1 || paragraph > paragraphCount())
        return 0;
    return int(charsBetween(sci(SCI_POSITIONFROMLINE, (unsigned long)(paragraph - 1)),
                            sci(SCI_GETLINEENDPOSITION, (unsigned long)(paragraph - 1))));
}

// Byte range of one screen line. Wrapped pieces are found by where the
// control lays them out: the first position whose y is that piece's row.
void TextEditor::lineRange(int line, long& start, long& end) const
{
    const long display = qBound(0L, long(line) - 1, long(lineCount()) - 1);
    const long doc = wordWrap_ ? sci(SCI_DOCLINEFROMVISIBLE, (unsigned long)display) : display;
    start = sci(SCI_POSITIONFROMLINE, (unsigned long)doc);
    end = sci(SCI_GETLINEENDPOSITION, (unsigned long)doc);
    if (!wordWrap_ || sci(SCI_WRAPCOUNT, (unsigned long)doc) <= 1)
        return;
    const long sub = display - sci(SCI_VISIBLEFROMDOCLINE, (unsigned long)doc);
    const long height = qMax(1L, sci(SCI_TEXTHEIGHT, (unsigned long)doc));
    const long top = sci(SCI_POINTYFROMPOSITION, 0, start);
    const long lineStart = start, lineEnd = end;
    auto firstOnRow = [&](long row) {
        long lo = lineStart, hi = lineEnd + 1;
        while (lo < hi) {
            const long mid = lo + (hi - lo) / 2;
            if (sci(SCI_POINTYFROMPOSITION, 0, mid) >= top + row * height)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    start = qMin(sub > 0 ? firstOnRow(sub) : lineStart, lineEnd);
    end = qMin(firstOnRow(sub + 1), lineEnd);
}

QString TextEditor::lineText(int line) const
{
    long start, end;
    lineRange(line, start, end);
    return QString::fromUtf8(rangePointer(start, end - start), end - start);
}

QString TextEditor::lineTextExpanded(int line, int maxLength) const
{
    long start, end;
    lineRange(line, start, end);
    const QString text = QString::fromUtf8(rangePointer(start, end - start), end - start);
    const int size = tabSize();
    long column = sci(SCI_GETCOLUMN, (unsigned long)start);   // a wrapped piece goes on from its paragraph
    QString out;
    for (const QChar c : text) {
        if (out.size() >= maxLength)
            break;
        if (c == QLatin1Char('\t')) {
            const int blanks = int(size - column % size);
            out += QString(blanks, QLatin1Char(' '));
            column += blanks;
        } else {
            out += c;
            ++column;
        }
    }
    return out.left(maxLength);
}

int TextEditor::lineLength(int line) const
{
    long start, end;
    lineRange(line, start, end);
    return int(charsBetween(start, end));
}

int TextEditor::paragraphOfLine(int line) const
{
    if (!wordWrap_)
        return qBound(1, line, paragraphCount());
    const long display = qBound(0L, long(line) - 1, long(lineCount()) - 1);
    return int(sci(SCI_DOCLINEFROMVISIBLE, (unsigned long)display)) + 1;
}

int TextEditor::lineOfParagraph(int paragraph) const
{
    const long doc = qBound(0L, long(paragraph) - 1, sci(SCI_GETLINECOUNT) - 1);
    if (!wordWrap_)
        return int(doc + 1);
    return int(sci(SCI_VISIBLEFROMDOCLINE, (unsigned long)doc)) + 1;
}

long TextEditor::positionOf(const TextPos& pos) const
{
    const long doc = qBound(0L, long(pos.line) - 1, sci(SCI_GETLINECOUNT) - 1);
    const long start = sci(SCI_POSITIONFROMLINE, (unsigned long)doc);
    const long end = sci(SCI_GETLINEENDPOSITION, (unsigned long)doc);
    if (pos.column <= 1)
        return start;
    const long at = sci(SCI_POSITIONRELATIVE, (unsigned long)start, pos.column - 1);
    return (at <= start || at > end) ? end : at;
}

TextPos TextEditor::textPosOf(long position) const
{
    const long doc = sci(SCI_LINEFROMPOSITION, (unsigned long)position);
    const long start = sci(SCI_POSITIONFROMLINE, (unsigned long)doc);
    return TextPos{int(doc) + 1, int(charsBetween(start, position)) + 1};
}

int TextEditor::displayColumn(const TextPos& pos) const
{
    const long position = positionOf(pos);
    const TextPos at = textPosOf(position);
    // Columns past the line's end count one each.
    const int beyond = qMax(0, pos.column - at.column);
    return int(sci(SCI_GETCOLUMN, (unsigned long)position)) + 1 + beyond;
}

QByteArray TextEditor::withLineBreaks(const QString& text) const
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains('\r') && (lineBreaks_ == LineBreaks::LF || !bytes.contains('\n')))
        return bytes;
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    if (lineBreaks_ == LineBreaks::CRLF)
        bytes.replace("\n", "\r\n");
    return bytes;
}

int TextEditor::appendParagraph(const QString& text)
{
    return appendParagraphBytes(withLineBreaks(text));
}

int TextEditor::appendParagraphBytes(const QByteArray& bytes)
{
    if (isReadOnly())
        return 1;
    QByteArray add;
    if (appendStarted_ || sci(SCI_GETLENGTH) > 0)
        add = lineBreaks_ == LineBreaks::CRLF ? "\r\n" : "\n";
    add += trimEnds_ ? trimmedLines(bytes) : bytes;
    if (byteLimit_ > 0 && sci(SCI_GETLENGTH) + add.size() > byteLimit_)
        return 1;
    SendScintilla(SCI_APPENDTEXT, (unsigned long)add.size(), add.constData());
    appendStarted_ = true;
    return 0;
}

// --- Caret and highlight -------------------------------------------------

TextPos TextEditor::caretPos() const { return textPosOf(sci(SCI_GETCURRENTPOS)); }

void TextEditor::setCaretPos(const TextPos& pos) { sci(SCI_GOTOPOS, (unsigned long)positionOf(pos)); }

int TextEditor::topLine() const { return int(sci(SCI_GETFIRSTVISIBLELINE)) + 1; }

void TextEditor::setTopLine(int line) { sci(SCI_SETFIRSTVISIBLELINE, (unsigned long)qMax(0, line - 1)); }

int TextEditor::visibleRows() const { return int(sci(SCI_LINESONSCREEN)); }

int TextEditor::charWidth() const
{
    static const char sample[] = "MMMMMMMMMM";
    return qMax(1L, SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, sample) / 10);
}

int TextEditor::visibleColumns() const
{
    static const char sample[] = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    const double width = qMax(1.0, SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, sample) / 100.0);
    const int text = viewport()->width() - leftPixelMargin - rightPixelMargin;
    return qMax(0, int(text / width));
}

bool TextEditor::hasHighlight() const { return sci(SCI_GETSELECTIONSTART) != sci(SCI_GETSELECTIONEND); }

void TextEditor::highlightBounds(TextPos& start, TextPos& end) const
{
    start = textPosOf(sci(SCI_GETSELECTIONSTART));
    end = textPosOf(sci(SCI_GETSELECTIONEND));
}

void TextEditor::setHighlight(const TextPos& start, const TextPos& end, bool caretAtEnd)
{
    const long from = positionOf(start), to = positionOf(end);
    if (caretAtEnd)
        sci(SCI_SETSEL, (unsigned long)from, to);
    else
        sci(SCI_SETSEL, (unsigned long)to, from);
}

void TextEditor::selectAllText() { sci(SCI_SELECTALL); }

qint64 TextEditor::highlightedLength() const
{
    const long start = sci(SCI_GETSELECTIONSTART), end = sci(SCI_GETSELECTIONEND);
    if (start == end)
        return 0;
    const long first = sci(SCI_LINEFROMPOSITION, (unsigned long)start);
    const long last = sci(SCI_LINEFROMPOSITION, (unsigned long)end);
    qint64 singles = 0;   // breaks of one byte, which count one more
    for (long line = first; line < last; ++line) {
        const long next = sci(SCI_POSITIONFROMLINE, (unsigned long)(line + 1));
        if (next - sci(SCI_GETLINEENDPOSITION, (unsigned long)line) == 1)
            ++singles;
    }
    return charsBetween(start, end) + singles;
}

QString TextEditor::highlightedText() const
{
    const long start = sci(SCI_GETSELECTIONSTART), end = sci(SCI_GETSELECTIONEND);
    return QString::fromUtf8(rangePointer(start, end - start), end - start);
}

void TextEditor::replaceHighlight(const QString& text)
{
    if (isReadOnly())
        return;
    const QByteArray bytes = withLineBreaks(text);
    if (byteLimit_ > 0) {
        const long selected = sci(SCI_GETSELECTIONEND) - sci(SCI_GETSELECTIONSTART);
        if (sci(SCI_GETLENGTH) - selected + bytes.size() > byteLimit_) {
            QApplication::beep();
            return;
        }
    }
    sci(SCI_BEGINUNDOACTION);
    sci(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    const long end = sci(SCI_GETTARGETEND);
    sci(SCI_GOTOPOS, (unsigned long)end);
    sci(SCI_ENDUNDOACTION);
}

// --- Clipboard and undo --------------------------------------------------

void TextEditor::cutText() { sci(SCI_CUT); }

void TextEditor::copyText() { sci(SCI_COPY); }

void TextEditor::pasteText() { sci(SCI_PASTE); }

void TextEditor::undoEdit()
{
    if (!canUndo())
        QApplication::beep();
    else
        sci(SCI_UNDO);
}

void TextEditor::redoEdit()
{
    if (!canRedo())
        QApplication::beep();
    else
        sci(SCI_REDO);
}

bool TextEditor::canUndo() const { return sci(SCI_CANUNDO) != 0; }

bool TextEditor::canRedo() const { return sci(SCI_CANREDO) != 0; }

void TextEditor::clearAll()
{
    sci(SCI_CLEARALL);
    appendStarted_ = false;
}

// --- Search --------------------------------------------------------------

bool TextEditor::searchForward(const QString& text, bool matchCase, bool wholeWord)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return false;
    sci(SCI_SETTARGETSTART, (unsigned long)sci(SCI_GETSELECTIONEND));
    sci(SCI_SETTARGETEND, (unsigned long)sci(SCI_GETLENGTH));
    sci(SCI_SETSEARCHFLAGS, (matchCase ? SCFIND_MATCHCASE : 0) | (wholeWord ? SCFIND_WHOLEWORD : 0));
    const long found = SendScintilla(SCI_SEARCHINTARGET, (unsigned long)bytes.size(), bytes.constData());
    if (found < 0)
        return false;
    sci(SCI_SETSEL, (unsigned long)found, sci(SCI_GETTARGETEND));
    sci(SCI_SCROLLCARET);
    return true;
}

QString TextEditor::wordAtCaret() const
{
    static const char delimiters[] = "\t\r\n `@',./?;:\"<>[]{}-=\\+|()%&^$#!~*";
    auto isDelimiter = [this](long pos) {
        const char c = char(sci(SCI_GETCHARAT, (unsigned long)pos));
        return c != 0 && std::strchr(delimiters, c) != nullptr;
    };
    const long caret = sci(SCI_GETCURRENTPOS);
    const long line = sci(SCI_LINEFROMPOSITION, (unsigned long)caret);
    const long lineStart = sci(SCI_POSITIONFROMLINE, (unsigned long)line);
    const long lineEnd = sci(SCI_GETLINEENDPOSITION, (unsigned long)line);
    if (caret >= lineEnd || isDelimiter(caret))
        return {};
    long start = caret, end = caret;
    while (start > lineStart && !isDelimiter(start - 1))
        --start;
    while (end < lineEnd && !isDelimiter(end))
        ++end;
    return QString::fromUtf8(rangePointer(start, end - start), end - start).left(255);
}

// --- Layout --------------------------------------------------------------

void TextEditor::setWordWrap(bool on)
{
    wordWrap_ = on;
    applyWrap();
}

void TextEditor::setWrapToWindow(bool on)
{
    wrapToWindow_ = on;
    applyWrap();
}

void TextEditor::setWrapColumn(int column)
{
    if (column < 1)
        return;
    wrapColumn_ = column;
    applyWrap();
}

// The control wraps only at its window's edge. Paper wrap narrows the text
// area with the right pixel margin so that the edge falls after the wrap
// column; a window narrower than that wraps at its own edge.
void TextEditor::applyWrap()
{
    sci(SCI_SETWRAPMODE, wordWrap_ ? SC_WRAP_WORD : SC_WRAP_NONE);
    sci(SCI_SETHSCROLLBAR, wordWrap_ ? 0 : 1);
    long right = rightPixelMargin;
    if (wordWrap_ && !wrapToWindow_) {
        static const char sample[] = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
        const double width = qMax(1.0, SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, sample) / 100.0);
        // Room for the column's characters and half one more: the control
        // breaks before the character that would reach the edge.
        const long wanted = long(wrapColumn_ * width + width / 2);
        const long available = viewport()->width() - leftPixelMargin;
        if (available - wanted > rightPixelMargin)
            right = available - wanted;
    }
    sci(SCI_SETMARGINRIGHT, 0, right);
}

int TextEditor::tabSize() const { return int(sci(SCI_GETTABWIDTH)); }

void TextEditor::setTabSize(int size)
{
    sci(SCI_SETTABWIDTH, (unsigned long)qBound(1, size, 40));
    applyWrap();
}

bool TextEditor::realTabs() const { return sci(SCI_GETUSETABS) != 0; }

void TextEditor::setRealTabs(bool on) { sci(SCI_SETUSETABS, on ? 1 : 0); }

bool TextEditor::setEditorFont(const QFont& font)
{
    // A face the system does not know is replaced by another; it is taken when
    // that replacement is fixed-pitch, as a fixed-pitch face itself is.
    if (!QFontInfo(font).fixedPitch())
        return false;
    font_ = font;
    const QByteArray family = font.family().toUtf8();
    double points = font.pointSizeF();
    if (points <= 0)
        points = font.pixelSize() * 72.0 / qMax(1, logicalDpiY());
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, family.constData());
    sci(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, long(std::lround(points * int(SC_FONT_SIZE_MULTIPLIER))));
    sci(SCI_STYLESETWEIGHT, STYLE_DEFAULT, font.weight() >= QFont::DemiBold ? SC_WEIGHT_BOLD : SC_WEIGHT_NORMAL);
    sci(SCI_STYLESETITALIC, STYLE_DEFAULT, font.italic() ? 1 : 0);
    sci(SCI_STYLESETUNDERLINE, STYLE_DEFAULT, font.underline() ? 1 : 0);
    sci(SCI_STYLECLEARALL);
    applyWrap();
    return true;
}

void TextEditor::setPainting(bool on)
{
    setUpdatesEnabled(on);
    viewport()->setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void TextEditor::runCommand(EditorCommand command)
{
    switch (command) {
    case EditorCommand::ccHome: sci(SCI_HOMEDISPLAY); break;
    case EditorCommand::ccEnd: sci(SCI_LINEENDDISPLAY); break;
    case EditorCommand::ccUp: sci(SCI_LINEUP); break;
    case EditorCommand::ccDown: sci(SCI_LINEDOWN); break;
    case EditorCommand::ccDel: sci(SCI_CLEAR); break;
    case EditorCommand::ccFirstPage: sci(SCI_DOCUMENTSTART); break;
    case EditorCommand::ccLastPage: sci(SCI_DOCUMENTEND); break;
    case EditorCommand::ccExtendDown: sci(SCI_LINEDOWNEXTEND); break;
    case EditorCommand::ccTopOfPage: moveToPageEdge(false, false); break;
    case EditorCommand::ccBotOfPage: moveToPageEdge(true, false); break;
    case EditorCommand::ccPrevPage: sci(SCI_PAGEUP); break;
    case EditorCommand::ccNextPage: sci(SCI_PAGEDOWN); break;
    case EditorCommand::ccScrollUp: sci(SCI_LINESCROLLUP); break;
    case EditorCommand::ccScrollDown: sci(SCI_LINESCROLLDOWN); break;
    }
}

// --- Markers and overwrite -----------------------------------------------

void TextEditor::setMarker(int n)
{
    if (n < 0 || n > 9)
        return;
    if (markerHandles_[n] >= 0)
        sci(SCI_MARKERDELETEHANDLE, (unsigned long)markerHandles_[n]);
    const TextPos at = caretPos();
    markerHandles_[n] = int(sci(SCI_MARKERADD, (unsigned long)(at.line - 1), n));
    markerColumns_[n] = at.column;
}

void TextEditor::gotoMarker(int n)
{
    if (n < 0 || n > 9 || markerHandles_[n] < 0)
        return;
    const long line = sci(SCI_MARKERLINEFROMHANDLE, (unsigned long)markerHandles_[n]);
    if (line < 0)
        return;
    setCaretPos(TextPos{int(line) + 1, markerColumns_[n]});
}

bool TextEditor::overwriteOn() const { return sci(SCI_GETOVERTYPE) != 0; }

void TextEditor::setOverwriteOn(bool on)
{
    sci(SCI_SETOVERTYPE, on ? 1 : 0);
    sci(SCI_SETCARETSTYLE, on ? CARETSTYLE_BLOCK : CARETSTYLE_LINE);
    Q_EMIT showStatus();
}
