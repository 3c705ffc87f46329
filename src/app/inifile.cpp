#include "app/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <exception>
#include <optional>

SettingsWriteError::SettingsWriteError(const QString& path)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString()),
      message_(QStringLiteral("Unable to write to %1").arg(path))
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

bool needsEscape(const QString& text, bool isKey)
{
    if (text.isEmpty())
        return false;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return true;
    if (text != text.trimmed())
        return true;
    if (isKey)
        return text.contains(QLatin1Char('=')) || startsWithAny(text, ";#[\"");
    if (startsWithAny(text, ";["))
        return true;
    return text.size() >= 2 && text.startsWith(Quote) && text.endsWith(Quote);
}

} // namespace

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
        if (!ok || v > 0xFFFFFFFFull)
            return std::nullopt;
        return static_cast<int>(static_cast<quint32>(v));
    }
    for (int i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        if (!c.isDigit() && !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            return std::nullopt;
    }
    const int v = digits.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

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

IniFile::IniFile(QString path) : path_(std::move(path)) {}

void IniFile::parse(const QByteArray& bytes)
{
    lines_.clear();
    QByteArray data = bytes;
    bom_ = data.startsWith("\xEF\xBB\xBF");
    if (bom_)
        data.remove(0, 3);
    const int firstEnd = data.indexOf('\n');
    eol_ = (firstEnd > 0 && data.at(firstEnd - 1) == '\r') ? QByteArray("\r\n") : QByteArray("\n");

    const QString text = QString::fromUtf8(data);
    QStringList rawLines = text.split(QLatin1Char('\n'));
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast();   // the final line end
    lines_.reserve(rawLines.size());

    bool inSection = false;
    for (QString& raw : rawLines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line;
        line.raw = raw;
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const int close = t.indexOf(QLatin1Char(']'));
            if (close > 0) {
                line.kind = Line::Section;
                line.section = t.mid(1, close - 1).trimmed();
                inSection = true;
            }
        } else if (inSection && !t.isEmpty() && !startsWithAny(t, ";#")) {
            // Position of the first non-blank character in raw.
            int start = 0;
            while (start < raw.size() && raw.at(start).isSpace())
                ++start;
            int eq = -1;
            QString key;
            if (raw.at(start) == Quote) {
                const int end = scanQuoted(raw, start, key);
                if (end > 0) {
                    int i = end;
                    while (i < raw.size() && raw.at(i).isSpace())
                        ++i;
                    if (i < raw.size() && raw.at(i) == QLatin1Char('='))
                        eq = i;
                }
            }
            if (eq < 0) {
                eq = raw.indexOf(QLatin1Char('='), start);
                if (eq >= 0)
                    key = raw.mid(start, eq - start).trimmed();
            }
            if (eq >= 0) {
                int v = eq + 1;
                while (v < raw.size() && raw.at(v).isSpace())
                    ++v;
                line.kind = Line::Key;
                line.key = key;
                line.valueAt = v;
                line.value = decodeIniText(raw.mid(v).trimmed());
            }
        }
        lines_.push_back(std::move(line));
    }
}

void IniFile::reloadIfChanged()
{
    // Changes not yet on disk (inside a batch, or after a refused write) stay.
    if (dirty_)
        return;
    const QFileInfo info(path_);
    if (!info.exists()) {
        if (!loaded_ || loadedSize_ != -1) {
            lines_.clear();
            loadedSize_ = -1;
            loadedStamp_ = QDateTime();
            eol_ = "\n";
            bom_ = false;
        }
        loaded_ = true;
        return;
    }
    if (loaded_ && info.size() == loadedSize_ && info.lastModified() == loadedStamp_)
        return;
    QFile file(path_);
    parse(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    loadedStamp_ = info.lastModified();
    loadedSize_ = info.size();
    loaded_ = true;
}

void IniFile::flush()
{
    // A symlinked settings file stays a link: the text goes to its target.
    QString target = path_;
    for (int hops = 0; hops < 32; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }

    QByteArray data;
    if (bom_)
        data += "\xEF\xBB\xBF";
    for (const Line& line : lines_) {
        data += line.raw.toUtf8();
        data += eol_;
    }

    const QString dir = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(dir))
        throw SettingsWriteError(path_);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw SettingsWriteError(path_);

    dirty_ = false;
    const QFileInfo info(path_);
    loadedStamp_ = info.lastModified();
    loadedSize_ = info.size();
    loaded_ = true;
}

void IniFile::changed()
{
    dirty_ = true;
    if (batchDepth_ == 0)
        flush();
}

int IniFile::findSection(const QString& section) const
{
    const QString name = section.trimmed();
    for (int i = 0; i < int(lines_.size()); ++i)
        if (lines_[i].kind == Line::Section && lines_[i].section.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < int(lines_.size()) && lines_[i].kind != Line::Section)
        ++i;
    return i;
}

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
    for (int i = s + 1; i < end; ++i)
        if (lines_[i].kind == Line::Key && !out.contains(lines_[i].key, Qt::CaseInsensitive))
            out += lines_[i].key;
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    reloadIfChanged();
    const QString encoded = encodeIniText(value, false);
    int s = findSection(section);
    if (s < 0) {
        Line header;
        header.kind = Line::Section;
        header.section = section.trimmed();
        header.raw = QLatin1Char('[') + header.section + QLatin1Char(']');
        lines_.push_back(std::move(header));
        s = int(lines_.size()) - 1;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        Line& line = lines_[k];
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
        line.raw = encodeIniText(key, true) + QLatin1Char('=');
        line.valueAt = int(line.raw.size());
        line.raw += encoded;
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
        lines_.erase(lines_.begin() + s, lines_.begin() + last + 1);
        any = true;
    }
    if (any)
        changed();
}

// ---------------------------------------------------------------------------
// Batch

IniFile::Batch::Batch(IniFile& file) : file_(file), uncaught_(std::uncaught_exceptions())
{
    ++file_.batchDepth_;
}

IniFile::Batch::~Batch() noexcept(false)
{
    if (--file_.batchDepth_ > 0 || !file_.dirty_)
        return;
    if (std::uncaught_exceptions() > uncaught_) {
        // Unwinding: still try to keep what was written, but never throw now.
        try {
            file_.flush();
        } catch (...) {
        }
        return;
    }
    file_.flush();
}
