// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a file into a document of the control's own, off the GUI thread,
// the limits a file must keep, and the rule a saved text keeps. Not part of
// the editor's interface: the editor puts the filled document in.
#include "editor/texteditor.h"

#include <memory>
#include <optional>
#include <span>

class QIODevice;

namespace editordetail {

class EditorControl;

// A document filled from a file, which the caller takes over (it holds
// one reference to it); what else it holds means something only when ok().
struct [[nodiscard]] FilledDocument : LoadResult {
    void* document = nullptr;
    QString fileName;
    bool trimmed = false;   // read with line ends trimmed
    qint64 chars = 0;       // characters as the control counts them
    qint64 crlfs = 0;       // line breaks made of CR LF
    LineBreaks breaks = LineBreaks::LF;   // the first line break's kind
};

class FileLoader {
public:
    using Filled = FilledDocument;

    explicit FileLoader(EditorControl& control);
    ~FileLoader();
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    // Checks and opens the file and starts reading; trims line ends with
    // trim on, unless the file starts with a UTF-16 or UTF-32 byte-order mark.
    LoadResult start(const QString& fileName, bool trim, TextEditor::ReadObserver onRead);
    // Waits for the document, reporting progress on the calling thread.
    Filled finish(const TextEditor::Progress& progress);
    bool busy() const { return load_ != nullptr; }
    // Whether the load's threads are still reading or filling.
    bool working() const;
    void cancel();

    static std::optional<QString> sizeRefusal(qint64 bytes, qint64 availableMemory);
    static qint64 maxFileBytes();
    static int maxLineBytes();
    static int chunkSize();
    static void setChunkSize(int bytes);

private:
    struct Load;
    struct LoadDeleter {
        void operator()(Load* load) const;
    };
    EditorControl& control_;
    std::unique_ptr<Load, LoadDeleter> load_;   // a load under way
    bool finishing_ = false;                    // finish is waiting for it
};

// What this process may still take in memory: the machine's available memory
// or its memory cgroups' room, whichever is less; -1 when neither is known.
qint64 availableMemory();
// Memory the load's threads freed goes back to the system.
void returnFreedMemory();
// Writes the text, given in pieces, with the save rule: the last line gets a
// line break in the given convention when it has none (a text that starts
// with a UTF-16 or UTF-32 byte-order mark is written as it is). false when a
// write fails.
bool writeText(QIODevice& device, std::span<const QByteArrayView> pieces, LineBreaks breaks);

}  // namespace editordetail
