/*
 * Builds the query, cache names, paths and picture addresses for a course's knowledge points, and
 * answers small questions about a record. Ids that go into an address pass through
 * HSHttpClient::pathSegment first, while cache names take them as plain text. The large picture's
 * address is derived from the normal one, and the text position from whether there is a picture.
 */
#include "core/class/QVKnowledgeTool.h"

#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/VariantValue.h"

namespace {
QString knowledgeToolSegment(const QVariant &value)
{
    return HSHttpClient::pathSegment(VariantValue::textValue(value));
}
} // namespace

bool QVKnowledgeTool::canEdit(int userType)
{
    return userType == 0;
}

QString QVKnowledgeTool::listCacheName(const QVariant &classId, const QVariant &courseId)
{
    // Both ids go into one arg call, which fills the markers in a single pass, so a percent sign
    // inside the first id is not taken for a marker.
    return QStringLiteral("get_class_knowledge_%1_%2")
        .arg(VariantValue::textValue(classId), VariantValue::textValue(courseId));
}

QString QVKnowledgeTool::detailCacheName(qint64 dataId)
{
    return QString::fromLatin1(QVCacheNames::kKnowledgeDetailCacheName).arg(dataId);
}

QVariantMap QVKnowledgeTool::listParameters(const QVariant &classId, const QVariant &courseId)
{
    return {{QStringLiteral("classesId"), classId},
            {QStringLiteral("courseId"), courseId},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), kRows}};
}

QString QVKnowledgeTool::itemPath(qint64 dataId)
{
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(kListPath),
                                       HSHttpClient::pathSegment(QString::number(dataId)));
}

bool QVKnowledgeTool::hasPicture(const QVariantMap &record)
{
    return VariantValue::integerValue(record.value(QStringLiteral("pic"))) >= 1;
}

QString QVKnowledgeTool::pictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record)
{
    // An encoded segment may itself contain something like "%20"; filling all four markers in one
    // call keeps such text from being replaced.
    return QStringLiteral("%1file/%2/course/%3/knowledge/%4.jpg")
        .arg(root, QString::number(schoolId), knowledgeToolSegment(record.value(QStringLiteral("courseId"))),
             knowledgeToolSegment(record.value(QStringLiteral("id"))));
}

QString QVKnowledgeTool::largePictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record)
{
    QString url = pictureUrl(root, schoolId, record);
    url.chop(int(qstrlen(".jpg")));
    return url + QStringLiteral("@l.jpg");
}

qreal QVKnowledgeTool::textTop(const QVariantMap &record)
{
    // With a picture the text starts at 10 + 175 + 5 = 190, otherwise at 10.
    return hasPicture(record) ? kTextTop + kPictureHeight + kPictureSpacing : kTextTop;
}
