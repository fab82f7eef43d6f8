#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform {

// The Content-Range header of a partial answer (206, "bytes F-L/T" or "bytes F-L/*") or of a range the
// server could not serve (416, "bytes */T"), as a resumed download reads it. A header that breaks this
// form, names a number past 64 bits, a last byte before the first or at or past the total, or a
// refused range without the size is invalid, every field at its default: an answer with such a range is
// never joined to the part of a file kept from before.
struct HttpContentRange
{
    bool valid = false;
    qint64 first = -1; // -1 for "bytes */total"
    qint64 last = -1;  // -1 for "bytes */total"
    qint64 total = -1; // -1 for "/*"

    static HttpContentRange parse(const QByteArray &header);
};

} // namespace platform
