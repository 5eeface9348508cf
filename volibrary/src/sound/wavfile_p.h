#pragma once

#include <volibrary/volibrary_export.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace volibrary::internal {

// The playable part of a RIFF/WAVE file: uncompressed PCM, 8/16/24/32-bit, 1 to 8 channels.
struct WavFormat
{
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::size_t dataOffset = 0; // where the samples start
    std::size_t dataSize = 0;   // bytes of whole frames, never past the end of the file
};

// Reads the header of a wave file held in memory; nothing when it is no playable PCM file.
VOLIBRARY_EXPORT std::optional<WavFormat> ParseWavHeader(const unsigned char* data, std::size_t size);

} // namespace volibrary::internal
