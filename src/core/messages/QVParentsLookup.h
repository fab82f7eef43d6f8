#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// What the contact books do with the answer of a pupil's parents look-up, without widgets: tell the
// user there is nobody, act on the one parent at once, or offer the parents on an action sheet.
//
// A call needs a number: a parent without one is left out of a call (alone, the call says there is
// no number) and stays available for a message.
class QVParentsLookup
{
public:
    enum OperationType { kCall = 0, kMessage = 1 };
    enum class Kind { Alert, Act, Choose };

    static constexpr const char *kNoPhoneText = "暂无电话号码";
    static constexpr const char *kNoParentText = "暂无家长信息";
    static constexpr const char *kChooseCallText = "选择要拨打的家长电话号码";
    static constexpr const char *kChooseMessageText = "选择要私信的家长";

    struct Outcome
    {
        Kind kind = Kind::Alert;
        QString alertText;    // Alert
        QVariantMap parent;   // Act
        QString message;      // Choose: the sheet's message line
        QStringList titles;   // Choose: one title per parent
        QVariantList parents; // Choose: the parent of each title, in the same order
    };

    QVParentsLookup() = delete;

    static Outcome outcome(const QVariant &answer, int operationType);
};
