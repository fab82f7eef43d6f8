/*
 * Turns a channel record into the choices a tap offers, and builds the address of the channel's
 * logo.
 */
#include "core/region/QVEdcChannelTool.h"

#include "core/VariantValue.h"

QList<QVEdcChannelTool::Action> QVEdcChannelTool::actionsFor(const QVariantMap &channel)
{
    QList<Action> actions;
    // The array order is the order of the returned actions. Each key is both looked up in the
    // record and handed back as the action's type.
    const std::pair<const char *, QString> kinds[] = {{"url", QStringLiteral("官方微博")},
                                                      {"officialUrl", QStringLiteral("官方网址")},
                                                      {"weixin", QStringLiteral("官方微信：%1")}};
    for (const auto &[key, title] : kinds) {
        const QString type = QString::fromLatin1(key);
        const QString data = VariantValue::textValue(channel.value(type));
        if (data.isEmpty())
            continue;
        // Only the "weixin" title holds a placeholder; calling arg on the others would make Qt
        // warn about a missing one.
        actions.append({type, data, type == QLatin1String("weixin") ? title.arg(data) : title});
    }
    return actions;
}

QString QVEdcChannelTool::logoUrl(const QString &educationRoot, const QString &educationId,
                                  const QVariantMap &channel)
{
    // No slash stands between root and "file", so the root has to end in one.
    return QStringLiteral("%1file/%2/weibo/%3.jpg?time=")
        .arg(educationRoot, educationId, VariantValue::textValue(channel.value(QStringLiteral("id"))));
}
