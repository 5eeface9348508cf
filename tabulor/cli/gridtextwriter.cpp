#include "cli/gridtextwriter.h"

#include "core/run/reportsession.h"
#include "core/grid/resultsgrid.h"

#include <QSaveFile>

#include <string>
#include <vector>

namespace tabulor::cli {

namespace {

template <typename Emit>
bool WriteRows(ReportSession& session, Emit&& flush)
{
    ResultsGrid& grid = session.ResultsGridModel();
    const ColumnInfoList& info = session.ColumnInfo();
    std::vector<int> columns;
    for (int c = 0; c < grid.Cols(); ++c) {
        const bool named = std::size_t(c) < info.size() && !info[std::size_t(c)].strColumnName.isEmpty();
        if (grid.ColWidth(c) > 10 && named)
            columns.push_back(c);
    }
    // With no records the grid keeps one empty row for show; it is not data.
    const int lastRow = session.Report().lngRecordCount > 0 ? grid.Rows() - 1 : 0;
    std::string buffer;
    buffer.reserve(1 << 20);
    for (int row = 0; row <= lastRow; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                buffer += '\t';
            const std::string_view text = grid.TextUtf8(row, columns[i]);
            buffer.append(text.data(), text.size());
        }
        buffer += '\n';
        if (buffer.size() >= (1 << 20) - 4096) {
            if (!flush(buffer))
                return false;
            buffer.clear();
        }
    }
    return buffer.empty() || flush(buffer);
}

} // namespace

bool GridTextWriter::WriteTsv(ReportSession& session, std::FILE* out)
{
    const bool ok = WriteRows(session, [out](const std::string& bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    });
    return std::fflush(out) == 0 && ok;
}

bool GridTextWriter::WriteTsvFile(ReportSession& session, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const bool ok = WriteRows(session, [&file](const std::string& bytes) {
        return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    });
    if (!ok || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tabulor::cli
