#pragma once

#include <QString>

#include "platform/services/ImMessage.h"

namespace platform {

// The thumbnail a client makes of a picture it sends, as hosted IM services do: written when the
// message goes out, so that the sender's row shows the picture at once (before any upload or
// download) and receivers can fetch a small file before the picture itself.
class ImPictureThumbnail
{
public:
    // Pixels of the thumbnail's longer side: a chat row draws a picture at most 120 points on a
    // screen of up to two pixels a point. A smaller picture keeps its size.
    static constexpr int kLongestSide = 240;

    // For a picture body with a local file and no thumbnail yet: writes the thumbnail as a JPEG into
    // `folder` and records it in the body as downloaded. Any other body, a picture that cannot be
    // read or a thumbnail that cannot be written leaves the body as it was.
    static void addTo(ImMessageBody &body, const QString &folder);
};

} // namespace platform
