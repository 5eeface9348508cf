#pragma once

#include "core/run/activitysink.h"
#include "core/run/progresspacer.h"
#include "core/grid/columninfo.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/grid/resultsgrid.h"
#include "gridtools/gridtoolscontext.h"
#include "support/scriptedprompter.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tabulor::testing {

// Records what the grid tools tell the window: status texts, and the pop-ups of its pacer.
class RecordingSink : public ActivitySink
{
public:
    RecordingSink()
    {
        QObject::connect(&pacer, &ProgressPacer::PopupShown,
                         [this](ProgressPacer::Popup, const QString& text, int) { popups.append(text); });
        QObject::connect(&pacer, &ProgressPacer::PopupHidden, [this] { ++hides; });
    }
    void ShowActivity(const QString& text) override
    {
        ActivitySink::ShowActivity(text);
        activities.append(text);
    }

    ProgressPacer pacer{*this};
    QStringList activities;
    QStringList popups;
    int hides = 0;
};

class RecordingHost : public GridToolsHost
{
public:
    void SetRecordCount(c_typReportDefinition& report, long count) override
    {
        GridToolsHost::SetRecordCount(report, count);
        recordCounts.push_back(count);
    }
    void ClearSearchMatches() override { ++searchClears; }
    void ReapplyHierarchyView() override { ++hierarchyReapplied; }
    void HierarchyViewChanged(int col) override { hierarchyChanged.push_back(col); }
    int GridHeightTwips() const override { return gridHeight; }

    std::vector<long> recordCounts;
    int searchClears = 0;
    int hierarchyReapplied = 0;
    std::vector<int> hierarchyChanged;
    int gridHeight = 2400;
};

struct FixtureColumn
{
    FixtureColumn(const char* columnName, DataKind dataKind = DataKind::Text,
                  const char* displayFormat = "")
        : name(QString::fromUtf8(columnName))
        , kind(dataKind)
        , format(QString::fromUtf8(displayFormat))
    {
    }
    QString name;
    DataKind kind;
    QString format;
};

// A grid loaded the way a query leaves it: header row, data rows with RowData 0, the hidden
// "(Function)" column last, no fixed columns, the column information and the record count.
struct GridToolsFixture
{
    GridToolsFixture();

    void Load(const std::vector<FixtureColumn>& columns, const std::vector<QStringList>& rows);
    // A column's texts rows 1..last.
    QStringList Column(int col) const;
    // Row kinds rows 1..last.
    std::vector<int> RowKinds() const;
    // Texts of one row, all columns.
    QStringList RowTexts(int row) const;
    int LabelColumn() const { return grid.Cols() - 1; }

    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    ColumnInfoList columns;
    c_typGridSettings settings;
    c_typReportDefinition report;
    RecordingSink activity;
    RecordingHost host;
    volibrary::testing::ScriptedPrompter prompter;
    GridToolsContext ctx;
};

} // namespace tabulor::testing
