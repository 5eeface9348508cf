// Wave files: the header reader on real file layouts, and playing that never blocks or fails.
#include <volibrary/sound/clswavsound.h>

#include "wavfile_p.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using volibrary::internal::ParseWavHeader;

namespace {

void Put16(QByteArray& b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void Put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray Wave(int tag, int channels, int rate, int bits, int dataBytes, bool listChunk = false, int declaredData = -1)
{
    QByteArray body("WAVE");
    if (listChunk) {
        body += "LIST";
        Put32(body, 3);
        body += "abc";
        body += '\0'; // padding to an even length
    }
    body += "fmt ";
    Put32(body, 16);
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * channels * bits / 8);
    Put16(body, channels * bits / 8);
    Put16(body, bits);
    body += "data";
    Put32(body, declaredData < 0 ? dataBytes : declaredData);
    body += QByteArray(dataBytes, '\x10');
    QByteArray file("RIFF");
    Put32(file, body.size());
    return file + body;
}

std::optional<volibrary::internal::WavFormat> Parse(const QByteArray& b)
{
    return ParseWavHeader(reinterpret_cast<const unsigned char*>(b.constData()), static_cast<std::size_t>(b.size()));
}

TEST(WavHeader, ReadsPcmLayouts)
{
    const auto mono = Parse(Wave(1, 1, 8000, 16, 100));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->sampleRate, 8000u);
    EXPECT_EQ(mono->bitsPerSample, 16);
    EXPECT_EQ(mono->dataOffset, 44u);
    EXPECT_EQ(mono->dataSize, 100u);

    const auto withList = Parse(Wave(1, 2, 44100, 8, 10, true));
    ASSERT_TRUE(withList);
    EXPECT_EQ(withList->dataOffset, 44u + 12u);
    EXPECT_EQ(withList->dataSize, 10u);
}

TEST(WavHeader, NeverNamesBytesPastTheEndOrHalfFrames)
{
    // The data chunk claims more than the file holds: only whole frames that are there count.
    const auto cut = Parse(Wave(1, 2, 8000, 16, 11, false, 100000));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->dataSize, 8u);
    EXPECT_FALSE(Parse(Wave(2, 1, 8000, 16, 10)));  // ADPCM is not played
    EXPECT_FALSE(Parse(Wave(1, 0, 8000, 16, 10)));
    EXPECT_FALSE(Parse(Wave(1, 1, 8000, 12, 10)));
    EXPECT_FALSE(Parse(QByteArray("RIFF\x04\0\0\0WAVE", 12)));
    EXPECT_FALSE(Parse(QByteArray("not a wave file at all")));
    EXPECT_FALSE(Parse(Wave(1, 1, 8000, 16, 10).left(30)));
    EXPECT_FALSE(ParseWavHeader(nullptr, 0));
}

TEST(WavSound, PlayingReturnsAtOnceAndIgnoresWhatItCannotPlay)
{
    QTemporaryDir dir;
    QFile wave(dir.filePath(QStringLiteral("beep.wav")));
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    wave.write(Wave(1, 1, 8000, 16, 30 * 16000)); // half a minute
    wave.close();
    QFile junk(dir.filePath(QStringLiteral("junk.wav")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF....WAVEjunk");
    junk.close();

    volibrary::clsWavSound sound;
    // The machine's answer: a sound card exists exactly when ALSA lists one.
    EXPECT_EQ(sound.WavSoundCapable(), QDir(QStringLiteral("/proc/asound")).entryList({QStringLiteral("card*")}, QDir::Dirs).size() > 0);
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : {QString(), QStringLiteral("   "), dir.filePath(QStringLiteral("missing.wav")), junk.fileName(),
                                wave.fileName()})
        sound.PlayWavSound(path);
    // Far less than the sound lasts, however busy the machine.
    EXPECT_LT(timer.elapsed(), 15000) << "a half-minute sound plays in the background";
}

} // namespace
