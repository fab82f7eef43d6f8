// WAV to AMR-NB of a 60-second recording through IMVoiceConverter (read the file, find the samples,
// encode, write the file atomically), beside opencore-amr's encoder on the same samples in memory,
// which is the floor: the converter's own cost is the ratio above 1, and the goal. Both are also printed
// as times real time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <opencore-amrnb/interf_enc.h>

#include "BenchSupport.h"
#include "GoalLine.h"
#include "chatViews/VoiceConvert/IMVoiceConverter.h"
#include "platform/media/WavFile.h"

namespace {
const int kSeconds = bench::pick<int>(60, 2);
constexpr int kSampleRate = 8000;
const int kRounds = bench::pick(7, 1);

// Speech-like sound: a few harmonics of a gliding pitch under a syllable-rate envelope, with noise.
QVector<qint16> recording()
{
    QVector<qint16> samples(kSeconds * kSampleRate);
    quint32 noise = 12345;
    double phase = 0;
    for (int i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        phase += 2.0 * std::numbers::pi * (140.0 + 40.0 * std::sin(2.0 * std::numbers::pi * 0.7 * t)) /
                 kSampleRate;
        const double envelope = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * 4.0 * t);
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (double(noise >> 16) / 65535.0 - 0.5) * 0.1;
        const double voice =
            (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase)) / 1.75;
        samples[i] = qint16(std::lround(12000.0 * (envelope * voice + hiss)));
    }
    return samples;
}

double medianMSecs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QVector<qint16> samples = recording();
    const QString wav = dir.filePath(QStringLiteral("voice.wav"));
    const QString amr = dir.filePath(QStringLiteral("voice.amr"));
    {
        QFile file(wav);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(platform::media::WavFile::write({kSampleRate, 1, samples}));
    }

    int result = 0;
    const double converter = medianMSecs([&] { result |= IMVoiceConverter::wavToAmr(wav, amr); });
    long long referenceBytes = 0;
    const double reference = medianMSecs([&] {
        void *encoder = Encoder_Interface_init(0);
        short speech[160];
        unsigned char frame[64];
        referenceBytes = 6;
        for (qsizetype at = 0; at + 160 <= samples.size(); at += 160) {
            std::copy(samples.constData() + at, samples.constData() + at + 160, speech);
            referenceBytes += Encoder_Interface_Encode(encoder, MR122, speech, frame, 0);
        }
        Encoder_Interface_exit(encoder);
    });
    if (result != 0 || QFile(amr).size() != referenceBytes) {
        std::printf("conversion failed: result %d, %lld bytes, expected %lld\n", result,
                    static_cast<long long>(QFile(amr).size()), referenceBytes);
        return 1;
    }
    std::printf("wav->amr of %d s through IMVoiceConverter: %.1f ms (%.0fx real time); opencore encoder in "
                "memory: %.1f ms (%.0fx real time)\n",
                kSeconds, converter, kSeconds * 1000.0 / converter, reference, kSeconds * 1000.0 / reference);
    // The goal is the converter's own cost over the encoder's: how many times real time either runs is
    // the machine's speed, which the encoder alone sets (it is nearly all of the converter's time).
    bench::printGoal("voice clip conversion time, IMVoiceConverter / opencore encoder in memory",
                     converter / reference, {1.1});
    return bench::exitCode();
}
