/*
 * Finds the format and sample data of an in-memory RIFF/WAVE image by walking its chunks from
 * offset 12. The fmt chunk must precede the data chunk, and the first data chunk ends the walk.
 * Unknown chunks are skipped.
 */
#include "wavfile_p.h"

#include <cstring>

namespace volibrary::internal {

namespace {

// Little-endian reads. The top byte is widened to 32 bits before shifting, so it never lands in
// int's sign bit.
std::uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

} // namespace

std::optional<WavFormat> ParseWavHeader(const unsigned char* data, std::size_t size)
{
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavFormat format;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const unsigned char* chunk = data + pos;
        const std::uint32_t length = U32(chunk + 4);
        const std::size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Only the first 16 bytes of fmt are read, so longer fmt chunks also pass.
            if (length < 16 || body + 16 > size)
                return std::nullopt;
            const std::uint16_t tag = U16(data + body);
            format.channels = U16(data + body + 2);
            format.sampleRate = U32(data + body + 4);
            format.bitsPerSample = U16(data + body + 14);
            // 1 is PCM; 0xFFFE (extensible) carries PCM too in these sizes.
            if (tag != 1 && tag != 0xFFFE)
                return std::nullopt;
            if (format.channels < 1 || format.channels > 8 || format.sampleRate < 1000 || format.sampleRate > 384000)
                return std::nullopt;
            if (format.bitsPerSample != 8 && format.bitsPerSample != 16 && format.bitsPerSample != 24
                && format.bitsPerSample != 32)
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return std::nullopt;
            // A data length past the end of the file is cut to what is present. It is then trimmed
            // to whole frames: 1001 bytes of 16-bit mono give 1000.
            const std::size_t available = size - body;
            std::size_t bytes = length < available ? length : available;
            const std::size_t frame = std::size_t(format.channels) * (format.bitsPerSample / 8);
            bytes -= bytes % frame;
            format.dataOffset = body;
            format.dataSize = bytes;
            return format;
        }
        // Chunks are padded to an even length.
        const std::size_t next = body + std::size_t(length) + (length & 1u);
        // A next offset that does not advance or that overruns the buffer stops the walk, which
        // rules out endless loops and reads past the end.
        if (next <= pos || next > size)
            return std::nullopt;
        pos = next;
    }
    return std::nullopt;
}

} // namespace volibrary::internal
