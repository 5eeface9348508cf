#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

namespace volibrary {

// Wave sounds through ALSA.
class VOLIBRARY_EXPORT clsWavSound
{
public:
    // True when the system has at least one sound card to play on.
    bool WavSoundCapable() const;
    // Plays a PCM wave file in the background and returns at once. An empty path, a missing file
    // or one that is not a PCM wave file plays nothing (never a default sound instead).
    void PlayWavSound(const QString& p_strSoundFilePath);
};

} // namespace volibrary
