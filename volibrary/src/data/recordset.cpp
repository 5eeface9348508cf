/*
 * Stores the rows of a query, an XML or web rowset, or a result file in blocks of 4096 rows,
 * filled through RecordsetFiller as a RowSink, and then moves a cursor over them. Position -1
 * stands for BOF and m_rowCount for EOF, so an empty record set opens already at EOF. Navigation,
 * paging and GetString all read and move that one m_position. Stream hands the stored blocks to
 * another sink, which is how Save writes a result file.
 */
#include <volibrary/data/command.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/datasource.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/data/rowsink.h>
#include <volibrary/data/xmlrowset.h>

#include <QFileInfo>

namespace volibrary::data {

namespace {

// Rows per stored block: large enough that per-block overhead vanishes, small enough that
// growing the last block never copies much.
constexpr int kBlockShift = 12;
// BlockOf splits a row number with shift and mask: row 5000 is in block 5000 >> 12 = 1, at index
// 5000 & 4095 = 904.
constexpr int kBlockRows = 1 << kBlockShift;

[[noreturn]] void ThrowNoCurrentRecord()
{
    throw DataError(DataError::NoCurrentRecord,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
}

[[noreturn]] void ThrowClosed()
{
    throw DataError(DataError::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

} // namespace

// Copies fetched blocks into the recordset's fixed-size blocks.
class RecordsetFiller final : public RowSink
{
public:
    RecordsetFiller(Recordset& target, std::int64_t maxRecords) : m_target(target), m_maxRecords(maxRecords) {}

    // Close first, so rows from an earlier open never mix with these; the filler then marks the
    // target open at its first row.
    void Begin(const std::vector<Field>& fields) override
    {
        m_target.Close();
        m_target.m_fields = fields;
        m_target.m_open = true;
        m_target.m_position = 0;
    }
    bool Rows(const RowBlock& block) override
    {
        const int columns = int(m_target.m_fields.size());
        for (int row = 0; row < block.RowCount(); ++row) {
            // A limit of zero or less keeps every row.
            if (m_maxRecords > 0 && m_target.m_rowCount >= m_maxRecords)
                return true; // the rest is not kept; the fetch still ends normally
            // A new block starts only when the last holds kBlockRows rows, so every block but the
            // last is full, which BlockOf's arithmetic depends on. A full block is shrunk once,
            // because it will never grow again.
            if (m_target.m_blocks.empty() || m_target.m_blocks.back().RowCount() == kBlockRows) {
                if (!m_target.m_blocks.empty())
                    m_target.m_blocks.back().ShrinkToFit();
                m_target.m_blocks.emplace_back(columns);
            }
            m_target.m_blocks.back().AppendRow(block, row);
            ++m_target.m_rowCount;
        }
        return true;
    }
    // Only the last block can still have spare room.
    void End() override
    {
        if (!m_target.m_blocks.empty())
            m_target.m_blocks.back().ShrinkToFit();
    }

private:
    Recordset& m_target;
    std::int64_t m_maxRecords;
};

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

std::unique_ptr<RowSink> Recordset::MakeFiller(std::int64_t maxRecords)
{
    return std::make_unique<RecordsetFiller>(*this, maxRecords);
}

// The same m_maxRecords limits both the command and the filler. Any failure closes the record set,
// so a partly filled one is never left open.
void Recordset::Open(const QString& source, Connection* connection, const FetchOptions& options)
{
    Close();
    RecordsetFiller filler(*this, m_maxRecords);
    try {
        if (connection) {
            Command command;
            command.SetActiveConnection(connection);
            command.SetCommandText(source);
            command.SetMaxRecords(m_maxRecords);
            command.ExecuteStream(filler, options);
        } else if (const DataSource rowset = DataSource::ParseQuery(source); rowset.IsXmlOrWeb()) {
            // A source without a connection is parsed: an XML or web rowset is read as such, and
            // anything else is taken as a result file path.
            XmlRowset::Read(rowset, filler, 30, XmlRowset::kMaxWebBytes, options.display);
        } else {
            ResultFile::Read(source, filler, options.cancel);
        }
    } catch (...) {
        Close();
        throw;
    }
    m_position = 0;
}

void Recordset::Close()
{
    m_fields.clear();
    m_blocks.clear();
    m_rowCount = 0;
    m_position = 0;
    m_open = false;
}

int Recordset::FieldIndex(const QString& name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].Name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void Recordset::MoveFirst()
{
    if (!m_open)
        ThrowClosed();
    m_position = 0;
}

void Recordset::MoveLast()
{
    if (!m_open)
        ThrowClosed();
    // With no rows this is 0, which equals m_rowCount and so is EOF.
    m_position = m_rowCount > 0 ? m_rowCount - 1 : 0;
}

void Recordset::MoveNext()
{
    if (!m_open)
        ThrowClosed();
    // From BOF (-1) this reaches the first row; only EOF is refused.
    if (Eof())
        ThrowNoCurrentRecord();
    ++m_position;
}

void Recordset::MovePrevious()
{
    if (!m_open)
        ThrowClosed();
    // From EOF this reaches the last row; from row 0 it reaches BOF, and only BOF is refused.
    if (m_position < 0)
        ThrowNoCurrentRecord();
    --m_position;
}

void Recordset::Move(std::int64_t rows)
{
    if (!m_open)
        ThrowClosed();
    // Move(0) is allowed even at BOF or EOF. With 10 rows, Move(5) from row 8 clamps 13 to 10
    // (EOF), and Move(-7) from row 2 clamps -5 to -1 (BOF).
    if (rows != 0 && (Eof() && rows > 0))
        ThrowNoCurrentRecord();
    if (rows != 0 && m_position < 0 && rows < 0)
        ThrowNoCurrentRecord();
    // Moving past either end leaves the record set at BOF or EOF.
    m_position = std::clamp<std::int64_t>(m_position + rows, -1, m_rowCount);
}

// The caller must pass a row from 0 to m_rowCount - 1.
const RowBlock& Recordset::BlockOf(std::int64_t row, int& index) const
{
    index = int(row & (kBlockRows - 1));
    return m_blocks[std::size_t(row >> kBlockShift)];
}

void Recordset::RequireCurrent() const
{
    if (!m_open)
        ThrowClosed();
    if (m_position < 0 || m_position >= m_rowCount)
        ThrowNoCurrentRecord();
}

// Reads by absolute row, whatever the current position.
std::string_view Recordset::Text(std::int64_t row, int field) const
{
    if (row < 0 || row >= m_rowCount || field < 0 || field >= FieldCount())
        throw DataError(DataError::InvalidArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    int index = 0;
    return BlockOf(row, index).Text(index, field);
}

bool Recordset::IsNull(std::int64_t row, int field) const
{
    if (row < 0 || row >= m_rowCount || field < 0 || field >= FieldCount())
        throw DataError(DataError::InvalidArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    int index = 0;
    return BlockOf(row, index).IsNull(index, field);
}

// The current-row forms report a closed record set before a missing current record.
std::string_view Recordset::Text(int field) const
{
    RequireCurrent();
    return Text(m_position, field);
}

bool Recordset::IsNull(int field) const
{
    RequireCurrent();
    return IsNull(m_position, field);
}

// Decodes the stored UTF-8 text without consulting IsNull, so a caller that must tell nulls apart
// checks IsNull itself.
QString Recordset::Value(int field) const
{
    const std::string_view text = Text(field);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Recordset::Value(const QString& fieldName) const
{
    const int index = FieldIndex(fieldName);
    if (index < 0)
        throw DataError(DataError::ItemNotFound,
                        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return Value(index);
}

void Recordset::SetPageSize(int rows)
{
    if (rows < 1)
        throw DataError(DataError::InvalidArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    m_pageSize = rows;
}

// Rounds up: 10 rows in pages of 4 give (10 + 3) / 4 = 3 pages. An open empty record set has 0
// pages.
std::int64_t Recordset::PageCount() const
{
    if (!m_open)
        return -1;
    return (m_rowCount + m_pageSize - 1) / m_pageSize;
}

std::int64_t Recordset::AbsolutePage() const
{
    if (!m_open || m_rowCount == 0)
        return PositionUnknown;
    if (m_position < 0)
        return PositionBOF;
    if (m_position >= m_rowCount)
        return PositionEOF;
    // Row index 9 with pages of 4 is on page 9 / 4 + 1 = 3.
    return m_position / m_pageSize + 1;
}

void Recordset::SetAbsolutePage(std::int64_t page)
{
    if (!m_open)
        ThrowClosed();
    // On an empty record set PageCount is 0, so every page is refused.
    if (page < 1 || page > PageCount())
        throw DataError(DataError::InvalidArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    // Page 3 with pages of 4 starts at row index 8.
    m_position = (page - 1) * m_pageSize;
}

std::int64_t Recordset::AbsolutePosition() const
{
    if (!m_open || m_rowCount == 0)
        return PositionUnknown;
    if (m_position < 0)
        return PositionBOF;
    if (m_position >= m_rowCount)
        return PositionEOF;
    return m_position + 1;
}

void Recordset::SetAbsolutePosition(std::int64_t position)
{
    if (!m_open)
        ThrowClosed();
    if (position < 1 || position > m_rowCount)
        throw DataError(DataError::InvalidArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    // Positions count from 1 and m_position from 0.
    m_position = position - 1;
}

// Consumes the rows it writes: m_position moves to the end row, and a negative count takes every
// remaining row. With 10 rows at index 7, a count of 5 stops at min(10, 12) = 10, leaving EOF.
// Every row, the last included, is followed by rowDelimiter.
QByteArray Recordset::GetStringUtf8(std::int64_t rows, std::string_view columnDelimiter,
                                    std::string_view rowDelimiter, std::string_view nullText)
{
    if (!m_open)
        ThrowClosed();
    if (Eof() || m_position < 0)
        ThrowNoCurrentRecord();
    const std::int64_t end = rows < 0 ? m_rowCount : std::min(m_rowCount, m_position + rows);
    std::string out;
    const int columns = FieldCount();
    for (; m_position < end; ++m_position) {
        int index = 0;
        const RowBlock& block = BlockOf(m_position, index);
        for (int col = 0; col < columns; ++col) {
            if (col > 0)
                out.append(columnDelimiter);
            if (block.IsNull(index, col))
                out.append(nullText);
            else
                out.append(block.Text(index, col));
        }
        out.append(rowDelimiter);
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

QString Recordset::GetString(std::int64_t rows, const QString& columnDelimiter, const QString& rowDelimiter,
                             const QString& nullText)
{
    // The delimiters are encoded to UTF-8 once, and the views over them stay valid while these
    // arrays live in this call.
    const QByteArray c = columnDelimiter.toUtf8(), r = rowDelimiter.toUtf8(), n = nullText.toUtf8();
    return QString::fromUtf8(GetStringUtf8(rows, std::string_view(c.constData(), std::size_t(c.size())),
                                           std::string_view(r.constData(), std::size_t(r.size())),
                                           std::string_view(n.constData(), std::size_t(n.size()))));
}

// Streams every stored block, whatever the current position. A sink that refuses a block turns
// into a Cancelled error, and End is then never called.
void Recordset::Stream(RowSink& sink) const
{
    if (!m_open)
        ThrowClosed();
    sink.Begin(m_fields);
    for (const RowBlock& block : m_blocks)
        if (!sink.Rows(block))
            throw DataError(DataError::Cancelled, QStringLiteral("Operation cancelled"));
    sink.End();
}

void Recordset::Save(const QString& path) const
{
    ResultFileWriter writer(path);
    Stream(writer);
    // Commit runs only after Stream has finished, so a failed stream never commits the file.
    writer.Commit();
}

} // namespace volibrary::data
