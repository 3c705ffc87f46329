#pragma once
// TABQUILL.INI: INI syntax as people write it by hand. Section and key names
// compare without regard to case; unknown lines are kept in place on writing;
// every write reaches the disk at once through write-then-rename.
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <optional>
#include <stdexcept>
#include <vector>

// A write the system refused: "Unable to write to <path>".
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const QString& path);
    QString message() const { return message_; }
private:
    QString message_;
};

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& def = {});
    // "0x"/"0X" and "$" prefixes read as hexadecimal; anything else not a number gives def.
    int readInteger(const QString& section, const QString& key, int def);
    bool readBool(const QString& section, const QString& key, bool def);
    bool hasKey(const QString& section, const QString& key);
    QStringList keys(const QString& section);   // as spelt in the file, in file order

    // Each write is on disk when it returns; throws SettingsWriteError.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // Groups several writes into one disk write; the last guard to go flushes.
    class Batch {
    public:
        explicit Batch(IniFile& file);
        ~Batch() noexcept(false);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    private:
        IniFile& file_;
        int uncaught_;      // exceptions in flight when the guard was made
    };

private:
    struct Line {
        QString raw;        // the line as read (kept for comments and blanks)
        QString section;    // for a section header: its name
        QString key;        // for a key line: the decoded key
        QString value;      // for a key line: the decoded value
        enum Kind { Other, Section, Key } kind = Other;
        int valueAt = -1;   // for a key line: where the value starts in raw
    };
    void reloadIfChanged();
    void parse(const QByteArray& data);
    void flush();
    void changed();
    int findSection(const QString& section) const;          // index of header line or -1
    int findKey(int sectionLine, const QString& key) const; // index of key line or -1
    int sectionEnd(int sectionLine) const;                  // one past its last line

    QString path_;
    std::vector<Line> lines_;
    QDateTime loadedStamp_;
    qint64 loadedSize_ = -1;
    bool loaded_ = false;
    int batchDepth_ = 0;
    bool dirty_ = false;
    QByteArray eol_ = "\n";   // a hand-written CRLF file stays CRLF
    bool bom_ = false;
};

// The escaped form that lets any text survive as a key or value.
QString encodeIniText(const QString& text, bool isKey);
QString decodeIniText(const QString& text);
// The integer rule on its own, for tests: returns def when text is no number.
int parseIniInteger(const QString& text, int def);
// The same, with no value when text is no number.
std::optional<int> tryParseIniInteger(const QString& text);
