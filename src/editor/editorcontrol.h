// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The QScintilla control inside every TextEditor, and the only way to its
// messages. Only src/editor includes this header: the control's headers are
// on no other target's include path, so nothing outside can send it one.
//
// The editor keeps the keyboard focus (the control hands its focus on to it),
// so keys, input methods and focus changes reach the editor first, which
// passes them here; the control's mouse, paint, wheel, drag and size events
// arrive here and are reported to the editor.
#include "editor/texteditor.h"

#include <Qsci/qsciscintilla.h>
#include <functional>

// The control's messages and constants, as the editor's sources name them.
using Sci = QsciScintillaBase;

namespace editordetail {

class EditorControl : public QsciScintilla {
    Q_OBJECT
public:
    explicit EditorControl(TextEditor& owner);

    long sci(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const
    {
        if (messageTap)
            messageTap(msg);
        return SendScintilla(msg, wParam, lParam);
    }
    // While set, every message the editors' parts send through sci() goes
    // past this, so that tests can count what a question asks (editorprobe.h).
    static inline std::function<void(unsigned int)> messageTap;
    // length bytes from pos, made contiguous where the gap lies in them.
    const char* rangePointer(long pos, long length) const
    {
        return reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, (unsigned long)pos, length));
    }

    // The control's own handling of events that reach the editor first.
    void typeKey(QKeyEvent* event) { QsciScintilla::keyPressEvent(event); }
    void composeInput(QInputMethodEvent* event) { QsciScintilla::inputMethodEvent(event); }
    QVariant inputQuery(Qt::InputMethodQuery query) const { return QsciScintilla::inputMethodQuery(query); }
    void takeFocus(QFocusEvent* event) { QsciScintilla::focusInEvent(event); }
    void loseFocus(QFocusEvent* event) { QsciScintilla::focusOutEvent(event); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;   // Ctrl+wheel: the editor's zoomRequested
    void changeEvent(QEvent* event) override;       // follows the desktop's palette
    // File drops belong to the window, not to the text.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* primarySelectionData() const override;

private:
    TextEditor& owner_;
};

// The control of an editor, for the editor's parts.
struct ControlOf {
    static EditorControl& of(const TextEditor& editor) { return *editor.control_; }
};

inline EditorControl& controlOf(const TextEditor& editor) { return ControlOf::of(editor); }

}  // namespace editordetail
