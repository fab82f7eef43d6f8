#pragma once

#include <QString>
#include <QVariantMap>

// The picture addresses of the news, notice and favourite rows and of the school's own pictures, on
// the file areas of the school platform and the education bureau. Rows load them through the image
// cache; "?time=" carries the record's version, so a changed picture loads anew.
class QVNewsPictureUrl
{
public:
    // An address with the placeholder a row shows until (or instead of) the picture.
    struct Picture
    {
        QString url;
        QString placeholder;
        bool operator==(const Picture &) const = default;
    };

    static constexpr const char *kNewsPlaceholder = "education_overView_default";

    QVNewsPictureUrl() = delete;

    // "updateTime" when its text is not empty, else "createTime".
    static QString versionTime(const QVariantMap &record);

    // A school news picture: "file/<current school>/news/<id>.jpg?time=<version>".
    static QString schoolNewsPicture(const QVariantMap &record);
    // A bureau news picture: "file/<bureau>/news/<id>.jpg?time=<version>" on the bureau root.
    static QString educationNewsPicture(const QVariantMap &record);
    // A bureau notice picture: "file/<bureau>/notice/<id>.jpg?time=<version>" on the bureau root.
    static QString educationNoticePicture(const QVariantMap &record);
    // An entry of the region tab's latest list, by its "moduleName" (news, notice, advice); the empty
    // text for any other module.
    static QString regionLatestPicture(const QVariantMap &record);
    // A favourite by its "moduleName"; no address and no placeholder for a module of no picture.
    static Picture favoritePicture(const QVariantMap &record);
    // An overview card: kind 0 a bureau news picture, kind 1 a school news picture, else none.
    static QString overviewPicture(const QVariantMap &record, int type);

    // The large picture `index` (from 0) of the current school.
    static QString schoolImage(int index);
    // The current school's logo.
    static QString schoolLogo();
    // A menu entry's icon: its "icon" path under the school file area, versioned by "updateTime".
    static QString menuIcon(const QVariantMap &entry);
};
