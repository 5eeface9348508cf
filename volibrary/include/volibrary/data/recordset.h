#pragma once

#include <volibrary/data/connection.h>
#include <volibrary/data/fetchoptions.h>
#include <volibrary/data/field.h>
#include <volibrary/data/rowblock.h>
#include <volibrary/volibrary_export.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace volibrary::data {

class RowSink;

enum class CursorType { ForwardOnly = 0, Static = 3 };
enum class LockType { ReadOnly = 1 };

// Special values of AbsolutePosition and AbsolutePage.
inline constexpr std::int64_t PositionUnknown = -1;
inline constexpr std::int64_t PositionBOF = -2;
inline constexpr std::int64_t PositionEOF = -3;

// A client-side result: fields and all rows in memory as UTF-8 text (see RowBlock), with an
// exact RecordCount, a current record, paging, and saving to / reading from a local file.
class VOLIBRARY_EXPORT Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    // Opens a source without a database connection: a saved result file, an ".xml" file in the
    // rowset layout, or an http:/https: address of such XML. With a connection, `source` is SQL
    // text run on it. Throws DataError.
    void Open(const QString& source, Connection* connection = nullptr, const FetchOptions& options = {});
    void Close();
    ObjectState State() const { return m_open ? ObjectState::Open : ObjectState::Closed; }
    enum CursorType CursorType() const { return CursorType::Static; }
    enum LockType LockType() const { return LockType::ReadOnly; }

    const std::vector<Field>& Fields() const { return m_fields; }
    int FieldCount() const { return int(m_fields.size()); }
    // Index of the field with this name (case-insensitive), -1 when none.
    int FieldIndex(const QString& name) const;
    std::int64_t RecordCount() const { return m_open ? m_rowCount : -1; }

    // Limit applied by Open (0 = none).
    std::int64_t MaxRecords() const { return m_maxRecords; }
    void SetMaxRecords(std::int64_t rows) { m_maxRecords = rows < 0 ? 0 : rows; }

    // Current record.
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(std::int64_t rows);
    // The end markers ("EOF"/"BOF" are taken by the C library's macro).
    bool Eof() const { return m_position >= m_rowCount; }
    bool Bof() const { return m_position < 0 || m_rowCount == 0; }

    // Values of the current record; NoCurrentRecord when at BOF/EOF.
    QString Value(int field) const;
    QString Value(const QString& fieldName) const;
    std::string_view Text(int field) const;
    bool IsNull(int field) const;
    // Any record by 0-based index.
    std::string_view Text(std::int64_t row, int field) const;
    bool IsNull(std::int64_t row, int field) const;

    // Paging: pages are 1-based; AbsolutePosition is 1-based with the Position* markers.
    int PageSize() const { return m_pageSize; }
    void SetPageSize(int rows);
    std::int64_t PageCount() const;
    std::int64_t AbsolutePage() const;
    void SetAbsolutePage(std::int64_t page);
    std::int64_t AbsolutePosition() const;
    void SetAbsolutePosition(std::int64_t position);

    // Rows from the current record as text (at most `rows`, all when < 0), fields separated by
    // `columnDelimiter`, rows ended by `rowDelimiter`, NULL written as `nullText`. Moves the
    // current record past the rows written.
    QString GetString(std::int64_t rows = -1, const QString& columnDelimiter = QStringLiteral("\t"),
                      const QString& rowDelimiter = QStringLiteral("\r"), const QString& nullText = {});
    QByteArray GetStringUtf8(std::int64_t rows = -1, std::string_view columnDelimiter = "\t",
                             std::string_view rowDelimiter = "\r", std::string_view nullText = {});

    // Hands every row to a sink, block by block, straight from the stored blocks (no copy).
    void Stream(RowSink& sink) const;
    // Writes the result file (fields, rows, checksum); an existing file is replaced atomically.
    void Save(const QString& path) const;

    // Building (used by Command and the readers): a RowSink that fills this recordset.
    std::unique_ptr<RowSink> MakeFiller(std::int64_t maxRecords = 0);

private:
    friend class RecordsetFiller;
    const RowBlock& BlockOf(std::int64_t row, int& index) const;
    void RequireCurrent() const;

    std::vector<Field> m_fields;
    std::vector<RowBlock> m_blocks; // kBlockRows rows each, the last one possibly fewer
    std::int64_t m_rowCount = 0;
    std::int64_t m_position = 0;
    std::int64_t m_maxRecords = 0;
    int m_pageSize = 10;
    bool m_open = false;
};

} // namespace volibrary::data
