// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's facade: construction, mouse and focus events, text and caret
// queries, clipboard, the word at the caret and markers. Its parts live in
// their own files: the control (editorcontrol), keys (editorkeys), reading
// files (editorfile, editordocument), screen lines and wrap (screenlines,
// editorwrap), counts (editorcounts), search (editorsearch, editormatch,
// editorgoto) and the accessible text (editoraccessible).
#include "editor/texteditor.h"

#include "base/lineends.h"
#include "editor/editoraccessible.h"
#include "editor/editorcontrol.h"
#include "editor/editorcounts.h"
#include "editor/editorfile.h"
#include "editor/editormatch_p.h"
#include "editor/editorsearch.h"
#include "editor/screenlines.h"
#include "editor/texteditor_p.h"
#include "editor/wrapindex.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

using namespace editordetail;

TextEditor::TextEditor(QWidget* parent)
    : QWidget(parent), control_(new EditorControl(*this)), counts_(std::make_unique<TextCounts>(*control_)),
      search_(std::make_unique<EditorSearch>(*this)),
      files_(std::make_unique<FileLoader>(*control_)),
      lines_(std::make_unique<ScreenLines>(*this))
{
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // A document without style bytes: no lexer ever colours the text, and a
    // large file then costs its own size in memory, not twice that.
    const long doc = sci(Sci::SCI_CREATEDOCUMENT, 0, Sci::SC_DOCUMENTOPTION_STYLES_NONE);
    lines_->dropWrapIndex();
    control_->SendScintilla(Sci::SCI_SETDOCPOINTER, 0, reinterpret_cast<void*>(doc));
    control_->SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0, reinterpret_cast<void*>(doc));

    control_->setUtf8(true);
    sci(Sci::SCI_SETEOLMODE, Sci::SC_EOL_LF);
    sci(Sci::SCI_SETUNDOCOLLECTION, 1);
    for (int margin = 0; margin < 5; ++margin)
        sci(Sci::SCI_SETMARGINWIDTHN, margin, 0);
    sci(Sci::SCI_SETMARGINLEFT, 0, leftPixelMargin);
    sci(Sci::SCI_SETMARGINRIGHT, 0, rightPixelMargin);
    // QScintilla shows annotations; with word wrap on, the control then lays
    // out every line of a document it is given (33 s for a 64 MB file).
    sci(Sci::SCI_ANNOTATIONSETVISIBLE, QsciScintilla::ANNOTATION_HIDDEN);
    sci(Sci::SCI_SETLAYOUTCACHE, Sci::SC_CACHE_PAGE);
    sci(Sci::SCI_SETSCROLLWIDTH, 1);
    sci(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    sci(Sci::SCI_SETPASTECONVERTENDINGS, 1);
    sci(Sci::SCI_SETCARETSTYLE, Sci::CARETSTYLE_LINE);
    sci(Sci::SCI_SETTABWIDTH, 8);
    sci(Sci::SCI_SETINDENT, 0);
    sci(Sci::SCI_SETUSETABS, 1);
    control_->setBraceMatching(QsciScintilla::NoBraceMatch);
    control_->setAutoCompletionSource(QsciScintilla::AcsNone);
    control_->setFolding(QsciScintilla::NoFoldStyle);
    for (int n = 0; n <= 9; ++n)
        sci(Sci::SCI_MARKERDEFINE, n, Sci::SC_MARK_EMPTY);

    applyPalette();
    if (!setEditorFont(fallbackFont()))
        font_ = fallbackFont();   // nothing fixed-pitch is installed at all

    installKeyTable();
    // The window shows its own pop-up menu, never the control's.
    setContextMenuPolicy(Qt::CustomContextMenu);
    control_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control_, &QWidget::customContextMenuRequested, this, &QWidget::customContextMenuRequested);
    connect(control_, &QsciScintilla::modificationChanged, this, &TextEditor::modificationChanged);

    connect(control_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                // For the recovery journal, undo and redo included. Only the
                // before-notices are asked for (the control's own accessibility
                // counts from the start of the text on every after-notice), and
                // they carry no text: an insertion is announced once it is in,
                // before the next change or from the event loop. The last one
                // goes out before this change is taken in, so that whoever hears
                // it never sees counts that include text not yet inserted.
                if ((type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) && length > 0) {
                    announceInsertion();
                    lines_->noteChange(position, type, length);
                }
                if ((type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) && length > 0)
                    keepPrimarySelection();
                counts_->noteChange(position, type, length);
                if ((type & Sci::SC_MOD_BEFOREINSERT) && length > 0) {
                    journalPos_ = position;
                    journalLength_ = length;
                    journalDocument_ = sci(Sci::SCI_GETDOCPOINTER);
                    if (!journalQueued_) {
                        journalQueued_ = true;
                        QTimer::singleShot(0, this, [this] {
                            journalQueued_ = false;
                            announceInsertion();
                        });
                    }
                } else if ((type & Sci::SC_MOD_BEFOREDELETE) && length > 0) {
                    Q_EMIT textDeleted(position, length);
                }
            });
    sci(Sci::SCI_SETMODEVENTMASK, Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
    connect(control_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & Sci::SC_UPDATE_CONTENT) {
            fitNumberMargin();   // before the status: the text area may have narrowed
            Q_EMIT textChanged();
        }
        Q_EMIT showStatus();
    });
    applyWrap();
    EditorAccessible::attach(this);   // screen readers get our text interface, not the control's
}

// The control outlives the parts (it goes with the widget's children): it
// must not reach them once they are gone.
TextEditor::~TextEditor() { QObject::disconnect(control_, nullptr, this, nullptr); }

long TextEditor::sci(unsigned int msg, unsigned long wParam, long lParam) const
{
    return control_->sci(msg, wParam, lParam);
}

QWidget* TextEditor::viewport() const { return control_->viewport(); }

QSize TextEditor::sizeHint() const { return control_->sizeHint(); }

QSize TextEditor::minimumSizeHint() const { return control_->minimumSizeHint(); }

bool TextEditor::isReadOnly() const { return control_->isReadOnly(); }

void TextEditor::setReadOnly(bool on)
{
    control_->setReadOnly(on);
    setAttribute(Qt::WA_InputMethodEnabled, !on);   // as the control does for itself
}

// The text takes the palette's colours, also when the desktop switches
// between light and dark while the editor runs.
void TextEditor::applyPalette()
{
    const QPalette pal = control_->palette();
    control_->SendScintilla(Sci::SCI_STYLESETFORE, Sci::STYLE_DEFAULT, pal.color(QPalette::Text));
    control_->SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, pal.color(QPalette::Base));
    // The text's own style (a document without style bytes uses style 0 only).
    control_->SendScintilla(Sci::SCI_STYLESETFORE, 0, pal.color(QPalette::Text));
    control_->SendScintilla(Sci::SCI_STYLESETBACK, 0, pal.color(QPalette::Base));
    control_->SendScintilla(Sci::SCI_SETSELFORE, 1, pal.color(QPalette::HighlightedText));
    control_->SendScintilla(Sci::SCI_SETSELBACK, 1, pal.color(QPalette::Highlight));
    control_->SendScintilla(Sci::SCI_SETCARETFORE, pal.color(QPalette::Text));
    applyNumberStyle();
}

// --- Events --------------------------------------------------------------

void TextEditor::resizeEvent(QResizeEvent*) { control_->setGeometry(rect()); }

void TextEditor::focusInEvent(QFocusEvent* event)
{
    control_->takeFocus(event);
    Q_EMIT showStatus();
}

void TextEditor::focusOutEvent(QFocusEvent* event) { control_->loseFocus(event); }

// Tab is a key of the text, as in the control.
bool TextEditor::focusNextPrevChild(bool next) { return isReadOnly() && QWidget::focusNextPrevChild(next); }

QVariant TextEditor::inputMethodQuery(Qt::InputMethodQuery query) const { return control_->inputQuery(query); }

// Ctrl+wheel would zoom the control's font behind the editor font setting's
// back; the window is asked for whole steps instead (a fine-grained wheel
// or a touchpad adds up to one).
bool TextEditor::wheelZooms(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    event->accept();
    const int turned = event->angleDelta().y() * (event->inverted() ? -1 : 1);
    if (turned == 0)
        return true;
    if ((turned > 0) != (wheelZoom_ > 0))
        wheelZoom_ = 0;   // turned back: what was left of the other way is dropped
    wheelZoom_ += turned;
    const int steps = wheelZoom_ / QWheelEvent::DefaultDeltasPerStep;
    wheelZoom_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        Q_EMIT zoomRequested(steps);
    return true;
}

// --- Screen lines (screenlines.h) ----------------------------------------

void TextEditor::paintStarts() { lines_->paintStarts(); }

void TextEditor::paintEnded()
{
    if (lines_->paintEnded())
        Q_EMIT showStatus();
}

bool TextEditor::backgroundWrapping() const { return lines_->backgroundWrapping(); }

int TextEditor::caretLine() const { return lines_->caretLine(); }

int TextEditor::topLine() const { return lines_->topLine(); }

void TextEditor::setTopLine(int line) { lines_->setTopLine(line); }

// --- Text ----------------------------------------------------------------

qint64 TextEditor::textSize() const { return counts_->textSize(); }

qint64 TextEditor::highlightedLength() const
{
    return counts_->highlightedLength(sci(Sci::SCI_GETSELECTIONSTART), sci(Sci::SCI_GETSELECTIONEND));
}

bool TextEditor::isEmpty() const { return sci(Sci::SCI_GETLENGTH) == 0; }

void TextEditor::announceInsertion()
{
    const long length = journalLength_;
    journalLength_ = 0;
    // An insertion into a document that a load has since swapped out is gone with it.
    if (length <= 0 || journalDocument_ != sci(Sci::SCI_GETDOCPOINTER) || journalPos_ + length > sci(Sci::SCI_GETLENGTH))
        return;
    Q_EMIT textInserted(journalPos_, QByteArrayView(rangePointer(journalPos_, length), length));
}

QByteArrayView TextEditor::textBytes() const
{
    const long length = sci(Sci::SCI_GETLENGTH);
    return length > 0 ? QByteArrayView(reinterpret_cast<const char*>(sci(Sci::SCI_GETCHARACTERPOINTER)), length)
                      : QByteArrayView();
}

QString TextEditor::text() const { return QString::fromUtf8(textBytes()); }

qint64 TextEditor::byteLength() const { return sci(Sci::SCI_GETLENGTH); }

void TextEditor::copyBytes(qint64 from, qint64 length, char* out) const
{
    for (const QByteArrayView piece : counts_->piecesBetween(long(from), long(from + length))) {
        std::memcpy(out, piece.data(), size_t(piece.size()));
        out += piece.size();
    }
}

int TextEditor::lineCount() const
{
    return int(lines_->displayCount());
}

int TextEditor::paragraphCount() const { return int(sci(Sci::SCI_GETLINECOUNT)); }

qint64 TextEditor::charsBetween(long start, long end) const
{
    return end > start ? sci(Sci::SCI_COUNTCHARACTERS, (unsigned long)start, end) : 0;
}

QByteArray TextEditor::paragraphBytes(int paragraph) const
{
    if (paragraph < 1 || paragraph > paragraphCount())
        return {};
    const long start = sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)(paragraph - 1));
    const long end = sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)(paragraph - 1));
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
    return int(charsBetween(sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)(paragraph - 1)),
                            sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)(paragraph - 1))));
}

QString TextEditor::lineText(int line) const
{
    long start, end;
    lines_->lineRange(line, start, end);
    return QString::fromUtf8(rangePointer(start, end - start), end - start);
}

QString TextEditor::lineTextExpanded(int line, int maxLength) const
{
    long start, end;
    lines_->lineRange(line, start, end);
    const QString text = QString::fromUtf8(rangePointer(start, end - start), end - start);
    const int size = tabSize();
    long column = sci(Sci::SCI_GETCOLUMN, (unsigned long)start);   // a wrapped piece goes on from its paragraph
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
    lines_->lineRange(line, start, end);
    return int(charsBetween(start, end));
}

int TextEditor::paragraphOfLine(int line) const
{
    if (!wordWrap_)
        return qBound(1, line, paragraphCount());
    const long display = qBound(0L, long(line) - 1, long(lineCount()) - 1);
    return int(lines_->docFromDisplay(display)) + 1;
}

int TextEditor::lineOfParagraph(int paragraph) const
{
    const long doc = qBound(0L, long(paragraph) - 1, sci(Sci::SCI_GETLINECOUNT) - 1);
    if (!wordWrap_)
        return int(doc + 1);
    return int(lines_->displayFromDoc(doc)) + 1;
}

long TextEditor::positionOf(const TextPos& pos) const
{
    const long doc = qBound(0L, long(pos.line) - 1, sci(Sci::SCI_GETLINECOUNT) - 1);
    const long start = sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)doc);
    const long end = sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)doc);
    if (pos.column <= 1)
        return start;
    const long at = sci(Sci::SCI_POSITIONRELATIVE, (unsigned long)start, pos.column - 1);
    return (at <= start || at > end) ? end : at;
}

TextPos TextEditor::textPosOf(long position) const
{
    const long doc = sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)position);
    const long start = sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)doc);
    return TextPos{int(doc) + 1, int(charsBetween(start, position)) + 1};
}

int TextEditor::displayColumn(const TextPos& pos) const
{
    const long position = positionOf(pos);
    const TextPos at = textPosOf(position);
    // Columns past the line's end count one each.
    const int beyond = qMax(0, pos.column - at.column);
    return int(sci(Sci::SCI_GETCOLUMN, (unsigned long)position)) + 1 + beyond;
}

QByteArray editordetail::withLineBreaks(const QString& text, LineBreaks breaks)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains('\r') && (breaks == LineBreaks::LF || !bytes.contains('\n')))
        return bytes;
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    if (breaks == LineBreaks::CRLF)
        bytes.replace("\n", "\r\n");
    return bytes;
}

QByteArray TextEditor::withLineBreaks(const QString& text) const
{
    return editordetail::withLineBreaks(text, lineBreaks_);
}

bool TextEditor::appendParagraph(const QString& text)
{
    return appendParagraphBytes(withLineBreaks(text));
}

bool TextEditor::appendParagraphBytes(const QByteArray& bytes)
{
    if (isReadOnly())
        return false;
    QByteArray add;
    if (appendStarted_ || sci(Sci::SCI_GETLENGTH) > 0)
        add = lineBreaks_ == LineBreaks::CRLF ? "\r\n" : "\n";
    const long length = sci(Sci::SCI_GETLENGTH);
    const bool wide = length > 0 ? StartsWithWideMark(rangePointer(0, qMin(length, 4L)), size_t(qMin(length, 4L)))
                                 : StartsWithWideMark(bytes.constData(), size_t(bytes.size()));
    add += trimEnds_ && !wide ? TrimmedLines(bytes) : bytes;
    if (byteLimit_ > 0 && length + add.size() > byteLimit_)
        return false;
    control_->SendScintilla(Sci::SCI_APPENDTEXT, (unsigned long)add.size(), add.constData());
    appendStarted_ = true;
    return true;
}

bool TextEditor::appendLoadedBytes(QByteArrayView bytes)
{
    const long length = sci(Sci::SCI_GETLENGTH);
    const bool wide = StartsWithWideMark(length > 0 ? rangePointer(0, qMin(length, 4L)) : bytes.data(),
                                         size_t(length > 0 ? qMin(length, 4L) : bytes.size()));
    const QByteArray add = trimEnds_ && !wide ? TrimmedLines(bytes) : bytes.toByteArray();
    if (length + add.size() > maxFileBytes() || (byteLimit_ > 0 && length + add.size() > byteLimit_))
        return false;
    // The same line limit as a load: past it the control would hang the
    // window laying the line out. The bytes may continue the last line.
    qint64 run = length - sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)(sci(Sci::SCI_GETLINECOUNT) - 1));
    for (const char c : add) {
        run = (c == '\n' || c == '\r') ? 0 : run + 1;
        if (run > maxLineBytes())
            return false;
    }
    const bool readOnly = isReadOnly();
    sci(Sci::SCI_SETREADONLY, 0);
    sci(Sci::SCI_SETUNDOCOLLECTION, 0);
    control_->SendScintilla(Sci::SCI_APPENDTEXT, (unsigned long)add.size(), add.constData());
    announceInsertion();
    sci(Sci::SCI_EMPTYUNDOBUFFER);
    sci(Sci::SCI_SETUNDOCOLLECTION, 1);
    sci(Sci::SCI_SETSAVEPOINT);
    sci(Sci::SCI_SETREADONLY, readOnly ? 1 : 0);
    forcedModified_ = false;
    return true;
}

void TextEditor::replaceAllBytes(QByteArrayView bytes)
{
    UndoGroup group(*this);
    sci(Sci::SCI_CLEARALL);
    control_->SendScintilla(Sci::SCI_APPENDTEXT, (unsigned long)bytes.size(), bytes.data());
    announceInsertion();
}

bool TextEditor::appendTextOf(const TextEditor& source)
{
    const long length = source.sci(Sci::SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(source.sci(Sci::SCI_GETCHARACTERPOINTER));
    return appendParagraphBytes(QByteArray::fromRawData(text, length));
}

const char* TextEditor::rangePointer(long pos, long length) const { return control_->rangePointer(pos, length); }

// --- Caret and highlight -------------------------------------------------

TextPos TextEditor::caretPos() const { return textPosOf(sci(Sci::SCI_GETCURRENTPOS)); }

void TextEditor::setCaretPos(const TextPos& pos)
{
    search_->forgetEmptyMatch();
    sci(Sci::SCI_GOTOPOS, (unsigned long)positionOf(pos));
}


int TextEditor::visibleRows() const { return int(sci(Sci::SCI_LINESONSCREEN)); }

bool TextEditor::hasHighlight() const { return sci(Sci::SCI_GETSELECTIONSTART) != sci(Sci::SCI_GETSELECTIONEND); }

TextSpan TextEditor::highlightBounds() const
{
    return {textPosOf(sci(Sci::SCI_GETSELECTIONSTART)), textPosOf(sci(Sci::SCI_GETSELECTIONEND))};
}

void TextEditor::setHighlight(const TextPos& start, const TextPos& end, bool caretAtEnd)
{
    search_->forgetEmptyMatch();
    const long from = positionOf(start), to = positionOf(end);
    if (caretAtEnd)
        sci(Sci::SCI_SETSEL, (unsigned long)from, to);
    else
        sci(Sci::SCI_SETSEL, (unsigned long)to, from);
}

void TextEditor::selectAllText() { sci(Sci::SCI_SELECTALL); }

QString TextEditor::highlightedText() const
{
    const long start = sci(Sci::SCI_GETSELECTIONSTART), end = sci(Sci::SCI_GETSELECTIONEND);
    return QString::fromUtf8(rangePointer(start, end - start), end - start);
}

void TextEditor::replaceHighlight(const QString& text)
{
    if (isReadOnly())
        return;
    const QByteArray bytes = withLineBreaks(text);
    if (byteLimit_ > 0) {
        const long selected = sci(Sci::SCI_GETSELECTIONEND) - sci(Sci::SCI_GETSELECTIONSTART);
        if (sci(Sci::SCI_GETLENGTH) - selected + bytes.size() > byteLimit_) {
            QApplication::beep();
            return;
        }
    }
    sci(Sci::SCI_BEGINUNDOACTION);
    sci(Sci::SCI_TARGETFROMSELECTION);
    control_->SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    const long end = sci(Sci::SCI_GETTARGETEND);
    sci(Sci::SCI_GOTOPOS, (unsigned long)end);
    sci(Sci::SCI_ENDUNDOACTION);
}

// --- Clipboard and undo --------------------------------------------------

void TextEditor::cutText() { sci(Sci::SCI_CUT); }

void TextEditor::copyText() { sci(Sci::SCI_COPY); }

void TextEditor::pasteText() { sci(Sci::SCI_PASTE); }

void TextEditor::undoEdit()
{
    if (!canUndo())
        QApplication::beep();
    else
        sci(Sci::SCI_UNDO);
}

void TextEditor::redoEdit()
{
    if (!canRedo())
        QApplication::beep();
    else
        sci(Sci::SCI_REDO);
}

bool TextEditor::canUndo() const { return sci(Sci::SCI_CANUNDO) != 0; }

bool TextEditor::canRedo() const { return sci(Sci::SCI_CANREDO) != 0; }

// The control takes an empty history for a save point; the text's modified
// state is not the history's business.
void TextEditor::clearUndoHistory()
{
    const bool wasModified = modified();
    sci(Sci::SCI_EMPTYUNDOBUFFER);
    if (wasModified)
        forcedModified_ = true;
}

TextEditor::UndoGroup::UndoGroup(TextEditor& editor) : editor_(editor) { editor_.sci(Sci::SCI_BEGINUNDOACTION); }

TextEditor::UndoGroup::~UndoGroup() { editor_.sci(Sci::SCI_ENDUNDOACTION); }

// --- Word at the caret ----------------------------------------------------

QString TextEditor::wordAtCaret() const
{
    // The same delimiters as a whole-word find.
    auto isDelimiter = [this](long pos) { return isDelimiterByte(char(sci(Sci::SCI_GETCHARAT, (unsigned long)pos))); };
    const long caret = sci(Sci::SCI_GETCURRENTPOS);
    const long line = sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret);
    const long lineStart = sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
    const long lineEnd = sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)line);
    if (caret >= lineEnd || isDelimiter(caret))
        return {};
    long start = caret, end = caret;
    while (start > lineStart && !isDelimiter(start - 1))
        --start;
    while (end < lineEnd && !isDelimiter(end))
        ++end;
    return QString::fromUtf8(rangePointer(start, end - start), end - start).left(255);
}

// --- Markers and overwrite -----------------------------------------------

void TextEditor::setMarker(int n)
{
    if (n < 0 || n > 9)
        return;
    if (markerHandles_[n] >= 0)
        sci(Sci::SCI_MARKERDELETEHANDLE, (unsigned long)markerHandles_[n]);
    const TextPos at = caretPos();
    markerHandles_[n] = int(sci(Sci::SCI_MARKERADD, (unsigned long)(at.line - 1), n));
    markerColumns_[n] = at.column;
}

void TextEditor::gotoMarker(int n)
{
    if (n < 0 || n > 9 || markerHandles_[n] < 0)
        return;
    const long line = sci(Sci::SCI_MARKERLINEFROMHANDLE, (unsigned long)markerHandles_[n]);
    if (line < 0)
        return;
    setCaretPos(TextPos{int(line) + 1, markerColumns_[n]});
}

bool TextEditor::overwriteOn() const { return overwrite_; }

// The control draws its own overtype caret as a thin bar whatever the caret
// style (this version has no overstrike-block style), so overwriting is done
// here and the control shows its block caret over the character to replace.
void TextEditor::setOverwriteOn(bool on)
{
    overwrite_ = on;
    sci(Sci::SCI_SETCARETSTYLE, on ? Sci::CARETSTYLE_BLOCK : Sci::CARETSTYLE_LINE);
    Q_EMIT showStatus();
}

// While overwriting, the characters that typing replaces become the highlight
// first, as many as are typed but never the line break: the control replaces a
// highlight with the typed text in one undo step.
void TextEditor::highlightOverwritten(int characters)
{
    if (!overwrite_ || isReadOnly() || characters <= 0 || sci(Sci::SCI_GETSELECTIONEMPTY) == 0)
        return;
    const long caret = sci(Sci::SCI_GETCURRENTPOS);
    const long lineEnd = sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret));
    long end = caret;
    for (int n = 0; n < characters && end < lineEnd; ++n)
        end = sci(Sci::SCI_POSITIONAFTER, (unsigned long)end);
    if (end > caret)
        sci(Sci::SCI_SETSEL, (unsigned long)caret, end);
}
