#pragma once

#include <ostream>

#include "platform/layout/IndexPath.h"

namespace platform::layout {
// Failed comparisons of paths read as paths, not as bytes.
inline void PrintTo(const IndexPath &path, std::ostream *out)
{
    *out << "IndexPath(" << path.section() << ", " << path.row() << ')';
}
} // namespace platform::layout
