// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inifile.h"

#include "fileio/safesave.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Holds a settings file as a list of lines, each with its raw bytes and, for sections and keys,
// the decoded name and value, so that a write changes the lines it concerns. Reads and writes
// first call reloadIfChanged, which parses the file again when its stat data differ, then search
// with findSection and findKey. Changes pass through changed() to flush and writeOut, at once or
// when the outermost Batch ends. When the file cannot be read or written, stopKeeping leaves the
// object working in memory, and takeUnreportedProblem hands out the reason once.
SettingsWriteError::SettingsWriteError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

// Both texts go into one arg call, so a "%2" inside the path is not taken for the place of the
// reason.
SettingsWriteError::SettingsWriteError(const QString& path, const QString& reason)
    : SettingsWriteError(IniFile::tr("Unable to write to %1\n%2").arg(path, reason))
{
}

// ---------------------------------------------------------------------------
// Text form of keys and values

namespace {

const QChar Quote = QLatin1Char('"');
const QChar Backslash = QLatin1Char('\\');

// Reads a quoted text starting at s[from] == '"'; returns the index one past the
// closing quote, or -1 when there is none.
int scanQuoted(const QString& s, int from, QString& out)
{
    out.clear();
    for (int i = from + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == Quote)
            return i + 1;
        // A backslash as the very last character has nothing to escape; it is copied, and the loop
        // then ends without a closing quote. Because the next character is consumed here, an
        // escaped quote cannot end the text.
        if (c == Backslash && i + 1 < s.size()) {
            const QChar n = s.at(++i);
            if (n == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (n == QLatin1Char('r'))
                out += QLatin1Char('\r');
            else if (n == Backslash || n == Quote)
                out += n;
            else {
                // Hand-written "C:\TEXT" in quotes: an unknown sequence is kept as typed.
                out += Backslash;
                out += n;
            }
            continue;
        }
        out += c;
    }
    return -1;
}

bool startsWithAny(const QString& text, const char* chars)
{
    if (text.isEmpty())
        return false;
    for (const char* p = chars; *p; ++p)
        if (text.at(0) == QLatin1Char(*p))
            return true;
    return false;
}

// True when the bare text would not come back from parse and decodeIniText as it was, and for some
// leading characters besides. Plain text stays unquoted, backslashes included, since decoding
// touches nothing outside quotes.
bool needsEscape(const QString& text, bool isKey)
{
    if (text.isEmpty())
        return false;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return true;
    // Reading trims keys and values, so outer blanks survive only inside quotes.
    if (text != text.trimmed())
        return true;
    // A bare key would be cut at its first "=", and one that starts with ";", "#" or "[" would
    // make the line a comment or a section header. A leading quote would start the quoted form.
    if (isKey)
        return text.contains(QLatin1Char('=')) || startsWithAny(text, ";#[\"");
    if (startsWithAny(text, ";["))
        return true;
    // Such a value would lose its own quotes on reading: "x" with quotes is therefore written as
    // "\"x\"". A quote at one end alone is harmless and stays bare.
    return text.size() >= 2 && text.startsWith(Quote) && text.endsWith(Quote);
}

} // namespace

// Accepts decimal with an optional sign, or hexadecimal after "0x" or "$"; blanks around the
// number are dropped. Empty, malformed or out-of-range text gives nullopt, which lets callers tell
// a bad value from a real 0.
std::optional<int> tryParseIniInteger(const QString& raw)
{
    const QString text = raw.trimmed();
    QString digits;
    bool hex = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = text.mid(2);
        hex = true;
    } else if (text.startsWith(QLatin1Char('$'))) {
        digits = text.mid(1);
        hex = true;
    } else {
        digits = text;
    }
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    if (hex) {
        // Hexadecimal digits only: no sign, no blanks inside.
        for (QChar c : digits)
            if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                return std::nullopt;
        const qulonglong v = digits.toULongLong(&ok, 16);
        // All 32 bits are allowed and then reinterpreted as signed: "$1F" gives 31, "$FFFFFFFF"
        // gives -1, and "$100000000" is refused.
        if (!ok || v > 0xFFFFFFFFull)
            return std::nullopt;
        return static_cast<int>(static_cast<quint32>(v));
    }
    for (int i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        // A sign counts in the first place only. A lone "-" passes this loop and is refused by
        // toInt, as is a number beyond the range of int.
        if (!c.isDigit() && !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            return std::nullopt;
    }
    const int v = digits.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

// The inverse of decodeIniText. Once the text is quoted, each backslash and quote in it must be
// escaped, or scanQuoted would end early or read a backslash and "n" as a line break.
QString encodeIniText(const QString& text, bool isKey)
{
    if (!needsEscape(text, isKey))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    out += Quote;
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == Backslash || c == Quote) {
            out += Backslash;
            out += c;
        } else
            out += c;
    }
    out += Quote;
    return out;
}

QString decodeIniText(const QString& text)
{
    if (text.size() < 2 || !text.startsWith(Quote) || !text.endsWith(Quote))
        return text;
    QString out;
    // The first unescaped quote has to be the last character. In "a" and "b" the scan stops at 3
    // of 11 characters, so the text is returned with its quotes.
    if (scanQuoted(text, 0, out) != text.size())
        return text;   // quotes that do not wrap the whole text are part of it
    return out;
}

int parseIniInteger(const QString& text, int def)
{
    return tryParseIniInteger(text).value_or(def);
}

// ---------------------------------------------------------------------------
// IniFile

namespace {

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// No line feed here: parse has already split the data at those.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// The byte form of scanQuoted: the escapes are ASCII, so UTF-8 passes through.
qsizetype scanQuotedBytes(const QByteArray& s, qsizetype from, QByteArray& out)
{
    out.clear();
    for (qsizetype i = from + 1; i < s.size(); ++i) {
        const char c = s.at(i);
        if (c == '"')
            return i + 1;
        if (c == '\\' && i + 1 < s.size()) {
            const char n = s.at(++i);
            if (n == 'n')
                out += '\n';
            else if (n == 'r')
                out += '\r';
            else if (n == '\\' || n == '"')
                out += n;
            else {
                out += '\\';
                out += n;
            }
            continue;
        }
        out += c;
    }
    return -1;
}

// Nanoseconds in one number, so that two writes within the same second can still be told apart.
qint64 modificationTime(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// mkdir -p that says why it failed.
Result<> makeFolders(const QString& dir)
{
    const QByteArray path = QFile::encodeName(dir);
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return {};
        return {BasicStatus::Failed, reason(ENOTDIR)};
    }
    if (errno != ENOENT)
        return {BasicStatus::Failed, reason(errno)};
    const QString parent = QFileInfo(dir).path();
    // The parent is made first, by recursion. The root is its own parent, which ends the climb.
    if (parent != dir) {
        Result<> made = makeFolders(parent);
        if (!made)
            return made;
    }
    // EEXIST is no failure: another process may have made the folder since the stat above.
    if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
        return {BasicStatus::Failed, reason(errno)};
    return {};
}

// The whole file, or the reason it cannot be read.
Expected<QByteArray> readWhole(const QString& path)
{
    // O_NONBLOCK keeps the open from hanging should the path have become a FIFO since the caller's
    // stat.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Unexpected(reason(errno));
    QByteArray data;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            data.append(chunk, n);
            continue;
        }
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        // Taken before close, which may change errno.
        const QString why = reason(errno);
        ::close(fd);
        return Unexpected(why);
    }
    ::close(fd);
    return data;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    // Read now, so that kept() tells from the start whether the file can be kept.
    reloadIfChanged();
}

// Replaces lines_, bom_ and eol_ with what the bytes hold. Lines that are neither section nor key,
// such as comments and blanks, are stored as well, so that writeOut can give them back in place.
void IniFile::parse(const QByteArray& bytes)
{
    lines_.clear();
    QByteArray data = bytes;
    bom_ = data.startsWith("\xEF\xBB\xBF");
    if (bom_)
        data.remove(0, 3);
    const qsizetype firstEnd = data.indexOf('\n');
    // The first line end decides what new lines get; a file without one gets "\n".
    eol_ = (firstEnd > 0 && data.at(firstEnd - 1) == '\r') ? QByteArray("\r\n") : QByteArray("\n");

    QList<QByteArray> rawLines = data.split('\n');
    // Splitting "a\n" gives "a" and an empty piece that is no line of its own. Empty data gives
    // just that piece, and so no lines.
    const bool endsWithLineEnd = !rawLines.isEmpty() && rawLines.last().isEmpty();
    if (endsWithLineEnd)
        rawLines.removeLast();   // the final line end
    lines_.reserve(rawLines.size());

    bool inSection = false;
    for (qsizetype n = 0; n < rawLines.size(); ++n) {
        QByteArray& raw = rawLines[n];
        Line line;
        // Each line keeps its own line end, so lines of other programs keep their bytes.
        const bool ended = n + 1 < rawLines.size() || endsWithLineEnd;
        if (raw.endsWith('\r')) {
            raw.chop(1);
            line.eol = ended ? "\r\n" : "";
        } else {
            line.eol = ended ? "\n" : "";
        }
        const QByteArray t = raw.trimmed();
        // A line that starts with "[" but has no "]" is kept as plain text and is not tried as a
        // key, even with an "=" in it. The section that came before it goes on.
        if (t.startsWith('[')) {
            const qsizetype close = t.indexOf(']');
            if (close > 0) {
                line.kind = Line::Section;
                line.section = QString::fromUtf8(t.mid(1, close - 1)).trimmed();
                inSection = true;
            }
        } else if (inSection && !t.isEmpty() && t.at(0) != ';' && t.at(0) != '#') {
            qsizetype start = 0;
            while (start < raw.size() && isBlank(raw.at(start)))
                ++start;
            qsizetype eq = -1;
            QByteArray key;
            // The quoted form lets a key contain "=": in "a=b"=1 the scan ends at 5, where the "="
            // is found, and the key is a=b. The index is in range, because the trimmed line is not
            // empty.
            if (raw.at(start) == '"') {
                const qsizetype end = scanQuotedBytes(raw, start, key);
                if (end > 0) {
                    qsizetype i = end;
                    while (i < raw.size() && isBlank(raw.at(i)))
                        ++i;
                    if (i < raw.size() && raw.at(i) == '=')
                        eq = i;
                }
            }
            // Without "=" right after the closing quote, the quotes belong to a plain key, which
            // runs to the first "=". A line without any "=" is kept as text.
            if (eq < 0) {
                eq = raw.indexOf('=', start);
                if (eq >= 0)
                    key = raw.mid(start, eq - start).trimmed();
            }
            if (eq >= 0) {
                qsizetype v = eq + 1;
                while (v < raw.size() && isBlank(raw.at(v)))
                    ++v;
                line.kind = Line::Key;
                line.key = QString::fromUtf8(key);
                // Byte offset of the value in raw, which writeString uses to replace the value
                // alone. For "Size = 12" the "=" is at 5 and valueAt is 7.
                line.valueAt = v;
                line.value = decodeIniText(QString::fromUtf8(raw.mid(v).trimmed()));
            }
        }
        line.raw = std::move(raw);
        lines_.push_back(std::move(line));
    }
}

// Runs at the start of each read and write, so edits by other programs are picked up. Line indexes
// found before a call may be stale after it.
void IniFile::reloadIfChanged()
{
    // Changes not yet on disk (inside a batch) stay; a file that is not kept
    // lives in memory only.
    if (dirty_ || !kept_)
        return;
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            // A missing file counts as an empty one, not as an error; size -1 marks that state,
            // which no real file matches, so the file is read once it appears.
            if (!loaded_ || loadedSize_ != -1) {
                lines_.clear();
                loadedSize_ = -1;
                eol_ = "\n";
                bom_ = false;
            }
            loaded_ = true;
            return;
        }
        stopKeeping(IniFile::tr("Unable to read %1\n%2").arg(path_, reason(errno)));
        return;
    }
    // The inode catches a file that was replaced by another of the same size and time.
    if (loaded_ && st.st_size == loadedSize_ && modificationTime(st) == loadedTime_ && st.st_ino == loadedInode_)
        return;
    // The type is checked before opening, so a directory, FIFO or device is refused without being
    // read.
    const Expected<QByteArray> data = S_ISDIR(st.st_mode)    ? Unexpected(reason(EISDIR))
                                      : !S_ISREG(st.st_mode) ? Unexpected(IniFile::tr("Not a regular file"))
                                                             : readWhole(path_);
    if (!data) {
        // Treating it as empty would overwrite the user's settings with defaults.
        stopKeeping(IniFile::tr("Unable to read %1\n%2").arg(path_, data.error()));
        return;
    }
    parse(*data);
    // These come from the stat made before the read. If the file changes in between, they no
    // longer match it, and the next call reads it again.
    loadedSize_ = st.st_size;
    loadedTime_ = modificationTime(st);
    loadedInode_ = st.st_ino;
    loaded_ = true;
}

// Ends the tie to the file: from here on reloadIfChanged and flush leave the disk alone while
// reads and writes go on in lines_. The first message stays, as later calls return early.
void IniFile::stopKeeping(const QString& message)
{
    if (!kept_)
        return;
    kept_ = false;
    problem_ = message;
    loaded_ = true;
}

// Gives the message on the first call after keeping stopped, and an empty string before that and
// afterwards.
QString IniFile::takeUnreportedProblem()
{
    if (kept_ || problemShown_)
        return {};
    problemShown_ = true;
    return problem_;
}

Result<> IniFile::writeOut()
{
    QByteArray data;
    if (bom_)
        data += "\xEF\xBB\xBF";
    for (size_t n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        // raw has no line end in it; the end is stored apart, so mixed "\r\n" and "\n" lines
        // survive a rewrite.
        data += line.raw;
        // A last line without a line end gets the file's one when lines follow it now.
        data += line.eol.isEmpty() && n + 1 < lines_.size() ? eol_ : line.eol;
    }
    // A symlinked settings file stays a link: the text goes to its target.
    const QString target = ResolveLinks(path_);
    // The folders must exist before the save, as they may not on the first write of new settings.
    const Result<> folders = makeFolders(QFileInfo(target).absolutePath());
    if (!folders)
        return folders;
    return SafeSaveBytes(target, data);
}

// Writes the lines out, or just clears dirty_ when the file is no longer kept. After a failure the
// new values remain readable in memory; report chooses whether the caller also gets a
// SettingsWriteError.
void IniFile::flush(bool report)
{
    if (!kept_) {
        dirty_ = false;
        return;
    }
    const Result<> written = writeOut();
    if (!written) {
        const SettingsWriteError error(path_, written.reason.isEmpty() ? IniFile::tr("Unknown error") : written.reason);
        // Comes before the throw, so the object is already in its memory-only state when the
        // caller catches the error.
        stopKeeping(error.message());
        dirty_ = false;
        if (report)
            throw error;
        return;
    }
    dirty_ = false;
    struct stat st {};
    // Remembers the file as just written, or the next read would take our own save for an outside
    // change and parse it again.
    if (::stat(QFile::encodeName(path_).constData(), &st) == 0) {
        loadedSize_ = st.st_size;
        loadedTime_ = modificationTime(st);
        loadedInode_ = st.st_ino;
    }
    loaded_ = true;
}

// To be called after lines_ has been altered. Outside a batch it saves at once and can throw;
// inside one it leaves the dirty mark for the batch's end.
void IniFile::changed()
{
    dirty_ = true;
    if (batchDepth_ == 0)
        flush(true);
}

// Returns the line of the first section with that name, or -1. Later sections of the same name are
// not searched by the readers.
int IniFile::findSection(const QString& section) const
{
    const QString name = section.trimmed();
    for (int i = 0; i < int(lines_.size()); ++i)
        if (lines_[i].kind == Line::Section && lines_[i].section.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// One past the section's last line: the next header, or the end of the list.
int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < int(lines_.size()) && lines_[i].kind != Line::Section)
        ++i;
    return i;
}

// Takes -1 from findSection and passes it on, so callers can nest the two. Of duplicate keys the
// first one counts.
int IniFile::findKey(int sectionLine, const QString& key) const
{
    if (sectionLine < 0)
        return -1;
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (lines_[i].kind == Line::Key && lines_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def)
{
    reloadIfChanged();
    const int k = findKey(findSection(section), key);
    return k < 0 ? def : lines_[k].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int def)
{
    reloadIfChanged();
    const int k = findKey(findSection(section), key);
    return k < 0 ? def : parseIniInteger(lines_[k].value, def);
}

// Any number but 0 is true, so "-1" and "$1" are as well. Text that is no number, such as "yes",
// gives def rather than false.
bool IniFile::readBool(const QString& section, const QString& key, bool def)
{
    reloadIfChanged();
    const int k = findKey(findSection(section), key);
    if (k < 0)
        return def;
    const std::optional<int> v = tryParseIniInteger(lines_[k].value);
    return v ? *v != 0 : def;
}

bool IniFile::hasKey(const QString& section, const QString& key)
{
    reloadIfChanged();
    return findKey(findSection(section), key) >= 0;
}

QStringList IniFile::keys(const QString& section)
{
    reloadIfChanged();
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    // Duplicates are listed once, in the spelling of the first, which is the one that findKey
    // would find.
    for (int i = s + 1; i < end; ++i)
        if (lines_[i].kind == Line::Key && !out.contains(lines_[i].key, Qt::CaseInsensitive))
            out += lines_[i].key;
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    reloadIfChanged();
    const QByteArray encoded = encodeIniText(value, false).toUtf8();
    int s = findSection(section);
    // A section not there yet is added at the end of the file, header first, so that the key below
    // has a place to go.
    if (s < 0) {
        Line header;
        header.kind = Line::Section;
        header.section = section.trimmed();
        header.raw = '[' + header.section.toUtf8() + ']';
        header.eol = eol_;
        lines_.push_back(std::move(header));
        s = int(lines_.size()) - 1;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        Line& line = lines_[k];
        // Comparing the bytes too means that a value with the same meaning but another spelling,
        // such as needless quotes, is rewritten. An identical one causes no save.
        if (line.value == value && line.raw.mid(line.valueAt) == encoded)
            return;   // already so on disk
        // Keep the hand-written spelling and spacing of the key.
        line.raw = line.raw.left(line.valueAt) + encoded;
        line.value = value;
    } else {
        // After the section's last key, so that blank lines and comments that
        // lead into the next section stay with it.
        int at = s + 1;
        const int end = sectionEnd(s);
        for (int i = s + 1; i < end; ++i)
            if (lines_[i].kind == Line::Key)
                at = i + 1;
        Line line;
        line.kind = Line::Key;
        line.key = key;
        line.value = value;
        line.raw = encodeIniText(key, true).toUtf8() + '=';
        // Set before the value is appended, so it points just past the "=", as parse would have
        // it.
        line.valueAt = line.raw.size();
        line.raw += encoded;
        line.eol = eol_;
        lines_.insert(lines_.begin() + at, std::move(line));
    }
    changed();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    reloadIfChanged();
    const int s = findSection(section);
    bool any = false;
    // Duplicates go too, or the next one would take the deleted key's place.
    for (int k = findKey(s, key); k >= 0; k = findKey(s, key)) {
        lines_.erase(lines_.begin() + k);
        any = true;
    }
    // Nothing removed means no save, so deleting an absent key cannot throw a write error.
    if (any)
        changed();
}

void IniFile::eraseSection(const QString& section)
{
    reloadIfChanged();
    bool any = false;
    // Every copy of the section, or a stale duplicate would surface.
    for (int s = findSection(section); s >= 0; s = findSection(section)) {
        int last = s;
        const int end = sectionEnd(s);
        for (int i = s + 1; i < end; ++i)
            if (lines_[i].kind == Line::Key)
                last = i;
        // Removes the header through the last key, with the comments between them. Lines after the
        // last key stay, since they may lead into the next section; without keys only the header
        // goes.
        lines_.erase(lines_.begin() + s, lines_.begin() + last + 1);
        any = true;
    }
    if (any)
        changed();
}

// ---------------------------------------------------------------------------
// Batch

IniFile::Batch::Batch(IniFile& file) : file_(file)
{
    // Batches may nest: while the depth is above 0, changed() does not save, and the flush falls
    // to the batch that brings it back to 0.
    ++file_.batchDepth_;
}

void IniFile::Batch::commit()
{
    if (done_)
        return;
    // Set before the flush, which may throw; otherwise the destructor would lower the depth a
    // second time.
    done_ = true;
    if (--file_.batchDepth_ == 0 && file_.dirty_)
        file_.flush(true);
}

IniFile::Batch::~Batch()
{
    if (done_)
        return;
    done_ = true;
    // An inner batch leaves saving to the outer one, and a batch without changes does not touch
    // the file.
    if (--file_.batchDepth_ > 0 || !file_.dirty_)
        return;
    // Also while unwinding: what was written is kept if it can be. A refusal
    // here cannot be thrown; the file stops being kept and says so later.
    try {
        file_.flush(false);
    } catch (...) {
        file_.stopKeeping(IniFile::tr("Unable to write to %1").arg(file_.path_));
    }
}
