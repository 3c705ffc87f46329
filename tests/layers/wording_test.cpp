// SPDX-License-Identifier: GPL-3.0-or-later
// The sources and the documents speak of Tabquill in its own words: a comment,
// a name, a test or a page that explains code by what "the design" does tells a
// reader nothing they can check, and a page that names code which is gone
// sends them looking for it.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString sourceDir = QStringLiteral(TQ_SOURCE_DIR);

QStringList filesUnder(const char* folder, const QStringList& patterns)
{
    QStringList files;
    QDirIterator it(sourceDir + QLatin1String(folder), patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The pages a reader checks the program against.
QStringList documents()
{
    QStringList files = filesUnder("/docs", {QStringLiteral("*.md")});
    for (const char* file : {"/README.md", "/third_party/qscintilla/README.md", "/data/tabquill.1", "/resources/notes/notes.txt"})
        files << sourceDir + QLatin1String(file);
    return files;
}

void expectNoLine(const QStringList& files, const QRegularExpression& leftover)
{
    for (const QString& path : files) {
        const QStringList lines = readText(path).split(QLatin1Char('\n'));
        for (qsizetype n = 0; n < lines.size(); ++n)
            EXPECT_FALSE(leftover.match(lines[n]).hasMatch())
                << path.toStdString() << ":" << n + 1 << ": " << lines[n].trimmed().toStdString();
    }
}

const QRegularExpression& byTheDesign()
{
    static const QRegularExpression leftover(QStringLiteral(
        R"(\b[Tt]he [Dd]esign\b|\b[Dd]esign's\b|\bdesign[A-Z]|TheDesigns?\b|\b[Ss]pecification\b|\bParts? \d+\.\d+)"));
    return leftover;
}

} // namespace

TEST(Wording, NoSourceExplainsItselfByTheDesign)
{
    QStringList files;
    for (const char* folder : {"/src", "/tests", "/bench"})
        files << filesUnder(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")});
    files.removeIf([](const QString& path) { return path.endsWith(QLatin1String("/tests/layers/wording_test.cpp")); });
    EXPECT_GT(files.size(), 100);   // the folders were found
    expectNoLine(files, byTheDesign());
}

TEST(Wording, NoDocumentExplainsTabquillByTheDesign)
{
    expectNoLine(documents(), byTheDesign());
}

// A name in backticks that looks like code (`TabSlots`, `Document::startLoad`,
// `SCI_SETDOCPOINTER`, `bench_wrap`) must be a word of the tree's sources or
// file names; plain words, paths and settings values are not checked.
TEST(Wording, DocumentsNameOnlyCodeThatExists)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    static const QRegularExpression quoted(QStringLiteral("`([^`\\n]+)`"));
    static const QRegularExpression codeName(QStringLiteral(R"(^[A-Za-z_]\w*(::~?[A-Za-z_]\w*)*(\(\))?$)"));
    static const QRegularExpression codeLike(QStringLiteral(R"([a-z][A-Z]|_|::|^[A-Z][a-z]+[A-Z])"));

    QSet<QString> words;
    auto addWords = [&](const QString& text) {
        for (auto it = word.globalMatch(text); it.hasNext();)
            words.insert(it.next().captured());
    };
    const QStringList textFiles{QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.txt"),
                                QStringLiteral("*.cmake"), QStringLiteral("*.sh"), QStringLiteral("*.patch"),
                                QStringLiteral("*.desktop"), QStringLiteral("*.xml"), QStringLiteral("*.qrc"),
                                QStringLiteral("*.1")};
    for (const char* folder : {"/src", "/tests", "/bench", "/data", "/resources", "/cmake", "/scripts", "/third_party"}) {
        for (const QString& path : filesUnder(folder, {QStringLiteral("*")}))
            addWords(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        for (const QString& path : filesUnder(folder, textFiles))
            addWords(readText(path));
    }
    addWords(readText(sourceDir + QStringLiteral("/CMakeLists.txt")));
    ASSERT_TRUE(words.contains(QStringLiteral("TabSlots")));   // the sources were read

    int checked = 0;
    for (const QString& path : documents()) {
        if (path.endsWith(QLatin1String("/third_party/qscintilla/README.md")))
            continue;   // it names the control's own messages, whose source the build fetches
        const QString text = readText(path);
        for (auto it = quoted.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured(1);
            if (!codeName.match(name).hasMatch() || !codeLike.match(name).hasMatch())
                continue;
            ++checked;
            QString last = name.section(QStringLiteral("::"), -1);
            last.remove(QStringLiteral("()")).remove(QLatin1Char('~'));
            EXPECT_TRUE(words.contains(last)) << path.toStdString() << ":" << text.left(m.capturedStart()).count(QLatin1Char('\n')) + 1
                                              << ": `" << name.toStdString() << "` is named nowhere in the sources";
        }
    }
    EXPECT_GT(checked, 100);
}
