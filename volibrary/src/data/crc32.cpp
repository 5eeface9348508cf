/*
 * Computes a CRC-32 over a byte buffer using four 256-entry tables that are built at compile time.
 * The main loop folds four bytes per step through all four tables, and a byte-by-byte loop
 * finishes the last zero to three bytes.
 */
#include "crc32.h"

#include <array>

namespace volibrary::data::internal {

namespace {

// Slicing by four: four table look-ups per 32-bit word.
constexpr std::array<std::array<std::uint32_t, 256>, 4> MakeTables()
{
    std::array<std::array<std::uint32_t, 256>, 4> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Each later table extends the entry of the table before it by one more zero byte, so all four
    // look-ups can be combined with XOR.
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 4; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr auto kTables = MakeTables();

} // namespace

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    // Inverting on entry and on exit lets a caller pass in an earlier result to continue the
    // checksum.
    crc = ~crc;
    while (size >= 4) {
        crc ^= std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        crc = kTables[3][crc & 0xFF] ^ kTables[2][(crc >> 8) & 0xFF] ^ kTables[1][(crc >> 16) & 0xFF] ^ kTables[0][crc >> 24];
        p += 4;
        size -= 4;
    }
    while (size--)
        crc = kTables[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace volibrary::data::internal
