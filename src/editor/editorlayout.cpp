// SPDX-License-Identifier: GPL-3.0-or-later
// Word wrap, tab size, font and the visible area.
#include "editor/editorcontrol.h"
#include "editor/screenlines.h"
#include "editor/texteditor_p.h"
#include "editor/wraprows.h"

#include <Qsci/qscimeasures.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QResizeEvent>
#include <cmath>

using namespace editordetail;

void TextEditor::controlResized()
{
    lines_->noteLayoutChange();
    if (wordWrap_ && !wrapToWindow_)
        applyWrap();
}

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
    lines_->noteLayoutChange();
    sci(Sci::SCI_SETWRAPMODE, wordWrap_ ? Sci::SC_WRAP_WORD : Sci::SC_WRAP_NONE);
    sci(Sci::SCI_SETHSCROLLBAR, wordWrap_ ? 0 : 1);
    long right = rightPixelMargin;
    if (wordWrap_ && !wrapToWindow_) {
        static const char sample[] = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
        const double width = qMax(1.0, control_->SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, sample) / 100.0);
        // Room for the column's characters and half one more: the control
        // breaks before the character that would reach the edge.
        const long wanted = long(wrapColumn_ * width + width / 2);
        const long available = viewport()->width() - leftPixelMargin - numberMarginWidth();
        if (available - wanted > rightPixelMargin)
            right = available - wanted;
    }
    // The control lays every line out anew after any margin is set, even to
    // what it was: a line of a megabyte takes tens of milliseconds.
    if (sci(Sci::SCI_GETMARGINRIGHT) != right)
        sci(Sci::SCI_SETMARGINRIGHT, 0, right);
}

quint64 TextEditor::textLayoutMeasures() { return qsciTextLayoutMeasures(); }

int TextEditor::tabSize() const { return int(sci(Sci::SCI_GETTABWIDTH)); }

void TextEditor::setTabSize(int size)
{
    const long width = qBound(1, size, 40);
    if (sci(Sci::SCI_GETTABWIDTH) == width)
        return;   // setting it lays every line out anew
    sci(Sci::SCI_SETTABWIDTH, (unsigned long)width);
    applyWrap();
}

bool TextEditor::realTabs() const { return sci(Sci::SCI_GETUSETABS) != 0; }

void TextEditor::setRealTabs(bool on) { sci(Sci::SCI_SETUSETABS, on ? 1 : 0); }

QFont TextEditor::fallbackFont()
{
    const QFont courier(QStringLiteral("Courier New"), 8);
    if (QFontInfo(courier).fixedPitch())
        return courier;
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(system).fixedPitch())
        return system;
    for (const QString& family : QFontDatabase::families()) {
        const QFont face(family, 8);
        if (QFontDatabase::isFixedPitch(family) && QFontInfo(face).fixedPitch())
            return face;
    }
    return courier;
}

bool TextEditor::setEditorFont(const QFont& font)
{
    // A face the system does not know is replaced by another; it is taken when
    // that replacement is fixed-pitch, as a fixed-pitch face itself is.
    if (!QFontInfo(font).fixedPitch())
        return false;
    const QByteArray family = font.family().toUtf8();
    double points = font.pointSizeF();
    if (points <= 0)
        points = font.pixelSize() * 72.0 / qMax(1, control_->logicalDpiY());
    const long size = long(std::lround(points * int(Sci::SC_FONT_SIZE_MULTIPLIER)));
    const long weight = font.weight() >= QFont::DemiBold ? Sci::SC_WEIGHT_BOLD : Sci::SC_WEIGHT_NORMAL;
    // Setting a style lays every line out anew, tens of milliseconds for a
    // line of a megabyte, and a file's record mostly names the face it has.
    const auto hasFace = [&](int style) {
        QByteArray name(int(sci(Sci::SCI_STYLEGETFONT, (unsigned long)style)), '\0');
        control_->SendScintilla(Sci::SCI_STYLEGETFONT, (unsigned long)style, name.data());
        return name == family && sci(Sci::SCI_STYLEGETSIZEFRACTIONAL, (unsigned long)style) == size
               && sci(Sci::SCI_STYLEGETWEIGHT, (unsigned long)style) == weight
               && (sci(Sci::SCI_STYLEGETITALIC, (unsigned long)style) != 0) == font.italic()
               && (sci(Sci::SCI_STYLEGETUNDERLINE, (unsigned long)style) != 0) == font.underline();
    };
    if (font == font_ && hasFace(Sci::STYLE_DEFAULT) && hasFace(0))
        return true;
    font_ = font;
    control_->SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_DEFAULT, family.constData());
    sci(Sci::SCI_STYLESETSIZEFRACTIONAL, Sci::STYLE_DEFAULT, size);
    sci(Sci::SCI_STYLESETWEIGHT, Sci::STYLE_DEFAULT, weight);
    sci(Sci::SCI_STYLESETITALIC, Sci::STYLE_DEFAULT, font.italic() ? 1 : 0);
    sci(Sci::SCI_STYLESETUNDERLINE, Sci::STYLE_DEFAULT, font.underline() ? 1 : 0);
    sci(Sci::SCI_STYLECLEARALL);
    lines_->noteFaceChange();
    applyNumberStyle();
    numberDigits_ = 0;     // the digits have another width now
    fitNumberMargin();
    applyWrap();
    return true;
}

void TextEditor::setLineNumbers(bool on)
{
    if (on == lineNumbers_)
        return;
    lineNumbers_ = on;
    sci(Sci::SCI_SETMARGINTYPEN, 0, Sci::SC_MARGIN_NUMBER);
    numberDigits_ = 0;
    fitNumberMargin();
}

int TextEditor::numberMarginWidth() const { return int(sci(Sci::SCI_GETMARGINWIDTHN, 0)); }

// The numbers in the text's face and size, plain, in the window's colours,
// so that they read as part of the frame rather than of the text.
void TextEditor::applyNumberStyle()
{
    const QPalette pal = control_->palette();
    control_->SendScintilla(Sci::SCI_STYLESETFORE, Sci::STYLE_LINENUMBER, pal.color(QPalette::WindowText));
    control_->SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_LINENUMBER, pal.color(QPalette::Window));
    sci(Sci::SCI_STYLESETWEIGHT, Sci::STYLE_LINENUMBER, Sci::SC_WEIGHT_NORMAL);
    sci(Sci::SCI_STYLESETITALIC, Sci::STYLE_LINENUMBER, 0);
    sci(Sci::SCI_STYLESETUNDERLINE, Sci::STYLE_LINENUMBER, 0);
}

// The margin takes the largest number's digits and one more for room. The
// count of lines is the control's own, kept as it edits, so this costs the
// same per change in a huge file as in a small one; the width, and with it
// the wrap, changes only when the number of digits does.
void TextEditor::fitNumberMargin()
{
    int width = 0;
    if (lineNumbers_) {
        int digits = 1;
        for (long lines = sci(Sci::SCI_GETLINECOUNT); lines >= 10; lines /= 10)
            ++digits;
        if (digits == numberDigits_)
            return;
        numberDigits_ = digits;
        const QByteArray nines(digits + 1, '9');
        width = int(control_->SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, nines.constData()));
    } else {
        numberDigits_ = 0;
    }
    if (width == numberMarginWidth())
        return;
    sci(Sci::SCI_SETMARGINWIDTHN, 0, (long)width);
    applyWrap();   // the text is wider or narrower: paper wrap's edge and the screen lines follow
}

void TextEditor::setPainting(bool on)
{
    control_->setUpdatesEnabled(on);
    viewport()->setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

bool TextEditor::painting() const { return viewport()->updatesEnabled(); }

TextEditor::PaintingSuspended::PaintingSuspended(TextEditor& editor) : editor_(editor), wasOn_(editor.painting())
{
    if (wasOn_)
        editor_.setPainting(false);
}

TextEditor::PaintingSuspended::~PaintingSuspended()
{
    if (wasOn_)
        editor_.setPainting(true);
}

int TextEditor::visibleColumns() const
{
    static const char sample[] = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    const double width = qMax(1.0, control_->SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, sample) / 100.0);
    const int text = viewport()->width() - leftPixelMargin - rightPixelMargin - numberMarginWidth();
    return qMax(0, int(text / width));
}
