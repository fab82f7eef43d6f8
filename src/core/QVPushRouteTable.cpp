/*
 * Maps a push payload to a screen class name and the properties to set on it, by way of one static
 * table. routeForPayload() looks the module up, copies the entry's fixed properties and adds the
 * record's id where the entry asks for one. modules() lists the same table's names, and
 * alertText() reads the payload without the table. Nothing is opened here; the caller acts on the
 * returned route.
 */
#include "core/QVPushRouteTable.h"

#include <algorithm>

namespace {

// How a module's screen takes the record's id.
enum class PushRouteId { None, Number, Text };

// `idProperty` is null exactly where `id` is None; an entry that takes an id must name the
// property that receives it. `extra` holds fixed properties given along with it.
struct PushRouteEntry
{
    const char *module;
    const char *className; // null: the module opens nothing
    PushRouteId id;
    const char *idProperty;
    QVariantMap extra;
};

const QList<PushRouteEntry> &pushRouteEntries()
{
    static const QList<PushRouteEntry> entries = {
        {QVPushRouteTable::kNoticeModule,
         "QVSchoolNoticeDetailViewController",
         PushRouteId::Number,
         "dataId",
         {}},
        {"notice_education", nullptr, PushRouteId::None, nullptr, {}},
        {QVPushRouteTable::kWeiboModule,
         "QVWeiboDetailViewController",
         PushRouteId::Text,
         "weiboId",
         {{"isFromFavorite", false}}},
        {QVPushRouteTable::kBroadcastModule,
         "QVClassBroadcastDetailView",
         PushRouteId::Text,
         "broadcastId",
         {}},
        {QVPushRouteTable::kHomeworkModule, "QVHomeworkViewController", PushRouteId::None, nullptr, {}},
        {QVPushRouteTable::kStudentParentsModule,
         "QVStudentCheckViewController",
         PushRouteId::None,
         nullptr,
         {}},
        {"question", "QVEdcConsultDetailView", PushRouteId::Number, "questionId", {}},
        // A news item of the school platform (type 1), and one of the bureau (type 0) that may be kept
        // among the favourites.
        {"news", "QVNewsDetailViewController", PushRouteId::Number, "dataId", {{"newsType", 1}}},
        {"news_education",
         "QVNewsDetailViewController",
         PushRouteId::Number,
         "dataId",
         {{"canShowStore", true}, {"newsType", 0}}},
    };
    return entries;
}

QString pushRouteKey(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

// Includes "notice_education", so a name in this list does not promise a route.
const QStringList &QVPushRouteTable::modules()
{
    static const QStringList names = [] {
        QStringList list;
        for (const PushRouteEntry &entry : pushRouteEntries())
            list << pushRouteKey(entry.module);
        return list;
    }();
    return names;
}

std::optional<QVPushRouteTable::Route> QVPushRouteTable::routeForPayload(const QVariantMap &payload)
{
    const QVariant module = payload.value(pushRouteKey(kModuleKey));
    // Only a missing or null module leads to the message centre. An empty text is a value, matches
    // no entry and gives no route.
    if (!module.isValid() || module.isNull())
        return Route{pushRouteKey(kMessageCentreClassName), {}};
    const QString moduleName = module.toString();
    const auto found =
        std::find_if(pushRouteEntries().begin(), pushRouteEntries().end(),
                     [&](const PushRouteEntry &e) { return moduleName == pushRouteKey(e.module); });
    if (found == pushRouteEntries().end() || !found->className)
        return std::nullopt;

    Route route{pushRouteKey(found->className), found->extra};
    // Such a screen opens without looking at the payload's id, so a missing or malformed one does
    // no harm.
    if (found->id == PushRouteId::None)
        return route;
    // The id arrives as a number or as text; both are read through their text form.
    const QString idText = payload.value(pushRouteKey(kIdKey)).toString().trimmed();
    bool isNumber = false;
    const qint64 id = idText.toLongLong(&isNumber);
    // " 42 " is trimmed and passes as 42; "0", "-3", "abc", an empty text and a number too large
    // for 64 bits give no route.
    if (!isNumber || id <= 0)
        return std::nullopt;
    // The property's type follows the entry: an id of "42" reaches "dataId" as the number 42 but
    // "weiboId" as the text "42".
    route.properties.insert(pushRouteKey(found->idProperty),
                            found->id == PushRouteId::Number ? QVariant(id) : QVariant(idText));
    return route;
}

QString QVPushRouteTable::alertText(const QVariantMap &payload)
{
    // An "aps" that is no map, or an "alert" that has no text form, such as a map, also ends as
    // the empty text.
    return payload.value(pushRouteKey(kApsKey)).toMap().value(pushRouteKey(kAlertKey)).toString();
}
