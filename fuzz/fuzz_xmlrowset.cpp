// Fuzzes the XML rowset reader: any document is read whole into well-formed row blocks that
// match the fields given at Begin, or refused with a DataError.
#include <volibrary/data/dataerror.h>
#include <volibrary/data/rowsink.h>
#include <volibrary/data/xmlrowset.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Touches every cell, so a block that disagrees with its schema shows up under the sanitizers.
class CheckingSink final : public volibrary::data::RowSink
{
public:
    void Begin(const std::vector<volibrary::data::Field>& fields) override { m_columns = int(fields.size()); }
    bool Rows(const volibrary::data::RowBlock& block) override
    {
        if (block.ColumnCount() != m_columns)
            std::abort();
        std::size_t bytes = 0;
        for (int row = 0; row < block.RowCount(); ++row)
            for (int col = 0; col < block.ColumnCount(); ++col)
                bytes += block.IsNull(row, col) ? 0 : block.Text(row, col).size();
        m_bytes += bytes;
        return true;
    }

private:
    int m_columns = -1;
    std::size_t m_bytes = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckingSink sink;
    try {
        volibrary::data::XmlRowset::ReadData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), sink);
    } catch (const volibrary::data::DataError&) {
    }
    return 0;
}
