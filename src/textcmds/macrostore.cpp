#include "textcmds/macrostore.h"

#include "app/inifile.h"
#include "fileio/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace macros {

namespace {

QString quoted(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

QString fileName(const IniFile& ini, int n)
{
    return QFileInfo(ini.path()).absolutePath() + QStringLiteral("/TABQUILL.") + letter(n);
}

bool fileExists(const IniFile& ini, int n) { return QFileInfo(fileName(ini, n)).isFile(); }

QString name(IniFile& ini, int n) { return ini.readString(namesSection, QString::number(n)); }

MacroText load(const IniFile& ini, int n)
{
    MacroText result;
    const QFileInfo info(fileName(ini, n));
    if (!info.exists())
        return result;
    // A folder, a pipe or a device is no macro (and a pipe would block the read).
    if (!info.isFile()) {
        result.status = LoadStatus::Unreadable;
        return result;
    }
    if (info.size() > maxFileBytes) {
        result.status = LoadStatus::TooLarge;
        return result;
    }
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = LoadStatus::Unreadable;
        return result;
    }
    QByteArray bytes = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.status = LoadStatus::Unreadable;
        return result;
    }
    if (bytes.size() > maxFileBytes) {   // it grew since it was looked at
        result.status = LoadStatus::TooLarge;
        return result;
    }
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    result.status = LoadStatus::Ok;
    result.text = QString::fromUtf8(bytes);
    result.bytes = std::move(bytes);
    return result;
}

FileChange save(const IniFile& ini, int n, const QString& text)
{
    const QString path = fileName(ini, n);
    QByteArray bytes = text.toUtf8();
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    FileChange change;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        change.ok = false;
        change.message = QStringLiteral("Unable to write to ") + quoted(path) + QStringLiteral(".\n")
                         + QStringLiteral("The folder cannot be made.");
        return change;
    }
    const SaveResult result = SafeSaveBytes(path, bytes);
    if (!result.ok) {
        change.ok = false;
        change.message = QStringLiteral("Unable to write to ") + quoted(path) + QStringLiteral(".\n") + result.reason;
    }
    return change;
}

FileChange remove(const IniFile& ini, int n)
{
    const QString path = fileName(ini, n);
    FileChange change;
    const QByteArray local = QFile::encodeName(path);
    if (::unlink(local.constData()) == 0)
        return change;
    const int error = errno;
    if (error == ENOENT)
        return change;
    change.ok = false;
    change.message = QStringLiteral("Unable to delete ") + quoted(path) + QStringLiteral(".\n") + systemReason(error);
    return change;
}

}  // namespace macros
