#pragma once

#include <QString>

// The chat's front to its voice file conversions.
class IMVoiceConverter
{
public:
    // WAV (16-bit mono) to AMR-NB: 0 when at least one frame was encoded, 1 otherwise.
    static int wavToAmr(const QString &wavPath, const QString &amrSavePath);
    // AMR-NB to WAV: 0 when at least one frame was decoded, 1 otherwise.
    static int amrToWav(const QString &amrPath, const QString &wavSavePath);
    static bool isAMRFile(const QString &filePath);
    static bool isMP3File(const QString &filePath);
};
