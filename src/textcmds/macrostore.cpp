// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/macrostore.h"

#include "app/inifile.h"
#include "fileio/safesave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace macros {

namespace {

// Keeps macros as small files beside the settings file, loading, saving and deleting them by
// number. The path is worked out afresh from the settings path on each call, so no state is held
// between calls. Text is brought to LF line ends both on the way in and on the way out. Loading
// reports a kind of problem, while saving and deleting return a finished message with the path in
// quotes.
QString quoted(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

QString fileName(const IniFile& ini, int n)
{
    // Macro 3, for example, ends in ".C"; the number is not checked here, so callers must keep it
    // in range.
    return QFileInfo(ini.path()).absolutePath() + QStringLiteral("/TABQUILL.") + letter(n);
}

bool fileExists(const IniFile& ini, int n) { return QFileInfo(fileName(ini, n)).isFile(); }

QString name(IniFile& ini, int n) { return ini.readString(namesSection, QString::number(n)); }

Expected<MacroText, LoadProblem> load(const IniFile& ini, int n)
{
    const QFileInfo info(fileName(ini, n));
    if (!info.exists())
        return Unexpected(LoadProblem::Missing);
    // A folder, a pipe or a device is no macro (and a pipe would block the read).
    if (!info.isFile())
        return Unexpected(LoadProblem::Unreadable);
    if (info.size() > maxFileBytes)
        return Unexpected(LoadProblem::TooLarge);
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return Unexpected(LoadProblem::Unreadable);
    // Asks for one byte more than allowed, so a file that passed the size check and then grew
    // shows up as too long instead of being cut off unnoticed.
    QByteArray bytes = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Unexpected(LoadProblem::Unreadable);
    if (bytes.size() > maxFileBytes)   // it grew since it was looked at
        return Unexpected(LoadProblem::TooLarge);
    // The pairs must go first: replacing lone CRs first would turn CR LF into two line ends.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    // Invalid UTF-8 turns into replacement characters here, while the bytes keep it; this has to
    // be built before the bytes are moved away.
    QString text = QString::fromUtf8(bytes);
    return MacroText{std::move(bytes), std::move(text)};
}

Result<> save(const IniFile& ini, int n, const QString& text)
{
    const QString path = fileName(ini, n);
    QByteArray bytes = text.toUtf8();
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    const QString failed = QCoreApplication::translate("Macros", "Unable to write to %1.").arg(quoted(path)) + QLatin1Char('\n');
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {BasicStatus::Failed, failed + QCoreApplication::translate("Macros", "The folder cannot be made.")};
    const SaveResult result = SafeSaveBytes(path, bytes);
    if (!result)
        return {BasicStatus::Failed, failed + result.reason};
    return {};
}

Result<> remove(const IniFile& ini, int n)
{
    const QString path = fileName(ini, n);
    const QByteArray local = QFile::encodeName(path);
    if (::unlink(local.constData()) == 0)
        return {};
    // Copied at once, because later calls such as the translation may overwrite errno.
    const int error = errno;
    if (error == ENOENT)
        return {};
    return {BasicStatus::Failed,
            QCoreApplication::translate("Macros", "Unable to delete %1.").arg(quoted(path)) + QLatin1Char('\n')
                + systemReason(error)};
}

}  // namespace macros
