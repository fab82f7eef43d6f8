#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The kinds of file the app keeps a downloaded file as, and hands to the desktop's opener: the
// documents, pictures, sounds and movies of the resource lists. A suffix picks the program that opens
// a file, so it never comes from the server alone: a row that shows "成绩单.pdf" with a PDF icon must
// not open as a launcher because the answer's suffix says "desktop". Launchers, scripts and programs
// are in no list, so no file of theirs is ever handed to an opener.
class QVResourceFileType
{
public:
    QVResourceFileType() = delete;

    // The suffixes (lower case, without the dot) of a content type word of the resource lists ("doc",
    // "pdf", "image", "audio", "video", …); none for the others ("zip", "file", "other", unknown).
    static QStringList suffixesOfType(const QString &contentType);

    // The suffix a resource attachment's file is kept with: the extension of the name the row shows
    // ("attachmentName"), when the list of the type it shows ("attachmentContentType") holds it; for a
    // name without an extension, the answer's "attachmentSuffix" under the same test. None when they
    // disagree or the type has no list: the file is then kept without a suffix and never opened.
    static std::optional<QString> savedSuffix(const QVariantMap &attachment);

    // Whether the file at `path` may be handed to the desktop's opener: its suffix is in one of the
    // lists (in any case).
    static bool mayOpen(const QString &path);
};
