// Writes the voice clips that the simulated server's seed serves, with the media layer's own codecs:
// the fed tone as WAV (8,000 Hz, 16-bit mono), the same tone as AMR-NB, and an AAC clip at 44,100 Hz
// (stereo for broadcasts, mono for class chat). Usage: mediaclips <output folder>.
#include <cmath>
#include <cstdio>
#include <numbers>

#include <QCoreApplication>
#include <QDir>

#include "platform/foundation/SafeSave.h"
#include "platform/media/AacEncoder.h"
#include "platform/media/AmrFile.h"
#include "platform/media/WavFile.h"

using platform::media::AacEncoder;
using platform::media::AmrFile;
using platform::media::PcmAudio;
using platform::media::WavFile;

namespace {
// A 440 Hz tone at half scale that swells in and out twice a second, so a clip is heard as one.
PcmAudio tone(int sampleRate, int channels, double seconds)
{
    PcmAudio audio{sampleRate, channels, {}};
    const int frames = int(seconds * sampleRate);
    audio.samples.resize(qsizetype(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        const double swell = 0.6 + 0.4 * std::cos(2.0 * std::numbers::pi * 2.0 * t);
        for (int c = 0; c < channels; ++c) {
            const double pitch = 440.0 * (c == 0 ? 1.0 : 1.5);
            audio.samples[qsizetype(i) * channels + c] =
                qint16(std::lround(16383.0 * swell * std::sin(2.0 * std::numbers::pi * pitch * t)));
        }
    }
    return audio;
}

QByteArray aac(const PcmAudio &audio)
{
    AacEncoder encoder;
    QString error;
    if (!encoder.open(audio.sampleRate, audio.channels, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return {};
    }
    QByteArray out = encoder.encode(audio.samples.constData(), audio.samples.size());
    out.append(encoder.finish());
    return out;
}

bool save(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    if (bytes.isEmpty() || !platform::SafeSave::write(path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %lld bytes\n", qPrintable(name), static_cast<long long>(bytes.size()));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mediaclips <output folder>\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    const PcmAudio voice = tone(8000, 1, 2.5);
    const bool ok = save(folder, QStringLiteral("tone.wav"), WavFile::write(voice)) &&
                    save(folder, QStringLiteral("voice.amr"), AmrFile::encode(voice)) &&
                    save(folder, QStringLiteral("broadcast.aac"), aac(tone(44100, 2, 3.0))) &&
                    save(folder, QStringLiteral("chat.aac"), aac(tone(44100, 1, 3.0)));
    return ok ? 0 : 1;
}
