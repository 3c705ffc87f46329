// SPDX-License-Identifier: GPL-3.0-or-later
// The control brings an accessibility object of its own, but that one turns
// the caret's byte position into a character offset by counting every
// character from the start of the file, on every update of the screen: at
// the end of a 64 MB file each key then costs 14 ms on an idle X display.
// This one is built for TextEditor instead (Qt asks the factories for the
// most derived class first) and counts from the start of the caret's line.
#include "editor/editoraccessible.h"
#include "editor/editorcontrol.h"

#include <QAccessible>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <utility>

namespace {

using Range = EditorAccessible::Range;

// Qt's offsets count UTF-16 units, as QString does, while the control's positions count UTF-8
// bytes: "é" is one unit and two bytes. Every offset that comes in or goes out has to be
// converted.
constexpr unsigned long utf16Index = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;

// A change larger than this is not sent with its text: loading or clearing a
// big file would otherwise push the whole of it through the bus.
constexpr long announcedLimit = 1L << 20;

// Characters, words and sentences are looked for within this many characters
// either side of the offset, so that a file of one endless line stays cheap.
constexpr int unitWindow = 4096;

// Qt calls this with the object's class name and then those of its base classes until an object
// comes back. A null answer leaves the choice to the other factories.
QAccessibleInterface* editorFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TextEditor")) {
        if (auto* editor = qobject_cast<TextEditor*>(object))
            return new EditorAccessible(editor);
    }
    // The control inside shows nothing of its own: its text is the editor's.
    // Its own object would count every character up to the caret on each
    // update of the screen.
    if (className == QLatin1String("editordetail::EditorControl"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
    return nullptr;
}

// Passed through unitText as an int and cast back there.
enum class Side { Before, At, After };

// The edge searches below pass over stops that neither start nor end an item.
bool endsItem(const QTextBoundaryFinder& finder)
{
    return finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
}

// The next item edge after the finder's position, or the end of the text.
int nextEdge(QTextBoundaryFinder& finder, int length)
{
    for (;;) {
        // The finder gives -1 when it has run past the end; both that and the end itself count as
        // the last edge.
        const int at = int(finder.toNextBoundary());
        if (at < 0 || at >= length)
            return length;
        if (endsItem(finder))
            return at;
    }
}

// The last item edge before the finder's position, or the start of the text.
int previousEdge(QTextBoundaryFinder& finder)
{
    for (;;) {
        const int at = int(finder.toPreviousBoundary());
        if (at <= 0)
            return 0;
        if (endsItem(finder))
            return at;
    }
}

// Lines end after each line feed, as in Qt's own text widgets.
Range lineUnit(const QString& text, Side side, int offset)
{
    // In "ab\ncd\nef" offset 4 gives {3, 6} for At, {0, 3} for Before and {6, 8} for After. Before
    // and After move the offset to the neighbouring line first, and the common end of the function
    // then finds that line's bounds.
    const int length = int(text.size());
    if (side == Side::After) {
        offset = int(text.indexOf(QLatin1Char('\n'), qMin(offset, length - 1)));
        if (offset < 0)
            return {-1, -1};
        ++offset;
    } else if (side == Side::Before) {
        offset = int(text.lastIndexOf(QLatin1Char('\n'), qMax(offset - 1, 0)));
        if (offset < 0)
            return {-1, -1};
    }
    // Offset 0 is handled apart because lastIndexOf takes -1 as the last character, not as nothing
    // to search.
    const int start = offset > 0 ? int(text.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1 : 0;
    // A last line without a line feed finds nothing, which makes 0 and so the text's length. After
    // a closing line feed, as at offset 3 of "ab\n", the result is the empty line {3, 3}.
    int end = int(text.indexOf(QLatin1Char('\n'), qMin(offset, length - 1))) + 1;
    if (end <= 0 || end > length)
        end = length;
    return {start, end};
}

// The character, word, sentence or line at, before or after offset in text,
// with the rules of Qt's own text widgets; {-1, -1} when there is none.
Range unitIn(const QString& text, Side side, int offset, QAccessible::TextBoundaryType boundaryType)
{
    const int length = int(text.size());
    if (length == 0 || offset < 0 || offset > length || (side == Side::Before && offset == 0)
        || (side == Side::After && offset == length))
        return {-1, -1};
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary)
        return lineUnit(text, side, offset);
    // No character stands at the end of the text, but a word or sentence there is reported as an
    // empty range.
    if (side == Side::At && offset == length)
        return boundaryType == QAccessible::CharBoundary ? Range{-1, -1} : Range{length, length};
    const QTextBoundaryFinder::BoundaryType type =
        boundaryType == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
        : boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                    : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    if (side == Side::After) {
        // The first step leaves the unit that holds the offset, the second finds the end of the
        // one after it. In the last unit both stop at the length, and the equal edges mean that
        // there is none.
        const int start = nextEdge(finder, length);
        const int end = nextEdge(finder, length);
        return start < end ? Range{start, end} : Range{-1, -1};
    }
    // An offset on an edge already starts its unit; otherwise the start lies further back. In "one
    // two" offset 5 goes back to 4: At gives {4, 7}, and Before gives {3, 4}, the gap, which is a
    // unit too.
    const int edge = endsItem(finder) ? offset : previousEdge(finder);
    if (side == Side::Before) {
        finder.setPosition(edge);
        return {previousEdge(finder), edge};
    }
    // The search backwards may have moved the finder off the edge, even to before the text, so it
    // is set again before looking forwards.
    finder.setPosition(edge);
    return {edge, nextEdge(finder, length)};
}

// The query builds the object when there is none yet. The cast gives null when some other kind of
// object answers for the editor.
EditorAccessible* accessibleOf(TextEditor* editor)
{
    return dynamic_cast<EditorAccessible*>(QAccessible::queryAccessibleInterface(editor));
}

}  // namespace

EditorAccessible::EditorAccessible(TextEditor* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{
}

// Called for an editor once its control exists. The factory is installed once for the whole
// program, the two connections for each editor.
void EditorAccessible::attach(TextEditor* editor)
{
    static bool factoryInstalled = false;
    if (!factoryInstalled) {
        QAccessible::installFactory(editorFactory);
        factoryInstalled = true;
    }
    // Something may have asked for the objects while the editor was being
    // built, before this factory was there to answer.
    if (QAccessible::isActive()) {
        // An object of another kind is deleted here so that the next query asks the factories
        // again. For the control the Client role tells the plain object made above from the
        // control's own.
        QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(editor);
        if (existing && !dynamic_cast<EditorAccessible*>(existing))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(&editordetail::controlOf(*editor));
        if (control && control->role() != QAccessible::Client)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(control));
    }
    // The object is looked up at each notice rather than kept, since Qt may delete it and build
    // another while the editor lives. With the editor as context the connection ends with it.
    // While no assistive program is active the work stops at the first test.
    QObject::connect(&editordetail::controlOf(*editor), &QsciScintillaBase::SCN_MODIFIED, editor,
                     [editor](int position, int type, const char*, int length, int, int, int, int, int, int) {
                         if (!QAccessible::isActive())
                             return;
                         if (EditorAccessible* accessible = accessibleOf(editor))
                             accessible->noteModified(position, type, length);
                     });
    QObject::connect(&editordetail::controlOf(*editor), &QsciScintillaBase::SCN_UPDATEUI, editor, [editor](int updated) {
        if (!QAccessible::isActive())
            return;
        if (EditorAccessible* accessible = accessibleOf(editor))
            accessible->noteUpdated(updated);
    });
}

// The cast holds because the constructor takes nothing but a TextEditor.
TextEditor* EditorAccessible::editor() const { return static_cast<TextEditor*>(widget()); }

long EditorAccessible::sci(unsigned int msg, unsigned long wParam, long lParam) const
{
    return editordetail::controlOf(*editor()).sci(msg, wParam, lParam);
}

// Each interface is a base of its own with its own address. The cast has to come before the change
// to void*, or Qt would call through the wrong table.
void* EditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditorAccessible::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    st.editable = writable();
    st.readOnly = !writable();
    st.multiLine = true;
    st.selectableText = true;
    st.focusable = true;
    return st;
}

QString EditorAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    // A name set on the widget comes first; otherwise it is the file's name without its
    // directories.
    case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? QFileInfo(editor()->fileName()).fileName() : name;
    }
    case QAccessible::Value:
        // The text is read through the text interface, never as one value.
        return {};
    default:
        return QAccessibleWidget::text(t);
    }
}

bool EditorAccessible::writable() const { return !editordetail::controlOf(*editor()).isReadOnly(); }

// --- Offsets -------------------------------------------------------------

// The index is the document's, and a new document (a load swaps one in)
// starts without it; asking costs one message.
void EditorAccessible::ensureLineIndex() const
{
    // The answer is a set of flags that may also name a UTF-32 index, so the one bit is tested.
    if (!(sci(QsciScintillaBase::SCI_GETLINECHARACTERINDEX) & utf16Index))
        sci(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX, utf16Index);
}

int EditorAccessible::offsetOfPosition(long position) const
{
    // Takes the units before the line from the index and counts those inside the line. In "é\nab"
    // byte 4 lies on the line that starts at byte 3 and unit 2; one more unit up to the position
    // makes offset 3.
    ensureLineIndex();
    position = qBound(0L, position, sci(QsciScintillaBase::SCI_GETLENGTH));
    const long line = sci(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)position);
    const long start = sci(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)line);
    return int(sci(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, (unsigned long)line, long(utf16Index))
               + sci(QsciScintillaBase::SCI_COUNTCODEUNITS, (unsigned long)start, position));
}

long EditorAccessible::positionOfOffset(int offset) const
{
    if (offset <= 0)
        return 0;
    // characterCount() also makes sure of the line index that the messages below depend on, so
    // this test has to come before them. Offsets past the end stop at the end.
    if (offset >= characterCount())
        return sci(QsciScintillaBase::SCI_GETLENGTH);
    // The way back of offsetOfPosition: in "é\nab" offset 3 is on the line starting at unit 2 and
    // byte 3, and one unit further is byte 4.
    const long line = sci(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, (unsigned long)offset, long(utf16Index));
    const long lineOffset = sci(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, (unsigned long)line, long(utf16Index));
    const long start = sci(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)line);
    return sci(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, (unsigned long)start, offset - lineOffset);
}

int EditorAccessible::characterCount() const
{
    // Units before the last line come from the index, so only the last line is counted.
    ensureLineIndex();
    const long last = sci(QsciScintillaBase::SCI_GETLINECOUNT) - 1;
    const long start = sci(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)last);
    return int(sci(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, (unsigned long)last, long(utf16Index))
               + sci(QsciScintillaBase::SCI_COUNTCODEUNITS, (unsigned long)start,
                     sci(QsciScintillaBase::SCI_GETLENGTH)));
}

QString EditorAccessible::bytesAsText(long from, long to) const
{
    if (to <= from)
        return {};
    // The pointer leads into the control's own buffer and holds only until the text changes. The
    // bytes are copied into the string at once.
    const auto* bytes = reinterpret_cast<const char*>(
        sci(QsciScintillaBase::SCI_GETRANGEPOINTER, (unsigned long)from, to - from));
    return QString::fromUtf8(bytes, qsizetype(to - from));
}

// --- Text ------------------------------------------------------------------

QString EditorAccessible::text(int startOffset, int endOffset) const
{
    startOffset = qMax(0, startOffset);
    if (endOffset <= startOffset)
        return {};
    return bytesAsText(positionOfOffset(startOffset), positionOfOffset(endOffset));
}

// Does not make sure of the index itself; unitText has called characterCount() before it comes
// here.
int EditorAccessible::lineOffset(long line) const
{
    return int(sci(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, (unsigned long)line, long(utf16Index)));
}

// Units are looked for in the lines before, at and after the offset's line,
// not in the whole text.
QString EditorAccessible::unitText(int side, int offset, QAccessible::TextBoundaryType boundaryType,
                                   int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    // An offset of -1 stands for the end of the text.
    if (offset == -1)
        offset = count;
    if (offset < 0 || offset > count)
        return {};
    // Without a boundary the unit is the whole text, which has nothing before or after it.
    if (boundaryType == QAccessible::NoBoundary) {
        if (Side(side) != Side::At)
            return {};
        *startOffset = 0;
        *endOffset = count;
        return text(0, count);
    }
    const long line = sci(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, (unsigned long)offset, long(utf16Index));
    int from = lineOffset(qMax(0L, line - 1));
    int to = line + 2 < sci(QsciScintillaBase::SCI_GETLINECOUNT) ? lineOffset(line + 2) : count;
    if (boundaryType != QAccessible::LineBoundary && boundaryType != QAccessible::ParagraphBoundary) {
        // In a single line of 50000 characters offset 10000 gives the window 5904 to 14096. A
        // longer unit is cut at the window's edge; lines are left whole.
        from = qMax(from, offset - unitWindow);
        to = qMin(to, offset + unitWindow);
    }
    const QString window = text(from, to);
    // unitIn counts from the start of the window, so from is taken off here and added to both
    // results below.
    const Range unit = unitIn(window, Side(side), offset - from, boundaryType);
    if (unit.start < 0)
        return {};
    *startOffset = from + unit.start;
    *endOffset = from + unit.end;
    return window.mid(unit.start, unit.end - unit.start);
}

QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                       int* endOffset) const
{
    return unitText(int(Side::At), offset, boundaryType, startOffset, endOffset);
}

QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const
{
    return unitText(int(Side::Before), offset, boundaryType, startOffset, endOffset);
}

QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                          int* endOffset) const
{
    return unitText(int(Side::After), offset, boundaryType, startOffset, endOffset);
}

QString EditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One font and colour for the whole text: one run without attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

// --- Caret and selection ---------------------------------------------------

int EditorAccessible::cursorPosition() const
{
    return offsetOfPosition(sci(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void EditorAccessible::setCursorPosition(int position)
{
    // This message also drops the selection and scrolls the caret into view.
    sci(QsciScintillaBase::SCI_GOTOPOS, (unsigned long)positionOfOffset(position));
}

int EditorAccessible::selectionCount() const
{
    return sci(QsciScintillaBase::SCI_GETSELECTIONSTART) != sci(QsciScintillaBase::SCI_GETSELECTIONEND) ? 1 : 0;
}

void EditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    // Without a selection both offsets stay -1, which noteUpdated compares like any other range.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = offsetOfPosition(sci(QsciScintillaBase::SCI_GETSELECTIONSTART));
    *endOffset = offsetOfPosition(sci(QsciScintillaBase::SCI_GETSELECTIONEND));
}

// One selection is reported at most, so adding one replaces what was there.
void EditorAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void EditorAccessible::removeSelection(int selectionIndex)
{
    // The selection is emptied at the caret, which therefore stays where it is.
    if (selectionIndex == 0)
        sci(QsciScintillaBase::SCI_SETEMPTYSELECTION, (unsigned long)sci(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The anchor goes to the start and the caret to the end. SCI_SETSEL gives negative positions a
    // meaning of their own, but positionOfOffset returns 0 for negative offsets.
    sci(QsciScintillaBase::SCI_SETSEL, (unsigned long)positionOfOffset(startOffset), positionOfOffset(endOffset));
}

// --- Geometry ----------------------------------------------------------------

QRect EditorAccessible::characterRect(int offset) const
{
    const long pos = positionOfOffset(offset);
    const int x = int(sci(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
    const int y = int(sci(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos));
    const long line = sci(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)pos);
    const int height = int(sci(QsciScintillaBase::SCI_TEXTHEIGHT, (unsigned long)line));
    // Steps over a whole character, however many bytes it has.
    const long next = sci(QsciScintillaBase::SCI_POSITIONAFTER, (unsigned long)pos);
    int width = 0;
    // The width is the distance to the next character, as long as that one is on the same row. At
    // the end of a line or where it wraps the difference would be meaningless, and the width of a
    // space is used below.
    if (next > pos && sci(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, next) == y)
        width = int(sci(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, next)) - x;
    if (width <= 0)
        width = int(editordetail::controlOf(*editor()).SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_DEFAULT, " "));
    return QRect(editor()->viewport()->mapToGlobal(QPoint(x, y)), QSize(width, height));
}

int EditorAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = editor()->viewport()->mapFromGlobal(point);
    // Asks for the character under the point, not the nearest gap between two. Away from the text
    // the answer is negative and becomes -1.
    const long pos = sci(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINTCLOSE, (unsigned long)local.x(), local.y());
    return pos < 0 ? -1 : offsetOfPosition(pos);
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The second position has priority: when the range does not fit the view, its start is what
    // stays visible.
    sci(QsciScintillaBase::SCI_SCROLLRANGE, (unsigned long)positionOfOffset(endIndex), positionOfOffset(startIndex));
}

// --- Editing -----------------------------------------------------------------

QByteArray EditorAccessible::withDocumentBreaks(const QString& text) const
{
    QString lf = text;
    // The pairs have to go first, or the "\r" of "\r\n" would become a second line feed.
    // "a\r\nb\rc" turns into "a\nb\nc" and, in a CRLF document, gets "\r\n" at both places.
    lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lf.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (editor()->lineBreaks() == LineBreaks::CRLF)
        lf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return lf.toUtf8();
}

void EditorAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void EditorAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

// One undo step; nothing when the text is read-only or would pass the byte limit.
void EditorAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (!writable())
        return;
    // Offsets given in reverse order are accepted.
    const long from = positionOfOffset(qMin(startOffset, endOffset));
    const long to = positionOfOffset(qMax(startOffset, endOffset));
    const QByteArray bytes = withDocumentBreaks(text);
    const int limit = editor()->byteLimit();
    // The length after the change is tested, with the new line breaks counted in: 1000 bytes with
    // 100 replaced by 150 make 1050, which a limit of 1040 refuses. A limit of 0 or below means
    // none.
    if (limit > 0 && sci(QsciScintillaBase::SCI_GETLENGTH) - (to - from) + bytes.size() > limit)
        return;
    if (to == from && bytes.isEmpty())
        return;
    // Replacing deletes and inserts; the bracket makes both one step to undo.
    sci(QsciScintillaBase::SCI_BEGINUNDOACTION);
    sci(QsciScintillaBase::SCI_SETTARGETRANGE, (unsigned long)from, to);
    // The length is passed along, so the text may contain zero bytes.
    editordetail::controlOf(*editor()).SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    sci(QsciScintillaBase::SCI_ENDUNDOACTION);
}

// --- Change notices ------------------------------------------------------------

void EditorAccessible::settleInsertion()
{
    // Second half of announcing an insertion. noteModified notes place and length before the text
    // is there, and this reads the text once it is. A length of 0 means that nothing is waiting.
    if (pendingLength_ == 0)
        return;
    const long pos = pendingPos_, length = pendingLength_;
    // Cleared before the event goes out, so that a call coming back in finds nothing to announce
    // twice.
    pendingLength_ = 0;
    // A load may have swapped in another document since.
    if (sci(QsciScintillaBase::SCI_GETDOCPOINTER) != pendingDocument_ || length > announcedLimit
        || pos + length > sci(QsciScintillaBase::SCI_GETLENGTH))
        return;
    QAccessibleTextInsertEvent event(editor(), pendingOffset_, bytesAsText(pos, pos + length));
    QAccessible::updateAccessibility(&event);
}

void EditorAccessible::noteModified(int position, int type, int length)
{
    // An insertion still waiting has to be announced first, since its noted place would no longer
    // fit after the next change.
    settleInsertion();
    if (length <= 0)
        return;
    if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) {
        // The text before the insertion point stays as it is, so its offset is known now.
        pendingPos_ = position;
        pendingLength_ = length;
        // Kept to recognise a change of document, after which the noted place would point into
        // other text.
        pendingDocument_ = sci(QsciScintillaBase::SCI_GETDOCPOINTER);
        pendingOffset_ = offsetOfPosition(position);
        if (!flushQueued_) {
            flushQueued_ = true;
            TextEditor* target = editor();
            // Announces the insertion even when no further notice follows. One timer is queued at
            // a time; the object is looked up again when it fires, and the timer lapses if the
            // editor is gone by then.
            QTimer::singleShot(0, target, [target] {
                if (EditorAccessible* accessible = accessibleOf(target)) {
                    accessible->flushQueued_ = false;
                    accessible->settleInsertion();
                }
            });
        }
    } else if (type & QsciScintillaBase::SC_MOD_BEFOREDELETE) {
        if (length > announcedLimit)
            return;
        // Sent before the deletion, while the text can still be read at its place.
        QAccessibleTextRemoveEvent event(editor(), offsetOfPosition(position),
                                         bytesAsText(position, long(position) + length));
        QAccessible::updateAccessibility(&event);
    }
}

void EditorAccessible::noteUpdated(int updated)
{
    settleInsertion();
    // Mere scrolling ends here, without working out any offsets.
    if (!(updated & (QsciScintillaBase::SC_UPDATE_SELECTION | QsciScintillaBase::SC_UPDATE_CONTENT)))
        return;
    Range selected;
    selection(0, &selected.start, &selected.end);
    // The control also reports updates that leave the selection as it was, and those are not
    // passed on. The new range is stored before the event is sent, so a notice arriving meanwhile
    // compares with the current state.
    if (selected.start != lastSelection_.start || selected.end != lastSelection_.end) {
        lastSelection_ = selected;
        QAccessibleTextSelectionEvent event(editor(), selected.start, selected.end);
        QAccessible::updateAccessibility(&event);
    }
    const int cursor = cursorPosition();
    // The caret is compared apart from the selection, as it can move while nothing is selected.
    if (cursor != lastCursor_) {
        lastCursor_ = cursor;
        QAccessibleTextCursorEvent event(editor(), cursor);
        QAccessible::updateAccessibility(&event);
    }
}
