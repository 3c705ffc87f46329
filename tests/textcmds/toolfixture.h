// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real window with a text in tab 1 written as the examples read, with
// the highlight marked: « the anchor, » the caret (alone: the caret with
// nothing highlighted).
#include "notation.h"
#include "support/mainwindowfixture.h"
#include "textcmds/textbytes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

struct Marked {
    QByteArray text;
    TextPos anchor, caret;
    bool highlighted = false;
};

// Line and column of a byte offset, as the editor counts them.
inline TextPos posAt(const QByteArray& text, qsizetype offset)
{
    const QByteArrayView before(text.constData(), offset);
    int line = 1;
    QByteArrayView rest = before;
    for (const textbytes::Line& l : textbytes::splitLines(before))
        if (!l.lineBreak.isEmpty()) {
            ++line;
            rest = before.sliced(l.lineBreak.data() + l.lineBreak.size() - before.data());
        }
    return {line, int(textbytes::characterCount(rest)) + 1};
}

inline Marked marked(QByteArrayView notation)
{
    static const QByteArray anchorMark("\xC2\xAB"), caretMark("\xC2\xBB");
    const QByteArray text = t(notation);
    const qsizetype a = text.indexOf(anchorMark), c = text.indexOf(caretMark);
    QByteArray stripped = text;
    for (const qsizetype at : {qMax(a, c), qMin(a, c)})
        if (at >= 0)
            stripped.remove(at, 2);
    // Offsets in the text without the marks.
    const qsizetype caret = c < 0 ? 0 : c - (a >= 0 && a < c ? 2 : 0);
    const qsizetype anchor = a < 0 ? caret : a - (c >= 0 && c < a ? 2 : 0);
    Marked m;
    m.text = stripped;
    m.caret = posAt(stripped, caret);
    m.anchor = posAt(stripped, anchor);
    m.highlighted = a >= 0;
    return m;
}

class ToolTest : public MainWindowTest {
public:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
    }
    TEditfrm& win() { return *window; }
    TextEditor& ed() { return *editor(1); }
    Document& tab() { return tabs().document(1); }

    // The text and highlight of the notation; nothing to undo.
    void put(QByteArrayView notation)
    {
        const Marked m = marked(notation);
        ed().selectAllText();
        ed().replaceHighlightBytes(m.text);
        ed().clearUndoHistory();
        ed().setHighlight(m.anchor, m.caret);
        window->RefreshControls();
    }
    // Every byte held, the highlight left as it was.
    QByteArray text()
    {
        const auto [start, end] = ed().highlightBounds();
        const TextPos caret = ed().caretPos();
        ed().selectAllText();
        const QByteArray all = ed().highlightedBytes();
        ed().setHighlight(caret == start ? end : start, caret);
        return all;
    }
    // The text and the highlight in the notation's terms.
    void expectState(QByteArrayView notation, const std::string& context)
    {
        const Marked m = marked(notation);
        EXPECT_EQ(shown(text()), shown(m.text)) << context;
        const auto [start, end] = ed().highlightBounds();
        const TextPos caret = ed().caretPos();
        EXPECT_EQ(caret, m.caret) << context << ": caret at " << caret.line << ":" << caret.column;
        EXPECT_EQ(ed().hasHighlight(), m.highlighted) << context;
        if (m.highlighted && ed().hasHighlight()) {
            const TextPos anchor = caret == start ? end : start;
            EXPECT_EQ(anchor, m.anchor) << context << ": anchor at " << anchor.line << ":" << anchor.column;
        }
    }
    // Lets the control lay out and wrap what it holds.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(5);
    }
    void run(const char* handler, int tag = 0) { window->runCommand(QString::fromLatin1(handler), tag); }
    QStringList messages() const
    {
        QStringList out;
        for (const auto& a : prompts.asked)
            out << a.text;
        return out;
    }
    static QClipboard& clipboard() { return *QGuiApplication::clipboard(); }
};

inline std::ostream& operator<<(std::ostream& out, const TextPos& p) { return out << p.line << ":" << p.column; }
