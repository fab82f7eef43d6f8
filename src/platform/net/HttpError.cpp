/*
 * Gives error codes their English text and builds filled-in HttpError values from it.
 */
#include "platform/net/HttpError.h"

namespace platform {

QString HttpError::textForCode(int code, int httpStatus)
{
    switch (code) {
    case None:
        return {};
    case ConnectionFailure:
        return QStringLiteral("A connection failure occurred");
    case TimedOut:
        return QStringLiteral("The request timed out");
    case AuthenticationNeeded:
        return QStringLiteral("Authentication needed");
    case BadUrl:
        return QStringLiteral("Unable to create request (bad url?)");
    case FileError:
        return QStringLiteral("The downloaded data could not be written to its file");
    case TooManyRedirections:
        return QStringLiteral("The request failed because it redirected too many times");
    case HttpStatus:
        // The one text that uses httpStatus: 503 gives "The server answered with status 503".
        return QStringLiteral("The server answered with status %1").arg(httpStatus);
    case IncompleteDownload:
        return QStringLiteral("The downloaded file does not have the size the server announced");
    case AnswerTooLarge:
        return QStringLiteral("The server's answer is larger than allowed");
    }
    // The code is a plain int, so values outside the enum end up here: 4 gives "The request failed
    // (code 4)".
    return QStringLiteral("The request failed (code %1)").arg(code);
}

HttpError HttpError::make(int code, int httpStatus, const QByteArray &body)
{
    // The values follow the order of the struct's fields (code, message, httpStatus, body), so
    // reordering those means changing this line too.
    return HttpError{code, textForCode(code, httpStatus), httpStatus, body};
}

} // namespace platform
