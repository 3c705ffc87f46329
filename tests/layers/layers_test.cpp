// SPDX-License-Identifier: GPL-3.0-or-later
// The folders of src/ are layers: each may use only the layers its
// tq_layer(... DEPS ...) line names, directly or through them. The link check
// programs catch a call into a layer above; these tests also catch what never
// reaches the linker, such as an enum, a struct or an inline function of a
// header above, and a layer named in DEPS that nothing includes any more.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString src = QStringLiteral(TQ_SOURCE_DIR "/src");

struct Include {
    QString file;   // relative to src/
    int line = 0;
    QString text;   // as written between the quotes
    QString layer;  // the folder of src/ it resolves to
};

// Layer name to the layers its DEPS name, read from src/<layer>/CMakeLists.txt.
QMap<QString, QSet<QString>> declaredLayers()
{
    QMap<QString, QSet<QString>> layers;
    static const QRegularExpression call(QStringLiteral(R"(tq_layer\s*\(\s*(\w+)([^)]*)\))"));
    static const QRegularExpression word(QStringLiteral(R"(\S+)"));
    for (const QString& folder : QDir(src).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmake(src + QLatin1Char('/') + folder + QStringLiteral("/CMakeLists.txt"));
        if (!cmake.open(QIODevice::ReadOnly))
            continue;
        const QRegularExpressionMatch m = call.match(QString::fromUtf8(cmake.readAll()));
        if (!m.hasMatch())
            continue;
        QSet<QString> deps;
        bool inDeps = false;
        for (auto it = word.globalMatch(m.captured(2)); it.hasNext();) {
            const QString token = it.next().captured();
            if (token == QLatin1String("DEPS") || token == QLatin1String("SOURCES")) {
                inDeps = token == QLatin1String("DEPS");
                continue;
            }
            if (inDeps && token.startsWith(QLatin1String("tq_")))
                deps.insert(token.mid(3));
        }
        layers.insert(m.captured(1), deps);
    }
    return layers;
}

QSet<QString> reachable(const QMap<QString, QSet<QString>>& layers, const QString& from)
{
    QSet<QString> seen;
    QStringList todo(layers.value(from).values());
    while (!todo.isEmpty()) {
        const QString next = todo.takeLast();
        if (!seen.contains(next)) {
            seen.insert(next);
            todo += layers.value(next).values();
        }
    }
    return seen;
}

// Every quoted include of src/ that resolves to a file of src/, the entry
// point aside: it is built on top of everything.
QList<Include> sourceIncludes()
{
    QList<Include> includes;
    static const QRegularExpression directive(QStringLiteral(R"(^\s*#\s*include\s*"([^"]+)\")"));
    const QDir root(src);
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = root.relativeFilePath(path);
        if (file == QLatin1String("app/main.cpp"))
            continue;
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        for (const QByteArray& raw : source.readAll().split('\n')) {
            ++number;
            const QRegularExpressionMatch m = directive.match(QString::fromUtf8(raw));
            if (!m.hasMatch())
                continue;
            // Beside the including file first, as the compiler looks, then from src/.
            QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + m.captured(1);
            if (!QFileInfo::exists(target))
                target = src + QLatin1Char('/') + m.captured(1);
            const QString relative = root.relativeFilePath(QDir::cleanPath(target));
            if (!QFileInfo::exists(target) || relative.startsWith(QLatin1String("..")) || !relative.contains(QLatin1Char('/')))
                continue;
            includes.append({file, number, m.captured(1), relative.section(QLatin1Char('/'), 0, 0)});
        }
    }
    return includes;
}

// Where each folder stands, lowest first. A folder may use folders below it
// and, at the features' level, another feature; nothing uses the window.
// A new folder takes its place here and in the README's layout.
const QMap<QString, int>& levels()
{
    static const QMap<QString, int> table{
        {QStringLiteral("base"), 0},       {QStringLiteral("fileio"), 1},   {QStringLiteral("editor"), 1},
        {QStringLiteral("recovery"), 1},   {QStringLiteral("app"), 2},      {QStringLiteral("core"), 3},
        {QStringLiteral("view"), 4},       {QStringLiteral("dialogs"), 4},  {QStringLiteral("textcmds"), 4},
        {QStringLiteral("search"), 4},     {QStringLiteral("printing"), 4}, {QStringLiteral("filewatch"), 4},
        {QStringLiteral("quick"), 4},      {QStringLiteral("crashrecovery"), 4}, {QStringLiteral("mainwindow"), 5},
    };
    return table;
}

constexpr int featuresLevel = 4;

TEST(Layers, EveryFolderOfTheSourceIsALayer)
{
    const QMap<QString, QSet<QString>> layers = declaredLayers();
    for (const QString& folder : QDir(src).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(layers.contains(folder)) << "src/" << folder.toStdString() << " declares no tq_layer";
    for (auto it = layers.begin(); it != layers.end(); ++it)
        EXPECT_FALSE(reachable(layers, it.key()).contains(it.key())) << it.key().toStdString() << " depends on itself";
}

TEST(Layers, IncludesPointOnlyDownTheDeclaredLayers)
{
    const QMap<QString, QSet<QString>> layers = declaredLayers();
    const QList<Include> includes = sourceIncludes();
    ASSERT_GT(includes.size(), 100) << "the includes of " << src.toStdString() << " were not found";
    for (const Include& include : includes) {
        const QString from = include.file.section(QLatin1Char('/'), 0, 0);
        if (include.layer == from)
            continue;
        EXPECT_TRUE(reachable(layers, from).contains(include.layer))
            << "src/" << include.file.toStdString() << ":" << include.line << " includes \"" << include.text.toStdString()
            << "\", but " << from.toStdString() << " does not depend on " << include.layer.toStdString();
    }
}

TEST(Layers, EveryDeclaredLayerIsUsed)
{
    const QMap<QString, QSet<QString>> layers = declaredLayers();
    QMap<QString, QSet<QString>> used;
    for (const Include& include : sourceIncludes())
        used[include.file.section(QLatin1Char('/'), 0, 0)].insert(include.layer);
    for (auto it = layers.begin(); it != layers.end(); ++it)
        for (const QString& dep : it.value())
            EXPECT_TRUE(used.value(it.key()).contains(dep))
                << it.key().toStdString() << " names " << dep.toStdString() << " in its DEPS but includes nothing of it";
}

TEST(Layers, EachFolderStandsAtItsLevelAndTheFeaturesBelowTheWindow)
{
    const QMap<QString, QSet<QString>> layers = declaredLayers();
    EXPECT_EQ(QSet<QString>(layers.keyBegin(), layers.keyEnd()), QSet<QString>(levels().keyBegin(), levels().keyEnd()))
        << "the folders of src/ and their levels differ";
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        const int level = levels().value(it.key(), -1);
        for (const QString& dep : it.value()) {
            const int below = levels().value(dep, -1);
            const bool sideways = level == featuresLevel && below == featuresLevel;
            EXPECT_TRUE(below < level || sideways) << it.key().toStdString() << " (level " << level << ") uses "
                                                   << dep.toStdString() << " (level " << below << ")";
        }
        if (level == featuresLevel) {
            EXPECT_TRUE(reachable(layers, it.key()).contains(QStringLiteral("core"))) << it.key().toStdString();
            EXPECT_TRUE(reachable(layers, QStringLiteral("mainwindow")).contains(it.key()))
                << "the window does not build on " << it.key().toStdString();
        }
    }
}

} // namespace

// The editor control is reached through the editor alone: no source, test or
// benchmark outside src/editor includes its headers, names the editor's
// private part that holds it or sends it a message, and no header that others
// include from src/editor brings the control's headers along.
TEST(Layers, OnlyTheEditorReachesTheControl)
{
    const QString root = QStringLiteral(TQ_SOURCE_DIR);
    static const QRegularExpression reach(QStringLiteral(R"(#\s*include\s*[<"]Qsci/|editor/editorcontrol\.h|SendScintilla)"));
    static const QRegularExpression editorInclude(QStringLiteral(R"(#\s*include\s*"editor/([^"]+)\")"));
    QSet<QString> usedHeaders;
    int files = 0;
    for (const QString& folder : {QStringLiteral("/src"), QStringLiteral("/tests"), QStringLiteral("/bench")}) {
        QDirIterator it(root + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = QDir(root).relativeFilePath(path);
            if (file.startsWith(QLatin1String("src/editor/")) || file == QLatin1String("tests/layers/layers_test.cpp"))
                continue;
            QFile source(path);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
            const QString text = QString::fromUtf8(source.readAll());
            ++files;
            const QRegularExpressionMatch m = reach.match(text);
            EXPECT_FALSE(m.hasMatch()) << file.toStdString() << " reaches the control: " << m.captured().toStdString();
            for (auto inc = editorInclude.globalMatch(text); inc.hasNext();)
                usedHeaders.insert(inc.next().captured(1));
        }
    }
    ASSERT_GT(files, 100);
    ASSERT_TRUE(usedHeaders.contains(QStringLiteral("texteditor.h")));
    static const QRegularExpression controlHeader(QStringLiteral(R"(#\s*include\s*[<"](Qsci/[^>"]+|editor/editorcontrol\.h))"));
    for (const QString& header : usedHeaders) {
        QFile source(src + QStringLiteral("/editor/") + header);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << header.toStdString();
        const QRegularExpressionMatch m = controlHeader.match(QString::fromUtf8(source.readAll()));
        EXPECT_FALSE(m.hasMatch()) << "editor/" << header.toStdString() << ", which others include, includes "
                                   << m.captured(1).toStdString();
    }
}
