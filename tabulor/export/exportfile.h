#pragma once

#include "export/exportsource.h"

#include <volibrary/system/replacementfile.h>

#include <QString>

#include <string>
#include <string_view>

namespace tabulor {

// An export's output file: bytes are gathered in a buffer and written in large blocks to a
// new file beside the target, which replaces the target only on Commit (by voLibrary's
// ReplacementFile, whose rules every written file follows). A failed or stopped export therefore
// never leaves a half-written file in place of an older good one.
class ExportFile
{
public:
    explicit ExportFile(const QString& path);
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool Open();
    // Opens the file, recording why not in `result`.
    bool Open(ExportResult& result);
    void Append(std::string_view bytes)
    {
        m_buffer.append(bytes);
        if (m_buffer.size() >= FlushSize)
            Flush();
    }
    void Append(char c) { m_buffer.push_back(c); }
    void Append(const QString& text);
    // The line end of every exported text file.
    void EndLine() { Append(std::string_view("\r\n")); }
    // Writes what is buffered and renames the file into place.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Cancel() { m_file.Discard(); }
    QString ErrorString() const;

private:
    static constexpr std::size_t FlushSize = 1 << 20;
    void Flush();

    volibrary::ReplacementFile m_file;
    std::string m_buffer;
    bool m_failed = false;
};

// One data row written: counts it and shows every 20th to the caller's progress; false (the file
// abandoned, the result marked cancelled) when the progress asks to stop.
bool CountExportedRow(ExportResult& result, int row, const ExportProgress& progress, ExportFile& file);
// Puts the finished file in place, recording why when it could not be.
ExportResult FinishExport(ExportResult result, ExportFile& file);

} // namespace tabulor
