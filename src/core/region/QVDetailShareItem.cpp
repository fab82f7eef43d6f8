/*
 * Builds the content each detail page shares and maps a menu index to its connector. The three
 * public builders differ in where they take text, title, link and media kind from, and all pass
 * them to the file-local item, which fills the ShareContent. They take no menu index, so the
 * content is the same whichever connector carries it.
 */
#include "core/region/QVDetailShareItem.h"

#include "core/VariantValue.h"
#include "platform/services/ShareKit.h"

using platform::ShareContent;
using platform::ShareKit;

namespace {
// The text goes in twice, as the message and as its description, and so does the picture, as the
// image and as its JPEG form.
ShareContent item(const QString &text, const QString &title, const QString &link,
                  ShareContent::MediaKind kind, const QImage &picture)
{
    ShareContent content;
    content.text = text;
    content.title = title;
    content.url = link;
    content.image = picture;
    content.jpeg = ShareContent::jpegOf(picture, 100);
    content.defaultContent = QString();
    content.description = text;
    content.mediaKind = kind;
    return content;
}
} // namespace

QString QVDetailShareItem::connectorAt(int index)
{
    switch (index) {
    case 0:
        return QString::fromLatin1(ShareKit::kWeChatSession);
    case 1:
        return QString::fromLatin1(ShareKit::kWeChatTimeline);
    case 2:
        return QString::fromLatin1(ShareKit::kSinaWeibo);
    default:
        return QString();
    }
}

// Takes no news record: text and title are the same constants for every article.
ShareContent QVDetailShareItem::newsDetailItem(const QString &installAddress, const QImage &picture)
{
    return item(QString::fromUtf16(kPromotionText), QString::fromUtf16(kAppTitle), installAddress,
                ShareContent::MediaKind::App, picture);
}

ShareContent QVDetailShareItem::newsWebItem(const QVariantMap &record, const QString &pageAddress,
                                            const QImage &picture)
{
    // The test is for the key, not its content: a summary that is present but empty is shared as
    // it stands, and only a missing key brings in the promotional text.
    const QString summary = record.contains(QStringLiteral("descriptionSummary"))
                                ? VariantValue::textValue(record.value(QStringLiteral("descriptionSummary")))
                                : QString::fromUtf16(kPromotionText);
    return item(summary, VariantValue::textValue(record.value(QStringLiteral("title"))), pageAddress,
                ShareContent::MediaKind::NewsLink, picture);
}

ShareContent QVDetailShareItem::activityItem(const QVariantMap &activity, const QString &link,
                                             const QImage &picture)
{
    // No fallback is made here. The choice between the record's link and the activity page, as
    // QVActivityLinkTool::menuLink makes it, has to be settled before the call.
    return item(VariantValue::textValue(activity.value(QStringLiteral("summary"))),
                VariantValue::textValue(activity.value(QStringLiteral("title"))), link,
                ShareContent::MediaKind::NewsLink, picture);
}
