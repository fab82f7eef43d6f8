#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QVariant>

// The system notice the server may put in force ("rest/halt/get"): shown at start at most once per
// notice and day. What was shown last is kept under "systemCheckValue" as the notice id, an
// underscore and the day (yyyy-MM-dd).
class QVSystemNotice
{
public:
    QVSystemNotice() = delete;

    static constexpr const char *kTitle = "系统公告";
    static constexpr const char *kButtonTitle = "确定";

    // The key to show and store when `answer` is a notice in force that was not shown on `today`;
    // none for anything else (not a dictionary, not available, already shown today).
    static std::optional<QString> keyToShow(const QVariant &answer, const QDate &today,
                                            const QString &storedKey);
    // The notice's text.
    static QString description(const QVariant &answer);
    // The stored key, and storing one (flushed).
    static QString storedKey();
    static void storeKey(const QString &key);
};
