/*
 * Both conversions pass on file-system-encoded paths and turn the codec's frame count into 0 or 1,
 * while the type checks turn its 1 or 0 into a bool.
 */
#include "chatViews/VoiceConvert/IMVoiceConverter.h"

#include <QFile>

#include "chatViews/VoiceConvert/VoiceFileCodec.h"

int IMVoiceConverter::wavToAmr(const QString &wavPath, const QString &amrSavePath)
{
    // The encoded temporaries last until the full expression ends, so both pointers stay valid
    // throughout the call.
    return IM_EncodeWAVEFileToAMRFile(QFile::encodeName(wavPath).constData(),
                                      QFile::encodeName(amrSavePath).constData(), 1, 16) > 0
               ? 0
               : 1;
}

int IMVoiceConverter::amrToWav(const QString &amrPath, const QString &wavSavePath)
{
    return IM_DecodeAMRFileToWAVEFile(QFile::encodeName(amrPath).constData(),
                                      QFile::encodeName(wavSavePath).constData()) > 0
               ? 0
               : 1;
}

bool IMVoiceConverter::isAMRFile(const QString &filePath)
{
    // Without the leading :: the name would find this member, not the codec's function.
    return ::isAMRFile(QFile::encodeName(filePath).constData()) == 1;
}

bool IMVoiceConverter::isMP3File(const QString &filePath)
{
    return ::isMP3File(QFile::encodeName(filePath).constData()) == 1;
}
