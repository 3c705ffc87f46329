// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TABQUILL.INI: INI syntax as people write it by hand. Section and key names
// compare without regard to case; unknown lines keep their bytes on writing;
// every write reaches the disk at once through a checked write-then-rename.
// When the file cannot be kept (a refused write, or a file that exists and
// cannot be read) the values live on in memory and the disk is left alone.
#include "base/results.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <optional>
#include <stdexcept>
#include <vector>

// The first write the system refused: "Unable to write to <path>", a line
// break and the reason.
class SettingsWriteError : public std::runtime_error {
public:
    SettingsWriteError(const QString& path, const QString& reason);
    explicit SettingsWriteError(const QString& message);
    QString message() const { return message_; }
private:
    QString message_;
};

class IniFile {
    Q_DECLARE_TR_FUNCTIONS(IniFile)

public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& def = {});
    // "0x"/"0X" and "$" prefixes read as hexadecimal; anything else not a number gives def.
    int readInteger(const QString& section, const QString& key, int def);
    bool readBool(const QString& section, const QString& key, bool def);
    bool hasKey(const QString& section, const QString& key);
    QStringList keys(const QString& section);   // as spelt in the file, in file order

    // Whether writes still reach the disk.
    bool kept() const { return kept_; }
    // Why they do not, as a message for the user; empty while kept.
    QString problem() const { return problem_; }
    // problem() the first time it is asked for, else empty. Whoever shows
    // the problem takes it from here, also after a thrown SettingsWriteError
    // (a caller may catch that one and say nothing).
    QString takeUnreportedProblem();

    // Each write is on disk when it returns. The first refused write throws
    // SettingsWriteError; later ones only change memory.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // Groups several writes into one disk write, made by the outermost
    // guard's commit() (which may throw SettingsWriteError). A guard that goes
    // without commit() still writes, but a failure then only ends keeping the
    // file.
    class Batch {
    public:
        explicit Batch(IniFile& file);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit();
    private:
        IniFile& file_;
        bool done_ = false;
    };

private:
    struct Line {
        QByteArray raw;     // the line's bytes as read, without its line end
        QByteArray eol;     // its own line end as read; empty for a new line or a last one without
        QString section;    // for a section header: its name
        QString key;        // for a key line: the decoded key
        QString value;      // for a key line: the decoded value
        enum Kind { Other, Section, Key } kind = Other;
        qsizetype valueAt = -1;   // for a key line: where the value starts in raw
    };
    void reloadIfChanged();
    void parse(const QByteArray& data);
    // Writes the lines; the system's reason when it refused.
    Result<> writeOut();
    // Writes when keeping; a refusal ends keeping and, when report, throws.
    void flush(bool report);
    void stopKeeping(const QString& message);
    void changed();
    int findSection(const QString& section) const;          // index of header line or -1
    int findKey(int sectionLine, const QString& key) const; // index of key line or -1
    int sectionEnd(int sectionLine) const;                  // one past its last line

    QString path_;
    std::vector<Line> lines_;
    // What the file on disk was when last read or written: size -1 for none.
    qint64 loadedSize_ = -1;
    qint64 loadedTime_ = 0;    // modification time, nanoseconds
    quint64 loadedInode_ = 0;
    bool loaded_ = false;
    int batchDepth_ = 0;
    bool dirty_ = false;
    QByteArray eol_ = "\n";   // for new lines: a hand-written CRLF file stays CRLF
    bool bom_ = false;
    bool kept_ = true;
    QString problem_;
    bool problemShown_ = false;
};

// The escaped form that lets any text survive as a key or value.
QString encodeIniText(const QString& text, bool isKey);
QString decodeIniText(const QString& text);
// The integer rule on its own, for tests: returns def when text is no number.
int parseIniInteger(const QString& text, int def);
// The same, with no value when text is no number.
std::optional<int> tryParseIniInteger(const QString& text);
