#pragma once

#include <QVariant>

// A public consultation takes opinions up to and including its end date ("endDate", yyyy-MM-dd); from
// the day after, it has expired. An end date that is not a day reads as long past.
class QVAdviceExpiry
{
public:
    static constexpr const char *kOpenTitle = "提意见";
    static constexpr const char *kExpiredTitle = "已过期";

    QVAdviceExpiry() = delete;

    static bool isExpired(const QVariant &endDate);
};
