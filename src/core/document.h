// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One tab's document: its name and caption, the options it is shown with and
// the file it was read from or goes to. The tab's editor shows it; these
// values are read and changed here only, never on the editor directly.
#include "editor/texteditor.h"
#include "recovery/journalformat.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class DocumentsBusy;

// Pure rules of slot names and captions.
QString UntitledName(int slot);
bool IsUntitledName(const QString& fileName);
// How a screen reader names an untitled slot: "Untitled 2", without the blanks.
QString UntitledSpokenName(int slot);
struct TabCaption {
    QString stored;   // at most 12 characters
    QString shown;    // the tab's text: at most 14 characters
    bool operator==(const TabCaption&) const = default;
};
// The file-name part keeps its case; longer than 14 becomes its first 12 and "..".
TabCaption TabCaptionFor(const QString& fileName);

// What a load or a save came to; the reason is the system's or the editor's.
enum class IoStatus {
    Ok,
    Failed,
    Busy,   // another load or save is running: nothing was touched
};
using IoResult = Result<IoStatus>;

// What a file on disk was when it was last read or written: when any of it
// differs now, another program has written, replaced or removed the file.
struct DiskStamp {
    bool exists = false;
    bool regular = false;       // a plain file, not a directory or device
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const DiskStamp&) const = default;
};
// stat(2) of the name, links followed; a name that cannot be stat'ed does not exist.
DiskStamp StampOf(const QString& fileName);

// The first bytes of a file as a text was made of them: how many, their
// XXH64 and the last of them. A file that only grew still begins with them.
struct FileBytes {
    qint64 size = 0;
    journal::Xxh64 hash;
    char last = '\n';
    void add(QByteArrayView bytes);
};

class Document : public QObject {
    Q_OBJECT
public:
    Document(int slot, TextEditor& editor, QObject* parent = nullptr);
    ~Document() override;

    int slot() const { return slot_; }
    TextEditor& editor() const { return editor_; }

    // The full name of the file, or the untitled name.
    const QString& name() const { return name_; }
    bool isUntitled() const { return IsUntitledName(name_); }
    // The caption follows the name.
    void setName(const QString& name);
    // Move To carries the caption over as it stands.
    void setName(const QString& name, const TabCaption& caption);
    // The untitled name and its caption; the text is left alone.
    void makeUntitled();
    const TabCaption& caption() const { return caption_; }

    bool modified() const { return editor_.modified(); }
    // Marking a text modified with no edit makes it unsaved work of its own
    // (its file went away, a recovered text): markedModified() says so.
    void setModified(bool modified);

    LineBreaks lineBreaks() const { return editor_.lineBreaks(); }
    void setLineBreaks(LineBreaks breaks) { editor_.setLineBreaks(breaks); }

    // The tab's own margins and tab size: -1 means the global default.
    int leftMargin() const { return leftMargin_; }
    void setLeftMargin(int margin) { leftMargin_ = margin; }
    int rightMargin() const { return rightMargin_; }
    void setRightMargin(int margin) { rightMargin_ = margin; }
    int tabSize() const { return tabSize_; }
    // The editor shows the effective size (own, or defaultSize for -1); 8 when
    // that is outside 1 to 40.
    void setTabSize(int own, int defaultSize);
    int effectiveTabSize(int defaultSize) const { return tabSize_ == -1 ? defaultSize : tabSize_; }

    bool wordWrap() const { return editor_.wordWrap(); }
    void setWordWrap(bool on) { editor_.setWordWrap(on); }
    // Wraps to the paper width instead of the window.
    bool paperWrap() const { return !editor_.wrapToWindow(); }
    void setPaperWrap(bool on) { editor_.setWrapToWindow(!on); }
    void setWrapColumn(int column) { editor_.setWrapColumn(column); }
    bool autoIndent() const { return editor_.autoIndentOn(); }
    void setAutoIndent(bool on) { editor_.setAutoIndentOn(on); }
    QFont font() const { return editor_.editorFont(); }
    // false when the editor refuses the face (it takes fixed-pitch faces only).
    [[nodiscard]] bool setFont(const QFont& font) { return editor_.setEditorFont(font); }
    void setTrimEnds(bool on) { editor_.setTrimEnds(on); }

    // Reads the file into the editor; refused while another load or save runs.
    // A failed load leaves the text as it was.
    IoResult load(const QString& fileName, const TextEditor::Progress& progress = {});
    // The same in two steps, so that the window can be built while the file
    // is read; the busy guard is held from the start to the finish (or the
    // cancel). A failed start has changed nothing.
    IoResult startLoad(const QString& fileName);
    IoResult finishLoad(const TextEditor::Progress& progress = {});
    void cancelLoad();
    // The file of a load started and not yet finished; empty when none is.
    const QString& loadingName() const { return loadingName_; }
    // Writes the text safely (the old file stays whole on failure); a success
    // clears the modified flag. Refused while another load or save runs.
    IoResult save(const QString& fileName, bool backup, const TextEditor::Progress& progress = {});
    // Empty text, no undo history, not modified, new-file line breaks.
    void clear();

    // The file as this tab last read or wrote it (a name given otherwise
    // takes the file as it is then).
    const DiskStamp& diskStamp() const { return stamp_; }
    // The user keeps the text over the file as it is now.
    void acceptDiskStamp(const DiskStamp& stamp)
    {
        stamp_ = stamp;
        matchesDisk_ = trimmedDisk_ = false;
        fileBytes_.reset();
    }
    // The file has been written, replaced or created by someone else since.
    bool changedOnDisk() const;
    // The editor holds exactly the file's bytes as of diskStamp() (nothing
    // trimmed on loading, no line break added on saving).
    bool textMatchesDisk() const { return matchesDisk_; }
    // What the text was made of: the bytes the last load read, also when the
    // file grew meanwhile, carried on over appendFromDisk. None after a save,
    // a rename or accepting another version, until someone sets them.
    const std::optional<FileBytes>& fileBytes() const { return fileBytes_; }
    void setFileBytes(const FileBytes& bytes) { fileBytes_ = bytes; }
    // The editor holds the file's bytes as of diskStamp() as the load trimmed
    // them (TrimLineEnds), which took some blanks away: the same bytes give
    // the same text again.
    bool textIsTrimmedDisk() const { return trimmedDisk_; }
    // The text is being replaced whole (cleared): its edits are no user's.
    bool replacingText() const { return replacing_; }
    // Bytes the file grew by, appended as a load would read them; the tab
    // stays unmodified and takes stamp (also when there are none). false
    // when the editor refuses them.
    [[nodiscard]] bool appendFromDisk(QByteArrayView bytes, const DiskStamp& stamp);
    // The whole text becomes bytes, as one undo step.
    void replaceText(QByteArrayView bytes);
    // The name Save As offers for an untitled tab (a recovered text's).
    const QString& suggestedName() const { return suggestedName_; }
    void setSuggestedName(const QString& name) { suggestedName_ = name; }

Q_SIGNALS:
    void nameChanged();
    // The modified flag may have changed (typing, undo, save, load, clearing).
    void modifiedChanged();
    void markedModified();
    // The text was replaced by a load or cleared, or written by a save: it is
    // the file's (or empty) again.
    void textReplaced();
    void saved();

private:
    void nameSet();

    int slot_;
    TextEditor& editor_;
    QString name_;
    TabCaption caption_;
    int leftMargin_ = -1;
    int rightMargin_ = -1;
    int tabSize_ = -1;
    DiskStamp stamp_;
    QString stampName_;
    bool matchesDisk_ = true;
    bool trimmedDisk_ = false;
    bool replacing_ = false;
    QString suggestedName_;
    QString loadingName_;
    DiskStamp loadingStamp_;
    std::optional<FileBytes> fileBytes_;
    std::shared_ptr<FileBytes> reading_;   // filled by the load's reading thread
    std::unique_ptr<DocumentsBusy> loadingBusy_;
};
