#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The rules of the children and parents screens that need no widget: the request paths (each id one
// path segment), the parameters of a record change and of an added parent, the relation titles and
// the texts of the rows.
class QVVirivTool
{
public:
    QVVirivTool() = delete;

    static constexpr int kNoGender = -1;
    // The relation a parent holds until one is chosen: "家长".
    static constexpr int kDefaultRelationCode = 5;
    static constexpr int kParentsPageRows = 20;
    static constexpr int kChildrenPageRows = 100;
    // A new photo is brought within this many pixels each way before it is sent.
    static constexpr int kPhotoSide = 200;

    // "爸爸", "妈妈", "爷爷", "奶奶", "家长": the sheet's titles, whose index plus 1 is the code.
    static QStringList relationTitles();
    // The title of a code 1 to 5; empty for any other.
    static QString relationTitle(int code);
    // The code of one of the five titles; none for any other text (an empty one included).
    static std::optional<int> relationCode(const QString &title);

    // "男" for the gender code 1, "女" for any other.
    static QString genderText(int code);
    // The title of the signed-in parent's relation row: "我是他的" for a boy, "我是她的" otherwise.
    static QString relationRowTitle(int genderCode);
    // The value of a parent's row in a child's parents list: "未审核" while the link waits, else the
    // relation's name, else "点此设置关系".
    static QString parentRowValue(const QVariantMap &parent);
    // "<name>：<mobile>", and where the mobile starts in it (-1 without one).
    static QString parentRowTitle(const QVariantMap &parent, int *mobileStart);
    // A child's row: the name, with "(等待教师审核)" while the link waits.
    static QString childRowName(const QVariantMap &child);

    // The child's photo on the file area of its own school, versioned by its record's time.
    static QString photoUrl(const QVariantMap &child);

    // The response cache of the children list.
    static QString childrenCacheName();

    static QString childrenPath();
    static QString relationPath(const QVariant &studentId);
    static QString parentsPath();
    static QString parentsByMobilePath();
    static QString photoPath(const QVariant &studentId);
    static QString modifyPath(const QVariant &studentId);
    static QString relationUpdatePath(const QVariant &parentId, const QVariant &studentId, int code);
    // Approving a parent's link (PUT) and refusing or removing it (DELETE).
    static QString parentLinkPath(const QVariant &parentId, const QVariant &studentId);
    // The signed-in parent leaving a child.
    static QString ownLinkPath(const QVariant &studentId);
    static QString addParentPath();

    // The change of a child's record: "gender" and "birthday" (milliseconds), the one not changed as
    // empty text.
    static QVariantMap modifyParameters(int genderCode, const std::optional<QDateTime> &birthday);
    // The added parent: "studentId", "name", "mobile", "type", and "parentsId" of a found parent.
    static QVariantMap addParentParameters(const QVariant &studentId, const QString &name,
                                           const QString &mobile, int relationCode,
                                           const QVariantMap &foundParent);
};
