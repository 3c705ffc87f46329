// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers see of a TextEditor: its name, role, text, caret and
// selection, and its changes. Character offsets are UTF-16 code units, as in
// every other Qt text widget, and are found from line starts through the
// control's line character index, so that a query at the end of a huge file
// costs what it costs at its start.
#include <QAccessibleWidget>
#include <QString>

class TextEditor;

class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit EditorAccessible(TextEditor* editor);

    // Makes Qt build this object (not the control's own one) for every
    // TextEditor, and feeds it the editor's changes while an assistive
    // technology listens. Called once by each editor's constructor.
    static void attach(TextEditor* editor);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

    // Byte position in the control <-> character offset, both ways in
    // O(log n) plus the length of one line.
    int offsetOfPosition(long position) const;
    long positionOfOffset(int offset) const;

    struct Range {
        int start = 0;
        int end = 0;
    };

private:
    TextEditor* editor() const;
    long sci(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const;
    void ensureLineIndex() const;
    QString bytesAsText(long from, long to) const;
    QString unitText(int side, int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                     int* endOffset) const;
    int lineOffset(long line) const;
    bool writable() const;
    QByteArray withDocumentBreaks(const QString& text) const;

    // Change notices from the control.
    void noteModified(int position, int type, int length);
    void noteUpdated(int updated);
    void settleInsertion();

    // An insertion is announced once its bytes are in the control: at the
    // next notice, or on the next turn of the event loop.
    long pendingPos_ = 0;
    long pendingLength_ = 0;
    long pendingDocument_ = 0;
    int pendingOffset_ = 0;
    bool flushQueued_ = false;
    int lastCursor_ = -1;
    Range lastSelection_;
};
