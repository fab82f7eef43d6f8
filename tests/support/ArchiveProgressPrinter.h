#pragma once

#include <ostream>

#include "platform/services/ImArchiveProgress.h"

namespace platform {

// Readable failure messages for how far an archive was read.
inline void PrintTo(const ImArchiveProgress &progress, std::ostream *os)
{
    *os << "{position \"" << progress.position.toStdString() << "\", spans [";
    for (const ImArchiveProgress::Span &span : progress.spans)
        *os << ' ' << span.newest.toStdString() << ".." << span.oldest.toStdString() << '/' << span.found;
    *os << " ]}";
}

} // namespace platform
