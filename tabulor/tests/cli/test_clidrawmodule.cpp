// tabulor-cli without its drawing module (a program copied away from its installation): the data
// commands work as ever, chart and print fail with a message naming the missing module.
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using tabulor::testing::TestEnvironment;

// One row of the table below: a command line, the exit code it must end with, and either a message
// it must print or nothing when the command is expected to work.
struct DrawModuleCase
{
    // Becomes the test's name suffix and is all that PrintTo shows of a case.
    const char* name;
    QStringList args; // "OUT" stands for a file name in the test's folder
    int exitCode;
    const char* errorText; // expected in stderr; empty: the command writes its output
};

// Googletest finds this through the struct's namespace and prints only the name when a case fails,
// in place of a dump of the struct's bytes.
void PrintTo(const DrawModuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliWithoutDrawModule : public ::testing::TestWithParam<DrawModuleCase>
{
};

TEST_P(CliWithoutDrawModule, DataCommandsRunAndDrawingCommandsFailWithAMessage)
{
    const DrawModuleCase& c = GetParam();
    QTemporaryDir dir;
    const QString program = dir.filePath("tabulor-cli");
    // The copy sits alone in a fresh folder, so nothing installed beside the real binary is next
    // to it.
    ASSERT_TRUE(QFile::copy(TestEnvironment::BinaryDir() + "/bin/tabulor-cli", program));
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    QStringList args;
    for (const QString& arg : c.args)
        args << QString(arg).replace("OUT", dir.filePath("out"));

    QProcess cli;
    cli.setWorkingDirectory(TestEnvironment::SourceDir() + "/examples/reports");
    cli.start(program, args);
    // Two minutes at most; a hang fails the test instead of blocking the suite.
    ASSERT_TRUE(cli.waitForFinished(120000));
    ASSERT_EQ(cli.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), c.exitCode) << err.toStdString();
    // An empty errorText has '\0' as its first character, which selects the success branch.
    if (*c.errorText) {
        EXPECT_TRUE(err.contains(QLatin1String(c.errorText))) << err.toStdString();
        EXPECT_TRUE(err.contains("tabulor-cli-draw")) << err.toStdString();
        // Only the program copy may remain: a failed drawing command must leave no output file,
        // whole or partial.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"tabulor-cli"});
    } else {
        EXPECT_FALSE(err.contains("drawing module")) << err.toStdString();
        // Fails only when stdout is empty and the folder holds nothing but the program; help and
        // info pass by printing, run passes by writing OUT.tsv.
        EXPECT_FALSE(QString::fromUtf8(cli.readAllStandardOutput()).isEmpty()
                     && QDir(dir.path()).entryList(QDir::Files).size() == 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliWithoutDrawModule,
    ::testing::Values(
        DrawModuleCase{"Help", {"help"}, 0, ""},
        DrawModuleCase{"Info", {"info", "sales.tqf"}, 0, ""},
        DrawModuleCase{"Run", {"run", "sales.tqf", "--out", "OUT.tsv"}, 0, ""},
        DrawModuleCase{"Chart", {"chart", "sales.tqf", "--out", "OUT.png"}, 1,
                       "the chart command needs the drawing module"},
        DrawModuleCase{"Print", {"print", "sales.tqf", "--pdf", "OUT.pdf"}, 1,
                       "the print command needs the drawing module"}),
    [](const ::testing::TestParamInfo<DrawModuleCase>& info) { return std::string(info.param.name); });

} // namespace
