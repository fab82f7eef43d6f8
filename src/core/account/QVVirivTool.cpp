/*
 * Turns the records of children and parents into row texts and builds the paths and parameters of
 * the requests about them. Record fields are read through VariantValue, ids in request paths pass
 * through segment(), and rest() puts the common prefix in front. A relation code is a position in
 * relationTitles() counted from one, so the order of that list is part of what the requests carry.
 */
#include "core/account/QVVirivTool.h"

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVNewsPictureUrl.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"

namespace {
QString text(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}

QString segment(const QVariant &id)
{
    return HSHttpClient::pathSegment(VariantValue::textValue(id));
}

QString rest(const QString &resource)
{
    // The finished resource goes in as the argument, so percent signs of encoded ids inside it are
    // not read as place markers.
    return QStringLiteral("rest/%1").arg(resource);
}
} // namespace

QStringList QVVirivTool::relationTitles()
{
    // Reordering these titles or inserting one changes the meaning of existing codes;
    // kDefaultRelationCode, 5, relies on the last one standing at index 4.
    return {QStringLiteral("爸爸"), QStringLiteral("妈妈"), QStringLiteral("爷爷"), QStringLiteral("奶奶"),
            QStringLiteral("家长")};
}

QString QVVirivTool::relationTitle(int code)
{
    const QStringList titles = relationTitles();
    // Code 1 reads index 0 and code 5 index 4; 0 and 6 fall outside the range and give an empty
    // text.
    return code >= 1 && code <= titles.size() ? titles.at(code - 1) : QString();
}

std::optional<int> QVVirivTool::relationCode(const QString &title)
{
    // An unknown title has index -1, which must become no value and not the code 0.
    const qsizetype index = relationTitles().indexOf(title);
    return index < 0 ? std::nullopt : std::optional<int>(int(index) + 1);
}

QString QVVirivTool::genderText(int code)
{
    return code == 1 ? QStringLiteral("男") : QStringLiteral("女");
}

QString QVVirivTool::relationRowTitle(int genderCode)
{
    return genderCode == 1 ? QStringLiteral("我是他的") : QStringLiteral("我是她的");
}

QString QVVirivTool::parentRowValue(const QVariantMap &parent)
{
    // Tested first, so a waiting link shows as such even when its relation already has a name.
    if (!VariantValue::boolValue(parent.value(QStringLiteral("audit"))))
        return QStringLiteral("未审核");
    const QString relation = text(parent, "typeName");
    return relation.isEmpty() ? QStringLiteral("点此设置关系") : relation;
}

QString QVVirivTool::parentRowTitle(const QVariantMap &parent, int *mobileStart)
{
    const QString mobile = text(parent, "mobile");
    // Both texts are filled in by one arg call, so a "%2" typed in a name stays plain text.
    const QString title = QStringLiteral("%1：%2").arg(text(parent, "name"), mobile);
    // The pointer may be null when the position is not needed. For the name "Li" the mobile starts
    // at 3, after two letters and the colon.
    if (mobileStart)
        *mobileStart = mobile.isEmpty() ? -1 : int(title.indexOf(mobile));
    return title;
}

QString QVVirivTool::childRowName(const QVariantMap &child)
{
    const QString name = text(child, "name");
    return VariantValue::boolValue(child.value(QStringLiteral("audit")))
               ? name
               : QStringLiteral("%1 (等待教师审核)").arg(name);
}

QString QVVirivTool::photoUrl(const QVariantMap &child)
{
    // The root is joined outside the arg chain, so markers are looked for only in the literal. The
    // ids go in as integers, whose digits cannot form a marker for the next arg.
    return QVConfigrationTool::schoolRoot() +
           QStringLiteral("file/%1/student/%2.jpg?time=%3")
               .arg(VariantValue::integerValue(child.value(QStringLiteral("schoolId"))))
               .arg(VariantValue::integerValue(child.value(QStringLiteral("id"))))
               .arg(QVNewsPictureUrl::versionTime(child));
}

QString QVVirivTool::childrenCacheName()
{
    // The user id in the name keeps the lists of different accounts on one device apart.
    return QStringLiteral("get_myChildren_%1").arg(QVUserTool::currentUserId());
}

QString QVVirivTool::childrenPath()
{
    return rest(QStringLiteral("student/all"));
}

QString QVVirivTool::relationPath(const QVariant &studentId)
{
    return rest(QStringLiteral("studentParents/relation/%1").arg(segment(studentId)));
}

QString QVVirivTool::parentsPath()
{
    return rest(QStringLiteral("parents"));
}

QString QVVirivTool::parentsByMobilePath()
{
    return rest(QStringLiteral("parents/byMobile"));
}

QString QVVirivTool::photoPath(const QVariant &studentId)
{
    return rest(QStringLiteral("student/%1/image").arg(segment(studentId)));
}

QString QVVirivTool::modifyPath(const QVariant &studentId)
{
    return rest(QStringLiteral("student/modify/%1").arg(segment(studentId)));
}

QString QVVirivTool::relationUpdatePath(const QVariant &parentId, const QVariant &studentId, int code)
{
    // One pass: an encoded id holds "%" that a second arg() would take for a place marker.
    return rest(QStringLiteral("studentParents/update/%1/%2/%3")
                    .arg(segment(parentId), segment(studentId), QString::number(code)));
}

QString QVVirivTool::parentLinkPath(const QVariant &parentId, const QVariant &studentId)
{
    // One arg call fills all three places, because the encoded ids may contain percent signs.
    return QStringLiteral("%1/%2/%3")
        .arg(rest(QStringLiteral("studentParents")), segment(parentId), segment(studentId));
}

QString QVVirivTool::ownLinkPath(const QVariant &studentId)
{
    return rest(QStringLiteral("studentParents/%1").arg(segment(studentId)));
}

QString QVVirivTool::addParentPath()
{
    return rest(QStringLiteral("studentParents/add"));
}

QVariantMap QVVirivTool::modifyParameters(int genderCode, const std::optional<QDateTime> &birthday)
{
    // An empty text marks a field as not changed. The birthday is taken in whole seconds and
    // scaled, so 86400 seconds are sent as 86400000.
    return {{QStringLiteral("gender"), genderCode == kNoGender ? QVariant(QString()) : QVariant(genderCode)},
            {QStringLiteral("birthday"),
             birthday ? QVariant(double(birthday->toSecsSinceEpoch()) * 1000) : QVariant(QString())}};
}

QVariantMap QVVirivTool::addParentParameters(const QVariant &studentId, const QString &name,
                                             const QString &mobile, int relationCode,
                                             const QVariantMap &foundParent)
{
    QVariantMap parameters{{QStringLiteral("studentId"), studentId},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("mobile"), mobile},
                           {QStringLiteral("type"), relationCode}};
    // Without a found parent the "parentsId" key is left out altogether, not sent empty.
    if (!foundParent.isEmpty())
        parameters.insert(QStringLiteral("parentsId"), foundParent.value(QStringLiteral("id")));
    return parameters;
}
