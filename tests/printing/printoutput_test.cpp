// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/printoutput.h"
#include "linesource.h"
#include "support/testenv.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

using namespace printing;

namespace {

// The same text as one stream written in pieces of the given size, so that
// line breaks fall on the seams.
LineSource streamOf(const QByteArray& text, int pieceSize)
{
    LineSource source;
    source.count = int(text.count('\n')) + 1;
    source.stream = [text, pieceSize](QIODevice& device) {
        for (qsizetype at = 0; at < text.size(); at += pieceSize)
            if (device.write(text.mid(at, pieceSize)) < 0)
                return false;
        return true;
    };
    return source;
}

QFont printFont(int points = 10) { return QFont(QStringLiteral("Liberation Mono"), points); }

// The pages of a PDF as pdftotext lays them out, one string per page.
QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString printPdf(const QString& name, const QByteArrayList& text, const PrintLayout& layout,
                 std::optional<PrintSelection> selection = std::nullopt, PrintResult* result = nullptr)
{
    const QString pdf = testenv::freshDir(QStringLiteral("pdf-") + name) + QStringLiteral("/out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const PrintResult r = PrintToPrinter(printer, linesOf(text), layout, printFont(), selection);
    if (result)
        *result = r;
    return pdf;
}

// The left edge of the first word on the first page, in points.
double firstWordLeft(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = html.indexOf(QStringLiteral("<word xMin=\""));
    if (at < 0)
        return -1;
    const qsizetype from = at + 12;
    return html.mid(from, html.indexOf(QLatin1Char('"'), from) - from).toDouble();
}

QStringList linesOfPage(const QString& page)
{
    QStringList lines = page.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(TextFileOutput, WritesThePrintedLinesByteForByte)
{
    PrintLayout layout;
    layout.leftMargin = 4;
    layout.tabSize = 4;
    layout.wrapColumn = 20;
    const QByteArrayList text = {
        "int main()\t{  ",
        "\treturn 0;",
        "",
        "\f",
        "\fpage-break lines drop the rest",
        "a line long enough to wrap at twenty",
        "\t \t",
        "caf\xc3\xa9\tau lait",
    };
    const QByteArray expected =
        "    int main()  {\n"
        "        return 0;\n"
        "\n"
        "\f\n"
        "\f\n"
        "    drop the rest\n"      // "\fpage-break lines " is the page break's own piece
        "    a line long enough\n"
        "    to wrap at twenty\n"
        "\n"
        "    caf\xc3\xa9    au lait\n";
    const QString file = testenv::freshDir(QStringLiteral("text")) + QStringLiteral("/out.txt");
    testenv::writeFile(file, "old contents that must go entirely\n");
    std::vector<std::pair<int, int>> progress;
    const PrintResult result = PrintToTextFile(file, linesOf(text), layout,
                                               [&](int done, int total) { progress.emplace_back(done, total); });
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(testenv::readFile(file).toStdString(), expected.toStdString());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(8, 8));
}

TEST(TextFileOutput, StreamedTextSplitsAtEveryKindOfLineBreak)
{
    PrintLayout layout;
    layout.leftMargin = 1;
    layout.tabSize = 4;
    layout.wrapColumn = 8;
    // LF, CR LF, a lone CR, an empty line, a wrapped line, and no break at the end.
    const QByteArray text = "one\ntwo\r\nthree\rfour\r\n\r\n\tfive six seven\n\fx\r\nlast";
    const QByteArray expected = " one\n two\n three\n four\n\n     five\n six\n seven\n\f\n last\n";
    const QString dir = testenv::freshDir(QStringLiteral("stream"));
    for (int piece : {1, 2, 3, 5, 7, 1 << 20}) {
        const QString file = dir + QStringLiteral("/out%1.txt").arg(piece);
        ASSERT_TRUE(PrintToTextFile(file, streamOf(text, piece), layout).ok());
        EXPECT_EQ(testenv::readFile(file).toStdString(), expected.toStdString()) << "pieces of " << piece;
    }
    // A final line break ends the last line; it starts no empty one.
    ASSERT_TRUE(PrintToTextFile(dir + QStringLiteral("/end.txt"), streamOf("a\r\nb\r\n", 3), layout).ok());
    EXPECT_EQ(testenv::readFile(dir + QStringLiteral("/end.txt")), " a\n b\n");
    ASSERT_TRUE(PrintToTextFile(dir + QStringLiteral("/pulled.txt"), linesOf({"a", "b", ""}), layout).ok());
    EXPECT_EQ(testenv::readFile(dir + QStringLiteral("/pulled.txt")), " a\n b\n");
}

TEST(TextFileOutput, ManyLinesYieldAsManyLinesAndAnUncreatableTargetIsRefused)
{
    QByteArrayList text;
    for (int i = 1; i <= 40000; ++i)
        text << "line " + QByteArray::number(i) + (i % 7 ? "\tend   " : "");
    PrintLayout layout;
    layout.wrapColumn = 96;
    const QString dir = testenv::freshDir(QStringLiteral("many"));
    const QString file = dir + QStringLiteral("/out.txt");
    ASSERT_TRUE(PrintToTextFile(file, linesOf(text), layout).ok());
    const QByteArray bytes = testenv::readFile(file);
    EXPECT_EQ(bytes.count('\n'), 40000);
    EXPECT_TRUE(bytes.endsWith("\nline 39998\nline 39999      end\nline 40000      end\n"));

    // A target that cannot be created: reported, and nothing appears.
    const QString missing = dir + QStringLiteral("/no such dir/out.txt");
    const PrintResult failed = PrintToTextFile(missing, linesOf(text), layout);
    EXPECT_EQ(failed.status, PrintStatus::WriteFailed);
    EXPECT_FALSE(failed.reason.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    // A directory in the way of the name: the directory stays as it was.
    QDir(dir).mkdir(QStringLiteral("taken"));
    EXPECT_EQ(PrintToTextFile(dir + QStringLiteral("/taken"), linesOf(text), layout).status, PrintStatus::WriteFailed);
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/taken")).isDir());
}

// Files may grow to a few hundred kilobytes while one lives, as on a disk
// that fills up; a write beyond fails with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_ {};
    void (*oldHandler_)(int) = nullptr;
};

TEST(TextFileOutput, ADiskThatFillsUpKeepsTheOldFileAndLeavesNothing)
{
    QByteArrayList text;
    for (int i = 1; i <= 15000; ++i)
        text << "a line of text to fill the disk, number " + QByteArray::number(i);
    const QString dir = testenv::freshDir(QStringLiteral("full"));
    const QString file = testenv::writeFile(dir + QStringLiteral("/out.txt"), "the old print\n");
    const QString pdfName = dir + QStringLiteral("/out.pdf");
    testenv::writeFile(pdfName, "%PDF old\n");
    PrintResult text1, pdf1;
    {
        FileSizeLimit limit(128 * 1024);
        text1 = PrintToTextFile(file, linesOf(text), PrintLayout{});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfName);
        pdf1 = PrintToPrinter(printer, linesOf(text), PrintLayout{}, printFont());
    }
    EXPECT_EQ(text1.status, PrintStatus::WriteFailed);
    EXPECT_EQ(pdf1.status, PrintStatus::WriteFailed);
    EXPECT_EQ(testenv::readFile(file), "the old print\n");
    EXPECT_EQ(testenv::readFile(pdfName), "%PDF old\n");
    EXPECT_EQ(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 2);
}

TEST(PdfOutput, PagesFillInOrderAndPageBreaksStartNewOnes)
{
    QByteArrayList text = {"\f"};   // a break before anything adds no blank sheet
    for (int i = 1; i <= 150; ++i)
        text << "line " + QByteArray::number(i);
    text << "\f" << "after the break" << "mid\fline" << "\f" << "\f";   // nor do breaks in a row or at the end
    PrintResult result;
    const QStringList pages = pdfPages(printPdf(QStringLiteral("pages"), text, PrintLayout{}, {}, &result));
    ASSERT_TRUE(result.ok());
    ASSERT_GE(pages.size(), 3);
    const int rows = int(linesOfPage(pages[0]).size());
    ASSERT_GT(rows, 20);
    const int fullPages = (150 + rows - 1) / rows;
    ASSERT_EQ(pages.size(), fullPages + 2);
    EXPECT_EQ(result.pages, pages.size());
    QStringList printed;
    for (int p = 0; p < fullPages; ++p)
        printed += linesOfPage(pages[p]);
    for (QString& line : printed)
        line = line.trimmed();
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected << QStringLiteral("line %1").arg(i);
    EXPECT_EQ(printed, expected);
    // "after the break" starts its page; the form feed inside "mid\fline" starts the next.
    EXPECT_EQ(linesOfPage(pages[fullPages]), (QStringList{QStringLiteral("after the break"), QStringLiteral("mid")}));
    EXPECT_EQ(linesOfPage(pages[fullPages + 1]), (QStringList{QStringLiteral("line")}));
}

TEST(PdfOutput, MarginBlanksTooWideRowsAndSelection)
{
    const QByteArray wide = QByteArray(150, 'x') + "END";
    PrintLayout plain;
    PrintLayout margin;
    margin.leftMargin = 4;
    const double left0 = firstWordLeft(printPdf(QStringLiteral("m0"), {"word"}, plain));
    const double left4 = firstWordLeft(printPdf(QStringLiteral("m4"), {"word"}, margin));
    ASSERT_GT(left0, 0);
    // Liberation Mono is 0.6 em wide: four blanks at 10 points are 24 points.
    EXPECT_NEAR(left4 - left0, 24.0, 0.5);

    // A row wider than the page goes on in the next row; nothing is lost.
    const QStringList rows = linesOfPage(pdfPages(printPdf(QStringLiteral("wide"), {wide}, plain)).value(0));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ((rows[0].trimmed() + rows[1].trimmed()).toLatin1(), wide);

    // A highlight from the middle of line 3 to the middle of line 5.
    const QByteArrayList text = {"one", "two", "three four", "five", "six seven", "eight"};
    const QStringList selected = linesOfPage(
        pdfPages(printPdf(QStringLiteral("sel"), text, plain, PrintSelection{{3, 7}, {5, 4}})).value(0));
    ASSERT_EQ(selected.size(), 3);
    EXPECT_TRUE(selected[0].startsWith(QStringLiteral("    ")));   // the blanks before the highlight
    EXPECT_EQ(selected[0].trimmed(), QStringLiteral("four"));
    EXPECT_EQ(selected[1], QStringLiteral("five"));
    EXPECT_EQ(selected[2], QStringLiteral("six"));
}

TEST(PdfOutput, AnUnwritableTargetIsReportedAndLeavesNothing)
{
    const QString dir = testenv::freshDir(QStringLiteral("pdf-bad"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + QStringLiteral("/missing/out.pdf"));
    const PrintResult result = PrintToPrinter(printer, linesOf({"text"}), PrintLayout{}, printFont());
    EXPECT_EQ(result.status, PrintStatus::WriteFailed);
    EXPECT_TRUE(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

}
