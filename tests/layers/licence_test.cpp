// SPDX-License-Identifier: GPL-3.0-or-later
// Every source file says its licence in its first lines, as SPDX has it, so
// that a file copied out of the tree still carries it.
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString sourceDir = QStringLiteral(TQ_SOURCE_DIR);

// The files of Tabquill's own code, scripts and build (the control's sources
// are laid out in the build folder, with their own licence).
QStringList sourceFiles()
{
    QStringList files;
    for (const char* folder : {"/src", "/tests", "/bench", "/scripts", "/cmake", "/data", "/resources", "/third_party"}) {
        QDirIterator it(sourceDir + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.sh"),
                         QStringLiteral("*.cmake"), QStringLiteral("CMakeLists.txt")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    for (const char* file : {"/CMakeLists.txt", "/run.sh", "/test.sh", "/.ci/run"})
        files << sourceDir + QLatin1String(file);
    return files;
}

}  // namespace

TEST(Licence, EverySourceFileSaysItsLicence)
{
    const QStringList files = sourceFiles();
    EXPECT_GT(files.size(), 300);   // the folders were found
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // The first line, or the second after a script's #! line.
        const QByteArray head = file.read(200);
        const QList<QByteArray> lines = head.split('\n');
        const QByteArray prefix = path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h")) ? "// " : "# ";
        const QByteArray line = lines.value(lines.value(0).startsWith("#!") ? 1 : 0);
        EXPECT_EQ(line.toStdString(), (prefix + "SPDX-License-Identifier: GPL-3.0-or-later").toStdString()) << path.toStdString();
    }
}
