#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The rules of the feedback form without widgets: mode 0 sends feedback on the app to the school
// platform (text, an optional contact, pictures), mode 1 a reply to a public advice item to the
// bureau's platform (text, a required contact, and the check code the form shows typed back).
class QVFeedbackForm
{
public:
    QVFeedbackForm() = delete;

    static constexpr int kAppFeedback = 0;
    static constexpr int kAdviceReply = 1;

    static constexpr const char *kFeedbackPath = "rest/feedback/v2";
    static constexpr const char *kAdviceReplyPath = "rest/adviceComment";
    // The part under which the pictures go.
    static constexpr const char *kPicturePart = "pic";
    static constexpr const char *kSentText = "提交成功";
    static constexpr const char *kSendFailedText = "发送失败，请检查网络连接！";

    // Why the form cannot be sent: the first failed check's text, none when all pass. Only an empty
    // text is refused (blanks are text); mode 1 then compares the typed code with the shown one without
    // regard to letter case, then asks for a contact.
    static std::optional<QString> problem(int mode, const QString &text, const QString &shownCode,
                                          const QString &typedCode, const QString &contact);
    // The form fields of mode 0: "description", "mobile" (empty without a contact), "moduleId" 0 and
    // "module" "feedback".
    static QVariantMap feedbackFields(const QString &text, const QString &contact);
    // The form fields of mode 1: the signed-in user's bureau as "educationId", "description", "mobile",
    // the item's "adviceId" as the opener gave it, and the user's name as "userName".
    static QVariantMap adviceReplyFields(const QString &text, const QString &contact,
                                         const QVariant &adviceId);
};
