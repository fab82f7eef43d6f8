/*
 * Builds the path of an attachment or thumbnail file from a folder, a digest of the message's key
 * and a suffix chosen by body type.
 */
#include "platform/services/ImAttachmentFile.h"

#include "platform/foundation/HomeFile.h"
#include "platform/services/ImMessage.h"

namespace platform {

QString ImAttachmentFile::suffixOf(int bodyType, bool thumbnail)
{
    if (thumbnail || bodyType == ImMessageBody::Image)
        return QStringLiteral(".jpg");
    if (bodyType == ImMessageBody::Video)
        return QStringLiteral(".mp4");
    return QStringLiteral(".amr");
}

std::optional<QString> ImAttachmentFile::pathFor(const QString &folder, const QString &messageKey,
                                                 int bodyType, bool thumbnail)
{
    if (folder.isEmpty() || messageKey.isEmpty())
        return std::nullopt;
    // A picture and its thumbnail both end in ".jpg", so "-thumbnail" keeps them from sharing one
    // file.
    const QString suffix =
        (thumbnail ? QStringLiteral("-thumbnail") : QString()) + suffixOf(bodyType, thumbnail);
    return HomeFile::insideHome(folder + QLatin1Char('/') + HomeFile::digestName(messageKey, suffix));
}

} // namespace platform
