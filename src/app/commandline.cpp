// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include <QDir>

#include <cctype>

namespace {

const QString PrintSwitch = QStringLiteral("/P");

// Length of the valid UTF-8 sequence at p, or 0 when the bytes there are none
// (overlong forms, surrogates and values above U+10FFFF included).
int sequenceLength(const uchar* p, qsizetype left)
{
    const uchar c = p[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80, high = 0xBF;   // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = sequenceLength(p + i, bytes.size() - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

bool isPrintSwitch(const QByteArray& argument)
{
    return argument.compare("/P", Qt::CaseInsensitive) == 0 || argument == "-p" || argument == "--print";
}

// "/P " in any case: switch and name in one argument, as a quoted command line
// gives them. The blank matters: /proc and /pub are names.
bool startsWithPrintSwitch(const QByteArray& argument)
{
    return argument.size() >= 3 && (argument[0] == '/') && (argument[1] == 'P' || argument[1] == 'p')
           && argument[2] == ' ';
}

// An absolute name that the receiving side would read as the switch (a file
// "P" or "p ..." in the root folder) is spelt with "/." in front.
QString unambiguous(const QString& name)
{
    const bool looksLikeSwitch = name.compare(PrintSwitch, Qt::CaseInsensitive) == 0
                                 || (name.size() >= 3 && name.startsWith(PrintSwitch, Qt::CaseInsensitive)
                                     && name.at(2) == QLatin1Char(' '));
    return looksLikeSwitch ? QStringLiteral("/.") + name : name;
}

enum class UrlKind { None, LocalFile, Other };

// "scheme://...": what a desktop hands over for a file that is not (only) a
// path. A relative name of that form is spelt "./scheme://...".
UrlKind urlKind(const QByteArray& argument)
{
    const qsizetype colon = argument.indexOf("://");
    if (colon <= 0 || !std::isalpha(uchar(argument[0])))
        return UrlKind::None;
    for (qsizetype i = 1; i < colon; ++i) {
        const uchar c = uchar(argument[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return UrlKind::None;
    }
    return argument.left(colon).compare("file", Qt::CaseInsensitive) == 0 ? UrlKind::LocalFile : UrlKind::Other;
}

// The path of "file://[localhost]/path" with its %XX escapes decoded as
// bytes; empty for a file on another host or no path at all.
QByteArray localPathOfFileUrl(const QByteArray& url)
{
    const QByteArray rest = url.mid(7);   // after "file://"
    const qsizetype slash = rest.indexOf('/');
    if (slash < 0)
        return {};
    const QByteArray host = rest.left(slash);
    if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray path = QByteArray::fromPercentEncoding(rest.mid(slash));
    // A NUL would cut the name short at the system.
    return path.contains('\0') ? QByteArray() : path;
}

QString note(const QByteArray& name, const char* what)
{
    return QStringLiteral("tabquill: \"%1\": %2").arg(escapedName(name), QString::fromLatin1(what));
}

} // namespace

QString escapedName(const QByteArray& name)
{
    QString out;
    const auto* p = reinterpret_cast<const uchar*>(name.constData());
    for (qsizetype i = 0; i < name.size();) {
        const int n = sequenceLength(p + i, name.size() - i);
        const uchar c = p[i];
        if (n == 0 || c < 0x20 || c == 0x7F) {
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
            ++i;
            continue;
        }
        if (c == '\\' || c == '"')
            out += QLatin1Char('\\');
        out += QString::fromUtf8(name.constData() + i, n);
        i += n;
    }
    return out;
}

CommandLine parseCommandLine(const QList<QByteArray>& arguments, const QByteArray& workingDir)
{
    CommandLine result;
    // The switch waiting for its file, as it was typed; empty when none waits.
    QByteArray printSwitch;
    const auto addName = [&](const QByteArray& argument) {
        // The switch belongs to the argument after it, also to one that names
        // nothing: a print never moves on to a later file.
        const bool print = !printSwitch.isEmpty();
        printSwitch.clear();
        if (argument.isEmpty())
            return;   // an empty name is no file
        QByteArray name = argument;
        if (const UrlKind kind = urlKind(argument); kind != UrlKind::None) {
            name = kind == UrlKind::LocalFile ? localPathOfFileUrl(argument) : QByteArray();
            if (name.isEmpty()) {
                result.notes += note(argument, "not a local file");
                return;
            }
        }
        if (!isValidUtf8(name)) {
            // Qt would turn the odd bytes into U+FFFD, and saving would then
            // create a different file.
            result.notes += note(name, "the file name is not valid UTF-8");
            return;
        }
        QByteArray absolute = name;
        if (!name.startsWith('/')) {
            if (workingDir.isEmpty()) {
                result.notes += note(name, "the current folder is unknown");
                return;
            }
            absolute = workingDir + (workingDir.endsWith('/') ? "" : "/") + name;
            if (!isValidUtf8(absolute)) {
                result.notes += note(absolute, "the file name is not valid UTF-8");
                return;
            }
        }
        result.files += OpenRequest{.print = print, .fileName = QDir::cleanPath(QString::fromUtf8(absolute))};
    };

    bool optionsEnded = false;
    bool sessionId = false;
    for (const QByteArray& argument : arguments) {
        if (sessionId) {
            sessionId = false;
            continue;
        }
        if (!optionsEnded) {
            // A session manager restarts Qt programs with "-session ID": that
            // start is a plain start.
            if (argument == "-session" || argument == "--session") {
                sessionId = true;
                continue;
            }
            if (argument.startsWith("-session=") || argument.startsWith("--session="))
                continue;
            if (argument == "--") {
                optionsEnded = true;
                continue;
            }
            if (argument == "-h" || argument == "--help" || argument == "-v" || argument == "--version") {
                CommandLine answer;
                answer.action = argument == "-h" || argument == "--help" ? CommandLine::Action::ShowHelp
                                                                        : CommandLine::Action::ShowVersion;
                return answer;
            }
            if (isPrintSwitch(argument)) {
                printSwitch = argument;
                continue;
            }
            if (startsWithPrintSwitch(argument)) {
                printSwitch = argument.left(2);
                addName(argument.mid(3));
                continue;
            }
            if (argument.startsWith('-')) {
                CommandLine bad;
                bad.action = CommandLine::Action::BadUsage;
                bad.notes = {QStringLiteral("tabquill: unknown option \"%1\"").arg(escapedName(argument)),
                             usageLine()};
                return bad;
            }
        }
        addName(argument);
    }
    if (!printSwitch.isEmpty())
        result.notes += QStringLiteral("tabquill: \"%1\" is not followed by a file to print")
                            .arg(escapedName(printSwitch));
    return result;
}

QString usageLine()
{
    return QStringLiteral("Usage: tabquill [[/P | -p | --print] FILE]... [-- FILE...]");
}

QString usageText()
{
    return usageLine() + QStringLiteral(
        "\nA tabbed plain-text editor.\n\n"
        "  FILE              open FILE in the running copy, or start with it; each\n"
        "                    FILE gets a tab of its own, in the order given\n"
        "  /P, -p, --print   print the FILE that follows and close it again\n"
        "  --                end of options: a FILE may start with \"-\"\n"
        "  -h, --help        show this help and exit\n"
        "  -v, --version     show the version and exit\n");
}

QString versionText()
{
    return QStringLiteral("Tabquill " TABQUILL_VERSION "\n"
                          "Copyright (C) 2026 the Tabquill developers\n"
                          "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n");
}

namespace {

QString payloadLine(const OpenRequest& file)
{
    const QString name = unambiguous(file.fileName);
    return file.print ? PrintSwitch + QLatin1Char(' ') + name : name;
}

} // namespace

QString handOffPayload(const CommandLine& commandLine)
{
    if (commandLine.files.isEmpty())
        return {};
    // One name keeps the form a running copy has always read.
    if (commandLine.files.size() == 1)
        return payloadLine(commandLine.files.first());
    QString payload = QString::fromLatin1(PayloadHeader) + QLatin1Char('\n');
    for (const OpenRequest& file : commandLine.files) {
        QString line = payloadLine(file);
        line.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        payload += line + QLatin1Char('\n');
    }
    return payload;
}

QStringList startArguments(const CommandLine& commandLine)
{
    QStringList arguments;
    for (const OpenRequest& file : commandLine.files) {
        if (file.print)
            arguments += PrintSwitch;
        arguments += unambiguous(file.fileName);
    }
    return arguments;
}
