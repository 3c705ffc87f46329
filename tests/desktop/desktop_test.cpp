// SPDX-License-Identifier: GPL-3.0-or-later
// The files that make Tabquill a desktop program: each passes its format's
// validator, agrees with the program it describes, and `cmake --install`
// puts exactly these files in place.
#include "desktopsupport.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace desktoptest;

namespace {

const QString AppId = QStringLiteral(TQ_APP_ID);
const QString Version = QStringLiteral(TABQUILL_VERSION);
// Drives both the list of files an install must hold and the check of the PNGs in the source tree,
// so a size added here needs an icon in its folder and an install rule.
const int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString source(const QString& relative) { return QStringLiteral(TQ_SOURCE_DIR "/") + relative; }
QString desktopEntryFile() { return source(QStringLiteral("data/%1.desktop").arg(AppId)); }
QString metainfoFile() { return source(QStringLiteral("data/%1.metainfo.xml").arg(AppId)); }
QString manualPageFile() { return source(QStringLiteral("data/tabquill.1")); }

// What the metainfo test compares with the build's own values. A field stays empty when its
// element is absent, which then fails the comparison with a non-empty value.
struct Metainfo {
    QString id, launchable, newestRelease, projectLicense;
    QStringList addresses;   // every URL it names
};

// Keeps the names of the open elements as a stack and joins them to a path at each piece of text.
// So only the component's own id counts: one nested in another element, as in
// component/provides/id, has a different path and is passed over.
Metainfo readMetainfo(const QString& path)
{
    Metainfo info;
    QXmlStreamReader xml(testenv::readFile(path));
    QStringList elements;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            elements += xml.name().toString();
            const QString name = elements.last();
            // Only the first release element is taken, so the metainfo has to list its releases
            // with the newest on top.
            if (name == QLatin1String("release") && info.newestRelease.isEmpty())
                info.newestRelease = xml.attributes().value(QStringLiteral("version")).toString();
        } else if (xml.isEndElement()) {
            elements.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace() && !elements.isEmpty()) {
            const QString path = elements.join(QLatin1Char('/'));
            if (path == QLatin1String("component/id"))
                info.id = xml.text().toString();
            else if (path == QLatin1String("component/launchable"))
                info.launchable = xml.text().toString();
            else if (path == QLatin1String("component/project_license"))
                info.projectLicense = xml.text().toString();
            // Outside the chain above on purpose: text at any depth is searched for an address,
            // including that of the three elements already handled.
            if (xml.text().contains(QLatin1String("://")))
                info.addresses += xml.text().toString();
        }
    }
    // Malformed XML also ends the loop, because atEnd() turns true on an error. Without this check
    // a broken document would pass for one with fewer elements.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return info;
}

// Width and height from a PNG's IHDR chunk, or 0x0 when it is no PNG.
QSize pngSize(const QString& path)
{
    const QByteArray bytes = testenv::readFile(path);
    // The signature takes bytes 0 to 7, the chunk length 8 to 11, the chunk type 12 to 15, then
    // width and height four bytes each: 24 bytes are the least that can be read. The result for
    // anything else equals no entry of IconSizes, so the icon test fails on it.
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return {};
    const auto be32 = [&](int at) {
        // PNG numbers are big-endian. Reading through uchar matters where char is signed, as a
        // byte from 0x80 up would otherwise spread its sign over the higher bits. The bytes 00 00
        // 01 00 give 256.
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
        return int((uint(p[0]) << 24) | (uint(p[1]) << 16) | (uint(p[2]) << 8) | uint(p[3]));
    };
    return {be32(16), be32(20)};
}

// Lists files only, as paths relative to root, so results from different prefixes can be compared.
// Hidden files are included, so a stray one shows up as a difference. The order in which a
// directory is read is not fixed, hence the sort.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files += QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// What an install holds, relative to its prefix.
QStringList expectedFiles()
{
    // The directories come from the build's configuration and are relative to the prefix, so the
    // list follows a changed install layout.
    const QString bin = QStringLiteral(TQ_INSTALL_BINDIR);
    const QString share = QStringLiteral(TQ_INSTALL_DATADIR);
    QStringList expected = {
        bin + QStringLiteral("/tabquill"),
        share + QStringLiteral("/applications/%1.desktop").arg(AppId),
        share + QStringLiteral("/metainfo/%1.metainfo.xml").arg(AppId),
        share + QStringLiteral("/icons/hicolor/scalable/apps/%1.svg").arg(AppId),
        QStringLiteral(TQ_INSTALL_MANDIR "/man1/tabquill.1.gz"),
        QStringLiteral(TQ_INSTALL_DOCDIR "/copyright"),
        QStringLiteral(TQ_INSTALL_DOCDIR "/changelog.Debian.gz"),
    };
    // arg() replaces both places of %1 at once: size 16 gives icons/hicolor/16x16/apps. With the
    // eight sizes the list comes to fifteen files.
    for (int size : IconSizes)
        expected += share + QStringLiteral("/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
    // Lists are compared element by element, so this has to be the same order as in filesBelow().
    expected.sort();
    return expected;
}

} // namespace

TEST(DesktopEntry, ValidatesAndLaunchesTheProgramWithFiles)
{
    requireTool("desktop-file-validate");
    const Outcome check = run(QStringLiteral("desktop-file-validate"), {desktopEntryFile()});
    EXPECT_EQ(check.exitCode, 0);
    // The validator reports hints on standard output without failing.
    EXPECT_EQ(check.out + check.err, QString());

    const DesktopEntry entry = readDesktopEntry(desktopEntryFile());
    // %F lets the desktop pass several files to one start of the program. TryExec, checked next,
    // makes menus leave the entry out when the program is not found.
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("tabquill %F"));
    EXPECT_EQ(entry.value(QStringLiteral("TryExec")), QStringLiteral("tabquill"));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), AppId);
    EXPECT_EQ(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    EXPECT_EQ(entry.value(QStringLiteral("StartupNotify")), QStringLiteral("true"));
    // Lists in desktop entries end with a semicolon, which would give an empty last part:
    // "Utility;TextEditor;" has to yield two names, not three.
    const QStringList categories = entry.value(QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_TRUE(categories.contains(QStringLiteral("Utility")) && categories.contains(QStringLiteral("TextEditor")));
}

TEST(DesktopEntry, TakesTextTypesUnderTheirRegisteredNames)
{
    const QStringList types = readDesktopEntry(desktopEntryFile())
                                  .value(QStringLiteral("MimeType"))
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const char* wanted : {"text/plain", "text/x-log", "text/markdown", "text/x-csrc", "text/x-chdr",
                               "text/x-c++src", "text/x-python", "text/csv", "text/x-makefile",
                               "application/x-shellscript"})
        EXPECT_TRUE(types.contains(QLatin1String(wanted))) << wanted;
    // A set drops repeated names, so the sizes differ as soon as one type occurs twice.
    EXPECT_EQ(QSet<QString>(types.begin(), types.end()).size(), types.size()) << "a type is listed twice";

    // A misspelt or alias name matches no file: only the names the shared
    // MIME database knows as its own count.
    const QByteArray known = testenv::readFile(QStringLiteral("/usr/share/mime/types"));
    // Skipping leaves the test at this point. The checks above have already run and still count.
    if (known.isEmpty())
        GTEST_SKIP() << "the shared MIME database is not installed";
    // The database's list holds one type name per line. The empty string that follows the last
    // line break does no harm, since the entry's types were split without empty parts.
    const QSet<QString> registered = [&] {
        QSet<QString> set;
        for (const QByteArray& line : known.split('\n'))
            set.insert(QString::fromUtf8(line.trimmed()));
        return set;
    }();
    for (const QString& type : types)
        EXPECT_TRUE(registered.contains(type)) << type.toStdString() << " is not a registered type";
}

TEST(Metainfo, ValidatesAndNamesThisReleaseEntryAndLicence)
{
    requireTool("appstreamcli");
    // With --no-net the result does not depend on a connection or on the state of some server.
    const Outcome check = run(QStringLiteral("appstreamcli"),
                          {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--no-color"),
                           metainfoFile()});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();

    const Metainfo info = readMetainfo(metainfoFile());
    EXPECT_EQ(info.id, AppId);
    // The launchable is the desktop entry's file name with its suffix, unlike the component's id,
    // which is the bare AppId.
    EXPECT_EQ(info.launchable, AppId + QStringLiteral(".desktop"));
    EXPECT_EQ(info.newestRelease, Version) << "the newest release in the metainfo is not the project's version";
    EXPECT_EQ(info.projectLicense, QStringLiteral("GPL-3.0-or-later"));
    // The project has no web site: nothing may point at one.
    EXPECT_EQ(info.addresses, QStringList()) << info.addresses.join(QLatin1Char(' ')).toStdString();
}

TEST(Licence, CopyingIsTheGplVersionThreeAsDebianShipsIt)
{
    const QByteArray copying = testenv::readFile(source(QStringLiteral("COPYING")));
    EXPECT_TRUE(copying.contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"));
    const QByteArray debians = testenv::readFile(QStringLiteral("/usr/share/common-licenses/GPL-3"));
    // On systems without Debian's copy only the heading above is checked; where it exists, the two
    // texts have to agree byte for byte.
    if (!debians.isEmpty()) {
        EXPECT_EQ(copying, debians);
    }
}

TEST(ManualPage, LintsCleanAndCoversEveryOptionOfTheHelp)
{
    requireTool("mandoc");
    // The level given with -W decides both what mandoc reports and what changes its exit status,
    // so warnings count here and mere style remarks do not.
    const Outcome lint = run(QStringLiteral("mandoc"),
                         {QStringLiteral("-T"), QStringLiteral("lint"), QStringLiteral("-W"), QStringLiteral("warning"),
                          manualPageFile()});
    EXPECT_EQ(lint.exitCode, 0);
    EXPECT_EQ(lint.out + lint.err, QString());

    // groff, as man runs it, warns about other things than mandoc does.
    if (hasTool("man")) {
        // The fixed width keeps the layout independent of the terminal the tests run in, and cat
        // as pager keeps man from waiting for a key. Warnings arrive on standard error, which
        // therefore has to stay empty.
        const Outcome man = run(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), manualPageFile()},
                            {{QStringLiteral("MANWIDTH"), QStringLiteral("80")}, {QStringLiteral("MANPAGER"), QStringLiteral("cat")}});
        EXPECT_EQ(man.exitCode, 0);
        EXPECT_EQ(man.err, QString());
        EXPECT_TRUE(man.out.contains(QLatin1String("TABQUILL(1)")));
    }

    QString page = QString::fromUtf8(testenv::readFile(manualPageFile()));
    // Manual page source writes the hyphens of options as \-, so "\-\-help" becomes "--help" here
    // and can be compared with the names from the help.
    page.replace(QLatin1String("\\-"), QLatin1String("-"));
    EXPECT_TRUE(page.startsWith(QStringLiteral(".TH TABQUILL 1 ")));
    EXPECT_TRUE(page.contains(QStringLiteral("\"Tabquill %1\"").arg(Version)))
        << "the page's header does not carry the project's version";

    const Outcome help = run(QStringLiteral(TABQUILL_BINARY), {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0);
    // Matches /P, a lone --, and names with one or two hyphens, each standing between delimiters.
    // The closing delimiter is only looked at, not consumed, so it can open the next match:
    // "-a,-b" gives both names although they share one comma.
    static const QRegularExpression option(QStringLiteral("(?:^|[\\s,\\[|])(/P|--|--?[A-Za-z][A-Za-z-]*)(?=[\\s,\\]|]|$)"));
    QSet<QString> options;
    for (auto it = option.globalMatch(help.out); it.hasNext();)
        options.insert(it.next().captured(1));
    // Guards the loop below: if the pattern found nothing in the help, there would be nothing to
    // look for and the test would pass without checking an option.
    ASSERT_TRUE(options.contains(QStringLiteral("--help"))) << help.out.toStdString();
    // Each option has its entry under OPTIONS, as a word of its own.
    const qsizetype start = page.indexOf(QLatin1String("\n.SH OPTIONS\n"));
    ASSERT_GE(start, 0);
    // The section runs up to the next heading. The search for that starts one character later,
    // because at start it would find the OPTIONS heading itself and leave a section of length 0.
    const QString section = page.mid(start, page.indexOf(QLatin1String("\n.SH "), start + 1) - start);
    for (const QString& name : options) {
        // A plain word boundary would not do, since a hyphen is no word character. With the hyphen
        // ruled out on both sides, "-h" is not found within "--help" and "--" not within a longer
        // option, so each needs an entry of its own.
        const QRegularExpression word(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(QRegularExpression::escape(name)));
        EXPECT_TRUE(section.contains(word)) << name.toStdString() << " from --help is missing under OPTIONS";
    }
    for (const char* used : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME", "TABQUILL.INI", "TABQUILL.A",
                             "TABQUILL.Z", "tabquill.sock"})
        EXPECT_TRUE(page.contains(QLatin1String(used))) << used;
}

TEST(Icons, EveryPngHasTheSizeOfItsFolder)
{
    const QString hicolor = source(QStringLiteral("data/icons/hicolor"));
    for (int size : IconSizes) {
        const QString png = QStringLiteral("%1/%2x%2/apps/%3.png").arg(hicolor).arg(size).arg(AppId);
        // Desktops choose an icon by its folder's name, so an image of another size would be shown
        // scaled.
        EXPECT_EQ(pngSize(png), QSize(size, size)) << png.toStdString();
    }
    QXmlStreamReader svg(testenv::readFile(QStringLiteral("%1/scalable/apps/%2.svg").arg(hicolor, AppId)));
    // The first start element is the root. Without one the checks below have nothing to read, so
    // the test stops here.
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), QLatin1String("svg"));
    EXPECT_EQ(svg.attributes().value(QStringLiteral("viewBox")), QLatin1String("0 0 256 256"));
}

TEST(Install, PutsExactlyTheDesktopFilesInTheirPlacesAndTheProgramRuns)
{
    const QString prefix = testenv::freshDir(QStringLiteral("prefix"));
    ASSERT_TRUE(installBuildTree(prefix));
    // Comparing whole lists catches both kinds of mistake: a file that is missing and one that is
    // installed without being expected.
    EXPECT_EQ(filesBelow(prefix), expectedFiles());

    const Outcome version =
        run(prefix + QStringLiteral("/" TQ_INSTALL_BINDIR "/tabquill"), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // Only the first line is compared; whatever --version prints below it is free to change.
    EXPECT_EQ(version.out.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Tabquill ") + Version);

    if (hasTool("man")) {
        // Reads the compressed page from the prefix, not the source, so it shows that what was
        // installed can be unpacked and formatted.
        const Outcome page = run(QStringLiteral("man"),
                                 {QStringLiteral("-l"), prefix + QStringLiteral("/" TQ_INSTALL_MANDIR "/man1/tabquill.1.gz")},
                                 {{QStringLiteral("MANPAGER"), QStringLiteral("cat")}});
        EXPECT_TRUE(page.out.contains(QLatin1String("TABQUILL(1)"))) << page.err.toStdString();
    }

    // The installed entry names an installed icon.
    const DesktopEntry entry =
        readDesktopEntry(prefix + QStringLiteral("/" TQ_INSTALL_DATADIR "/applications/") + AppId + QStringLiteral(".desktop"));
    // The path is built from the entry's own Icon value rather than from AppId, so the two
    // installed files are checked against each other.
    EXPECT_TRUE(QFile::exists(QStringLiteral("%1/" TQ_INSTALL_DATADIR "/icons/hicolor/scalable/apps/%2.svg")
                                  .arg(prefix, entry.value(QStringLiteral("Icon")))));
}

// The README's order on a fresh clone: ./run.sh builds, then `cmake --install`.
// Instead of a second whole build, the files of this build tree that the
// install copies (all but the program) are removed and run.sh's own build
// command must make them again.
TEST(Install, WorksRightAfterTheBuildThatRunShDoes)
{
    QStringList targets;
    for (const QString& line : QString::fromUtf8(testenv::readFile(source(QStringLiteral("run.sh")))).split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        // Only lines that begin with "cmake --build" and name a build directory are considered.
        // simplified() has already removed indentation and doubled spaces, so the words sit at
        // fixed places.
        if (words.size() < 3 || words[0] != QLatin1String("cmake") || words[1] != QLatin1String("--build"))
            continue;
        // Without --target indexOf() gives -1, i starts at 0 and the loop does not run. For "cmake
        // --build build --target a b -j" it finds 3, starts at 4, takes a and b and stops at -j.
        for (qsizetype i = words.indexOf(QStringLiteral("--target")) + 1; i > 0 && i < words.size(); ++i) {
            if (words[i].startsWith(QLatin1Char('-')))
                break;
            targets += words[i];
        }
    }
    ASSERT_FALSE(targets.isEmpty()) << "run.sh names no build target";

    // Held until the test ends, because from the removal to the end of the rebuild the tree lacks
    // files that an install copies. The same lock is handed to installBuildTree() below.
    const BuildTreeLock lock;
    ASSERT_TRUE(lock.held());
    // Fits the lines of CMake's generated install script that copy plain files; what follows FILES
    // is a list of quoted paths. Programs and directories may be installed by other forms, which
    // are passed over.
    static const QRegularExpression copied(QStringLiteral("^file\\(INSTALL .* FILES (.*)\\)$"));
    QStringList made;
    for (const QString& line : QString::fromUtf8(testenv::readFile(QStringLiteral(TQ_BUILD_DIR "/cmake_install.cmake"))).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = copied.match(line.trimmed());
        if (!match.hasMatch())
            continue;
        for (QString file : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            file.remove(QLatin1Char('"'));
            // Files installed straight from the source tree have to be left out: they would be
            // deleted for good, as no build makes them. The program is spared so that it need not
            // be linked again.
            if (file.startsWith(QLatin1String(TQ_BUILD_DIR "/")) && QFileInfo(file) != QFileInfo(QStringLiteral(TABQUILL_BINARY)))
                made += file;
        }
    }
    // With an empty list the removal and the check after the build would pass without having
    // tested anything.
    ASSERT_FALSE(made.isEmpty()) << "the install copies nothing the build makes";
    for (const QString& file : made)
        ASSERT_TRUE(QFile::remove(file)) << file.toStdString();

    // Builds exactly the targets read from run.sh. A file that only some other target makes stays
    // missing and is named by the loop below.
    const Outcome build = run(QStringLiteral(TQ_CMAKE_COMMAND),
                              QStringList{QStringLiteral("--build"), QStringLiteral(TQ_BUILD_DIR), QStringLiteral("--target")} + targets,
                              {}, 240000);
    ASSERT_EQ(build.exitCode, 0) << build.out.toStdString() << build.err.toStdString();
    for (const QString& file : made)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString() << " is installed but not built by " << targets.join(QLatin1Char(' ')).toStdString();
    const QString prefix = testenv::freshDir(QStringLiteral("prefix-after-run-sh"));
    ASSERT_TRUE(installBuildTree(prefix, lock));
    // Goes beyond the check of the removed files: the install as a whole has to give the same
    // result as one from an untouched tree.
    EXPECT_EQ(filesBelow(prefix), expectedFiles());
}

TEST(DebianPackage, HoldsTheInstalledFilesBelowUsrAndDependsOnTheLinkedLibraries)
{
    requireTool("dpkg-deb");
    requireTool("dpkg-shlibdeps");
    requireTool("lintian");
    const QString deb = packageBuildTree(testenv::freshDir(QStringLiteral("deb")));
    ASSERT_FALSE(deb.isEmpty());
    const QString packageVersion = QStringLiteral(TQ_PACKAGE_VERSION);
    EXPECT_TRUE(QFileInfo(deb).fileName().startsWith(QStringLiteral("tabquill_%1_").arg(packageVersion)))
        << deb.toStdString();

    // Asked for a single field, dpkg-deb prints its bare value and a line break, which trimmed()
    // takes off. A field the package does not have gives an empty string, which is what the
    // Homepage check relies on.
    const auto field = [&](const char* name) {
        return run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QLatin1String(name)}).out.trimmed();
    };
    EXPECT_EQ(field("Package"), QStringLiteral("tabquill"));
    EXPECT_EQ(field("Version"), packageVersion);
    EXPECT_EQ(field("Homepage"), QString()) << "the project has no web site";
    const QString depends = field("Depends");
    // Looks for part of the text only, so version conditions and name endings do not matter:
    // "libqt6core6t64 (>= 6.4)" satisfies "libqt6core6".
    for (const char* library : {"libqt6widgets6", "libqt6core6", "libc6"})
        EXPECT_TRUE(depends.contains(QLatin1String(library))) << library << " missing from: " << depends.toStdString();

    const Outcome contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    ASSERT_EQ(contents.exitCode, 0);
    QStringList files;
    // The listing looks like that of tar -v: a leading '-' marks a regular file, while directories
    // begin with 'd' and are left out. The path is the last field, and removing two characters
    // turns "./usr/bin/tabquill" into "usr/bin/tabquill".
    for (const QString& line : contents.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1Char('-')))
            files += line.section(QLatin1Char(' '), -1).remove(0, 2);   // "./usr/..."
    files.sort();
    QStringList expected;
    // The same prefix before each path keeps their order, so this list needs no second sort.
    for (const QString& file : expectedFiles())
        expected += QStringLiteral("usr/") + file;
    EXPECT_EQ(files, expected);

    // What Debian's own checker says of it: no errors (warnings may stay).
    const Outcome lint = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), deb}, {}, 240000);
    EXPECT_EQ(lint.exitCode, 0) << lint.out.toStdString() << lint.err.toStdString();
    EXPECT_FALSE(lint.out.contains(QLatin1String("E: "))) << lint.out.toStdString();

    // The copyright file in Debian's machine-readable form, and a changelog
    // whose newest entry is this package.
    const QString unpacked = testenv::freshDir(QStringLiteral("deb-files"));
    // Unpacks the files without installing the package, so neither root rights nor a change to the
    // system is needed.
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked}).exitCode, 0);
    const QString copyright = QString::fromUtf8(testenv::readFile(unpacked + QStringLiteral("/usr/share/doc/tabquill/copyright")));
    EXPECT_TRUE(copyright.startsWith(QLatin1String("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    EXPECT_TRUE(copyright.contains(QLatin1String("\nFiles: *\n"))) << copyright.toStdString();
    EXPECT_TRUE(copyright.contains(QLatin1String("\nLicense: GPL-3.0-or-later\n"))) << copyright.toStdString();
    // With -c the text goes to standard output and the unpacked file stays as it is.
    const Outcome changelog =
        run(QStringLiteral("gzip"), {QStringLiteral("-dc"), unpacked + QStringLiteral("/usr/share/doc/tabquill/changelog.Debian.gz")});
    // A Debian changelog has its newest entry on top, and that entry's first line opens with the
    // package name and the version in brackets, so the start of the text is enough.
    EXPECT_TRUE(changelog.out.startsWith(QStringLiteral("tabquill (%1) ").arg(packageVersion))) << changelog.out.toStdString();
}
