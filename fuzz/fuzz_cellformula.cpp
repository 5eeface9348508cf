// Fuzzes the cell formulas: any text applied to a cell, then pasted over a selection, must give a
// result or error lines, never a crash or a hang. The first byte picks the locale, so decimal
// commas are covered as well.
#include "core/grid/columninfo.h"
#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "gridtools/cellformula.h"
#include "gridtools/gridtoolscontext.h"

#include <support/scriptedprompter.h>

#include <volibrary/text/celltextcodec.h>

#include <QLocale>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QLocale locale = (data[0] & 1) ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    tabulor::ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
    grid.SetTextCodec(volibrary::CellTextCodec(locale));
    grid.SetCols(4);
    grid.SetRows(5);
    tabulor::ColumnInfoList columns(4);
    const char* cells[] = {"2", "-3", "1.5", "1,5", "", "abc", "0", "1e308", "(4)", "99999999999999999999"};
    for (int r = 1; r < 5; ++r) {
        for (int c = 0; c < 3; ++c)
            grid.SetTextMatrix(r, c, QString::fromUtf8(cells[(r * 3 + c) % 10]));
    }
    columns[0].dataKind = tabulor::DataKind::Number;
    columns[1].dataKind = tabulor::DataKind::Number;
    columns[1].strFormat = QStringLiteral("#,##0.00");
    tabulor::c_typGridSettings settings;
    settings.blnGridLoaded = true;
    tabulor::c_typReportDefinition report;
    volibrary::testing::ScriptedPrompter prompter;
    tabulor::GridToolsContext ctx{grid, columns, settings, report, &prompter};

    tabulor::CellFormula cellFormula(ctx);
    cellFormula.ApplyCellFormula(1, 3, formula, (data[0] & 2) != 0);
    cellFormula.MarkFormulaCells(formula, -1, -1, 1);
    grid.SetRow(2);
    grid.SetRowSel(4);
    grid.SetCol(3);
    cellFormula.PasteCellFormula(1, 3, formula);
    grid.SetRow(1);
    grid.SetRowSel(4);
    grid.SetCol(0);
    grid.SetColSel(3);
    cellFormula.ClearFormulaCells();
    return 0;
}
