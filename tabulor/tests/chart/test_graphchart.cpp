// The graph chart from a known page: the series and points each chart type builds (read from the
// chart model), pivot, stacking, markers, scale, legend, data labels, the image, the 3D types
// without OpenGL (drawn in 2D with depth) and with it where a context exists.
#include "chart/chartrenderer.h"
#include "chart/graphchart.h"
#include "chart/graphchartbuilder.h"
#include "chart/graphchartoverlay.h"
#include "ui/uitestsupport.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QPainter>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QSignalSpy>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QtTest>
#include <Q3DBars>
#include <Q3DCamera>
#include <Q3DScene>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

using namespace tabulor;

namespace {

// Four rows, three series; every value set.
GraphData Sample()
{
    GraphData data;
    data.seriesNames = {"Sales", "Costs", "Units"};
    data.rowLabels = {"North", "South", "Sub-Total", "East"};
    // Row-major, one row per label: North is Sales 120, Costs 80, Units 10, and so on; the Sales
    // column sums to 120 + 200 + 320 + 60 = 700, the total the percent labels below divide by.
    data.values = {120, 80, 10,
                   200, 150, 25,
                   320, 230, 35,
                   60, 90, 5};
    return data;
}

GraphChartState StateOf(int type)
{
    // Only the chart type is set; every other option keeps its default, and the tests change
    // options on the returned copy.
    GraphChartState state;
    state.chartType = type;
    return state;
}

// What the chart draws, series by series: "bar:4" for a bar set of 4 values, "line:8", "area:4"
// (its upper line), "pie:4" (slices).
QStringList Drawn(const QChart* chart)
{
    QStringList drawn;
    for (QAbstractSeries* series : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            // Each bar set stands for one series of the data, so three series give three entries
            // even when they share one bar series.
            for (QBarSet* set : bars->barSets())
                drawn << QStringLiteral("bar:%1").arg(set->count());
        } else if (auto* area = qobject_cast<QAreaSeries*>(series)) {
            drawn << QStringLiteral("area:%1").arg(area->upperSeries()->count());
        } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
            drawn << QStringLiteral("line:%1").arg(line->count());
        } else if (auto* pie = qobject_cast<QPieSeries*>(series)) {
            drawn << QStringLiteral("pie:%1").arg(pie->count());
        }
    }
    return drawn;
}

// Pixels that are not the white background, and how many colours the picture has.
std::pair<int, int> Ink(const QImage& image)
{
    int ink = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            // Any channel under 240 counts as ink, so near-white edge pixels do not; every pixel,
            // white included, still adds to the colour count.
            if (qRed(pixel) < 240 || qGreen(pixel) < 240 || qBlue(pixel) < 240)
                ++ink;
        }
    }
    return {ink, static_cast<int>(colours.size())};
}

QValueAxis* VerticalAxis(const QChart* chart)
{
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Vertical);
    // Only the first vertical axis is looked at; the result is null when there is none or when it
    // is not a value axis.
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

} // namespace

class TestGraphChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The fallback cases must not depend on the machine's OpenGL.
        qputenv("TABULOR_NO_OPENGL", "1");
    }

    void eachTypeDrawsItsSeriesAndPoints_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("pivot");
        QTest::addColumn<QStringList>("expected");
        // Without pivot each of the three series has one point per row, four in all.
        const QStringList bars{"bar:4", "bar:4", "bar:4"};
        const QStringList lines{"line:4", "line:4", "line:4"};
        const QStringList areas{"area:4", "area:4", "area:4"};
        // A step series is drawn as a line with two points per value, so four rows give eight
        // points and three rows six.
        const QStringList steps{"line:8", "line:8", "line:8"};
        // The combination type draws the first series as bars and the other two as lines.
        const QStringList combination{"bar:4", "line:4", "line:4"};
        const QStringList pies{"pie:4", "pie:4", "pie:4"};
        // Type numbers pair up: an even type up to 8 is the 3D form of the odd type after it (0/1
        // bar, 2/3 line, 4/5 area, 6/7 step, 8/9 combination); 14 is the pie.
        QTest::newRow("2D bar") << 1 << false << bars;
        QTest::newRow("3D bar") << 0 << false << bars;
        QTest::newRow("2D line") << 3 << false << lines;
        QTest::newRow("3D line") << 2 << false << lines;
        QTest::newRow("2D area") << 5 << false << areas;
        QTest::newRow("3D area") << 4 << false << areas;
        QTest::newRow("2D step") << 7 << false << steps;
        QTest::newRow("3D step") << 6 << false << steps;
        QTest::newRow("2D combination") << 9 << false << combination;
        QTest::newRow("3D combination") << 8 << false << combination;
        QTest::newRow("2D pie") << 14 << false << pies;
        // Pivot: four series of three points.
        QTest::newRow("2D bar pivoted") << 1 << true << QStringList{"bar:3", "bar:3", "bar:3", "bar:3"};
        QTest::newRow("2D line pivoted") << 3 << true << QStringList{"line:3", "line:3", "line:3", "line:3"};
        QTest::newRow("2D step pivoted") << 7 << true << QStringList{"line:6", "line:6", "line:6", "line:6"};
        QTest::newRow("2D pie pivoted") << 14 << true << QStringList{"pie:3", "pie:3", "pie:3", "pie:3"};
        QTest::newRow("3D area pivoted") << 4 << true << QStringList{"area:3", "area:3", "area:3", "area:3"};
    }

    void eachTypeDrawsItsSeriesAndPoints()
    {
        QFETCH(int, type);
        QFETCH(bool, pivot);
        QFETCH(QStringList, expected);
        GraphChart chart;
        GraphChartState state = StateOf(type);
        state.options.blnPivot = pivot;
        // State first, then data; stackingMarkersLegendAndScale uses the reverse order, so a
        // rebuild is checked after either call.
        chart.SetState(state);
        chart.SetData(Sample());
        QCOMPARE(Drawn(chart.Chart()), expected);
        // Is3D follows the type number alone (even and at most 8), while Drawing3D stays false
        // because initTestCase set TABULOR_NO_OPENGL, so the 3D types are drawn in 2D.
        QCOMPARE(chart.Is3D(), type % 2 == 0 && type <= 8);
        QVERIFY(!chart.Drawing3D());

        const QImage image = chart.Image(QSize(480, 320));
        QCOMPARE(image.size(), QSize(480, 320));
        const auto [ink, colours] = Ink(image);
        // The series add ink to what the axes and labels of an empty page have.
        GraphData empty = Sample();
        // The empty page keeps the four row labels but has no series and no values, so only the
        // series' own drawing is missing from it.
        empty.seriesNames.clear();
        empty.values.clear();
        const int emptyInk = Ink(ChartRenderer::RenderImage(empty, state, QSize(480, 320))).first;
        // The series must add at least 2000 ink pixels over the empty page at the same size, so a
        // chart that drew nothing or only a stray mark fails.
        QVERIFY2(ink > emptyInk + 2000, qPrintable(QStringLiteral("ink %1, empty %2").arg(ink).arg(emptyInk)));
        QVERIFY2(colours > 8, qPrintable(QStringLiteral("colours %1").arg(colours)));
        // Setting TABULOR_TEST_PICTURES to a folder saves each picture under its data tag; the
        // replace works on the file name part only, turning spaces into underscores.
        if (qEnvironmentVariableIsSet("TABULOR_TEST_PICTURES"))
            image.save(qEnvironmentVariable("TABULOR_TEST_PICTURES") + QStringLiteral("/%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
    }

    // The series names follow the pivot: rows become the legend.
    void pivotSwapsNamesAndCategories()
    {
        GraphChart chart;
        GraphChartState state = StateOf(1);
        state.options.blnPivot = true;
        chart.SetState(state);
        chart.SetData(Sample());
        const auto* bars = qobject_cast<QAbstractBarSeries*>(chart.Chart()->series().first());
        QVERIFY(bars);
        // After pivoting the bar sets are the rows: set 2 is Sub-Total, and its value 1 is that
        // row's Costs, 230.
        QCOMPARE(bars->barSets().at(2)->label(), QStringLiteral("Sub-Total"));
        QCOMPARE(bars->barSets().at(2)->at(1), 230.0);
        // Pivoting twice gives back the values in their first order.
        QCOMPARE(GraphChartBuilder::Pivoted(GraphChartBuilder::Pivoted(Sample())).values, Sample().values);
    }

    void stackingMarkersLegendAndScale()
    {
        GraphChart chart;
        GraphChartState state = StateOf(1);
        state.options.blnStacking = true;
        state.options.blnShowLegend = false;
        // Data before state here, so a state set after the data must also rebuild the chart.
        chart.SetData(Sample());
        chart.SetState(state);
        QVERIFY(qobject_cast<QStackedBarSeries*>(chart.Chart()->series().first()));
        QVERIFY(!chart.Chart()->legend()->isVisible());
        // Automatic scale: room for the highest stack (320 + 230 + 35).
        QVERIFY(VerticalAxis(chart.Chart())->max() >= 585);

        state.chartType = 3;
        state.options.blnValueMarkers = true;
        state.options.blnShowLegend = true;
        chart.SetState(state);
        // Stacking is still on, so the third line is the running sum: at row 2 (Sub-Total) 320 +
        // 230 + 35 = 585.
        const auto* top = qobject_cast<QLineSeries*>(chart.Chart()->series().at(2));
        QVERIFY(top);
        QVERIFY(top->pointsVisible());
        QCOMPARE(top->at(2).y(), 585.0);
        QVERIFY(chart.Chart()->legend()->isVisible());

        // A fixed maximum is kept as it is, even below the data.
        state.options.blnAutoScaleY = false;
        state.options.dblMaxScaleY = 250;
        // With stacking off the highest raw value is 320, above the fixed maximum of 250 that the
        // axis still keeps.
        state.options.blnStacking = false;
        chart.SetState(state);
        QCOMPARE(VerticalAxis(chart.Chart())->max(), 250.0);
        QCOMPARE(VerticalAxis(chart.Chart())->min(), 0.0);
    }

    // Rows with the same label keep a category each (a category axis drops repeated texts).
    void repeatedLabelsKeepTheirCategories()
    {
        GraphData data;
        data.seriesNames = {"Amount"};
        for (int row = 0; row < 600; ++row) {
            // The cycle East, empty, Sub-Total over 600 rows repeats each text 200 times, one
            // label in three being empty.
            data.rowLabels << (row % 3 == 0 ? QStringLiteral("East") : row % 3 == 1 ? QString() : QStringLiteral("Sub-Total"));
            data.values.push_back(row);
        }
        GraphChart chart;
        chart.SetData(data);
        const auto* axis = qobject_cast<QBarCategoryAxis*>(chart.Chart()->axes(Qt::Horizontal).first());
        QVERIFY(axis);
        // One category per row, 600, although only three distinct texts occur.
        QCOMPARE(axis->count(), 600);
        // Row 3 is the second East; only its trimmed first four characters are checked, which
        // leaves room for whatever keeps repeated texts apart on the axis.
        QCOMPARE(axis->at(3).trimmed().left(4), QStringLiteral("East"));
        QCOMPARE(Drawn(chart.Chart()), QStringList{"bar:600"});
    }

    void unsetValuesLeaveGaps()
    {
        GraphData data = Sample();
        data.values[3] = NAN; // South, Sales
        GraphChart chart;
        chart.SetState(StateOf(3));
        chart.SetData(data);
        // The line chart leaves out the unset point, so Sales has 3 points, while the bar chart
        // built from the same data after SetState keeps 4 bars.
        QCOMPARE(Drawn(chart.Chart()), (QStringList{"line:3", "line:4", "line:4"}));
        chart.SetState(StateOf(1));
        QCOMPARE(Drawn(chart.Chart()), (QStringList{"bar:4", "bar:4", "bar:4"}));
    }

    void dataLabels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<QString>("first");
        // Kind 1 labels values with two decimals, kind 2 percent of the series total, kind 0
        // nothing; first is the label of Sales at North.
        QTest::newRow("bar values inside") << 1 << 1 << false << "120.00";
        QTest::newRow("line values outside") << 3 << 1 << true << "120.00";
        // 120 of 700 is 17 %.
        QTest::newRow("bar percent outside") << 1 << 2 << true << "17%";
        QTest::newRow("pie percent outside") << 14 << 2 << true << "17%";
        QTest::newRow("pie values inside") << 14 << 1 << false << "120.00";
        QTest::newRow("none") << 1 << 0 << false << "";
    }

    void dataLabels()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(bool, outside);
        QFETCH(QString, first);
        GraphChart chart;
        GraphChartState state = StateOf(type);
        state.dataLabelKind = kind;
        state.labelsOutside = outside;
        chart.SetState(state);
        chart.SetData(Sample());
        if (type == 14) {
            // Three pie series of four slices; the first slice of the first pie is North's Sales,
            // 120.
            auto* pie = qobject_cast<QPieSeries*>(chart.Chart()->series().first());
            QPieSlice* slice = pie->slices().first();
            QCOMPARE(slice->label(), first);
            QVERIFY(slice->isLabelVisible());
            QCOMPARE(slice->labelPosition(), outside ? QPieSlice::LabelOutside : QPieSlice::LabelInsideHorizontal);
            // The legend still names the rows.
            QStringList legend;
            for (QLegendMarker* marker : chart.Chart()->legend()->markers(pie))
                legend << marker->label();
            // Labels on the slices do not replace the legend, whose markers for the first pie
            // still give the four row labels.
            QCOMPARE(legend, Sample().rowLabels);
            return;
        }
        const QStringList texts = GraphChartOverlay::Of(chart.Chart())->LabelTexts();
        if (kind == 0) {
            QVERIFY(texts.isEmpty());
            return;
        }
        // One label per value: 3 series × 4 rows = 12.
        QCOMPARE(texts.size(), 12);
        QCOMPARE(texts.first(), first);
        const QImage image = chart.Image(QSize(400, 300));
        // More than a twentieth of the 400 × 300 pixels, that is over 6000, must be ink.
        QVERIFY(Ink(image).first > 400 * 300 / 20);
    }

    // Near-zero values beside large ones, labels inside and outside, every type the overlay labels
    // (bars, lines, areas, steps; 2D and 3D drawn in 2D): each value label lies within the plot, so
    // none runs over a category label below it or off the chart, in the picture as drawn.
    void valueLabelsStayInThePlot_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("outside");
        // Indexed by type number, so names[type] matches the pairing 0/1 bar, 2/3 line, 4/5 area,
        // 6/7 step.
        const char* names[] = {"3D bar", "2D bar", "3D line", "2D line", "3D area", "2D area", "3D step", "2D step"};
        for (int type = 0; type <= 7; ++type) {
            for (const bool outside : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(names[type]),
                                                                      outside ? QStringLiteral("outside")
                                                                              : QStringLiteral("inside"))))
                    << type << outside;
        }
    }

    void valueLabelsStayInThePlot()
    {
        QFETCH(int, type);
        QFETCH(bool, outside);
        GraphData data;
        data.seriesNames = {"Sales"};
        data.rowLabels = {"North", "South", "East", "West"};
        // Values of 1000 and 980 beside 0.5 and 0: labels of the tall points sit near the top of
        // the plot, those of the small ones right above the category labels below it.
        data.values = {1000, 0.5, 980, 0};
        GraphChartState state = StateOf(type);
        state.dataLabelKind = 1;
        state.labelsOutside = outside;
        // DrawnDepth builds the 3D types in their 2D form with a drawn depth, the way they look
        // without OpenGL.
        const std::unique_ptr<QChart> chart(GraphChartBuilder::Build(data, state, GraphChartBuilder::DrawnDepth));
        const QSize size(640, 400);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // Painting lays the chart out at 640 × 400; the plot area and label boxes are read
            // only after the painter has ended in this scope.
            QPainter painter(&image);
            ChartRenderer::Paint(chart.get(), &painter, size);
        }
        const QRectF plot = chart->plotArea();
        QVERIFY(plot.isValid());
        const std::vector<GraphChartOverlay::LabelBox> labels = GraphChartOverlay::Of(chart.get())->LabelBoxes();
        // One label per value: four rows of one series.
        QCOMPARE(int(labels.size()), 4);
        // The category labels as the axis draws them.
        std::vector<QRectF> categories;
        // Walks the item tree recursively; a visible text item whose text equals a row label is
        // taken for a category label and mapped into chart coordinates so it compares with the
        // label boxes.
        const std::function<void(QGraphicsItem*)> collect = [&](QGraphicsItem* item) {
            for (QGraphicsItem* child : item->childItems()) {
                if (auto* text = dynamic_cast<QGraphicsTextItem*>(child)) {
                    if (child->isVisible() && data.rowLabels.contains(text->toPlainText()))
                        categories.push_back(child->mapRectToItem(chart.get(), child->boundingRect()));
                }
                collect(child);
            }
        };
        collect(chart.get());
        // Exactly the four categories must be found, or the overlap check below would prove
        // nothing.
        QCOMPARE(int(categories.size()), 4);
        for (const GraphChartOverlay::LabelBox& label : labels) {
            QVERIFY2(plot.contains(label.box),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves the plot")
                                    .arg(label.text)
                                    .arg(label.box.x())
                                    .arg(label.box.y())
                                    .arg(label.box.width())
                                    .arg(label.box.height())));
            for (const QRectF& category : categories)
                QVERIFY2(!label.box.intersects(category), qPrintable(label.text));
        }
    }

    // "0.00" and "0%" in the user's locale, without grouping; unset values get no label.
    void labelTextsFollowTheLocale()
    {
        // The default locale is saved so that the German and C defaults set here do not carry over
        // into later tests.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Two decimals with the German decimal comma and no thousands separator.
        QCOMPARE(GraphChartBuilder::LabelText(1, 1234.5, 0), QStringLiteral("1234,50"));
        // 1 of 3 is 33.3 %, shown as a whole percent.
        QCOMPARE(GraphChartBuilder::LabelText(2, 1, 3), QStringLiteral("33%"));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(GraphChartBuilder::LabelText(1, -1027.144, 0), QStringLiteral("-1027.14"));
        // A total of 0 gives 0% for a value of 5.
        QCOMPARE(GraphChartBuilder::LabelText(2, 5, 0), QStringLiteral("0%"));
        // An unset value gets no label, and kind 0 below gets none for any value.
        QCOMPARE(GraphChartBuilder::LabelText(1, NAN, 10), QString());
        QCOMPARE(GraphChartBuilder::LabelText(0, 5, 10), QString());
        QLocale::setDefault(before);
    }

    // Without OpenGL a 3D type is its 2D type with a drawn depth: never nothing.
    void threeDWithoutOpenGLDrawsTheDepthIn2D()
    {
        // initTestCase set TABULOR_NO_OPENGL, so no context is offered here.
        QVERIFY(!GraphChart::OpenGLAvailable());
        GraphChart chart;
        chart.resize(500, 350);
        chart.show();
        chart.SetData(Sample());
        chart.SetState(StateOf(0));
        QVERIFY(chart.Is3D());
        QVERIFY(!chart.Drawing3D());
        // Type 0 (3D bar) gives 12 depth items, as many as the bars (3 series × 4 rows); the flat
        // type 1 gives none.
        QCOMPARE(GraphChartOverlay::Of(chart.Chart())->DepthItemCount(), 12);
        const QImage depth = chart.Image(QSize(500, 350));
        chart.SetState(StateOf(1));
        QCOMPARE(GraphChartOverlay::Of(chart.Chart())->DepthItemCount(), 0);
        const QImage flat = chart.Image(QSize(500, 350));
        // The drawn depth adds ink over the flat bar chart of the same data and size.
        QVERIFY(Ink(depth).first > Ink(flat).first);

        chart.SetState(StateOf(2));
        // The 3D line type gives 3 depth items, as many as the series.
        QCOMPARE(GraphChartOverlay::Of(chart.Chart())->DepthItemCount(), 3);
        // The widget shows the chart view, not an empty 3D page.
        QVERIFY(chart.findChild<QChartView*>()->isVisible());
    }

    void threeDWithOpenGL()
    {
        // The variable is cleared only to ask whether a context exists and set again at once, so a
        // skip leaves the other tests' setting in place.
        qunsetenv("TABULOR_NO_OPENGL");
        const bool available = GraphChart::OpenGLAvailable();
        qputenv("TABULOR_NO_OPENGL", "1");
        if (!available)
            QSKIP("No OpenGL context on this platform (offscreen or no GLX): 3D types are drawn in "
                  "their 2D form, tested above");
        qunsetenv("TABULOR_NO_OPENGL");
        GraphChart chart;
        chart.resize(500, 350);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.SetData(Sample());
        // Every even type up to 8 is a 3D type and must now be drawn in 3D with more than eight
        // colours.
        for (int type : {0, 2, 4, 6, 8}) {
            chart.SetState(StateOf(type));
            QVERIFY(chart.Drawing3D());
            const QImage image = chart.Image(QSize(400, 300));
            QVERIFY(!image.isNull());
            QVERIFY2(Ink(image).second > 8, qPrintable(QString::number(type)));
            if (qEnvironmentVariableIsSet("TABULOR_TEST_PICTURES"))
                image.save(qEnvironmentVariable("TABULOR_TEST_PICTURES") + QStringLiteral("/gl_%1.png").arg(type));
        }
        // The 3D window answers like the 2D chart: right click for the menu, double click, and
        // Ctrl + left button turns the graph.
        chart.SetState(StateOf(0));
        Q3DBars* bars = nullptr;
        // The 3D bar graph is a window of its own, found among all the application's windows; the
        // last match is kept.
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (auto* found = qobject_cast<Q3DBars*>(window))
                bars = found;
        }
        QVERIFY(bars);
        // QTRY_VERIFY waits, since the window is exposed some time after the state changes.
        QTRY_VERIFY(bars->isExposed());
        QSignalSpy menus(&chart, &GraphChart::contextMenuRequested);
        QSignalSpy doubleClicks(&chart, &GraphChart::doubleClicked);
        QTest::mouseClick(bars, Qt::RightButton, {}, QPoint(100, 100));
        QCOMPARE(menus.count(), 1);
        QTest::mouseDClick(bars, Qt::LeftButton, {}, QPoint(120, 100));
        QCOMPARE(doubleClicks.count(), 1);
        const float before = bars->scene()->activeCamera()->xRotation();
        // Control is held through the press, the moves in 10-pixel steps with a 5 ms delay each,
        // and the release, so the drag turns the graph.
        QTest::mousePress(bars, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
        for (int x = 110; x <= 200; x += 10)
            QTest::mouseMove(bars, QPoint(x, 100), 5);
        QTest::mouseRelease(bars, Qt::LeftButton, Qt::ControlModifier, QPoint(200, 100));
        // The camera turns later than the mouse events, hence the wait.
        QTRY_VERIFY(bars->scene()->activeCamera()->xRotation() != before);

        // Back to a 2D type, 3D drawing stops, before the variable is set again for the tests
        // after this one.
        chart.SetState(StateOf(1));
        QVERIFY(!chart.Drawing3D());
        qputenv("TABULOR_NO_OPENGL", "1");
    }

    void signalsOfTheChart()
    {
        GraphChart chart;
        chart.resize(400, 300);
        chart.show();
        chart.SetData(Sample());
        // The window must be active for the clicks and the focus change below to reach it.
        chart.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&chart));
        QSignalSpy doubleClicks(&chart, &GraphChart::doubleClicked);
        QSignalSpy menus(&chart, &GraphChart::contextMenuRequested);
        QSignalSpy focus(&chart, &GraphChart::focusReceived);
        // Mouse and menu events go to the chart view's viewport, where the chart widget picks them
        // up.
        QWidget* viewport = chart.findChild<QChartView*>()->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(doubleClicks.count(), 1);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(50, 60), viewport->mapToGlobal(QPoint(50, 60)));
        QApplication::sendEvent(viewport, &menu);
        QCOMPARE(menus.count(), 1);
        QCOMPARE(menus.first().first().toPoint(), viewport->mapToGlobal(QPoint(50, 60)));
        // Focus is cleared first so the click itself must give focus and emit focusReceived; the
        // signal may arrive later, hence QTRY_VERIFY.
        chart.clearFocus();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(80, 80));
        QTRY_VERIFY(focus.count() >= 1);
        QVERIFY(chart.hasFocus());
    }

    void writesPngAndSvg()
    {
        QTemporaryDir dir;
        QString error;
        const QString png = dir.filePath("chart.png");
        // Type 0 is a 3D bar; with TABULOR_NO_OPENGL set it is written in its 2D form at the size
        // asked for.
        QVERIFY(ChartRenderer::WriteFile(Sample(), StateOf(0), QSize(640, 400), png, &error));
        QImage image(png);
        QCOMPARE(image.size(), QSize(640, 400));
        const QString svg = dir.filePath("chart.svg");
        // The pie goes to SVG, checked only for an <svg tag in the file.
        QVERIFY(ChartRenderer::WriteFile(Sample(), StateOf(14), QSize(640, 400), svg, &error));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<svg"));
        // Any extension other than .png or .svg is refused, and the error names the two allowed
        // ones.
        QVERIFY(!ChartRenderer::WriteFile(Sample(), StateOf(1), QSize(640, 400), dir.filePath("chart.gif"), &error));
        QVERIFY(error.contains(".png or .svg"));
        // A folder that does not exist makes the write fail without leaving a file behind.
        QVERIFY(!ChartRenderer::WriteFile(Sample(), StateOf(1), QSize(640, 400), dir.filePath("no/such/chart.png"), &error));
        QVERIFY(!QFile::exists(dir.filePath("no/such/chart.png")));
    }
};

TABULOR_QTEST_MAIN(TestGraphChart)


#include "test_graphchart.moc"
