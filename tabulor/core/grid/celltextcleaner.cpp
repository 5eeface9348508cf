/*
 * Rewrites fetched column texts so that each cell is one line. Clean first scans the block with
 * RowBytes and NeedsCleaning, and a block with no break characters is returned unchanged.
 * Otherwise every row is copied into m_bytes, cleaned from the first dirty row on, and a new block
 * of pointers and lengths into that buffer is returned. Because the buffers are reused, a returned
 * block lasts only until the next Clean call. RowBytes handles both block layouts: per-row
 * pointers or one fixed-stride buffer, with or without lengths and null flags.
 */
#include "core/grid/celltextcleaner.h"

#include <cstring>

namespace tabulor {

namespace {

// Bytes of row `r`, or nullptr for NULL.
const char* RowBytes(const ColumnBlock& block, int r, std::int64_t& length)
{
    // A set null flag wins over any bytes or length.
    if (block.nulls != nullptr && block.nulls[r] != 0) {
        length = 0;
        return nullptr;
    }
    const char* bytes = block.values != nullptr ? block.values[r]
                                                : block.data + std::ptrdiff_t(r) * block.stride;
    if (bytes == nullptr) {
        length = 0;
        return nullptr;
    }
    if (block.lengths != nullptr) {
        length = block.lengths[r];
        // A negative length also marks the row as NULL.
        if (length < 0) {
            length = 0;
            return nullptr;
        }
        // In a fixed-stride buffer, a length above the stride is cut to the stride, so reading
        // stays within the row.
        if (block.values == nullptr && block.stride > 0 && length > block.stride)
            length = block.stride;
    } else if (block.values == nullptr && block.stride > 0) {
        const void* end = std::memchr(bytes, 0, std::size_t(block.stride));
        // Without lengths, fixed-width text ends at its first NUL or fills the whole stride.
        length = end ? static_cast<const char*>(end) - bytes : block.stride;
    } else {
        length = std::int64_t(std::strlen(bytes));
    }
    return bytes;
}

inline bool IsBreak(char c)
{
    return c == '\r' || c == '\n' || c == '\t';
}

bool NeedsCleaning(const char* bytes, std::int64_t length)
{
    for (std::int64_t i = 0; i < length; ++i) {
        // The cheap comparison rules out most bytes, because tab (9), LF (10) and CR (13) are all
        // at or below CR.
        if (static_cast<unsigned char>(bytes[i]) <= '\r' && IsBreak(bytes[i]))
            return true;
    }
    return false;
}

void AppendCleaned(std::string& out, const char* bytes, std::int64_t length)
{
    for (std::int64_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            out += "; ";
            // "a" CR LF "b" TAB "c" becomes "a; b; c", but "a" LF LF "b" becomes "a; ; b", since
            // only a CR directly followed by LF is merged.
            if (i + 1 < length && bytes[i + 1] == '\n')
                ++i; // CR LF is one line break
        } else if (c == '\n' || c == '\t') {
            out += "; ";
        } else {
            out += c;
        }
    }
}

} // namespace

ColumnBlock OffsetBlock(const ColumnBlock& block, int first)
{
    ColumnBlock view = block;
    // Only the arrays that are set are shifted and the stride is kept, so row 0 of the view is row
    // `first` of the block.
    if (view.values != nullptr)
        view.values += first;
    else if (view.data != nullptr)
        view.data += std::ptrdiff_t(first) * view.stride;
    if (view.lengths != nullptr)
        view.lengths += first;
    if (view.nulls != nullptr)
        view.nulls += first;
    return view;
}

ColumnBlock CellTextCleaner::Clean(const ColumnBlock& block, int count)
{
    int firstDirty = -1;
    for (int r = 0; r < count && firstDirty < 0; ++r) {
        std::int64_t length = 0;
        const char* bytes = RowBytes(block, r, length);
        if (bytes != nullptr && NeedsCleaning(bytes, length))
            firstDirty = r;
    }
    // With no dirty row, the caller's block is returned and nothing is copied.
    if (firstDirty < 0)
        return block;

    m_bytes.clear();
    m_offsets.assign(std::size_t(count), -1);
    m_lengths.assign(std::size_t(count), -1);
    for (int r = 0; r < count; ++r) {
        std::int64_t length = 0;
        const char* bytes = RowBytes(block, r, length);
        // NULL rows keep offset and length -1 and later get a null pointer, which RowBytes reads
        // back as NULL.
        if (bytes == nullptr)
            continue;
        m_offsets[std::size_t(r)] = std::int64_t(m_bytes.size());
        // Rows before the first dirty one are known to be clean and are copied straight.
        if (r >= firstDirty)
            AppendCleaned(m_bytes, bytes, length);
        else
            m_bytes.append(bytes, std::size_t(length));
        m_lengths[std::size_t(r)] = std::int64_t(m_bytes.size()) - m_offsets[std::size_t(r)];
    }
    // Pointers are taken once the buffer has stopped growing.
    m_values.assign(std::size_t(count), nullptr);
    for (int r = 0; r < count; ++r) {
        if (m_offsets[std::size_t(r)] >= 0)
            m_values[std::size_t(r)] = m_bytes.data() + m_offsets[std::size_t(r)];
    }
    // The returned block carries only values and lengths; null rows are shown by null pointers.
    ColumnBlock clean;
    clean.values = m_values.data();
    clean.lengths = m_lengths.data();
    return clean;
}

std::string CellTextCleaner::CleanText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    AppendCleaned(out, text.data(), std::int64_t(text.size()));
    return out;
}

} // namespace tabulor
