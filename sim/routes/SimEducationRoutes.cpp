// The bureau's public information on the bureau root, readable signed out like the rest of the
// region tab. Every list answers one page ("page" from 0, "rows" 1 to 1000), newest first.
//   GET rest/education/v2/available: every bureau ("educations"), with whether it is available
//   GET rest/index (educationId, rows; no page): the bureau's latest news, notices and advice items
//       ("dataType" 0, "moduleName", "moduleId") and activities ("dataType" 1, the whole record)
//   GET rest/news/v2 (educationId, type): news of one type; type 2040 gives the examination news
//   GET rest/news/exam (educationId): the examination news, each with its kind ("type", "typeName")
//   GET rest/news (educationId, type): news whose "type" is the one asked, examination kinds too
//   GET rest/notice (region): the notices of bureaus of that region code
//   GET rest/advice (educationId), rest/advice/<id>: public consultations; a missing one is null
//   GET rest/weibo (educationId): the bureau's official channels
//   GET rest/question (educationId; the asker's "userId" is read by the app, not here): the questions
//       put to the bureau, newest first, without their texts; GET rest/question/<id>: one question
//       with its "description", "userName" and "answerList" (null for a missing one)
//   POST rest/question (title, description, educationId): a new question of the signed-in user, whose
//       id and name come from the session, never from the form
//   POST rest/question/<id> (answer): an answer by one of the bureau's answerers
//       ("questionAnswerers"), named from the session; anybody else is refused (403)
//   GET rest/faq (educationId), rest/phone (educationId): the service page's questions and offices
// and the file area's pictures: file/<educationId>/logo-v2.png (none for a bureau without a logo),
// file/<educationId>/{news,notice,advice,weibo}/<id>.jpg, file/activity/<id>/1.jpg.
#include <algorithm>

#include <QJsonArray>

#include "SimPaging.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Shared by the bureau list, the check that a question is put to an existing bureau, and the logo
// route, so all three look in the same collection.
const QString kEducationsCollection = QStringLiteral("educations");
// Compared with a record's "category", and in rest/news/v2 also with the "type" the request asks
// for. It is not looked for in a record's own "type" there.
constexpr qint64 kExamNewsCategory = 2040;
// Upper bound for "rows". The refusal texts below spell out 1000 by hand, so a change here has to
// be made in them too.
constexpr int kEducationMaxRows = 1000;

// Gives nothing for an empty text, trailing letters ("12a") or a number beyond 64 bits, so callers
// can tell a missing id from a real 0. Negative numbers pass; they simply match no record unless
// one carries them.
std::optional<qint64> educationNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Reads 0 when the field is absent, is not a number or has a fraction, so a caller cannot tell a
// stored 0 from a missing field. The sorting below relies on this: a record without a time counts
// as the oldest.
qint64 educationField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// The checked paging of one request; the first record answered has index page * rows.
struct EducationPage
{
    int page = 0;
    int rows = 0;
};

// Turns the paging of the request into ints, or gives nothing when SimPaging rejects it. "page"
// falls back to 0 while "rows" gets no default. With pageAllowed false the rules are built without
// a page, as rest/index needs, since it only answers the first entries.
std::optional<EducationPage> educationPaging(const SimRequest &request, bool pageAllowed = true)
{
    const std::optional<SimPaging> paging = SimPaging::fromRequest(
        request, pageAllowed ? SimPagingRules::upTo(kEducationMaxRows).withDefaults(0, std::nullopt)
                             : SimPagingRules::upTo(kEducationMaxRows).withoutPage());
    if (!paging)
        return std::nullopt;
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    return EducationPage{int(paging->page()), int(paging->rows())};
}

// Takes the list by value, so the caller's list keeps its order. The sort is stable: records with
// the same "createTime" stay in the order they came in, which keeps pages from shuffling between
// two requests over unchanged data.
QList<QJsonObject> newestFirst(QList<QJsonObject> records)
{
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return educationField(a, "createTime") > educationField(b, "createTime");
    });
    return records;
}

// Cuts one page out of a list that is already filtered and sorted. With 25 records, page 2 and
// rows 10 start at index 20 and give the last 5; page 3 starts at 30 and gives an empty array, not
// an error.
QJsonArray educationPageOf(const QList<QJsonObject> &records, EducationPage paging)
{
    QJsonArray entries;
    // The cast stands before the multiplication, so the product is computed as qsizetype and not
    // as int.
    const qsizetype first = qsizetype(paging.page) * paging.rows;
    for (qsizetype i = first; i < records.size() && entries.size() < paging.rows; ++i)
        entries.append(records.at(i));
    return entries;
}

// The records of `collection` that belong to the bureau of the request's "educationId".
std::optional<QList<QJsonObject>> ofBureau(const SimServer &server, const SimRequest &request,
                                           const QString &collection)
{
    // A missing or unreadable "educationId" gives nothing, while a bureau without records, or one
    // that does not exist, gives an empty list. Callers turn the first into a bad request and the
    // second into an empty page.
    const std::optional<qint64> bureau = educationNumber(request.value(QStringLiteral("educationId")));
    if (!bureau)
        return std::nullopt;
    // JSON numbers are compared as doubles here, hence the conversion of the id.
    return server.data().recordsWhere(collection, QStringLiteral("educationId"), double(*bureau));
}

// Common end of the list routes ordered by "createTime": sorts first, then cuts the page, so page
// 0 holds the newest records overall. It takes the optional result of ofBureau as it is, and an
// empty optional becomes the same refusal as bad paging. Callers that filter must do so before
// calling, or the pages would come out short.
SimResponse listAnswer(const std::optional<QList<QJsonObject>> &records, const SimRequest &request)
{
    const std::optional<EducationPage> paging = educationPaging(request);
    if (!records || !paging)
        return SimResponse::badRequest(QStringLiteral("educationId, page and rows (1 to 1000) are required"));
    return SimResponse::json(educationPageOf(newestFirst(*records), *paging));
}

// The category alone decides; the record's "type" holds the kind of examination news and plays no
// part.
bool isExamNews(const QJsonObject &news)
{
    return educationField(news, "category") == kExamNewsCategory;
}

// Serves both rest/news/v2 (examByCategory true) and rest/news (false). Take a record with type 5
// and category 2040: v2 lists it for type 2040 but not for type 5, while rest/news lists it for
// type 5, because there only the "type" field counts.
SimResponse newsOfType(const SimServer &server, const SimRequest &request, bool examByCategory)
{
    const std::optional<qint64> type = educationNumber(request.value(QStringLiteral("type")));
    std::optional<QList<QJsonObject>> records = ofBureau(server, request, QStringLiteral("educationNews"));
    // Both values are dereferenced in the loop below, so they are checked first. Paging is checked
    // later, in listAnswer.
    if (!type || !records)
        return SimResponse::badRequest(QStringLiteral("educationId and type are required"));
    QList<QJsonObject> listed;
    for (const QJsonObject &news : std::as_const(*records)) {
        // The conditional covers the whole comparison: the first branch looks only at the
        // category, the second at the type, and under v2 the second also drops examination news so
        // that it shows up under 2040 alone.
        const bool matches =
            examByCategory && *type == kExamNewsCategory
                ? isExamNews(news)
                : educationField(news, "type") == *type && (!examByCategory || !isExamNews(news));
        if (matches)
            listed.append(news);
    }
    return listAnswer(listed, request);
}

// Reduces a news, notice or advice record to the common shape of the index. The id goes out twice,
// as "moduleId" and as "id"; it is unique only together with "moduleName", since the entries come
// from different collections. "createTime" has to stay in, because latestList sorts these entries
// afterwards.
QJsonObject latestEntry(const QJsonObject &record, const char *module)
{
    return QJsonObject{{QStringLiteral("dataType"), 0},
                       {QStringLiteral("moduleName"), QString::fromLatin1(module)},
                       {QStringLiteral("moduleId"), record.value(QStringLiteral("id"))},
                       {QStringLiteral("id"), record.value(QStringLiteral("id"))},
                       {QStringLiteral("title"), record.value(QStringLiteral("title"))},
                       {QStringLiteral("createTime"), record.value(QStringLiteral("createTime"))}};
}

// Merges four collections into one list, then sorts and cuts it. "rows" therefore limits the total
// and not each collection: with 3 records in each of the four and rows 5, the answer is the 5
// newest of 12.
SimResponse latestList(const SimServer &server, const SimRequest &request)
{
    const std::optional<EducationPage> paging = educationPaging(request, false);
    const std::optional<qint64> bureau = educationNumber(request.value(QStringLiteral("educationId")));
    if (!paging || !bureau)
        return SimResponse::badRequest(QStringLiteral("educationId and rows (1 to 1000) are required"));
    const double id = double(*bureau);
    const QString byBureau = QStringLiteral("educationId");
    QList<QJsonObject> entries;
    const std::pair<const char *, const char *> modules[] = {
        {"educationNews", "news"}, {"educationNotices", "notice"}, {"advices", "advice"}};
    // The append order matters for equal times: the stable sort leaves news before notices,
    // notices before advice items, and those before activities.
    for (const auto &[collection, module] : modules)
        for (const QJsonObject &record :
             server.data().recordsWhere(QString::fromLatin1(collection), byBureau, id))
            entries.append(latestEntry(record, module));
    // The loop variable is a copy, so the added "dataType" goes into the answer and not into the
    // stored activity.
    for (QJsonObject activity : server.data().recordsWhere(QStringLiteral("activities"), byBureau, id)) {
        activity.insert(QStringLiteral("dataType"), 1);
        entries.append(activity);
    }
    // The page is cut after the merged sort; cutting each collection earlier could not give the
    // newest entries overall without a second cut.
    return SimResponse::json(educationPageOf(newestFirst(entries), *paging));
}

// Selects by the "region" stored in the notice itself, without looking up the bureaus. The code
// must be equal, so a notice of a district is not found under the code of its city.
SimResponse notices(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> region = educationNumber(request.value(QStringLiteral("region")));
    if (!region)
        return SimResponse::badRequest(QStringLiteral("region is required"));
    return listAnswer(server.data().recordsWhere(QStringLiteral("educationNotices"), QStringLiteral("region"),
                                                 double(*region)),
                      request);
}

SimResponse advice(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = educationNumber(request.arg(QStringLiteral("id")));
    // An unreadable id skips the lookup and ends like an unknown one, with the JSON literal null
    // as the body.
    const std::optional<QJsonObject> record =
        id ? server.data().record(QStringLiteral("advices"), *id) : std::nullopt;
    return record ? SimResponse::json(*record) : SimResponse::bytes("application/json", "null");
}

// Answers every bureau at once, in the order the data gives them, without paging or sorting. Only
// the four named fields are copied, so a field added to the bureau records does not reach the app
// until it is added here.
SimResponse bureaus(const SimServer &server)
{
    QJsonArray entries;
    for (const QJsonObject &bureau : server.data().records(kEducationsCollection))
        entries.append(QJsonObject{{QStringLiteral("id"), bureau.value(QStringLiteral("id"))},
                                   {QStringLiteral("name"), bureau.value(QStringLiteral("name"))},
                                   {QStringLiteral("region"), bureau.value(QStringLiteral("region"))},
                                   {QStringLiteral("available"), bureau.value(QStringLiteral("available"))}});
    return SimResponse::json(entries);
}

// Builds the list form of a question from a fixed set of keys, which leaves out "description",
// "userName" and "answerList". A key the question lacks is missing from the row too, because
// inserting an undefined value adds nothing. "time" must stay among the keys: the question list
// sorts the rows after this step.
QJsonObject questionRow(const QJsonObject &question)
{
    QJsonObject row;
    for (const char *key : {"id", "userId", "title", "time"})
        row.insert(QString::fromLatin1(key), question.value(QString::fromLatin1(key)));
    return row;
}

// The name of the session's teacher or parent record.
QString sessionUserName(const SimServer &server, const SimSession &session)
{
    // User type 0 is looked up among the teachers, every other type among the parents.
    const QString collection = session.userType == 0 ? QStringLiteral("teachers") : QStringLiteral("parents");
    const std::optional<QJsonObject> user = server.data().record(collection, session.userId);
    // A session whose record is gone yields an empty name, and the question or answer is still
    // stored.
    return user ? user->value(QStringLiteral("name")).toString() : QString();
}

// Checks the bureau first (404), then the texts (400), and stores nothing until both pass. The
// session is dereferenced without a test, so the route must stay registered with
// SimAccess::Session.
SimResponse askQuestion(SimServer &server, const SimRequest &request)
{
    const QString title = request.value(QStringLiteral("title"));
    const QString description = request.value(QStringLiteral("description"));
    const std::optional<qint64> bureau = educationNumber(request.value(QStringLiteral("educationId")));
    if (!bureau || !server.data().record(kEducationsCollection, *bureau))
        return SimResponse::refusal(QStringLiteral("教育局不存在"), 404);
    // Lengths count UTF-16 units: a title of 200 is accepted, one of 201 refused.
    if (title.isEmpty() || description.isEmpty() || title.size() > 200 || description.size() > 2000)
        return SimResponse::refusal(QStringLiteral("请输入标题和内容"), 400);
    const SimSession &session = *request.session;
    // The asker's name is stored with the question, so a later change of the user record does not
    // alter it. "answerList" starts empty and is filled by answerQuestion. The id is not set here;
    // it is read back from the record that insert returns.
    const QJsonObject question =
        server.data().insert(QStringLiteral("questions"),
                             QJsonObject{{QStringLiteral("educationId"), *bureau},
                                         {QStringLiteral("userId"), session.userId},
                                         {QStringLiteral("userName"), sessionUserName(server, session)},
                                         {QStringLiteral("title"), title},
                                         {QStringLiteral("description"), description},
                                         {QStringLiteral("time"), server.nowMSecs()},
                                         {QStringLiteral("answerList"), QJsonArray()}});
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                         {QStringLiteral("message"), QStringLiteral("发布成功")},
                                         {QStringLiteral("id"), question.value(QStringLiteral("id"))}});
}

// Works in a fixed order: find the question, check the right to answer, check the text, store,
// then push. A refusal at any of the checks leaves the question as it was. Like askQuestion, it
// needs a route that guarantees a session.
SimResponse answerQuestion(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = educationNumber(request.arg(QStringLiteral("id")));
    std::optional<QJsonObject> question =
        id ? server.data().record(QStringLiteral("questions"), *id) : std::nullopt;
    if (!question)
        return SimResponse::refusal(QStringLiteral("咨询不存在"), 404);
    const SimSession &session = *request.session;
    bool answerer = false;
    // The answerers are those of the bureau the question was put to, not of a bureau named in the
    // request. User id and user type must both match within one record, since teachers and parents
    // live in separate collections and teacher 7 and parent 7 can be two people.
    for (const QJsonObject &record :
         server.data().recordsWhere(QStringLiteral("questionAnswerers"), QStringLiteral("educationId"),
                                    double(educationField(*question, "educationId"))))
        answerer = answerer || (educationField(record, "userId") == session.userId &&
                                educationField(record, "userType") == session.userType);
    // Comes before the check of the text, so somebody without the right gets this refusal whatever
    // the form holds.
    if (!answerer)
        return SimResponse::refusal(QStringLiteral("您没有回复咨询的权限"));
    const QString text = request.value(QStringLiteral("answer"));
    if (text.isEmpty() || text.size() > 2000)
        return SimResponse::refusal(QStringLiteral("请输入回复内容"), 400);
    // toArray gives a copy, and an empty one if the field is missing. The longer array therefore
    // has to be put back into the question, and the question, itself a copy, handed to update;
    // without either step the answer would be lost.
    QJsonArray answers = question->value(QStringLiteral("answerList")).toArray();
    answers.append(QJsonObject{{QStringLiteral("description"), text},
                               {QStringLiteral("updateUser"), sessionUserName(server, session)},
                               {QStringLiteral("updateUserId"), session.userId},
                               {QStringLiteral("time"), server.nowMSecs()}});
    question->insert(QStringLiteral("answerList"), answers);
    server.data().update(QStringLiteral("questions"), *question);
    // The asker hears of the answer.
    server.push(QStringLiteral("brell_%1").arg(educationField(*question, "userId")),
                QStringLiteral("question"), *id,
                QStringLiteral("咨询回复：%1").arg(question->value(QStringLiteral("title")).toString()),
                SimPushRegistry::accountOf(session));
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                         {QStringLiteral("message"), QStringLiteral("回复成功")}});
}

// Registers the service page's routes. The handlers keep a reference to the server, which must
// therefore outlive them.
void registerQuestionRoutes(SimServer &server)
{
    // The access level is an argument here because this group mixes public reading with posting
    // that needs a session; the two POST handlers dereference the session.
    const auto route = [&server](const char *method, const char *path, SimAccess access, SimHandler handler) {
        server.addRoute(QString::fromLatin1(method), kEducationRoot + QString::fromLatin1(path),
                        std::move(handler), access);
    };
    route("GET", "rest/question", SimAccess::Public, [&server](const SimRequest &request) {
        std::optional<QList<QJsonObject>> records = ofBureau(server, request, QStringLiteral("questions"));
        // Shortens the rows in place. The list is this handler's own, so the stored questions keep
        // their texts.
        if (records)
            for (QJsonObject &record : *records)
                record = questionRow(record);
        const std::optional<EducationPage> paging = educationPaging(request);
        if (!records || !paging)
            return SimResponse::badRequest(
                QStringLiteral("educationId, page and rows (1 to 1000) are required"));
        // Sorted here and not through listAnswer, because questions carry "time" and not
        // "createTime". newestFirst would read 0 for every row and leave the stored order.
        std::stable_sort(records->begin(), records->end(), [](const QJsonObject &a, const QJsonObject &b) {
            return educationField(a, "time") > educationField(b, "time");
        });
        return SimResponse::json(educationPageOf(*records, *paging));
    });
    route("GET", "rest/question/:id", SimAccess::Public, [&server](const SimRequest &request) {
        const std::optional<qint64> id = educationNumber(request.arg(QStringLiteral("id")));
        const auto record = id ? server.data().record(QStringLiteral("questions"), *id) : std::nullopt;
        // The whole record goes out, texts and answers included, in contrast to the list.
        return record ? SimResponse::json(*record) : SimResponse::bytes("application/json", "null");
    });
    route("POST", "rest/question", SimAccess::Session,
          [&server](const SimRequest &request) { return askQuestion(server, request); });
    route("POST", "rest/question/:id", SimAccess::Session,
          [&server](const SimRequest &request) { return answerQuestion(server, request); });
    // Uses the shared list answer, so the entries come newest first by "createTime".
    route("GET", "rest/faq", SimAccess::Public, [&server](const SimRequest &request) {
        return listAnswer(ofBureau(server, request, QStringLiteral("faqs")), request);
    });
    route("GET", "rest/phone", SimAccess::Public, [&server](const SimRequest &request) {
        std::optional<QList<QJsonObject>> records =
            ofBureau(server, request, QStringLiteral("educationPhones"));
        const std::optional<EducationPage> paging = educationPaging(request);
        if (!records || !paging)
            return SimResponse::badRequest(
                QStringLiteral("educationId, page and rows (1 to 1000) are required"));
        // The phones are paged in the order the data holds them; unlike the other bureau lists
        // they are not sorted by time.
        return SimResponse::json(educationPageOf(*records, *paging));
    });
}

// A picture of a record of `collection` that belongs to the bureau named in the path.
void addBureauPicture(SimServer &server, const char *folder, const char *collection)
{
    // Copied into a QString that the handler captures by value, since the handler runs long after
    // this function has returned.
    const QString name = QString::fromLatin1(collection);
    // The folder is filled in once, at registration, while ":educationId" and ":id" stay in the
    // path as parameters for each request. The arg call applies to the literal alone, not to the
    // root before it.
    server.addRoute(
        QStringLiteral("GET"),
        kEducationRoot + QStringLiteral("file/:educationId/%1/:id.jpg").arg(QString::fromLatin1(folder)),
        [&server, name](const SimRequest &request) {
            const std::optional<qint64> id = educationNumber(request.arg(QStringLiteral("id")));
            const std::optional<QJsonObject> record = id ? server.data().record(name, *id) : std::nullopt;
            // The picture is found by its own id, but the bureau in the path must match too: news
            // 12 of bureau 3 is not found under file/4/news/12.jpg. An unreadable bureau becomes
            // -1, which differs from the 0 read for a record without a bureau.
            if (!record || educationField(*record, "educationId") !=
                               educationNumber(request.arg(QStringLiteral("educationId"))).value_or(-1))
                return SimResponse::notFound();
            // Records without a title fall back to their "name"; the first six characters become
            // the caption.
            QString caption = record->value(QStringLiteral("title")).toString();
            if (caption.isEmpty())
                caption = record->value(QStringLiteral("name")).toString();
            return SimResponse::bytes("image/jpeg", SimPictures::photoJpeg(caption.left(6), *id));
        },
        SimAccess::File);
}

void registerEducationPictures(SimServer &server)
{
    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("file/:educationId/logo-v2.png"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = educationNumber(request.arg(QStringLiteral("educationId")));
            const std::optional<QJsonObject> bureau =
                id ? server.data().record(kEducationsCollection, *id) : std::nullopt;
            // The default of true means a bureau without a "logo" field has a logo; only an
            // explicit false takes it away.
            if (!bureau || !bureau->value(QStringLiteral("logo")).toBool(true))
                return SimResponse::notFound();
            return SimResponse::bytes(
                "image/png", SimPictures::schoolLogoPng(bureau->value(QStringLiteral("name")).toString()));
        },
        SimAccess::File);
    // The folder names in the path and the collection names differ, and this is where they are
    // paired. A new kind of picture needs one more call here.
    addBureauPicture(server, "news", "educationNews");
    addBureauPicture(server, "notice", "educationNotices");
    addBureauPicture(server, "advice", "advices");
    addBureauPicture(server, "weibo", "educationChannels");
    // Activities are addressed by their own id alone, so no bureau is compared here as it is for
    // the other pictures.
    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("file/activity/:id/1.jpg"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = educationNumber(request.arg(QStringLiteral("id")));
            const auto activity = id ? server.data().record(QStringLiteral("activities"), *id) : std::nullopt;
            if (!activity)
                return SimResponse::notFound();
            return SimResponse::bytes(
                "image/jpeg",
                SimPictures::photoJpeg(activity->value(QStringLiteral("title")).toString().left(6), *id));
        },
        SimAccess::File);
}
} // namespace

// Entry point for the whole region tab: adds the news, notice, advice and channel routes itself,
// then the pictures and the questions. It stores a reference to the server in every handler and is
// meant to run once per server.
void registerEducationRoutes(SimServer &server)
{
    // Fixes method and access for the routes below: all are GET and public, so their handlers must
    // not touch the session.
    const auto get = [&server](const char *path, SimHandler handler) {
        server.addRoute(QStringLiteral("GET"), kEducationRoot + QString::fromLatin1(path), std::move(handler),
                        SimAccess::Public);
    };
    get("rest/education/v2/available", [&server](const SimRequest &) { return bureaus(server); });
    get("rest/index", [&server](const SimRequest &request) { return latestList(server, request); });
    get("rest/news/v2", [&server](const SimRequest &request) { return newsOfType(server, request, true); });
    get("rest/news/exam", [&server](const SimRequest &request) {
        std::optional<QList<QJsonObject>> records =
            ofBureau(server, request, QStringLiteral("educationNews"));
        // Filters before listAnswer cuts the page. An unreadable bureau skips the filter and
        // reaches listAnswer as an empty optional, which refuses it.
        if (records)
            records->removeIf([](const QJsonObject &news) { return !isExamNews(news); });
        return listAnswer(records, request);
    });
    get("rest/news", [&server](const SimRequest &request) { return newsOfType(server, request, false); });
    get("rest/notice", [&server](const SimRequest &request) { return notices(server, request); });
    get("rest/advice", [&server](const SimRequest &request) {
        return listAnswer(ofBureau(server, request, QStringLiteral("advices")), request);
    });
    get("rest/advice/:id", [&server](const SimRequest &request) { return advice(server, request); });
    get("rest/weibo", [&server](const SimRequest &request) {
        return listAnswer(ofBureau(server, request, QStringLiteral("educationChannels")), request);
    });
    // Kept apart because these routes need another access level: files here, and sessions for the
    // posts among the questions.
    registerEducationPictures(server);
    registerQuestionRoutes(server);
}

} // namespace sim
