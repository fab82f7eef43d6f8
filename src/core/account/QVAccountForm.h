#pragma once

#include <optional>

#include <QString>

// Rules of the account forms that need no widget: the registration name, the child's name of the
// add-child search and the path of the SMS code request.
class QVAccountForm
{
public:
    QVAccountForm() = delete;

    static constexpr int kMaxRegistrationNameLength = 20;
    // Names of 16 characters or more are refused by the add-child search.
    static constexpr int kMaxChildNameLength = 15;

    // The name a registration sends: `typed` without white space and line ends at both ends, when
    // that is not empty and, with every blank removed, is 1 to 20 characters each a CJK ideograph
    // (U+4E00 to U+9FA5) or a Latin letter. Inner blanks stay. None when the name breaks the rule.
    static std::optional<QString> registrationName(const QString &typed);
    // Why a child's name cannot be searched for ("请输入姓名" when empty, "姓名过长！" at 16 characters or
    // more); none when it can. The name is neither trimmed nor otherwise tested.
    static std::optional<QString> childNameProblem(const QString &typed);
    // "rest/verify/" followed by the phone text as one path segment.
    static QString verifyCodePath(const QString &phone);
};
