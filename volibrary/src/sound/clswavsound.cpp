/*
 * Plays a WAV file through the ALSA default device without blocking the caller. PlayWavSound reads
 * and checks the file. A detached thread then owns the bytes and streams the samples. Every
 * failure, from a missing file to a device that will not open, ends silently.
 */
#include <volibrary/sound/clswavsound.h>

#include "wavfile_p.h"

#include <QFile>

#include <alsa/asoundlib.h>

#include <memory>
#include <thread>

namespace volibrary {

namespace {

// Only 8, 16, 24 or 32 bits reach this, as ParseWavHeader allows no others. 24-bit samples stay
// packed in three bytes each.
snd_pcm_format_t PcmFormat(std::uint16_t bits)
{
    switch (bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    default: return SND_PCM_FORMAT_S32_LE;
    }
}

void Play(const QByteArray& file, internal::WavFormat format)
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return;
    std::unique_ptr<snd_pcm_t, int (*)(snd_pcm_t*)> closer(pcm, snd_pcm_close);
    // Interleaved frames, resampling allowed by the 1, and a latency of half a second given in
    // microseconds.
    if (snd_pcm_set_params(pcm, PcmFormat(format.bitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                           format.sampleRate, 1, 500000)
        < 0)
        return;
    const auto* samples = reinterpret_cast<const unsigned char*>(file.constData()) + format.dataOffset;
    const std::size_t frameBytes = std::size_t(format.channels) * (format.bitsPerSample / 8);
    // Counts whole frames: 4000 bytes of 16-bit stereo at 4 bytes per frame give 1000 frames.
    snd_pcm_uframes_t left = format.dataSize / frameBytes;
    while (left > 0) {
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples, left);
        if (written < 0) {
            // Errors such as underruns are recovered and the write retried. An error that cannot
            // be recovered ends playback.
            if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0)
                return;
            continue;
        }
        samples += std::size_t(written) * frameBytes;
        left -= static_cast<snd_pcm_uframes_t>(written);
    }
    // Waits until the queued samples have played, before the closer shuts the device.
    snd_pcm_drain(pcm);
}

} // namespace

bool clsWavSound::WavSoundCapable() const
{
    int card = -1;
    // ALSA leaves card at -1 when no sound card exists.
    return snd_card_next(&card) == 0 && card >= 0;
}

void clsWavSound::PlayWavSound(const QString& p_strSoundFilePath)
{
    if (p_strSoundFilePath.trimmed().isEmpty())
        return;
    QFile file(p_strSoundFilePath);
    // Sounds are short: a file past this size is not a sound to play.
    constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return;
    QByteArray bytes = file.readAll();
    const auto format = internal::ParseWavHeader(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                 static_cast<std::size_t>(bytes.size()));
    if (!format || format->dataSize == 0 || !WavSoundCapable())
        return;
    try {
        // The bytes are moved into the thread, so the samples live as long as playback. A failure
        // to start the thread is swallowed.
        std::thread(Play, std::move(bytes), *format).detach();
    } catch (...) {
    }
}

} // namespace volibrary
