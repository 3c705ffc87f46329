// SPDX-License-Identifier: GPL-3.0-or-later
// The running counts: characters are counted as the control counts them, so
// that the text's size needs no walk over the text.
#include "editor/texteditor_p.h"
#include "editor/editorprobe.h"

#include <gtest/gtest.h>

namespace {

// Runs one table of byte strings through editordetail::countChars and through a live TextEditor,
// and expects the tabled number from both. The table is the fixed point: if either way of counting
// changes alone, its own check fails and SCOPED_TRACE names the case.
TEST(TextCounts, CharactersAreCountedAsTheControlCountsThem)
{
    // Bytes that form no accepted character count one each: "ab" with E2 82 behind it gives 2 + 2
    // = 4, while the nine well-formed bytes of the second case give 3.
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 chars;
    } cases[] = {
        {"ASCII past a word of eight", "abcdefghijklmnopq", 17},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 3},
        {"a lead byte alone", "a\xC3" "b", 3},
        {"a sequence cut at the end", "ab\xE2\x82", 4},
        {"a stray continuation byte", "\x80" "abc", 4},
        {"an overlong form", "\xE0\x80\x80", 3},
        {"a surrogate", "\xED\xA0\x80", 3},
        {"U+FFFE", "\xEF\xBF\xBE", 3},
        {"a plane's non-character", "\xF0\x9F\xBF\xBF", 4},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4},
        {"an overlong four-byte form", "\xF0\x80\x80\x80", 4},
        {"bytes that lead nothing", "\xC0\xC1\xF5\xFF", 4},
    };
    TextEditor editor;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(editordetail::countChars(c.bytes.constData(), size_t(c.bytes.size())), c.chars);
        editor.replaceAllBytes(c.bytes);
        EXPECT_EQ(editorprobe::controlCharacters(editor), c.chars) << "the control counts otherwise";
    }
}

}  // namespace
