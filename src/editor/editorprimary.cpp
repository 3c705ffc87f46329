// SPDX-License-Identifier: GPL-3.0-or-later
// The X primary selection: what a middle click elsewhere pastes is the
// highlight, taken from the text when another program asks for it. Copying
// it on every change of the highlight cost a key the size of the highlight
// (a whole 64 MB file: 64 MB copied and 128 MB converted a key).
#include "editor/editorcontrol.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// A highlight up to this size is copied when the text is about to change, so
// that it can still be pasted; a larger one is let go instead: the editor
// never holds a second copy of a large text.
constexpr long keptBytes = 4 << 20;
}

namespace editordetail {

// The bytes of [start, end) of an editor's text while that text is as it was
// when the highlight was made; the editor keeps a copy before it changes.
class PrimarySelection : public QMimeData {
public:
    PrimarySelection(const TextEditor& editor, long start, long end) : editor_(&editor), start_(start), end_(end) {}

    bool isKept() const { return kept_.has_value(); }
    long size() const { return end_ - start_; }
    void keep()
    {
        if (!kept_ && editor_)
            kept_ = bytes();
    }
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (mimeType != QLatin1String("text/plain"))
            return {};
        return QString::fromUtf8(kept_ ? *kept_ : bytes());
    }

private:
    QByteArray bytes() const
    {
        QByteArray copy;
        if (editor_) {
            copy.resize(end_ - start_);
            editor_->copyBytes(start_, end_ - start_, copy.data());
        }
        return copy;
    }

    QPointer<const TextEditor> editor_;
    long start_, end_;
    std::optional<QByteArray> kept_;
};

}  // namespace editordetail

using namespace editordetail;

QMimeData* TextEditor::primarySelectionData() const
{
    // A rectangle or several ranges go the control's own way.
    if (sci(Sci::SCI_SELECTIONISRECTANGLE) || sci(Sci::SCI_GETSELECTIONS) > 1)
        return nullptr;
    auto* data = new PrimarySelection(*this, sci(Sci::SCI_GETSELECTIONSTART), sci(Sci::SCI_GETSELECTIONEND));
    primary_ = data;
    return data;
}

void TextEditor::keepPrimarySelection() const
{
    // Gone when the clipboard let it go (another highlight, another program's).
    if (!primary_ || primary_->isKept())
        return;
    if (primary_->size() > keptBytes)
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
    else
        primary_->keep();
}
