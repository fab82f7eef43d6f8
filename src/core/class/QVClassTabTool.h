#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The class tab's requests and addresses for the current class: the notices and broadcasts a page
// at a time, the unread counts, the growth-record count, the bureau's banner and its pictures, and
// the join-request decisions of member review.
class QVClassTabTool
{
public:
    static constexpr int kNoticeRows = 10;

    QVClassTabTool() = delete;

    static QString noticesPath();
    static QVariantMap noticesParameters(int page);
    static QString noticesCacheName();
    // The push modules that bring a record of the notice list: a school notice and a class broadcast.
    static QStringList noticesModules();

    static QString tipPath();
    // The last-read times of notices, homework, messages, the feed and chat, and the class.
    static QVariantMap tipParameters();
    static QString growTipPath();
    static QVariantMap growTipParameters();

    static QString bannerPath(); // on the education-bureau root
    static QVariantMap bannerParameters();
    // The carousel entries of banner records: a picture and the record's index as tag, marquee
    // (dataType 0) and activity (dataType 1) records only.
    static QVariantList bannerItems(const QVariantList &records);

    // "rest/studentParents/<parentsId>/<studentId>": where a join request is decided.
    static QString joinRequestPath(const QVariantMap &request);
    static QString joinRequestsPath();
    static QVariantMap joinRequestsParameters();

    static QString studentsPath();
    static QVariantMap studentsParameters();
    static QString studentsCacheName();
    // A student's picture on the school file area.
    static QString studentPhotoUrl(const QVariantMap &student);
    // A notice author's (a teacher's) picture on the school file area.
    static QString noticeAuthorPhotoUrl(const QVariantMap &record);
};
