#pragma once

#include <volibrary/data/field.h>
#include <volibrary/data/rowblock.h>
#include <volibrary/volibrary_export.h>

#include <vector>

namespace volibrary::data {

// Receives a result as it is fetched: the fields once, then the rows block by block. The block
// passed to Rows is reused for the next block, so a sink copies what it keeps.
class VOLIBRARY_EXPORT RowSink
{
public:
    virtual ~RowSink();
    virtual void Begin(const std::vector<Field>& fields) = 0;
    // Return false to stop the fetch (it then ends with a Cancelled error).
    virtual bool Rows(const RowBlock& block) = 0;
    // Called after the last block of a complete result.
    virtual void End() {}
};

} // namespace volibrary::data
