#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Why a request gave up. The codes are the ones the app's callers test for; `httpStatus` carries the
// server's status whenever an answer arrived (401, or any status the caller refuses).
struct HttpError
{
    enum Code {
        None = 0,
        ConnectionFailure = 1,
        TimedOut = 2,
        AuthenticationNeeded = 3,
        BadUrl = 5,
        FileError = 8,
        TooManyRedirections = 9,
        HttpStatus = 12,         // an answer arrived but its status is not one the caller accepts
        IncompleteDownload = 13, // the file on disk does not have the size the server announced
        AnswerTooLarge = 14,     // the answer is longer than the request allows
    };

    int code = None;
    QString message;
    int httpStatus = 0;
    QByteArray body; // the answer body when one arrived (error pages), else empty

    bool isError() const { return code != None; }
    // The standard text of a code, such as "The request timed out".
    static QString textForCode(int code, int httpStatus = 0);
    static HttpError make(int code, int httpStatus = 0, const QByteArray &body = {});
};

} // namespace platform
