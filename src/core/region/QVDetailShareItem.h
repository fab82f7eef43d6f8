#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include "platform/services/ShareContent.h"

// What the detail pages share, and through which connector each item of the bottom menu shares:
// index 0 WeChat friends, 1 WeChat moments, 2 Sina Weibo.
//
//   news detail page: the app's install page, titled "Qindra官方手机应用", with the promotional text
//   news web page:    the page's own address, the record's title and summary (else the promotion)
//   activity page:    the record's link (else the activity page), title and summary
class QVDetailShareItem
{
public:
    static constexpr const char16_t *kPromotionText =
        u"想实时查看孩子在校情况吗？发通知，留作业，查成绩……扫码或点击下载最新家校沟通神器。";
    static constexpr const char16_t *kAppTitle = u"Qindra官方手机应用";

    QVDetailShareItem() = delete;

    // The connector of a menu index; empty for an index that does not share.
    static QString connectorAt(int index);

    // `picture` goes as JPEG at full quality.
    static platform::ShareContent newsDetailItem(const QString &installAddress, const QImage &picture);
    static platform::ShareContent newsWebItem(const QVariantMap &record, const QString &pageAddress,
                                              const QImage &picture);
    static platform::ShareContent activityItem(const QVariantMap &activity, const QString &link,
                                               const QImage &picture);
};
