/*
 * Holds the request maps, cache names, texts and row sizes of the consulting questions.
 * listParameters describes the list request, and split sorts the answer into the two sections that
 * sectionTitle names. askProblem checks the same title and content that askParameters packs
 * without a check of its own. No state is kept: user and bureau come in with each call.
 */
#include "core/region/QVConsultTool.h"

#include "core/QVTextMeasurer.h"
#include "core/TimeSeparate.h"

QVConsultTool::Sections QVConsultTool::split(const QVariant &answer, bool signedIn, qint64 userId)
{
    Sections sections;
    if (answer.typeId() != QMetaType::QVariantList)
        return sections;
    for (const QVariant &record : answer.toList()) {
        // A missing or unreadable "userId" converts to 0. Such a record lands in others for a user
        // with a non-zero id, and the signedIn test keeps a signed-out caller passing 0 from
        // claiming it.
        if (signedIn && record.toMap().value(QStringLiteral("userId")).toLongLong() == userId)
            sections.mine << record;
        else
            sections.others << record;
    }
    return sections;
}

QString QVConsultTool::sectionTitle(int section)
{
    return QString::fromUtf8(section == 0 ? kMineTitle : kOthersTitle);
}

QVariantMap QVConsultTool::listParameters(const QString &educationId, bool signedIn, qint64 userId)
{
    QVariantMap parameters{{QStringLiteral("educationId"), educationId},
                           {QStringLiteral("page"), 0},
                           {QStringLiteral("rows"), kListRows}};
    // Signed out, the key is absent rather than sent as 0.
    if (signedIn)
        parameters.insert(QStringLiteral("userId"), userId);
    return parameters;
}

QString QVConsultTool::listCacheName(const QString &educationId)
{
    return QStringLiteral("get_question_%1").arg(educationId);
}

QString QVConsultTool::detailCacheName(qint64 questionId)
{
    return QStringLiteral("get_question_detail_%1").arg(questionId);
}

QString QVConsultTool::timeText(const QVariant &milliseconds)
{
    // A value that does not convert to a number is passed on as 0, not left out.
    return QStringLiteral("[%1]").arg(
        TimeSeparate::timeAllWithTimeIntervalSince1970(milliseconds.toDouble()));
}

QString QVConsultTool::askerLine(const QString &userName)
{
    return userName.isEmpty() ? QString() : QStringLiteral("咨询人：%1").arg(userName);
}

qreal QVConsultTool::answerRowHeight(const QString &text, const QFont &font, qreal screenWidth,
                                     const QVTextMeasurer &measurer)
{
    // On a 375-point screen the text wraps at 375 - 65 = 310; if it measures 40 high there, the
    // row is 65.
    return measurer.heightOfText(text, font, textWidth(screenWidth), QVTextMeasurer::Wrap::Words) +
           kAnswerPadding;
}

QString QVConsultTool::askProblem(const QString &title, const QString &content)
{
    if (title.isEmpty())
        return QString::fromUtf8(kAskTitleMissing);
    if (content.isEmpty())
        return QString::fromUtf8(kAskContentMissing);
    return QString();
}

QVariantMap QVConsultTool::askParameters(const QString &title, const QString &content,
                                         const QString &educationId, const QString &userName, qint64 userId)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("description"), content},
            {QStringLiteral("educationId"), educationId},
            {QStringLiteral("userName"), userName},
            {QStringLiteral("userId"), userId}};
}

// The replier goes under "updateUser" and "updateUserId", where the asker's keys are "userName"
// and "userId". The map does not say which question is answered, so the caller has to supply that.
QVariantMap QVConsultTool::replyParameters(const QString &answer, const QString &userName, qint64 userId)
{
    return {{QStringLiteral("answer"), answer},
            {QStringLiteral("updateUser"), userName},
            {QStringLiteral("updateUserId"), userId}};
}
