/*
 * Builds the address of a child's share page from the school root, the two ids and a sign computed
 * over those same ids.
 */
#include "core/feed/QVGrowShareLink.h"

#include "core/QVConfigrationTool.h"
#include "platform/foundation/Digest.h"

QString QVGrowShareLink::sign(const QString &signText, qint64 schoolId, qint64 studentId)
{
    // The order and the "&" separators are part of the digested text, so changing either changes
    // every sign.
    return platform::Digest::md5Hex(QStringLiteral("%1&%2&%3").arg(signText).arg(schoolId).arg(studentId));
}

QString QVGrowShareLink::link(qint64 schoolId, qint64 studentId)
{
    const QString signText = QVConfigrationTool::value(kSignTextSetting);
    return QStringLiteral("%1module/grow/grow_share.jsp?schoolId=%2&studentId=%3&sign=%4")
        .arg(QVConfigrationTool::schoolRoot())
        .arg(schoolId)
        .arg(studentId)
        .arg(sign(signText, schoolId, studentId));
}
