#include "core/document.h"

#include "core/documentsbusy.h"
#include "fileio/safesave.h"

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

Document::Document(int slot, TextEditor& editor, QObject* parent)
    : QObject(parent), slot_(slot), editor_(editor)
{
    // The control reports reaching and leaving its save point.
    connect(&editor_, &QsciScintilla::modificationChanged, this, [this] { Q_EMIT modifiedChanged(); });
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
    // Screen readers name the editor after its file.
    editor_.setAccessibleName(name_);
    Q_EMIT nameChanged();
}

void Document::setModified(bool modified)
{
    editor_.setModifiedFlag(modified);
    Q_EMIT modifiedChanged();
}

void Document::setTabSize(int own, int defaultSize)
{
    tabSize_ = own;
    const int size = effectiveTabSize(defaultSize);
    editor_.setTabSize(size >= 1 && size <= 40 ? size : fallbackTabSize);
}

IoResult Document::load(const QString& fileName, const TextEditor::Progress& progress)
{
    if (DocumentsBusy::active())
        return {IoStatus::Busy, {}};
    IoResult result;
    {
        DocumentsBusy busy;
        const LoadResult loaded = editor_.loadFile(fileName, progress);
        if (!loaded.ok())
            result = {loaded.status == LoadStatus::Busy ? IoStatus::Busy : IoStatus::Failed, loaded.error};
    }
    Q_EMIT modifiedChanged();
    return result;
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
        if (!saved.ok)
            result = {IoStatus::Failed, saved.reason};
    }
    if (result.done())
        setModified(false);
    return result;
}

void Document::clear()
{
    editor_.newFile();
    Q_EMIT modifiedChanged();
}
