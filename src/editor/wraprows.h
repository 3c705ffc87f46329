#pragma once
// How many screen rows word wrap gives one line of the file, worked out from
// its bytes alone, the way the control lays a line out: every character but a
// tab takes the same width in a fixed-pitch face, a tab runs to the next tab
// stop, and a row breaks before the last word that starts on it (mid-word
// when one word fills the row). The control takes about 20 us a line for
// this; here it is a plain scan, so a huge file can be counted at once while
// the control still wraps in the background.
#include <QFont>
#include <bitset>
#include <cstddef>

namespace editordetail {

// Which characters beyond ASCII take exactly the width of an ASCII one in a
// face: Latin, Greek and Cyrillic letters, punctuation and currency signs
// that the face draws at that width. Marks, format characters and anything
// drawn from another face's different width are left out.
class UniformWidths {
public:
    static constexpr char32_t limit = 0x20C0;   // code points below this are looked at
    UniformWidths() = default;
    explicit UniformWidths(const QFont& font);
    bool has(char32_t c) const { return c < limit && set_[c]; }

private:
    std::bitset<limit> set_;
};

struct WrapMetrics {
    int width = 0;             // of the text area, in pixels
    float advance = 0;         // of every character but a blank
    float space = 0;           // of a blank
    float tab = 0;             // tab stops lie at multiples of this
    bool italic = false;       // the control adds a little to an italic line's end
    const UniformWidths* uniform = nullptr;   // nothing beyond ASCII when null
};

// Rows for one line without its break; 0 when the line holds something this
// does not reproduce exactly (control characters, malformed UTF-8, characters
// of another width, or a line too wide for exact arithmetic), which the
// control must then lay out itself.
int wrapRows(const char* text, size_t n, const WrapMetrics& metrics);

}  // namespace editordetail
