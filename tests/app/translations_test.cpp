// SPDX-License-Identifier: GPL-3.0-or-later
// The translation catalogues: every user text of the sources has its German,
// the German keeps what the program fills in, and the user's language picks
// the catalogue at start.
#include "helpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The macro is a string literal, joined to the path at compile time. Both catalogue tests read
// this file; the one that runs lupdate gives it a copy, so a test run leaves the source tree as it
// was.
const QString germanCatalogue = QStringLiteral(TQ_SOURCE_DIR "/translations/tabquill_de.ts");

// where() is both the label in failure messages and the identity that keys() compares by, so two
// entries with the same context and source count as one.
struct Message {
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
    QString where() const { return context + QStringLiteral(": \"") + source + QLatin1Char('"'); }
};

// Gives an empty list when the file cannot be opened, and what was read so far when the XML breaks
// off. Callers therefore check the size before they loop, or an unreadable catalogue would pass
// every check.
QList<Message> readCatalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> out;
    QString context;
    QXmlStreamReader xml(&file);
    // readNextStartElement() also returns false at an end tag such as </message>; atEnd() tells
    // that from the real end, so the loop goes on to the next message. It is also true after a
    // reader error, which ends the loop.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        // A context's name stands before its messages, so it holds for each message until the next
        // name.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            out.append({context, {}, {}, false});
        else if (xml.name() == QLatin1String("source") && !out.isEmpty())
            out.last().source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && !out.isEmpty()) {
            // The attribute must be read first: readElementText() moves the reader on to the end
            // tag, where there are no attributes. That call takes plain text only, and a child
            // element inside would be a reader error.
            out.last().unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            out.last().translation = xml.readElementText();
        }
    }
    return out;
}

QSet<QString> keys(const QList<Message>& messages)
{
    QSet<QString> out;
    for (const Message& m : messages)
        out.insert(m.where());
    return out;
}

// The placeholders, hint bars and line breaks the code fills in or splits at.
QStringList filledIn(const QString& text)
{
    // Sorted, because a translation may change the word order: "%1 of %2" and "%2 von %1" both
    // give %1, %2. It stays a list and not a set, so a mark that is dropped or doubled still
    // shows.
    QStringList out;
    static const QRegularExpression marks(QStringLiteral("%[1-9]|\\||\\n"));
    for (auto it = marks.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    out.sort();
    return out;
}

bool hasAccessKey(const QString& caption)
{
    // A doubled ampersand is a literal one and goes first: "Cut && Paste" has no access key,
    // "&File" has one. Only its presence is compared, as the letter may differ between languages.
    return QString(caption).remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
}

}  // namespace

// A text added or changed in the code, and not yet in the catalogue, is
// missing for German users; one removed from the code is dead weight.
TEST(Translations, TheGermanCatalogueHoldsEveryUserTextOfTheSources)
{
    // lupdate rewrites the catalogue it is given, so it works on a copy in a folder that goes away
    // with the test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("tabquill_de.ts"));
    ASSERT_TRUE(QFile::copy(germanCatalogue, copy));
    // QFile::copy() takes over the permissions too; from a read-only source tree lupdate could not
    // write the copy.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // As the update_translations target runs it (src/app/CMakeLists.txt).
    QProcess lupdate;
    // With -no-obsolete, entries whose text has left the sources are dropped from the copy, which
    // is how they show up as a difference below.
    lupdate.start(QStringLiteral(TQ_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-I"), QStringLiteral(TQ_SOURCE_DIR "/src"), QStringLiteral(TQ_SOURCE_DIR "/src"),
                   QStringLiteral("-ts"), copy});
    // Also false when lupdate could not be started at all.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    // The message of the assertion above is evaluated only when it fails, so the error output is
    // still there to read.
    const QString warnings = QString::fromUtf8(lupdate.readAllStandardError());
    EXPECT_FALSE(warnings.contains(QStringLiteral("Q_OBJECT"))) << "a text without a context:\n" << warnings.toStdString();

    const QList<Message> current = readCatalogue(copy);
    const QList<Message> committed = readCatalogue(germanCatalogue);
    ASSERT_GT(current.size(), 300);
    // lupdate enters a new text as unfinished and without a translation, so this loop names the
    // additions.
    for (const Message& m : current)
        EXPECT_TRUE(!m.unfinished && !m.translation.isEmpty()) << "no German for " << m.where().toStdString();
    // Only removals are left to name here; the comparison of the sets afterwards catches a
    // difference in either direction.
    const QSet<QString> now = keys(current), before = keys(committed);
    for (const QString& gone : before - now)
        ADD_FAILURE() << "no longer in the sources: " << gone.toStdString();
    if (now != before)
        ADD_FAILURE() << "cmake --build build --target update_translations, then translate translations/tabquill_de.ts";
}

TEST(Translations, GermanKeepsThePlaceholdersBreaksBlanksAndAccessKeys)
{
    const QList<Message> messages = readCatalogue(germanCatalogue);
    ASSERT_GT(messages.size(), 300);
    // Both patterns match every text, if need be with nothing: "Name: " gives "" and " ", so a
    // translation "Name:" fails.
    static const QRegularExpression leading(QStringLiteral("^\\s*")), trailing(QStringLiteral("\\s*$"));
    const auto blanksAtEdges = [](const QString& text) {
        return QStringList{leading.match(text).captured(), trailing.match(text).captured()};
    };
    for (const Message& m : messages) {
        if (m.translation.isEmpty())
            continue;   // the test above names it
        const std::string where = m.where().toStdString();
        EXPECT_EQ(filledIn(m.translation), filledIn(m.source)) << where;
        EXPECT_EQ(blanksAtEdges(m.translation), blanksAtEdges(m.source)) << where;
        EXPECT_EQ(hasAccessKey(m.translation), hasAccessKey(m.source)) << where;
    }
}

// Languages are tried in the user's order; English, the program's own, needs
// no catalogue, and a language without one of Tabquill's leaves English.
TEST(Translations, TheUsersLanguagePicksTheCatalogueAtStart)
{
    struct Case {
        QStringList environment;
        const char* language;
        const char* fileMenu;
    };
    // The rows cover the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and a country falling back to
    // its language (de_AT to de). In "fr:de" French is passed over for German, while in "en_GB:de"
    // English ends the search.
    const Case cases[] = {
        {{"LANGUAGE=de", "LC_ALL=de_DE.UTF-8"}, "de", "&Datei"},
        {{"LC_ALL=de_DE.UTF-8"}, "de", "&Datei"},
        {{"LC_MESSAGES=de_DE.UTF-8", "LANG=C.UTF-8"}, "de", "&Datei"},
        {{"LANG=de_AT.UTF-8"}, "de", "&Datei"},
        {{"LANGUAGE=fr:de", "LANG=fr_FR.UTF-8"}, "de", "&Datei"},
        {{"LANGUAGE=en_GB:de", "LANG=de_DE.UTF-8"}, "", "&File"},
        {{"LANG=fr_FR.UTF-8"}, "", "&File"},
        {{"LC_ALL=C"}, "", "&File"},
        {{}, "", "&File"},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env = helper::environment(helper::Language);
        // The tester's own locale must not decide the outcome; the last case needs all four unset.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QString::fromLatin1(name));
        // Split at the first '=' only: "LANGUAGE=fr:de" sets LANGUAGE to "fr:de".
        for (const QString& setting : c.environment)
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        QProcess process;
        process.setProcessEnvironment(env);
        // Starts this same test executable again, because the language is picked at start; the
        // environment set above is what tells the runs apart.
        process.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const std::string where = c.environment.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(process.exitCode(), 0) << where;
        // The line break belongs to the match: without it, the empty language expected for English
        // would also be found in "language=de".
        EXPECT_TRUE(out.contains(QStringLiteral("language=%1\n").arg(QLatin1String(c.language)))) << where << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("file=%1\n").arg(QString::fromUtf8(c.fileMenu)))) << where << "\n" << out.toStdString();
    }
}
