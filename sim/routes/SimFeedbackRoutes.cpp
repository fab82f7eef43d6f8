// What users send to the bureau besides their data:
//   POST rest/feedback/v2 (school root, multipart): feedback on the app, fields "description",
//        "mobile" (a contact, may be empty), "module", "moduleId", and up to nine JPEG pictures in
//        parts "pic" (one empty "pic" part when there are none); kept in "feedback"
//   POST rest/adviceComment (education root): a reply to an open public advice item ("advices"),
//        fields "educationId", "adviceId", "description", "mobile" (required) and "userName"; kept in
//        "adviceComments"
#include <QJsonArray>

#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// The limit also stands as a number in the refusal text of sendFeedback(), so both must change
// together.
constexpr int kMaxFeedbackPictures = 9;
// Applies to each picture, not to the whole upload. A picture of exactly 1048576 bytes still
// passes.
constexpr qint64 kMaxFeedbackPictureBytes = 1024 * 1024;
// Shared by feedback and advice replies. It is compared with QString::size(), which counts UTF-16
// units, so a character outside the basic plane, such as most emoji, counts as two.
constexpr int kMaxFeedbackTextLength = 2000;

// The common success answer of both routes; the message is text meant for the user.
SimResponse received(const QString &message)
{
    return SimResponse::json(
        QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), message}});
}

// Validates the text and every picture before the single insert, so a refused request leaves no
// record behind.
SimResponse sendFeedback(SimServer &server, const SimRequest &request)
{
    const QString description = request.value(QStringLiteral("description"));
    // Empty and overlong texts get the same refusal: 2000 units pass, 2001 do not.
    if (description.isEmpty() || description.size() > kMaxFeedbackTextLength)
        return SimResponse::refusal(QStringLiteral("请输入内容！"), 400);
    int pictures = 0;
    for (const SimPart &part : request.parts) {
        // An empty "pic" part is how a form says it has no pictures, so it is passed over instead
        // of being refused as a bad image.
        if (part.name != QLatin1String("pic") || part.data.isEmpty())
            continue;
        // FF D8 is the marker that opens every JPEG. Only these two bytes and the size are
        // checked; the picture is not decoded.
        if (!part.data.startsWith("\xff\xd8") || part.data.size() > kMaxFeedbackPictureBytes)
            return SimResponse::refusal(QStringLiteral("图片格式不正确"), 400);
        ++pictures;
    }
    // Checked after the loop, so with ten pictures of which one is malformed the format refusal
    // wins over the count refusal.
    if (pictures > kMaxFeedbackPictures)
        return SimResponse::refusal(QStringLiteral("最多上传9张图片"), 400);
    const SimSession &session = *request.session;
    // Only the number of pictures is kept, under "pic"; their bytes are not stored.
    server.data().insert(QStringLiteral("feedback"),
                         QJsonObject{{QStringLiteral("userId"), session.userId},
                                     {QStringLiteral("userType"), session.userType},
                                     {QStringLiteral("description"), description},
                                     {QStringLiteral("mobile"), request.value(QStringLiteral("mobile"))},
                                     {QStringLiteral("module"), request.value(QStringLiteral("module"))},
                                     {QStringLiteral("moduleId"), request.value(QStringLiteral("moduleId"))},
                                     {QStringLiteral("pic"), pictures},
                                     {QStringLiteral("createTime"), server.nowMSecs()}});
    return received(QStringLiteral("提交成功"));
}

// Requires an open advice item, then a text, then a contact, and answers with the first refusal
// that applies.
SimResponse commentAdvice(SimServer &server, const SimRequest &request)
{
    bool ok = false;
    const qint64 adviceId = request.value(QStringLiteral("adviceId")).toLongLong(&ok);
    // An id that is not a number skips the lookup, and then gets the same 404 as an unknown or
    // closed item.
    const std::optional<QJsonObject> advice =
        ok ? server.data().record(QStringLiteral("advices"), adviceId) : std::nullopt;
    // An item without an "open" field counts as closed, because toBool() gives false for a missing
    // value.
    if (!advice || !advice->value(QStringLiteral("open")).toBool())
        return SimResponse::refusal(QStringLiteral("该意见征集已结束"), 404);
    const QString description = request.value(QStringLiteral("description"));
    const QString mobile = request.value(QStringLiteral("mobile"));
    if (description.isEmpty() || description.size() > kMaxFeedbackTextLength)
        return SimResponse::refusal(QStringLiteral("请输入内容！"), 400);
    if (mobile.isEmpty())
        return SimResponse::refusal(QStringLiteral("请输入联系方式！"), 400);
    const SimSession &session = *request.session;
    // "educationId" is copied from the advice record, not from the form, so a reply cannot name a
    // different one from the item it belongs to.
    server.data().insert(
        QStringLiteral("adviceComments"),
        QJsonObject{{QStringLiteral("adviceId"), adviceId},
                    {QStringLiteral("educationId"), advice->value(QStringLiteral("educationId"))},
                    {QStringLiteral("userId"), session.userId},
                    {QStringLiteral("userType"), session.userType},
                    {QStringLiteral("userName"), request.value(QStringLiteral("userName"))},
                    {QStringLiteral("description"), description},
                    {QStringLiteral("mobile"), mobile},
                    {QStringLiteral("createTime"), server.nowMSecs()}});
    return received(QStringLiteral("提交成功"));
}
} // namespace

void registerFeedbackRoutes(SimServer &server)
{
    // The two routes hang under different roots: feedback under the school root, advice replies
    // under the education root.
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/feedback/v2"),
                    [&server](const SimRequest &request) { return sendFeedback(server, request); });
    server.addRoute(QStringLiteral("POST"), kEducationRoot + QStringLiteral("rest/adviceComment"),
                    [&server](const SimRequest &request) { return commentAdvice(server, request); });
}

} // namespace sim
