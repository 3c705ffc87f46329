// The sources speak of Tabquill in its own words: a comment, a name or a test
// that explains code by what "the design" does tells a reader nothing they can check.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(Wording, NoSourceExplainsItselfByTheDesign)
{
    static const QRegularExpression leftover(QStringLiteral(R"(\b[Tt]he [Dd]esign\b|\b[Dd]esign's\b|\bdesign[A-Z]|TheDesigns?\b)"));
    const QString self = QStringLiteral("/tests/layers/wording_test.cpp");
    int read = 0;
    for (const char* folder : {"/src", "/tests", "/bench"}) {
        QDirIterator it(QStringLiteral(TQ_SOURCE_DIR) + QLatin1String(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(self))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++read;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (qsizetype n = 0; n < lines.size(); ++n)
                EXPECT_FALSE(leftover.match(lines[n]).hasMatch())
                    << path.toStdString() << ":" << n + 1 << ": " << lines[n].trimmed().toStdString();
        }
    }
    EXPECT_GT(read, 100);   // the folders were found
}
