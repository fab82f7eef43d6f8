#pragma once

#include <optional>

#include <QString>

// A failure of the chat's recording or playing: a numeric code and, as its domain, the display text of
// the error's key in the app's string table.
struct IMDeviceError
{
    enum Code {
        RecordTooShort = -100,   // "error.recordTooShort": stopped before the shortest recording
        ConvertToWavFail = -101, // "error.initRecorderFail": no WAV file could be made to play
        RecordStopping = -102,   // "error.recordStoping": a recording is still running
        RecordNotBegin = -103,   // "error.recordNotBegin": stopped while nothing records
        ConvertToAmrFail = -104, // "error.convertFail": the recording gave no AMR frame
        NotFound = 1010,         // "error.notFound": no file name, or no file to play
        InitFail = 1035,         // "error.initRecorderFail" / "error.initPlayerFail", or the session
        PlayFail = 1037,         // "error.palyFail": the clip failed while playing
    };

    int code = 0;
    QString domain;
    QString key;

    static IMDeviceError make(int code, const char *key);
};

using IMDeviceErrorOpt = std::optional<IMDeviceError>;
