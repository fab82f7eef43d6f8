#pragma once

#include <QString>
#include <QVariantMap>

// What a comment row shows, read from either of the two comment records it is filled from: a
// broadcast comment ("createUserId", "createUserType", ...) or a class-star comment ("userId",
// "userType", ...). The author's role is 1 for a parent and anything else for a teacher.
class QVCommentRowInfo
{
public:
    static constexpr int kParentRole = 1;

    // The field names of one record shape.
    struct Fields
    {
        const char *schoolId;
        const char *authorId;
        const char *authorRole;
        const char *pictureTime;
        const char *name;
        const char *time;
        const char *text;
    };
    static const Fields &broadcastFields();
    static const Fields &starFields();

    static QVCommentRowInfo read(const QVariantMap &record, const Fields &fields);

    qint64 schoolId = 0;
    qint64 authorId = 0;
    bool authorIsTeacher = false;
    QString pictureTime;
    QString name;
    QString timeText; // "yyyy-MM-dd HH:mm"
    QString text;

    // The author's head picture on the school root (teachers' or parents' folder by the role).
    QString pictureUrl() const;
    // Whether a signed-in user of `userType` ("uCurrentUserType") and `userId` sees the delete button:
    // a teacher (0) on every comment; anybody else on their own, which takes the same id and the same
    // role (a teacher's and a parent's ids are counted apart and may be equal).
    bool showsDeleteFor(int userType, qint64 userId) const;
    // The same for the signed-in user.
    bool showsDelete() const;
};
