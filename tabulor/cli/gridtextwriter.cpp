/*
 * Turns the session's results grid into tab-separated text. WriteRows chooses the columns, builds
 * rows into a buffer of about 1 MiB and hands each full buffer to a flush callback. WriteTsv's
 * callback writes into a FILE*. WriteTsvFile's callback writes into a ReplacementFile that is
 * committed only at the end. The stop callback is asked before each flush and once more after the
 * last row.
 */
#include "cli/gridtextwriter.h"

#include "core/run/reportsession.h"
#include "core/grid/celltextcleaner.h"
#include "core/grid/resultsgrid.h"

#include <volibrary/system/replacementfile.h>

#include <string>
#include <vector>

namespace tabulor::cli {

namespace {

template <typename Emit>
bool WriteRows(ReportSession& session, const GridTextWriter::StopRequested& stop, Emit&& flush)
{
    ResultsGrid& grid = session.ResultsGridModel();
    const ColumnInfoList& info = session.ColumnInfo();
    std::vector<int> columns;
    for (int c = 0; c < grid.Cols(); ++c) {
        // A column is kept only when it is wider than 10 and the column info gives it a non-empty
        // name. Grid columns beyond the end of the info list are always dropped.
        const bool named = std::size_t(c) < info.size() && !info[std::size_t(c)].strColumnName.isEmpty();
        if (grid.ColWidth(c) > 10 && named)
            columns.push_back(c);
    }
    // With no records the grid keeps one empty data row for show; it is not data. A function
    // run over such a result writes its row into it, and that row is written.
    const bool noRecords = session.Report().lngRecordCount <= 0;
    std::string buffer;
    buffer.reserve(1 << 20);
    std::string title;
    for (int row = 0; row < grid.Rows(); ++row) {
        // Row 0, the titles, is never skipped. With no records, later rows whose RowData is 0 are
        // skipped and any other row is kept.
        if (row > 0 && noRecords && grid.RowData(row) == 0)
            continue;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                buffer += '\t';
            const std::string_view text = grid.TextUtf8(row, columns[i]);
            if (row == 0) {
                // Titles come from the database's column names, which may hold any character.
                title.assign(text.data(), text.size());
                // Only title cells go through CleanText; data cells are appended as the grid's
                // bytes, unchanged.
                buffer += CellTextCleaner::CleanText(title);
            } else {
                buffer.append(text.data(), text.size());
            }
        }
        buffer += '\n';
        // Flushes once the buffer holds at least (1 << 20) - 4096 = 1,044,480 bytes. The buffer is
        // emptied after each flush, so the 1 MiB reserved above is reused, and only a row longer
        // than the room left makes it grow.
        if (buffer.size() >= (1 << 20) - 4096) {
            if (stop && stop())
                return false;
            if (!flush(buffer))
                return false;
            buffer.clear();
        }
    }
    if (stop && stop())
        return false;
    // An empty buffer means the last flush took everything, so no further write is made.
    return buffer.empty() || flush(buffer);
}

} // namespace

bool GridTextWriter::WriteTsv(ReportSession& session, std::FILE* out, const StopRequested& stop)
{
    const bool ok = WriteRows(session, stop, [out](const std::string& bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    });
    // fflush runs even after a failed write; the result is true only when both the rows and the
    // flush succeeded.
    return std::fflush(out) == 0 && ok;
}

bool GridTextWriter::WriteTsvFile(ReportSession& session, const QString& path, QString* error,
                                  const StopRequested& stop)
{
    volibrary::ReplacementFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const bool ok = WriteRows(session, stop, [&file](const std::string& bytes) {
        return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    });
    // A stop, or a short write the file did not itself record, is marked on the file before
    // Commit, so that Commit does not treat an incomplete file as finished.
    if (!ok && !file.Failed())
        file.SetFailed(QStringLiteral("stopped"));
    if (!file.Commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tabulor::cli
