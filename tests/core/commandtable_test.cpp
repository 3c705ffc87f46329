// SPDX-License-Identifier: GPL-3.0-or-later
// A command table is checked by the compiler: a name that commandnames.h
// does not list, a member that does not exist or one of a shape no row takes
// stops the build. Each case compiles a small source with the flags the build
// gave a core source (compile_commands.json) and reads the compiler's answer.
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The two belong together: relative paths in the command hold only from its directory.
struct CompileCommand {
    QString directory;
    QString command;   // shell words, the source and the object cut off
};

// Looks for compile_commands.json beside the built program. Without the file or an entry for
// tabslots.cpp the command stays empty, which the test checks before it starts anything.
CompileCommand coreCompileCommand()
{
    const QString build = QFileInfo(QStringLiteral(TABQUILL_BINARY)).absolutePath();
    QFile file(build + QStringLiteral("/compile_commands.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject e = entry.toObject();
        if (!e.value(QStringLiteral("file")).toString().endsWith(QLatin1String("/src/core/tabslots.cpp")))
            continue;
        QString command = e.value(QStringLiteral("command")).toString();
        // Each option goes with its argument up to the next blank: "c++ -Isrc -o a.o -c a.cpp"
        // becomes "c++ -Isrc", ready for another source.
        command.remove(QRegularExpression(QStringLiteral(R"( -o \S+| -c \S+)")));
        return {e.value(QStringLiteral("directory")).toString(), command};
    }
    return {};
}

// ROW and NAME are defined ahead of this text in each case's source. Both functions are compiled
// every time, so a case that tests one needs a valid value for the other. Owner has a member for
// each accepted shape, and scale(double) for one that is not.
const char* const prelude = R"(
#include "core/commandtable.h"
struct Owner {
    void open() {}
    void recent(int) {}
    int onTab(Document&) { return 0; }
    void insert(Document&, bool) {}
    void scale(double) {}
};
void bind(AppContext& ctx, Owner& owner) { bindCommands(ctx, owner, {ROW}); }
// Menu rows and toolbar buttons take their handler as a CommandName.
void row(CommandName) {}
void rows() { row(NAME); }
)";

}  // namespace

TEST(CommandTable, TheCompilerRefusesUnknownNamesAndMembersInTablesAndRows)
{
    const CompileCommand compile = coreCompileCommand();
    ASSERT_FALSE(compile.command.isEmpty()) << "no compile command for src/core/tabslots.cpp";
    // The first case is the control: it must compile, which shows that the flags and the prelude
    // are sound and that a refusal comes from the one entry changed.
    const struct {
        const char* what;
        const char* row;
        const char* name;
        const char* refusal;   // in the compiler's answer; empty: it compiles
    } cases[] = {
        {"every shape of row", R"({"Open1Click", &Owner::open}, {"RecentXClick", &Owner::recent},
             {"Find1Click", &Owner::onTab}, {"moveup1Click", &Owner::insert, false})",
         R"("Undo1Click")", ""},
        {"a misspelt name in a table", R"({"Opne1Click", &Owner::open})", R"("Undo1Click")", "notACommandName"},
        {"a misspelt name in a menu row", R"({"Open1Click", &Owner::open})", R"("Undo1Clik")", "notACommandName"},
        {"a member that does not exist", R"({"Open1Click", &Owner::opne})", R"("Undo1Click")", "'opne' is not a member of 'Owner'"},
        {"a member of a shape no row takes", R"({"Open1Click", &Owner::scale})", R"("Undo1Click")", "could not convert"},
    };
    const QString dir = testenv::freshDir(QStringLiteral("commandtable"));
    std::vector<std::unique_ptr<QProcess>> compilers;
    for (const auto& c : cases) {
        // The number of compilers started so far is the index of the case, giving case0.cpp,
        // case1.cpp and so on.
        const QString source = dir + QStringLiteral("/case%1.cpp").arg(compilers.size());
        // A #define ends with its line, so a row written over two lines is joined into one first.
        testenv::writeFile(source, QByteArray("#define ROW ") + QByteArray(c.row).replace('\n', ' ') +
                                       "\n#define NAME " + c.name + "\n" + prelude);
        auto compiler = std::make_unique<QProcess>();
        compiler->setWorkingDirectory(compile.directory);
        compiler->setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));   // the compiler's own words
        compiler->setProcessEnvironment(environment);
        // The command is made of shell words, so a shell has to split and unquote it. With
        // -fsyntax-only the compiler checks the source and writes no object.
        compiler->start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), compile.command + QStringLiteral(" -fsyntax-only ") + source});
        // All compilers are started before the first is waited for, so they run side by side.
        // QProcess can be neither copied nor moved, hence the pointers.
        compilers.push_back(std::move(compiler));
    }
    for (std::size_t i = 0; i < compilers.size(); ++i) {
        QProcess& compiler = *compilers[i];
        ASSERT_TRUE(compiler.waitForFinished(120000)) << cases[i].what;
        // The channels are merged, so this includes the errors the compiler writes to standard
        // error.
        const QString answer = QString::fromLocal8Bit(compiler.readAll());
        if (*cases[i].refusal == '\0') {
            EXPECT_EQ(compiler.exitCode(), 0) << cases[i].what << ":\n" << answer.toStdString();
        } else {
            // A failing exit code alone could come from any error, such as a header not found; the
            // expected words tie it to the case.
            EXPECT_NE(compiler.exitCode(), 0) << cases[i].what << " compiles";
            EXPECT_TRUE(answer.contains(QLatin1String(cases[i].refusal)))
                << cases[i].what << ": no \"" << cases[i].refusal << "\" in\n" << answer.toStdString();
        }
    }
}
