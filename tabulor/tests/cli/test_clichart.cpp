// tabulor-cli chart end to end: the sample report drawn into PNG and SVG files, read back (size,
// ink, XML), its pages, the 3D form, a report without graph columns, a German locale, and the
// errors that must leave no file behind.
#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using tabulor::testing::CliResult;
using tabulor::testing::TestEnvironment;

// Pixels that differ from the white background, in the whole picture or a part of it.
int Ink(const QImage& image, QRect part = QRect())
{
    if (part.isNull())
        part = image.rect();
    int ink = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) < 240 || qGreen(pixel) < 240 || qBlue(pixel) < 240)
                ++ink;
        }
    }
    return ink;
}

class CliChart : public ::testing::Test
{
protected:
    CliResult Chart(const QStringList& args)
    {
        return tabulor::testing::RunTabulorCli(QStringList{"chart"} + args,
                                               TestEnvironment::SourceDir() + "/examples/reports");
    }
    QTemporaryDir dir;
};

TEST_F(CliChart, SampleReportPageIsAPngOfTheGivenSizeWithBars)
{
    const QString png = dir.filePath("sales.png");
    const CliResult r = Chart({"sales.tqf", "--out", png, "--width", "640", "--height", "400"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(640, 400));
    // Ten bars, axes and labels: far more than the axes alone.
    const int ink = Ink(image);
    EXPECT_GT(ink, 640 * 400 / 20) << ink;
    EXPECT_LT(ink, 640 * 400 / 2) << ink;

    // The default size.
    const QString defaultSize = dir.filePath("default.png");
    ASSERT_EQ(Chart({"sales.tqf", "--out", defaultSize}).exitCode, 0);
    EXPECT_EQ(QImage(defaultSize).size(), QSize(800, 500));
}

TEST_F(CliChart, PagesTypesAndTheDrawnDepthOf3D)
{
    const QString page1 = dir.filePath("p1.png");
    const QString page2 = dir.filePath("p2.png");
    const QString flat = dir.filePath("flat.png");
    const QString depth = dir.filePath("depth.png");
    const QString line = dir.filePath("line.png");
    ASSERT_EQ(Chart({"sales.tqf", "--out", page1}).exitCode, 0);
    ASSERT_EQ(Chart({"sales.tqf", "--out", page2, "--page", "2"}).exitCode, 0);
    ASSERT_EQ(Chart({"sales.tqf", "--out", flat, "--type", "1", "--page", "2"}).exitCode, 0);
    const CliResult r = Chart({"sales.tqf", "--out", depth, "--type", "0", "--page", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(Chart({"sales.tqf", "--out", line, "--type", "3"}).exitCode, 0);
    // The same page twice draws the same picture; another page another one.
    EXPECT_EQ(QImage(page2), QImage(flat));
    EXPECT_NE(QImage(page1), QImage(page2));
    // The 3D type adds the faces of its bars.
    EXPECT_GT(Ink(QImage(depth)), Ink(QImage(flat)) + 1000);
    EXPECT_LT(Ink(QImage(line)), Ink(QImage(page1)));
}

TEST_F(CliChart, ChartSwitchesChangeThePicture)
{
    const auto ink = [this](const QStringList& options, QRect part = QRect()) {
        const QString png = dir.filePath("switch.png");
        const CliResult r = Chart(QStringList{"sales.tqf", "--out", png} + options);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return Ink(QImage(png), part);
    };
    const int plain = ink({});
    // Value labels over ten bars.
    EXPECT_GT(ink({"--labels", "values", "--outside"}), plain + 200);
    // A low fixed maximum makes the bars run to the top of the plot.
    EXPECT_GT(ink({"--y-max", "200"}), plain + 5000);
    // Without the legend the plot takes its room: the right edge gets bars instead of the legend.
    const QRect plotEnd(700, 40, 100, 400);
    EXPECT_GT(ink({"--no-legend"}, plotEnd), ink({}, plotEnd) + 1000);
    // One series pivoted: ten series of one bar each, told apart by colour in a longer legend.
    EXPECT_NE(ink({"--pivot"}), plain);
}

TEST_F(CliChart, SvgIsWellFormedXml)
{
    const QString svg = dir.filePath("sales.svg");
    const CliResult r = Chart({"sales.tqf", "--out", svg, "--type", "14"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int elements = 0;
    QString root;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (root.isEmpty())
                root = xml.name().toString();
            ++elements;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, "svg");
    EXPECT_GT(elements, 20);
}

struct BadChartCase
{
    const char* name;
    QStringList args;
    int exitCode;
    const char* message;
};

class CliChartErrors : public ::testing::TestWithParam<BadChartCase>
{
};

TEST_P(CliChartErrors, FailClearlyAndLeaveNoFile)
{
    const BadChartCase& c = GetParam();
    QTemporaryDir dir;
    const QString out = dir.filePath("chart.png");
    QStringList args{"chart", "sales.tqf"};
    for (const QString& arg : c.args)
        args << (arg == "OUT" ? out : arg);
    const CliResult r = tabulor::testing::RunTabulorCli(args, TestEnvironment::SourceDir() + "/examples/reports");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Chart, CliChartErrors,
    ::testing::Values(
        BadChartCase{"UnknownType", {"--out", "OUT", "--type", "11"}, 2, "unknown chart type '11'"},
        BadChartCase{"TypeNotANumber", {"--out", "OUT", "--type", "bar"}, 2, "unknown chart type 'bar'"},
        BadChartCase{"PageZero", {"--out", "OUT", "--page", "0"}, 2, "--page wants a page number"},
        BadChartCase{"PagePastTheEnd", {"--out", "OUT", "--page", "9999"}, 2, "page 9999 is past the last page"},
        BadChartCase{"TinyWidth", {"--out", "OUT", "--width", "5"}, 2, "--width wants pixels"},
        BadChartCase{"HeightWithoutValue", {"--out", "OUT", "--height"}, 2, "--height needs a value"},
        BadChartCase{"UnknownLabels", {"--out", "OUT", "--labels", "all"}, 2, "--labels takes none, values or percent"},
        BadChartCase{"YMaxZero", {"--out", "OUT", "--y-max", "0"}, 2, "--y-max wants a number above 0"},
        BadChartCase{"NoOut", {"--type", "1"}, 2, "usage: tabulor-cli chart"},
        BadChartCase{"UnknownSuffix", {"--out", "chart.gif"}, 2, "usage: tabulor-cli chart"}),
    [](const ::testing::TestParamInfo<BadChartCase>& info) { return info.param.name; });

TEST_F(CliChart, FailureKeepsAnOlderFileAsItWas)
{
    const QString out = dir.filePath("chart.png");
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    EXPECT_EQ(Chart({"sales.tqf", "--out", out, "--page", "9999"}).exitCode, 2);
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");

    const CliResult r = Chart({"sales.tqf", "--out", dir.filePath("missing/chart.png")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Cannot write")) << r.err.toStdString();
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
}

TEST_F(CliChart, ReportWithoutGraphColumnsUsesItsFirstTextAndNumberColumns)
{
    const QString png = dir.filePath("orders.png");
    const CliResult r = Chart({"orders.sql", "--connect", "Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath(),
                               "--out", png});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("charting 'order_id' by 'customer'")) << r.err.toStdString();
    EXPECT_GT(Ink(QImage(png)), 800 * 500 / 20);
}

TEST_F(CliChart, GermanLocaleDrawsTheSameChart)
{
    const QString english = dir.filePath("en.png");
    const QString german = dir.filePath("de.png");
    const QString reports = TestEnvironment::SourceDir() + "/examples/reports";
    const CliResult en = tabulor::testing::RunTabulorCliInLocale({"chart", "sales.tqf", "--out", english}, "en_US.UTF-8", reports);
    const CliResult de = tabulor::testing::RunTabulorCliInLocale({"chart", "sales.tqf", "--out", german}, "de_DE.UTF-8", reports);
    ASSERT_EQ(en.exitCode, 0) << en.err.toStdString();
    ASSERT_EQ(de.exitCode, 0) << de.err.toStdString();
    // The values are read in each locale's own number format: the bars are the same height, only
    // the axis numbers differ in their grouping.
    EXPECT_NEAR(Ink(QImage(german)), Ink(QImage(english)), 800 * 500 / 100);
}

} // namespace
