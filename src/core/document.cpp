// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document.h"

#include "core/documentsbusy.h"
#include "fileio/safesave.h"

#include <QFile>
#include <sys/stat.h>

namespace {
const QString threeBlanks = QStringLiteral("   ");
constexpr int storedCaptionLength = 12;
constexpr int shownCaptionLength = 14;
constexpr int fallbackTabSize = 8;
}

QString UntitledName(int slot)
{
    return threeBlanks + QString::number(slot) + threeBlanks;
}

QString UntitledSpokenName(int slot) { return Document::tr("Untitled %1").arg(slot); }

bool IsUntitledName(const QString& fileName)
{
    return fileName.startsWith(threeBlanks) && fileName.endsWith(threeBlanks);
}

TabCaption TabCaptionFor(const QString& fileName)
{
    if (IsUntitledName(fileName))
        return {fileName.left(storedCaptionLength), fileName};
    QString part = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    if (part.size() > shownCaptionLength)
        part = part.left(storedCaptionLength) + QStringLiteral("..");
    return {part.left(storedCaptionLength), part};
}

DiskStamp StampOf(const QString& fileName)
{
    struct stat info {};
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    DiskStamp stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(info.st_mode);
    stamp.size = info.st_size;
    stamp.mtimeNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.inode = info.st_ino;
    stamp.device = info.st_dev;
    return stamp;
}

void FileBytes::add(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    size += bytes.size();
    hash.add(bytes);
    last = bytes.back();
}

Document::Document(int slot, TextEditor& editor, QObject* parent)
    : QObject(parent), slot_(slot), editor_(editor)
{
    // The control reports reaching and leaving its save point.
    connect(&editor_, &TextEditor::modificationChanged, this, [this] { Q_EMIT modifiedChanged(); });
    makeUntitled();
}

void Document::setName(const QString& name)
{
    name_ = name;
    const TabCaption caption = TabCaptionFor(name);
    caption_ = {caption.stored.left(storedCaptionLength), caption.shown};
    nameSet();
}

void Document::setName(const QString& name, const TabCaption& caption)
{
    name_ = name;
    caption_ = {caption.stored.left(storedCaptionLength), caption.shown};
    nameSet();
}

void Document::makeUntitled() { setName(UntitledName(slot_)); }

void Document::nameSet()
{
    // A name that is not the file last read or written takes that file as it is now.
    if (name_ != stampName_) {
        stampName_ = name_;
        stamp_ = isUntitled() ? DiskStamp{} : StampOf(name_);
        matchesDisk_ = editor_.isEmpty() && stamp_.size == 0;
        trimmedDisk_ = false;
        fileBytes_.reset();
        suggestedName_.clear();
    }
    // Screen readers name the editor after its file.
    editor_.setAccessibleName(isUntitled() ? UntitledSpokenName(slot_) : name_);
    Q_EMIT nameChanged();
}

void Document::setModified(bool modified)
{
    editor_.setModifiedFlag(modified);
    Q_EMIT modifiedChanged();
    if (modified)
        Q_EMIT markedModified();
}

void Document::setTabSize(int own, int defaultSize)
{
    tabSize_ = own;
    const int size = effectiveTabSize(defaultSize);
    editor_.setTabSize(size >= 1 && size <= 40 ? size : fallbackTabSize);
}

Document::~Document() = default;

IoResult Document::load(const QString& fileName, const TextEditor::Progress& progress)
{
    const IoResult started = startLoad(fileName);
    if (!started.ok()) {
        Q_EMIT modifiedChanged();
        return started;
    }
    return finishLoad(progress);
}

IoResult Document::startLoad(const QString& fileName)
{
    if (DocumentsBusy::active())
        return {IoStatus::Busy, {}};
    // Taken before reading, so that a change made meanwhile still shows.
    loadingStamp_ = StampOf(fileName);
    auto busy = std::make_unique<DocumentsBusy>();
    // A file that grows while it is read is known by what was read.
    auto reading = std::make_shared<FileBytes>();
    const LoadResult started = editor_.startLoad(fileName, [reading](QByteArrayView piece) { reading->add(piece); });
    if (!started.ok())
        return {started.status == LoadStatus::Busy ? IoStatus::Busy : IoStatus::Failed, started.reason};
    loadingBusy_ = std::move(busy);
    loadingName_ = fileName;
    reading_ = std::move(reading);
    return {};
}

IoResult Document::finishLoad(const TextEditor::Progress& progress)
{
    if (!loadingBusy_)
        return {IoStatus::Failed, {}};
    const LoadResult loaded = editor_.finishLoad(progress);
    if (loaded.status == LoadStatus::Busy)   // asked again from inside its own progress
        return {IoStatus::Busy, loaded.reason};
    const QString fileName = loadingName_;
    loadingName_.clear();
    loadingBusy_.reset();
    const std::shared_ptr<FileBytes> read = std::move(reading_);
    IoResult result;
    if (!loaded.ok())
        result = {loaded.status == LoadStatus::Busy ? IoStatus::Busy : IoStatus::Failed, loaded.reason};
    if (result.ok()) {
        stamp_ = loadingStamp_;
        stampName_ = fileName;
        matchesDisk_ = editor_.byteLength() == loadingStamp_.size;
        // Trimmed from the bytes of the stamp: not from a file that grew while it was read.
        trimmedDisk_ = !matchesDisk_ && editor_.lastLoadTrimmed() && read && read->size == loadingStamp_.size;
        fileBytes_ = read ? std::optional<FileBytes>(*read) : std::nullopt;
        suggestedName_.clear();
        Q_EMIT textReplaced();
    }
    Q_EMIT modifiedChanged();
    return result;
}

void Document::cancelLoad()
{
    if (!loadingBusy_)
        return;
    editor_.cancelLoad();
    loadingName_.clear();
    loadingBusy_.reset();
    reading_.reset();
}

IoResult Document::save(const QString& fileName, bool backup, const TextEditor::Progress& progress)
{
    if (DocumentsBusy::active())
        return {IoStatus::Busy, {}};
    IoResult result;
    {
        DocumentsBusy busy;
        SafeSaveOptions options;
        options.backup = backup;
        options.expectedSize = editor_.textSize();
        options.progress = progress;
        const TextEditor& editor = editor_;
        const SaveResult saved =
            SafeSaveFile(fileName, [&editor](QIODevice& device) { return editor.writeText(device); }, options);
        if (!saved)
            result = {IoStatus::Failed, saved.reason};
    }
    if (result.ok()) {
        stamp_ = StampOf(fileName);
        stampName_ = fileName;
        matchesDisk_ = editor_.byteLength() == stamp_.size;
        trimmedDisk_ = false;
        fileBytes_.reset();
        setModified(false);
        Q_EMIT saved();
    }
    return result;
}

void Document::clear()
{
    replacing_ = true;
    editor_.newFile();
    replacing_ = false;
    stamp_ = isUntitled() ? DiskStamp{} : StampOf(name_);
    stampName_ = name_;
    matchesDisk_ = true;
    trimmedDisk_ = false;
    fileBytes_.reset();
    suggestedName_.clear();
    Q_EMIT textReplaced();
    Q_EMIT modifiedChanged();
}

bool Document::changedOnDisk() const
{
    if (isUntitled())
        return false;
    const DiskStamp now = StampOf(name_);
    // A file that went away is written back by Save; one that appeared or changed is someone's.
    return now.exists && now != stamp_;
}

bool Document::appendFromDisk(QByteArrayView bytes, const DiskStamp& stamp)
{
    if (bytes.isEmpty()) {   // only the stamp moved (a write caught before its bytes)
        stamp_ = stamp;
        return true;
    }
    replacing_ = true;
    const qint64 before = editor_.textBytes().size();
    const bool appended = editor_.appendLoadedBytes(bytes);
    replacing_ = false;
    if (!appended)
        return false;
    stamp_ = stamp;
    matchesDisk_ = matchesDisk_ && editor_.textBytes().size() - before == bytes.size();
    // Blanks at the end of the old bytes were trimmed before the new ones came
    // to tell whether a line break follows them: the text may not be the
    // whole file trimmed any more.
    trimmedDisk_ = false;
    if (fileBytes_)
        fileBytes_->add(bytes);
    return true;
}

void Document::replaceText(QByteArrayView bytes) { editor_.replaceAllBytes(bytes); }
