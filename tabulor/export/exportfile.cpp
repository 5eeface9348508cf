/*
 * Buffers an export's bytes and writes them through a ReplacementFile in blocks once the buffer
 * reaches FlushSize. Commit writes what is left and puts the file in place, or discards it after a
 * failed write. CountExportedRow and FinishExport are the row counting and the final step that
 * every writer shares.
 */
#include "export/exportfile.h"

namespace tabulor {

ExportFile::ExportFile(const QString& path) : m_file(path)
{
}

bool ExportFile::Open()
{
    // Room for one full block plus some overflow, because the buffer is flushed only after an
    // append has pushed it past FlushSize.
    m_buffer.reserve(FlushSize + 4096);
    return m_file.open(QIODevice::WriteOnly);
}

bool ExportFile::Open(ExportResult& result)
{
    if (Open())
        return true;
    result.error = ErrorString();
    return false;
}

void ExportFile::Append(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    Append(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void ExportFile::Flush()
{
    // After a failed write, later bytes are dropped; the failure shows only when Commit returns
    // false.
    if (m_buffer.empty() || m_failed)
        return;
    if (m_file.write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
        m_failed = true;
    m_buffer.clear();
}

bool ExportFile::Commit()
{
    Flush();
    if (m_failed) {
        // Discarding keeps the target as it was instead of putting a short file in place.
        m_file.Discard();
        return false;
    }
    return m_file.Commit();
}

QString ExportFile::ErrorString() const
{
    return m_file.errorString();
}

bool CountExportedRow(ExportResult& result, int row, const ExportProgress& progress, ExportFile& file)
{
    ++result.count;
    // The count already includes this row, so progress is asked at rows 20, 40, 60 and so on;
    // without a progress callback the export never stops early.
    if (progress && result.count % 20 == 0 && !progress(row, result.count)) {
        file.Cancel();
        result.cancelled = true;
        return false;
    }
    return true;
}

ExportResult FinishExport(ExportResult result, ExportFile& file)
{
    result.complete = file.Commit();
    if (!result.complete)
        result.error = file.ErrorString();
    return result;
}

} // namespace tabulor
