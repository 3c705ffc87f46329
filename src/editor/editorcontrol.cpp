// SPDX-License-Identifier: GPL-3.0-or-later
// The control's events, reported to the editor that holds it.
#include "editor/editorcontrol.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

namespace editordetail {

// Passes the control's mouse, size, paint, wheel, palette and drag events on to the owning editor.
// The order against the base class matters: clicks, resizes and palette changes are reported after
// the control has handled them, painting is bracketed by two calls, and the wheel is offered to
// the editor first.
EditorControl::EditorControl(TextEditor& owner) : QsciScintilla(&owner), owner_(owner)
{
    // A click gives the focus to the editor, which passes its keys on.
    setFocusProxy(&owner);
}

void EditorControl::mousePressEvent(QMouseEvent* event)
{
    QsciScintilla::mousePressEvent(event);
    Q_EMIT owner_.editorMousePressed();
}

void EditorControl::resizeEvent(QResizeEvent* event)
{
    QsciScintilla::resizeEvent(event);
    owner_.controlResized();
}

void EditorControl::paintEvent(QPaintEvent* event)
{
    owner_.paintStarts();
    QsciScintilla::paintEvent(event);
    owner_.paintEnded();
}

void EditorControl::wheelEvent(QWheelEvent* event)
{
    // The control scrolls only when the editor has not used the event for zooming.
    if (!owner_.wheelZooms(event))
        QsciScintilla::wheelEvent(event);
}

void EditorControl::changeEvent(QEvent* event)
{
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        owner_.applyPalette();
}

void EditorControl::dragEnterEvent(QDragEnterEvent* event)
{
    // Ignoring the event lets Qt offer the drag to the parent widgets; the move and drop handlers
    // make the same test, so one drag is treated alike throughout.
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dragEnterEvent(event);
}

void EditorControl::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dragMoveEvent(event);
}

void EditorControl::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dropEvent(event);
}

QMimeData* EditorControl::primarySelectionData() const { return owner_.primarySelectionData(); }

}  // namespace editordetail
