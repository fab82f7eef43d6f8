#pragma once

#include <optional>

#include <QString>

namespace platform {

// Where a client keeps the file of a received attachment or of its thumbnail: in the account's folder
// of files, under a name made from a digest of the message's key (ImMessageKey::text()) and the kind of
// file ("<digest>.jpg", "<digest>-thumbnail.jpg", "<digest>.mp4", "<digest>.amr"). The id is the
// sender's choice, so it never stands in the name itself, nor does the sender's file name; and another
// sender's message with the same id gets a file of its own.
class ImAttachmentFile
{
public:
    // ".jpg" for a picture and for any thumbnail, ".mp4" for a video, ".amr" for a voice clip.
    static QString suffixOf(int bodyType, bool thumbnail);
    // The file's path in `folder`; none when it would not lie inside the app home.
    static std::optional<QString> pathFor(const QString &folder, const QString &messageKey, int bodyType,
                                          bool thumbnail);
};

} // namespace platform
