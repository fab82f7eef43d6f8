#pragma once

#include <QString>

namespace sim {

// The face every page of the server names, in a style element for a page's head: a page that names
// none is drawn in the web engine's serif.
inline QString pageFaceStyle()
{
    return QStringLiteral(
        "<style>body { font-family: \"Noto Sans CJK SC\", \"PingFang SC\", sans-serif; }</style>");
}

} // namespace sim
