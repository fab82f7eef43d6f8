#pragma once

#include <QVariantMap>

// Whether a notice or broadcast row of a class reads as read for the signed-in user. A record that
// asks for a receipt ("sign" non-zero) not yet given ("signed" 0) is unread, except a class broadcast
// seen by a teacher; a school administrator and the record's author always see it read.
class QVClassNoticeReadState
{
public:
    struct Viewer
    {
        int userType = 0;        // 0 teacher, 1 parent
        qint64 teacherType = -1; // 6 the school administrator; -1 for anyone not a teacher
        qint64 userId = 0;
    };

    QVClassNoticeReadState() = delete;

    static bool isRead(const QVariantMap &record, const Viewer &viewer);
    // The signed-in user as the session store holds it.
    static Viewer currentViewer();
};
