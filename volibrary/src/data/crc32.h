#pragma once

#include <cstddef>
#include <cstdint>

namespace volibrary::data::internal {

// CRC-32 (IEEE, as zlib), continued from `crc` (0 to start).
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);

} // namespace volibrary::data::internal
