// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's accessibility object: what a screen reader reads and sets.
#include "editor/editoraccessible.h"
#include "editor/texteditor.h"
#include "editor/editorprobe.h"
#include "support/testenv.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Multi-byte UTF-8 (two, three and four bytes), CR LF and LF breaks, a
// last line without a break.
const QByteArray mixed = "a\xC3\xA9\xE2\x82\xAC b\r\n"
                         "\xF0\x9D\x84\x9E" "cd ef, gh.\n"
                         "\r\n"
                         "Last one. Two words";

class AccessibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testenv::freshDir(QStringLiteral("accessible"));
        ed.resize(600, 400);
        ed.show();
        QApplication::processEvents();
    }

    void load(const QByteArray& bytes)
    {
        ed.setTrimEnds(false);
        ASSERT_TRUE(ed.loadFile(testenv::writeFile(dir + QStringLiteral("/text.txt"), bytes)));
    }

    QAccessibleInterface* iface() { return QAccessible::queryAccessibleInterface(&ed); }
    QAccessibleTextInterface* text() { return iface()->textInterface(); }

    QByteArray held() const
    {
        return ed.textBytes().toByteArray();
    }

    // Offsets that do not fall between the halves of a surrogate pair.
    static std::vector<int> offsets(const QString& s)
    {
        std::vector<int> result;
        for (int i = 0; i <= s.size(); ++i)
            if (i == 0 || i == s.size() || !s.at(i).isLowSurrogate())
                result.push_back(i);
        return result;
    }

    QString dir;
    TextEditor ed;
};

TEST_F(AccessibleTest, TheEditorGetsItsOwnObjectWithNameRoleAndState)
{
    TextEditor second;
    for (TextEditor* editor : {&ed, &second}) {
        // The control inside has no text of its own to offer (its own object
        // would count the whole text on every update of the screen).
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(editor->viewport()->parentWidget());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->textInterface(), nullptr);
        EXPECT_EQ(dynamic_cast<EditorAccessible*>(control), nullptr);

        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(editor);
        ASSERT_NE(dynamic_cast<EditorAccessible*>(i), nullptr);
        EXPECT_EQ(i->role(), QAccessible::EditableText);
        EXPECT_NE(i->textInterface(), nullptr);
        EXPECT_NE(i->editableTextInterface(), nullptr);
        EXPECT_TRUE(i->state().editable);
        EXPECT_TRUE(i->state().multiLine);
    }

    load("some text\n");
    EXPECT_EQ(iface()->text(QAccessible::Name), "text.txt");   // the file's own name until the window names it
    ed.setAccessibleName(QStringLiteral("Notes.txt"));
    EXPECT_EQ(iface()->text(QAccessible::Name), "Notes.txt");
    EXPECT_TRUE(iface()->text(QAccessible::Value).isEmpty());   // never the whole text as one value
    ed.setReadOnly(true);
    EXPECT_FALSE(iface()->state().editable);
    EXPECT_TRUE(iface()->state().readOnly);
}

TEST_F(AccessibleTest, OffsetsAndRangesFollowTheTextAsUtf16)
{
    load(mixed);
    const QString whole = QString::fromUtf8(mixed);
    ASSERT_EQ(held(), mixed);
    ASSERT_EQ(text()->characterCount(), whole.size());
    const std::vector<int> at = offsets(whole);
    for (int start : at)
        for (int end : at)
            if (start <= end) {
                ASSERT_EQ(text()->text(start, end), whole.mid(start, end - start)) << start << ".." << end;
            }
    for (int offset : at) {
        text()->setCursorPosition(offset);
        EXPECT_EQ(editorprobe::caret(ed), whole.left(offset).toUtf8().size()) << offset;
        EXPECT_EQ(text()->cursorPosition(), offset);
    }
    // Out of range asks are cut to the text.
    EXPECT_EQ(text()->text(-5, 3), whole.left(3));
    EXPECT_EQ(text()->text(5, 1'000'000), whole.mid(5));
    EXPECT_TRUE(text()->text(4, 2).isEmpty());
}

TEST_F(AccessibleTest, CharactersWordsSentencesAndLinesAtBeforeAndAfterAnOffset)
{
    // UTF-16 offsets of mixed: a0 é1 €2 _3 b4 \r5 \n6 𝄞7-8 c9 d10 _11 e12 f13 ,14 _15 g16 h17 .18 \n19
    // \r20 \n21 L22 ... "Two" 32-34 _35 "words" 36-40; 41 in all.
    load(mixed);
    enum Side { Before, At, After };
    struct Case {
        Side side;
        int offset;
        QAccessible::TextBoundaryType kind;
        const char* text;
        int start, end;
    };
    const Case cases[] = {
        {At, 7, QAccessible::CharBoundary, "\xF0\x9D\x84\x9E", 7, 9},
        {At, 5, QAccessible::CharBoundary, "\r\n", 5, 7},   // one character on screen
        {Before, 9, QAccessible::CharBoundary, "\xF0\x9D\x84\x9E", 7, 9},
        {After, 4, QAccessible::CharBoundary, "\r\n", 5, 7},
        {At, 41, QAccessible::CharBoundary, "", -1, -1},
        {At, 12, QAccessible::WordBoundary, "ef", 12, 14},
        {At, 33, QAccessible::WordBoundary, "Two", 32, 35},
        {At, 35, QAccessible::WordBoundary, " ", 35, 36},
        {Before, 12, QAccessible::WordBoundary, " ", 11, 12},
        {Before, 32, QAccessible::WordBoundary, ". ", 30, 32},
        {After, 32, QAccessible::WordBoundary, " ", 35, 36},
        {After, 36, QAccessible::WordBoundary, "", -1, -1},
        {At, 41, QAccessible::WordBoundary, "", 41, 41},   // Qt's own default never returns here
        {At, 24, QAccessible::SentenceBoundary, "Last one. ", 22, 32},
        {At, 3, QAccessible::LineBoundary, "a\xC3\xA9\xE2\x82\xAC b\r\n", 0, 7},
        {At, 20, QAccessible::LineBoundary, "\r\n", 20, 22},
        {At, 41, QAccessible::LineBoundary, "Last one. Two words", 22, 41},
        {At, -1, QAccessible::LineBoundary, "Last one. Two words", 22, 41},
        {Before, 22, QAccessible::LineBoundary, "\r\n", 20, 22},
        {Before, 3, QAccessible::LineBoundary, "", -1, -1},
        {After, 12, QAccessible::LineBoundary, "\r\n", 20, 22},
        {After, 30, QAccessible::LineBoundary, "", -1, -1},
        {At, 9, QAccessible::ParagraphBoundary, "\xF0\x9D\x84\x9E" "cd ef, gh.\n", 7, 20},
        {At, 42, QAccessible::LineBoundary, "", -1, -1},
    };
    QAccessibleTextInterface* t = text();
    for (const Case& c : cases) {
        int s = -2, e = -2;
        const QString got = c.side == Before ? t->textBeforeOffset(c.offset, c.kind, &s, &e)
                            : c.side == At   ? t->textAtOffset(c.offset, c.kind, &s, &e)
                                             : t->textAfterOffset(c.offset, c.kind, &s, &e);
        EXPECT_EQ(got, QString::fromUtf8(c.text)) << c.side << " " << c.offset << " kind " << c.kind;
        EXPECT_EQ(std::pair(s, e), std::pair(c.start, c.end)) << c.side << " " << c.offset << " kind " << c.kind;
    }
    int s = 0, e = 0;
    EXPECT_EQ(t->textAtOffset(5, QAccessible::NoBoundary, &s, &e), QString::fromUtf8(mixed));
}

TEST_F(AccessibleTest, AWordAtTheEndOfAnEndlessLine)
{
    load(QByteArray(100'000, 'x') + " last words");
    int s = 0, e = 0;
    EXPECT_EQ(text()->textAtOffset(100'002, QAccessible::WordBoundary, &s, &e), "last");
    EXPECT_EQ(std::pair(s, e), std::pair(100'001, 100'005));
    EXPECT_EQ(text()->textBeforeOffset(100'001, QAccessible::WordBoundary, &s, &e), " ");
    EXPECT_EQ(text()->textAtOffset(100'002, QAccessible::LineBoundary, &s, &e).size(), 100'011);
}

TEST_F(AccessibleTest, SelectionReadsAndSetsTheHighlight)
{
    load(mixed);
    QAccessibleTextInterface* t = text();
    int s = 0, e = 0;
    EXPECT_EQ(t->selectionCount(), 0);
    t->selection(0, &s, &e);
    EXPECT_EQ(std::pair(s, e), std::pair(-1, -1));

    t->setSelection(0, 2, 9);   // from the euro sign into the 4-byte character's line
    EXPECT_EQ(editorprobe::highlight(ed), (editorprobe::ByteSpan{3, 14}));
    EXPECT_EQ(t->selectionCount(), 1);
    t->selection(0, &s, &e);
    EXPECT_EQ(std::pair(s, e), std::pair(2, 9));
    EXPECT_EQ(ed.highlightedText(), QString::fromUtf8("\xE2\x82\xAC b\r\n\xF0\x9D\x84\x9E"));

    ed.setHighlight(TextPos{2, 2}, TextPos{2, 4});
    t->selection(0, &s, &e);
    EXPECT_EQ(std::pair(s, e), std::pair(9, 11));
    t->removeSelection(0);
    EXPECT_EQ(t->selectionCount(), 0);
}

TEST_F(AccessibleTest, EditsKeepTheFilesBreaksAndRespectReadOnlyAndTheLimit)
{
    load("one\r\ntwo\r\n");
    ed.setLineBreaks(LineBreaks::CRLF);
    QAccessibleEditableTextInterface* edit = iface()->editableTextInterface();
    edit->insertText(5, QStringLiteral("\u00e9\nx"));
    EXPECT_EQ(held(), QByteArray("one\r\n\xC3\xA9\r\nxtwo\r\n"));
    edit->replaceText(0, 3, QStringLiteral("ONE"));
    EXPECT_EQ(held(), QByteArray("ONE\r\n\xC3\xA9\r\nxtwo\r\n"));
    ed.undoEdit();   // one step
    EXPECT_EQ(held(), QByteArray("one\r\n\xC3\xA9\r\nxtwo\r\n"));
    edit->deleteText(5, 9);
    EXPECT_EQ(held(), QByteArray("one\r\ntwo\r\n"));

    ed.setReadOnly(true);
    edit->insertText(0, QStringLiteral("no"));
    edit->deleteText(0, 3);
    EXPECT_EQ(held(), QByteArray("one\r\ntwo\r\n"));
    ed.setReadOnly(false);

    ed.setByteLimit(12);
    edit->insertText(0, QStringLiteral("abc"));   // 13 bytes: refused, nothing lost
    EXPECT_EQ(held(), QByteArray("one\r\ntwo\r\n"));
    edit->insertText(0, QStringLiteral("ab"));
    EXPECT_EQ(held(), QByteArray("abone\r\ntwo\r\n"));
}

TEST_F(AccessibleTest, CharacterRectAndOffsetAtPointMeet)
{
    load("abc\ndef\n");
    QAccessibleTextInterface* t = text();
    const QRect first = t->characterRect(0), fifth = t->characterRect(5);
    EXPECT_GT(first.width(), 0);
    EXPECT_GT(first.height(), 0);
    EXPECT_GT(fifth.top(), first.top());   // second line
    EXPECT_EQ(t->offsetAtPoint(fifth.center()), 5);
}

TEST_F(AccessibleTest, BytesThatAreNotUtf8CountAsOneCharacterEach)
{
    // A Latin-1 letter and a cut-off sequence, as a file may hold them.
    const QByteArray bytes = "caf\xE9 ok\n\xE2\x82 x\n";
    load(bytes);
    const QString whole = QString::fromUtf8(bytes);
    ASSERT_EQ(text()->characterCount(), whole.size());
    EXPECT_EQ(text()->text(0, whole.size()), whole);
    for (int offset = 0; offset <= whole.size(); ++offset)
        EXPECT_EQ(text()->text(offset, whole.size()), whole.mid(offset)) << offset;
}

// The control's own accessibility hook turns the position of every change it
// reports after the fact into a character offset by counting from the start of
// the file, with or without a screen reader: 14 ms a key at the end of a 64 MB
// file. Only the notices before a change may be asked for.
TEST_F(AccessibleTest, TheControlReportsNoChangeAfterTheFact)
{
    EXPECT_FALSE(editorprobe::reportsAfterChanges(ed))
        << "notices after each change make every key cost the size of the file";
}

}  // namespace
