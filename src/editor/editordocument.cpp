// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving through the editor: the filled document put in, and the
// state that goes with a file (name, line breaks, modified flag, markers).
#include "editor/editorfile.h"
#include "editor/editorcontrol.h"
#include "editor/screenlines.h"
#include "editor/editorcounts.h"
#include "editor/texteditor_p.h"

using namespace editordetail;

TextEditor::LoadChunkSize::LoadChunkSize(int bytes) : saved_(FileLoader::chunkSize())
{
    FileLoader::setChunkSize(bytes);
}

TextEditor::LoadChunkSize::~LoadChunkSize() { FileLoader::setChunkSize(saved_); }

qint64 TextEditor::maxFileBytes() { return FileLoader::maxFileBytes(); }

int TextEditor::maxLineBytes() { return FileLoader::maxLineBytes(); }

std::optional<QString> TextEditor::sizeRefusal(qint64 bytes) { return sizeRefusal(bytes, availableMemory()); }

std::optional<QString> TextEditor::sizeRefusal(qint64 bytes, qint64 availableMemory)
{
    return FileLoader::sizeRefusal(bytes, availableMemory);
}

void TextEditor::resetDocumentState(bool markersHeld)
{
    // Deleting walks every line (4 ms in a 1,000,000-line file); a document
    // just filled holds none.
    if (markersHeld)
        sci(Sci::SCI_MARKERDELETEALL, (unsigned long)-1);
    for (int& handle : markerHandles_)
        handle = -1;
    forcedModified_ = false;
    fitNumberMargin();
}

LoadResult TextEditor::loadFile(const QString& fileName, const Progress& progress)
{
    LoadResult started = startLoad(fileName);
    if (!started.ok())
        return started;
    return finishLoad(progress);
}

LoadResult TextEditor::startLoad(const QString& fileName, ReadObserver onRead)
{
    return files_->start(fileName, trimEnds_, std::move(onRead));
}

bool TextEditor::isLoading() const { return files_->busy(); }

LoadResult TextEditor::finishLoad(const Progress& progress)
{
    // What the control finds out once per font before it lays out the first
    // line (about 20 ms) is found while the file's threads still work.
    if (files_->working())
        control_->prepareTextMeasures();
    FileLoader::Filled filled = files_->finish(progress);
    if (!filled.ok())
        return {filled.status, filled.reason};
    adoptDocument(filled);
    returnFreedMemory();
    return {};
}

void TextEditor::cancelLoad() { files_->cancel(); }

// The filled document replaces the shown one. What the control keeps per
// document (code page, tabs, indent, read-only, undo) is carried over.
void TextEditor::adoptDocument(const FilledDocument& filled)
{
    void* doc = filled.document;
    const bool readOnly = isReadOnly();
    const long tabWidth = sci(Sci::SCI_GETTABWIDTH);
    const long useTabs = sci(Sci::SCI_GETUSETABS);
    const long indent = sci(Sci::SCI_GETINDENT);
    lines_->dropWrapIndex();
    control_->SendScintilla(Sci::SCI_SETDOCPOINTER, 0, doc);
    control_->SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0, doc);
    sci(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    sci(Sci::SCI_SETTABWIDTH, (unsigned long)tabWidth);
    sci(Sci::SCI_SETUSETABS, (unsigned long)useTabs);
    sci(Sci::SCI_SETINDENT, (unsigned long)indent);
    sci(Sci::SCI_SETUNDOCOLLECTION, 1);
    sci(Sci::SCI_EMPTYUNDOBUFFER);
    sci(Sci::SCI_SETSAVEPOINT);
    sci(Sci::SCI_SETREADONLY, readOnly ? 1 : 0);
    sci(Sci::SCI_SETSCROLLWIDTH, 1);
    resetDocumentState(false);
    counts_->reset(filled.chars, filled.crlfs);
    setLineBreaks(filled.breaks);
    sci(Sci::SCI_SETFIRSTVISIBLELINE, 0);
    sci(Sci::SCI_SETXOFFSET, 0);
    sci(Sci::SCI_GOTOPOS, 0);
    fileName_ = filled.fileName;
    loadTrimmed_ = filled.trimmed;
    appendStarted_ = sci(Sci::SCI_GETLENGTH) > 0;
}

// --- Saving and the file state ---------------------------------------------

// In the two runs on either side of the control's gap, which stays where it
// is: a pointer to the whole text would move it to the end first, copying
// all the text after it (20 ms in 64 MB after a key at the top) at once.
bool TextEditor::writeText(QIODevice& device) const
{
    const long length = sci(Sci::SCI_GETLENGTH);
    const long gap = qBound(0L, sci(Sci::SCI_GETGAPPOSITION), length);
    const QByteArrayView pieces[2] = {
        gap > 0 ? QByteArrayView(rangePointer(0, gap), gap) : QByteArrayView(),
        length > gap ? QByteArrayView(rangePointer(gap, length - gap), length - gap) : QByteArrayView(),
    };
    return editordetail::writeText(device, pieces, lineBreaks_);
}

void TextEditor::newFile()
{
    const bool readOnly = isReadOnly();
    sci(Sci::SCI_SETREADONLY, 0);
    sci(Sci::SCI_SETUNDOCOLLECTION, 0);
    sci(Sci::SCI_CLEARALL);
    sci(Sci::SCI_EMPTYUNDOBUFFER);
    sci(Sci::SCI_SETUNDOCOLLECTION, 1);
    sci(Sci::SCI_SETSAVEPOINT);
    sci(Sci::SCI_SETREADONLY, readOnly ? 1 : 0);
    resetDocumentState(true);
    fileName_.clear();
    setLineBreaks(LineBreaks::LF);
    appendStarted_ = false;
}

bool TextEditor::modified() const { return forcedModified_ || sci(Sci::SCI_GETMODIFY) != 0; }

void TextEditor::setModifiedFlag(bool modified)
{
    forcedModified_ = modified;
    if (!modified)
        sci(Sci::SCI_SETSAVEPOINT);
}

void TextEditor::setLineBreaks(LineBreaks breaks)
{
    lineBreaks_ = breaks;
    sci(Sci::SCI_SETEOLMODE, breaks == LineBreaks::CRLF ? Sci::SC_EOL_CRLF : Sci::SC_EOL_LF);
}
