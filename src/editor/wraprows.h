// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many screen rows word wrap gives one line of the file, worked out from
// its bytes alone, the way the control lays a line out: each character takes
// its own width (all ASCII ones the same in a fixed-pitch face), a tab runs to
// the next tab stop, a control character or a stray byte is a box with its
// name, and a row breaks before the last word that starts on it (mid-word when
// one word fills the row). The control takes about 20 us a line for this; here
// it is a plain scan, so a huge file can be counted at once while the control
// still wraps in the background.
#include <QFont>
#include <cstddef>
#include <vector>

namespace editordetail {

// The widths of characters beyond ASCII in a face, as the control lays them
// out, measured as they are first met. Only characters drawn one after the
// other without shaping are taken: letters, digits, punctuation and symbols
// of Latin, Greek, Cyrillic, Armenian, Georgian, Han, kana, Hangul syllables
// and the common ones; not marks, format characters, right-to-left scripts or
// scripts whose letters join or reorder, nor anything beyond the BMP.
class CharWidths {
public:
    explicit CharWidths(const QFont& font);
    static constexpr float unmeasured = -1;
    // Pixels; 0 for a character the control must lay out itself.
    float width(char32_t c) const { return c < widths_.size() ? widths_[c] : 0; }
    // Not on several threads at once, nor while another thread asks.
    void measure(std::vector<char32_t> characters);

private:
    QFont font_;
    std::vector<float> widths_;
};

struct WrapMetrics {
    int width = 0;             // of the text area, in pixels
    float advance = 0;         // of every character but a blank
    float space = 0;           // of a blank
    float tab = 0;             // tab stops lie at multiples of this
    bool italic = false;       // the control adds a little to an italic line's end
    const CharWidths* widths = nullptr;   // nothing beyond ASCII when null
};

// Rows for one line without its break; 0 when the line holds something this
// does not reproduce exactly (a character left to the control, or a line too
// wide for exact arithmetic), which the control must then lay out itself, or
// a character not measured yet: that one is added to unmeasured, when given.
int wrapRows(const char* text, size_t n, const WrapMetrics& metrics, std::vector<char32_t>* unmeasured = nullptr);

}  // namespace editordetail
