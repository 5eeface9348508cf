#pragma once
// A row sink for the fuzz targets: touches every cell, so a block that disagrees with the fields
// given at Begin shows up under the sanitizers, and aborts on a block of another width.
#include <volibrary/data/rowsink.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

class CheckingSink final : public volibrary::data::RowSink
{
public:
    void Begin(const std::vector<volibrary::data::Field>& fields) override { m_columns = int(fields.size()); }
    bool Rows(const volibrary::data::RowBlock& block) override
    {
        if (block.ColumnCount() != m_columns)
            std::abort();
        for (int row = 0; row < block.RowCount(); ++row)
            for (int col = 0; col < block.ColumnCount(); ++col)
                m_bytes += block.IsNull(row, col) ? 0 : block.Text(row, col).size();
        return true;
    }

private:
    int m_columns = -1;
    std::size_t m_bytes = 0;
};
