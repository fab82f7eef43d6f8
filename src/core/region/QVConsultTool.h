#pragma once

#include <QFont>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class QVTextMeasurer;

// The rules of the consulting questions without widgets: the list's two sections, its request and
// cache, the detail's head and answer rows, and the ask form's checks and request.
class QVConsultTool
{
public:
    static constexpr const char *kMineTitle = "我的咨询";
    static constexpr const char *kOthersTitle = "其他咨询";
    static constexpr const char *kNoAnswerText = "暂无回复";
    static constexpr const char *kAskTitleMissing = "请输入标题";
    static constexpr const char *kAskContentMissing = "请输入内容";
    static constexpr const char *kAskDoneText = "发布成功";
    static constexpr const char *kAskFailedText = "发布失败，请检查网络连接！";
    static constexpr qreal kHeaderHeight = 44;
    static constexpr qreal kRowHeight = 50;
    static constexpr qreal kTextInset = 65;
    static constexpr qreal kAnswerPadding = 25;
    static constexpr int kListRows = 100;

    QVConsultTool() = delete;

    struct Sections
    {
        QVariantList mine;
        QVariantList others;
    };
    // A list answer split in the answer's order: signed in, the records whose "userId" is the user's
    // go to "mine"; signed out, every record goes to "others". Anything but a list gives no rows.
    static Sections split(const QVariant &answer, bool signedIn, qint64 userId);
    // Section headers stand only over a signed-in user's list.
    static qreal headerHeight(bool signedIn) { return signedIn ? kHeaderHeight : 0; }
    static QString sectionTitle(int section);

    // The list's query: the bureau, page 0 of 100 rows, and the user's id when signed in.
    static QVariantMap listParameters(const QString &educationId, bool signedIn, qint64 userId);
    // Per bureau, so that another bureau's questions never show after a change of bureau.
    static QString listCacheName(const QString &educationId);
    static QString detailCacheName(qint64 questionId);
    // "[yyyy-MM-dd HH:mm]" of the record's "time" (milliseconds).
    static QString timeText(const QVariant &milliseconds);

    // "咨询人：<name>", or nothing for an empty name.
    static QString askerLine(const QString &userName);
    // Texts of the head and the answers are measured at the screen width less 65 points.
    static qreal textWidth(qreal screenWidth) { return screenWidth - kTextInset; }
    // An answer row: its text measured in `font`, plus 25.
    static qreal answerRowHeight(const QString &text, const QFont &font, qreal screenWidth,
                                 const QVTextMeasurer &measurer);

    // The first check the form fails ("请输入标题", then "请输入内容"), or nothing. Only an empty text
    // counts as missing.
    static QString askProblem(const QString &title, const QString &content);
    static QVariantMap askParameters(const QString &title, const QString &content, const QString &educationId,
                                     const QString &userName, qint64 userId);
    static QVariantMap replyParameters(const QString &answer, const QString &userName, qint64 userId);
};
