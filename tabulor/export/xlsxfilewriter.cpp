/*
 * Streams the results grid into an xlsx workbook through libxlsxwriter in constant-memory mode, so
 * cells go out row by row in order. The workbook is written under a ReplacementFile's work path,
 * with C number formatting forced on the thread for the whole run. After the close, XlsxSheetCheck
 * reads the sheet back, and only then is Commit called. Number cells go through TypedExportValue
 * and date cells through the codec's ReadDate. All other cells are written as strings cut by
 * FitCell, and the count of cut cells goes into the result.
 */
#include "export/xlsxfilewriter.h"

#include "core/grid/resultsgrid.h"
#include "export/typedexportvalue.h"
#include "export/xlsxsheetcheck.h"

#include <volibrary/text/celltextcodec.h>
#include <volibrary/system/replacementfile.h>

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace tabulor {

namespace {

// Drops the characters a sheet name may not hold and any control characters, trims, keeps at most
// 31 characters, then strips apostrophes at either end. Example: "Q1/Q2: 'Sales'" becomes "Q1Q2
// 'Sales". Cutting before stripping keeps the result within 31.
QString SheetName(const QString& wanted)
{
    QString name;
    for (const QChar c : wanted) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.category() == QChar::Other_Control)
            continue;
        name += c;
    }
    name = name.trimmed().left(31);
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Results") : name;
}

// libxlsxwriter writes numbers (cell values, column widths) with the C library's printf, which
// follows LC_NUMERIC: under a decimal-comma locale every number would read "1,5" and readers
// would refuse the workbook. While a workbook is written this thread formats numbers the C way.
class CNumbers
{
public:
    CNumbers()
    {
        // The thread's current locale is copied so the new locale keeps every category but the
        // numeric one. On success newlocale takes over `current`, so only a failed call leaves it
        // to be freed here.
        locale_t current = duplocale(uselocale(locale_t(nullptr)));
        m_numbers = current ? newlocale(LC_NUMERIC_MASK, "C", current) : locale_t(nullptr);
        if (!m_numbers && current)
            freelocale(current);
        if (m_numbers)
            m_previous = uselocale(m_numbers);
    }
    ~CNumbers()
    {
        if (m_numbers) {
            // The previous locale is put back before the numeric one is freed, so the thread never
            // uses a freed locale.
            uselocale(m_previous);
            freelocale(m_numbers);
        }
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t m_numbers = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
};

// The text as a cell may hold it: at most MaxCellCharacters characters (code points, as the
// library counts them), never cutting inside a character. True when it was cut.
bool FitCell(std::string_view cell, std::string& text)
{
    std::size_t characters = 0;
    std::size_t at = 0;
    // Counts code points by their lead bytes (any byte not of the form 10xxxxxx). The loop stops
    // on the lead byte of character MaxCellCharacters + 1, so a 32768-character text keeps its
    // first 32767 and the cut falls between characters.
    for (; at < cell.size(); ++at) {
        if ((static_cast<unsigned char>(cell[at]) & 0xC0) != 0x80
            && ++characters > XlsxFileWriter::MaxCellCharacters)
            break;
    }
    text.assign(cell.data(), at);
    return at < cell.size();
}

} // namespace

QString XlsxFileWriter::CutCellsText(long cells)
{
    if (cells <= 0)
        return {};
    return (cells == 1 ? QStringLiteral("1 cell held") : QStringLiteral("%1 cells held").arg(cells))
           + QStringLiteral(" more than %1 characters, the most a workbook cell holds: only the first %1 "
                            "were written.")
                 .arg(MaxCellCharacters);
}

QString XlsxFileWriter::SpreadsheetFormat(const QString& pattern, DataKind kind)
{
    // Named patterns are matched case-insensitively on the trimmed text; any other number pattern
    // is passed on as typed.
    const QString p = pattern.trimmed();
    const QString named = p.toLower();
    if (kind == DataKind::Number) {
        if (p.isEmpty() || named == u"general number")
            return QStringLiteral("General");
        if (named == u"currency" || named == u"standard")
            return QStringLiteral("#,##0.00");
        if (named == u"fixed")
            return QStringLiteral("0.00");
        if (named == u"percent")
            return QStringLiteral("0.00%");
        return p;
    }
    if (kind == DataKind::Date) {
        if (p.isEmpty() || named == u"general date")
            return QStringLiteral("yyyy-mm-dd hh:mm:ss");
        if (named == u"short date")
            return QStringLiteral("yyyy-mm-dd");
        if (named == u"long date")
            return QStringLiteral("dddd, mmmm dd, yyyy");
        // Minutes are "n" in display patterns and "m" after an hour in spreadsheets.
        QString f = named;
        f.replace(u'n', u'm');
        return f;
    }
    // Every other kind is formatted as text.
    return QStringLiteral("@");
}

ExportResult XlsxFileWriter::Write(const ExportSource& source, const QString& path,
                                   const Options& options, const ExportProgress& progress)
{
    ExportResult result;
    // The library writes the new file by name: it is given the unnamed replacement file's name.
    volibrary::ReplacementFile temporary(path);
    if (!temporary.open(QIODevice::WriteOnly)) {
        result.error = temporary.errorString();
        return result;
    }
    const QByteArray workPath = QFile::encodeName(temporary.WorkPath());
    // This is created before the workbook and destroyed only on return, so every number the
    // library prints, including at workbook_close, is formatted the C way.
    const CNumbers numbers;

    lxw_workbook_options workbookOptions = {};
    // In constant memory mode a row is flushed once a later row begins, so rows must be written in
    // increasing order; `out` below only ever grows.
    workbookOptions.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(workPath.constData(), &workbookOptions);
    if (!workbook) {
        result.error = QStringLiteral("cannot create the workbook");
        return result;
    }
    const QByteArray sheetName = SheetName(options.sheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());
    const ResultsGrid& grid = source.Grid();
    const std::vector<ExportColumn> columns = source.Columns(true);

    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    // Per column a plain and a bold (function row) format.
    std::vector<lxw_format*> plain;
    std::vector<lxw_format*> bold;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QByteArray format = SpreadsheetFormat(columns[i].format, columns[i].kind).toUtf8();
        for (const bool isBold : {false, true}) {
            lxw_format* f = workbook_add_format(workbook);
            // Text columns get no number format, so their cells keep the default one.
            if (columns[i].kind != DataKind::Text)
                format_set_num_format(f, format.constData());
            if (isBold)
                format_set_bold(f);
            (isBold ? bold : plain).push_back(f);
        }
        // Grid widths are divided by 120 with a floor of 8: a width of 1200 gives 10, and anything
        // up to 960 gives 8.
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::max(8.0, grid.ColWidth(columns[i].col) / 120.0), nullptr);
    }
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QByteArray name = columns[i].name.toUtf8();
        // Column titles are cut like cells but are not counted in cutCells.
        FitCell(std::string_view(name.constData(), std::size_t(name.size())), text);
        worksheet_write_string(sheet, 0, lxw_col_t(i), text.c_str(), header);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    const volibrary::CellTextCodec& codec = grid.TextCodec();
    std::string number;
    // The sheet row counter is kept apart from the grid row, so skipped rows leave no gaps; row 0
    // is the header.
    lxw_row_t out = 1;
    lxw_error error = LXW_NO_ERROR;
    // Any library error stops both loops; it is reported after the workbook is closed.
    for (int row = 1; row < source.Rows() && error == LXW_NO_ERROR; ++row) {
        if (!source.IsDataRow(row))
            continue;
        // A nonzero RowData marks a function row, which is written bold.
        const bool functionRow = grid.RowData(row) != 0;
        for (std::size_t i = 0; i < columns.size() && error == LXW_NO_ERROR; ++i) {
            lxw_format* format = functionRow ? bold[i] : plain[i];
            const std::string_view cell = grid.TextUtf8(row, columns[i].col);
            const lxw_col_t col = lxw_col_t(i);
            const TypedExportValue::Kind kind = columns[i].kind == DataKind::Number
                                                    ? TypedExportValue::OfNumberCell(codec, cell, number)
                                                    : TypedExportValue::Kind::Text;
            // Empty cells write nothing, except in function rows, where a blank carries the bold
            // format across the row.
            if (cell.empty() || kind == TypedExportValue::Kind::Empty) {
                if (functionRow)
                    error = worksheet_write_blank(sheet, out, col, format);
                continue;
            }
            // Only number columns reach here; a number-column cell of kind Text falls through to
            // the date check and then to the string path.
            if (kind == TypedExportValue::Kind::Number) {
                error = worksheet_write_number(sheet, out, col, TypedExportValue::Value(number), format);
                continue;
            }
            if (columns[i].kind == DataKind::Date) {
                const auto date = codec.ReadDate(cell);
                if (date && date->date.isValid()) {
                    // Milliseconds become fractional seconds: 12 s and 500 ms give 12.5.
                    lxw_datetime when = {date->date.year(), date->date.month(), date->date.day(),
                                         date->time.hour(), date->time.minute(),
                                         date->time.second() + date->time.msec() / 1000.0};
                    error = worksheet_write_datetime(sheet, out, col, &when, format);
                    continue;
                }
            }
            // Texts, unreadable dates and texts in number columns end here; FitCell returns true
            // for a cut cell, which adds one to cutCells.
            result.cutCells += FitCell(cell, text);
            // Outside function rows no format is passed, so a text in a number or date column does
            // not take that column's number format.
            error = worksheet_write_string(sheet, out, col, text.c_str(), functionRow ? bold[i] : nullptr);
        }
        ++out;
        ++result.count;
        // Progress is reported every 20 exported rows; a false answer closes the workbook and
        // returns before Commit.
        if (progress && result.count % 20 == 0 && !progress(row, result.count)) {
            workbook_close(workbook);
            result.cancelled = true;
            return result; // the new file goes with `temporary`
        }
    }
    const lxw_error closed = workbook_close(workbook);
    // A write error takes precedence over the close error in the message.
    if (error != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        result.error = QString::fromUtf8(lxw_strerror(error != LXW_NO_ERROR ? error : closed));
        return result;
    }
    // The library does not see its own failed writes; the finished workbook must show them.
    const QString damage = XlsxSheetCheck::Check(temporary.WorkPath());
    if (!damage.isEmpty())
        temporary.SetFailed(damage + QStringLiteral(" (is the disk full?)"));
    // Whenever Commit returns false, result.error takes the file's errorString.
    if (!temporary.Commit()) {
        result.error = temporary.errorString();
        return result;
    }
    result.complete = true;
    return result;
}

} // namespace tabulor
