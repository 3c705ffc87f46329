// SPDX-License-Identifier: GPL-3.0-or-later
// A file read into a document of the control's own, off the GUI thread: one
// thread reads, trims and counts, a second one hands the pieces to the
// control's loader; the GUI thread waits for the finished document.
#include "editor/editorfile.h"
#include "editor/editorcontrol.h"
#include "editor/texteditor_p.h"
#include "base/lineends.h"

#include <QFile>
#include <QIODevice>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <new>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace editordetail;

// The control's interface for filling a document of its own on another
// thread, as the control declares it (its headers do not carry it; the name
// and layout are the control's, so that it is the same class).
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

namespace {

// Small enough that the blocks in flight add little to the peak (at most
// queueLimit + 3 of them live at once), large enough that reading, trimming
// and handing them over cost nothing per block.
int chunkSize = 1 << 20;

// The control holds at most 2^31 - 1 bytes in a document (positions are
// 32-bit in its line index); past that it aborts or crashes.
constexpr qint64 controlLimit = 2047LL << 20;
// The control lays out a whole line to show or change any of it, about half
// a microsecond per byte: at this length half a second per key, and growing
// (bench_longlines).
constexpr int lineLimit = 1 << 20;
// What the control takes in memory for each byte of a file, with its line
// index and gap buffer.
constexpr double memoryPerByte = 1.3;
// Blocks read ahead of the control.
constexpr size_t queueLimit = 2;
// Room before each block for the unfinished character of the block before.
constexpr size_t headroom = 4;

// Room left in the control's buffer after a load for the edits to come. With
// none, the first typed key makes the control copy the whole text into a
// larger buffer: for a moment it holds the text twice (plus a sixth).
qint64 editRoom(qint64 bytes) { return qMax<qint64>(64 << 10, bytes / 64); }

QString sizeText(qint64 bytes)
{
    if (bytes >= (1LL << 30))
        return QString::number(double(bytes) / double(1LL << 30), 'f', 1) + QStringLiteral(" GB");
    return QString::number((bytes + (1 << 19)) >> 20) + QStringLiteral(" MB");
}

// MemAvailable from /proc/meminfo in bytes; -1 when it cannot be read.
qint64 machineAvailable()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("MemAvailable:")) {
            bool ok = false;
            const qint64 kb = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kb * 1024 : -1;
        }
    }
    return -1;
}

// A byte count from a control file of a cgroup; -1 for none, "max" or no limit.
qint64 cgroupNumber(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 value = file.readAll().trimmed().toLongLong(&ok);
    return ok && value < (qint64(1) << 62) ? value : -1;
}

// A field of a cgroup's memory.stat; 0 when it is not there.
qint64 cgroupStat(const QString& path, const QByteArray& field)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field + ' '))
            return line.mid(field.size() + 1).trimmed().toLongLong();
    return 0;
}

// What the memory cgroups of this process still let it take (a systemd
// scope's MemoryMax, a container's limit): over its group and every group
// above it, the least of the limit less what is used, the file cache it may
// drop not counted. -1 when no group limits memory.
qint64 cgroupRoom()
{
    QFile self(QStringLiteral("/proc/self/cgroup"));
    if (!self.open(QIODevice::ReadOnly))
        return -1;
    qint64 room = -1;
    for (const QByteArray& line : self.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3)
            continue;
        const bool unified = fields[0] == "0" && fields[1].isEmpty();
        if (!unified && !fields[1].split(',').contains("memory"))
            continue;
        const QString base = unified ? QStringLiteral("/sys/fs/cgroup") : QStringLiteral("/sys/fs/cgroup/memory");
        QString group = QString::fromUtf8(fields.mid(2).join(':'));
        for (;;) {
            const QString dir = base + group;
            const qint64 limit = cgroupNumber(dir + (unified ? QStringLiteral("/memory.max")
                                                              : QStringLiteral("/memory.limit_in_bytes")));
            const qint64 used = cgroupNumber(dir + (unified ? QStringLiteral("/memory.current")
                                                             : QStringLiteral("/memory.usage_in_bytes")));
            if (limit >= 0 && used >= 0) {
                const qint64 cache = cgroupStat(dir + QStringLiteral("/memory.stat"),
                                                unified ? "inactive_file" : "total_inactive_file");
                const qint64 left = qMax<qint64>(0, limit - qMax<qint64>(0, used - cache));
                room = room < 0 ? left : qMin(room, left);
            }
            if (group.isEmpty() || group == QStringLiteral("/"))
                break;
            group.truncate(qMax(0, int(group.lastIndexOf(QLatin1Char('/')))));
        }
    }
    return room;
}

}  // namespace

qint64 editordetail::availableMemory()
{
    const qint64 machine = machineAvailable();
    const qint64 group = cgroupRoom();
    if (group < 0)
        return machine;
    return machine < 0 ? group : qMin(machine, group);
}

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Counts what the loaded text holds as it streams past: characters, CR LF
// pairs, the first line break's kind, and whether a line is too long.
class TextScan {
public:
    explicit TextScan(qint64 maxLine) : maxLine_(maxLine) {}

    // data has `headroom` writable bytes before it. False when a line is too long.
    bool feed(char* data, size_t n)
    {
        if (n == 0)
            return true;
        std::memcpy(data - carry_.size(), carry_.data(), carry_.size());
        const size_t start = carry_.size();
        const size_t stop = countUtf8Prefix(data - start, n + start);
        carry_.assign(data - start + stop, n + start - stop);
        countBreaks(data, n);
        blockEnd_ = data + n;
        if (!checkLines(data, n))
            return false;
        last_ = data[n - 1];
        return true;
    }

    void finish()
    {
        chars_ += countChars(carry_.data(), carry_.size());
        carry_.clear();
    }

    qint64 chars() const { return chars_; }
    qint64 crlfs() const { return crlfs_; }
    LineBreaks breaks() const { return breaks_; }
    qint64 longLine() const { return longLine_; }   // its number, from 1

private:
    // Counts the characters of the text up to a sequence that the next piece
    // may finish; returns where it stopped.
    size_t countUtf8Prefix(const char* text, size_t n)
    {
        const auto* s = reinterpret_cast<const unsigned char*>(text);
        size_t cut = n;
        for (size_t back = 1; back <= 3 && back <= n; ++back) {
            const unsigned char c = s[n - back];
            if ((c & 0xC0) == 0x80)
                continue;
            if (c >= 0xC0)
                cut = n - back;
            break;
        }
        chars_ += countChars(text, cut);
        return cut;
    }

    void countBreaks(const char* s, size_t n)
    {
        if (lastWasCr_) {
            if (s[0] == '\n')
                ++crlfs_;
            else
                ++loneCrs_;
        }
        lastWasCr_ = false;
        blockLoneCrs_ = loneCrs_;
        const char* end = s + n;
        for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)))); ++p) {
            if (p + 1 == end)
                lastWasCr_ = true;
            else if (p[1] == '\n')
                ++crlfs_;
            else
                ++loneCrs_;
        }
    }

    // Runs between LFs; only a run that could be too long is split at its CRs,
    // which end lines too.
    bool checkLines(const char* s, size_t n)
    {
        const char* end = s + n;
        for (const char* p = s; p < end;) {
            const auto* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* stop = nl ? nl : end;
            if (!lineSeen_ && nl) {
                lineSeen_ = true;
                if ((nl > s ? nl[-1] : last_) == '\r')
                    breaks_ = LineBreaks::CRLF;
            }
            if (current_ + (stop - p) <= maxLine_)
                current_ += stop - p;
            else if (!splitAtCrs(s, p, stop))
                return false;
            if (!nl)
                break;
            current_ = 0;
            ++lfs_;
            p = nl + 1;
        }
        return true;
    }

    bool splitAtCrs(const char* block, const char* p, const char* stop)
    {
        for (;;) {
            const auto* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(stop - p)));
            const char* to = cr ? cr : stop;
            if (current_ + (to - p) > maxLine_) {
                longLine_ = 1 + lfs_ + blockLoneCrs_ + loneCrsIn(block, p);
                return false;
            }
            if (!cr) {
                current_ += to - p;
                return true;
            }
            current_ = 0;
            p = cr + 1;
        }
    }

    qint64 loneCrsIn(const char* from, const char* to) const
    {
        qint64 lone = 0;
        for (const char* p = from; p < to; ++p) {
            if (*p == '\r' && p + 1 < blockEnd_ && p[1] != '\n')
                ++lone;
        }
        return lone;
    }

    qint64 maxLine_;
    std::string carry_;
    qint64 chars_ = 0;
    qint64 crlfs_ = 0;
    qint64 loneCrs_ = 0;
    qint64 blockLoneCrs_ = 0;   // lone CRs before the current block
    qint64 lfs_ = 0;
    qint64 current_ = 0;        // length of the line being read
    qint64 longLine_ = 0;
    bool lastWasCr_ = false;
    bool lineSeen_ = false;
    char last_ = 0;
    const char* blockEnd_ = nullptr;
    LineBreaks breaks_ = LineBreaks::LF;
};

}  // namespace

namespace editordetail {

struct FileLoader::Load {
    // A piece of the text, kept at bytes.data() + headroom.
    struct Block {
        std::string bytes;
        size_t size = 0;
        qint64 read = 0;   // bytes of the file it came from
    };

    QString fileName;
    int fd = -1;
    qint64 total = 0;
    bool trim = true;
    TextEditor::ReadObserver onRead;
    size_t chunk = 0;
    QsciScintillaBase* control = nullptr;
    ILoader* loader = nullptr;   // made on the filler thread

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Block> queue, spare;
    bool readEnded = false;
    int running = 0;              // threads not yet ended
    bool cancelled = false;
    std::atomic<bool> stop{false};
    std::atomic<qint64> done{0};  // bytes of the file handed to the control

    // Read once both threads have ended.
    LoadStatus status = LoadStatus::Ok;
    QString error;
    TextScan scan{lineLimit};

    std::thread reader, filler;

    ~Load()
    {
        halt();
        if (reader.joinable())
            reader.join();
        if (filler.joinable())
            filler.join();
        if (loader)
            loader->Release();
        if (fd >= 0)
            ::close(fd);
    }

    void halt()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
    }

    void fail(LoadStatus why, const QString& text)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (status == LoadStatus::Ok) {
                status = why;
                error = text;
            }
        }
        halt();
    }

    void ended()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            --running;
        }
        wake.notify_all();
    }

    Block spareBlock()
    {
        Block block;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!spare.empty()) {
                block = std::move(spare.front());
                spare.pop_front();
            }
        }
        if (block.bytes.size() < headroom + chunk)
            block.bytes.resize(headroom + chunk);
        return block;
    }

    void readAll()
    {
        std::string trimmed, pending;
        qint64 readSoFar = 0;
        for (;;) {
            if (stop)
                break;
            Block block = spareBlock();
            ssize_t n;
            do
                n = ::read(fd, block.bytes.data() + headroom, chunk);
            while (n < 0 && errno == EINTR);
            if (n < 0) {
                fail(LoadStatus::IoError, systemError(errno));
                break;
            }
            if (n == 0)
                break;
            block.read = n;
            readSoFar += n;
            if (onRead)
                onRead(QByteArrayView(block.bytes.data() + headroom, n));
            if (readSoFar > controlLimit) {   // the file grew while being read
                fail(LoadStatus::TooLarge, *FileLoader::sizeRefusal(readSoFar, -1));
                break;
            }
            if (trim) {
                trimmed.assign(headroom, '\0');
                const char* data = block.bytes.data() + headroom;
                TrimLineEndsPiece(data, data + n, trimmed, pending);
                std::swap(block.bytes, trimmed);
                block.size = block.bytes.size() - headroom;
            } else {
                block.size = size_t(n);
            }
            if (!scan.feed(block.bytes.data() + headroom, block.size)) {
                fail(LoadStatus::LineTooLong,
                     TextEditor::tr("Line %1 is longer than %2 MB; Tabquill opens files whose lines are at most "
                                    "%3 bytes long.")
                         .arg(scan.longLine())
                         .arg(lineLimit >> 20)
                         .arg(lineLimit));
                break;
            }
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stop || queue.size() < queueLimit; });
                if (stop)
                    break;
                queue.push_back(std::move(block));
            }
            wake.notify_all();
        }
        scan.finish();
        {
            std::lock_guard<std::mutex> lock(mutex);
            readEnded = true;
        }
        ended();
    }

    // The control reserves the whole size at once and clears it, which takes
    // as long as reading a good part of the file: done here, it overlaps the
    // reading and whatever the GUI thread does meanwhile. Making a loader
    // touches no state of the control's view.
    bool makeLoader()
    {
        try {
            loader = reinterpret_cast<ILoader*>(control->SendScintilla(
                QsciScintillaBase::SCI_CREATELOADER, (unsigned long)(total + 1 + editRoom(total)),
                long(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
        } catch (const std::bad_alloc&) {
            loader = nullptr;
        }
        if (!loader)
            fail(LoadStatus::OutOfMemory, TextEditor::tr("There is not enough memory for the file."));
        return loader != nullptr;
    }

    void fillAll()
    {
        if (!makeLoader()) {
            ended();
            return;
        }
        for (;;) {
            Block block;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stop || !queue.empty() || readEnded; });
                if (stop || queue.empty())
                    break;
                block = std::move(queue.front());
                queue.pop_front();
            }
            wake.notify_all();
            if (block.size > 0) {
                const int result = loader->AddData(block.bytes.data() + headroom, std::ptrdiff_t(block.size));
                if (result != QsciScintillaBase::SC_STATUS_OK) {
                    fail(result == QsciScintillaBase::SC_STATUS_BADALLOC ? LoadStatus::OutOfMemory
                                                                          : LoadStatus::IoError,
                         TextEditor::tr("There is not enough memory for the file."));
                    break;
                }
            }
            done += block.read;
            std::lock_guard<std::mutex> lock(mutex);
            spare.push_back(std::move(block));
        }
        ended();
    }
};


FileLoader::FileLoader(EditorControl& control) : control_(control) {}

FileLoader::~FileLoader() = default;

void FileLoader::LoadDeleter::operator()(Load* load) const { delete load; }

int FileLoader::chunkSize() { return ::chunkSize; }

void FileLoader::setChunkSize(int bytes) { ::chunkSize = qMax(1, bytes); }

qint64 FileLoader::maxFileBytes() { return controlLimit; }

int FileLoader::maxLineBytes() { return lineLimit; }

std::optional<QString> FileLoader::sizeRefusal(qint64 bytes, qint64 availableMemory)
{
    if (bytes > controlLimit)
        return TextEditor::tr("The file is %1; Tabquill opens files up to %2 MB.")
            .arg(sizeText(bytes))
            .arg(controlLimit >> 20);
    if (availableMemory >= 0) {
        const auto room = qint64(double(availableMemory) / memoryPerByte);
        if (bytes > room)
            return TextEditor::tr("The file is %1; with the memory free now, Tabquill opens files up to %2 MB.")
                .arg(sizeText(bytes))
                .arg(room >> 20);
    }
    return std::nullopt;
}

LoadResult FileLoader::start(const QString& fileName, bool trim, TextEditor::ReadObserver onRead)
{
    if (load_)
        return {LoadStatus::Busy, TextEditor::tr("Another file is still loading into this tab.")};
    // Not blocking, so that a pipe without a writer cannot hang the open.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {LoadStatus::IoError, systemError(errno)};
    auto load = std::make_unique<Load>();
    load->fd = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return {LoadStatus::IoError, systemError(errno)};
    if (S_ISDIR(info.st_mode))
        return {LoadStatus::NotAFile, TextEditor::tr("%1 is a directory").arg(fileName)};
    if (!S_ISREG(info.st_mode))
        return {LoadStatus::NotAFile, TextEditor::tr("%1 is not a regular file").arg(fileName)};
    if (const std::optional<QString> refusal = sizeRefusal(info.st_size, availableMemory()))
        return {LoadStatus::TooLarge, *refusal};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // Text in UTF-16 or UTF-32 keeps its bytes: a blank byte before a line
    // break byte is half of a character there.
    char mark[4] = {};
    const ssize_t marked = ::pread(fd, mark, sizeof mark, 0);
    load->fileName = fileName;
    load->total = info.st_size;
    load->trim = trim && !StartsWithWideMark(mark, size_t(qMax<ssize_t>(0, marked)));
    load->onRead = std::move(onRead);
    load->chunk = size_t(::chunkSize);
    load->control = &control_;
    try {
        load->running = 2;
        load->reader = std::thread(&Load::readAll, load.get());
        load->filler = std::thread(&Load::fillAll, load.get());
    } catch (const std::system_error& e) {
        return {LoadStatus::IoError,
                TextEditor::tr("The file cannot be read now: %1").arg(QString::fromLocal8Bit(e.what()))};
    }
    load_.reset(load.release());
    return {};
}

bool FileLoader::working() const
{
    if (!load_)
        return false;
    std::lock_guard<std::mutex> lock(load_->mutex);
    return load_->running > 0;
}

FileLoader::Filled FileLoader::finish(const TextEditor::Progress& progress)
{
    Filled filled;
    if (!load_) {
        filled.status = LoadStatus::Cancelled;
        filled.reason = TextEditor::tr("No file is loading.");
        return filled;
    }
    if (finishing_) {
        filled.status = LoadStatus::Busy;
        filled.reason = TextEditor::tr("Another file is still loading into this tab.");
        return filled;
    }
    finishing_ = true;
    Load& load = *load_;
    // Reported on every wake, moved or not, so that a read stuck on a slow
    // disk still lets the window run its events through the callback.
    for (;;) {
        bool ended;
        {
            std::unique_lock<std::mutex> lock(load.mutex);
            load.wake.wait_for(lock, std::chrono::milliseconds(20), [&load] { return load.running == 0; });
            ended = load.running == 0;
        }
        if (progress)
            progress(load.done, load.total);
        if (ended)
            break;
    }
    finishing_ = false;
    std::unique_ptr<Load, LoadDeleter> finished = std::move(load_);
    finished->reader.join();
    finished->filler.join();
    if (finished->cancelled) {
        filled.status = LoadStatus::Cancelled;
        filled.reason = TextEditor::tr("The load was cancelled.");
    } else if (finished->status != LoadStatus::Ok) {
        filled.status = finished->status;
        filled.reason = finished->error;
    } else {
        filled.document = finished->loader->ConvertToDocument();
        finished->loader = nullptr;
        filled.fileName = finished->fileName;
        filled.trimmed = finished->trim;
        filled.chars = finished->scan.chars();
        filled.crlfs = finished->scan.crlfs();
        filled.breaks = finished->scan.breaks();
    }
    return filled;
}

void FileLoader::cancel()
{
    if (!load_)
        return;
    {
        std::lock_guard<std::mutex> lock(load_->mutex);
        load_->cancelled = true;
    }
    load_->halt();
    if (!finishing_)
        load_.reset();
}

// The blocks a load's threads read into came from their own heaps, which keep
// freed memory for reuse: after the load, megabytes held for nothing.
void returnFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

bool writeText(QIODevice& device, std::span<const QByteArrayView> pieces, LineBreaks breaks)
{
    char head[4] = {};
    qsizetype length = 0;
    char last = 0;
    for (const QByteArrayView piece : pieces) {
        for (qsizetype done = 0; done < piece.size();) {
            const qsizetype chunk = qMin<qsizetype>(piece.size() - done, 1 << 20);
            if (device.write(piece.data() + done, chunk) != chunk)
                return false;
            done += chunk;
        }
        for (qsizetype k = 0; k < piece.size() && length + k < 4; ++k)
            head[length + k] = piece[k];
        length += piece.size();
        if (!piece.isEmpty())
            last = piece.back();
    }
    if (length == 0)
        return true;
    if (last != '\n' && last != '\r' && !StartsWithWideMark(head, size_t(qMin<qsizetype>(length, 4)))) {
        const QByteArray lineBreak = breaks == LineBreaks::CRLF ? "\r\n" : "\n";
        if (device.write(lineBreak) != lineBreak.size())
            return false;
    }
    return true;
}

}  // namespace editordetail
