// Wave file headers: whatever a sound file holds, the header reader names only samples that lie
// inside the file, in whole frames.
#include "../volibrary/src/sound/wavfile_p.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto format = volibrary::internal::ParseWavHeader(data, size);
    if (format) {
        const std::size_t frame = std::size_t(format->channels) * (format->bitsPerSample / 8);
        if (frame == 0 || format->dataOffset > size || format->dataSize > size - format->dataOffset
            || format->dataSize % frame != 0)
            std::abort();
    }
    return 0;
}
