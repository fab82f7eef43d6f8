// The resources the server answers besides sign-in: menus, the system notice and the file area.
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kSimResourcesUserMenu = QStringLiteral("brell_spring/rest/userMenu");
const QString kBureauMenu = QStringLiteral("brell_spring_education/rest/menu/data");

QList<int> tagsOf(const QJsonArray &entries)
{
    QList<int> tags;
    for (const QJsonValue &entry : entries)
        tags.append(entry.toObject().value(QStringLiteral("tag")).toInt());
    return tags;
}

// None of the seed's own bookkeeping fields may reach the app.
void expectAppFieldsOnly(const QJsonArray &entries)
{
    for (const QJsonValue &entry : entries)
        for (const char *field : {"schoolId", "menuType", "educationId", "parentId"})
            EXPECT_FALSE(entry.toObject().contains(QString::fromLatin1(field))) << field;
}

class SimResourcesTest : public support::SimServerFixture
{
};

// A signed-in teacher gets the school menu and the class menu, told apart only by "type"; every
// entry has the fields the tabs read and an icon the file area serves. Would catch both types
// answering the same list, an icon path that leads nowhere, or seed fields leaking out.
TEST_F(SimResourcesTest, SchoolAndClassMenusDifferByType)
{
    SimClient client(baseUrl());
    // The identity at the second school, whose school menu is the common one.
    client.signIn(kTeacherAccount, kPassword, 1);

    const QJsonArray school =
        client.send("GET", kSimResourcesUserMenu, {{QStringLiteral("type"), QStringLiteral("school")}})
            .json()
            .array();
    const QJsonArray classes =
        client.send("GET", kSimResourcesUserMenu, {{QStringLiteral("type"), QStringLiteral("classes")}})
            .json()
            .array();
    EXPECT_EQ(tagsOf(school), (QList<int>{0, 1, 2}));
    EXPECT_EQ(tagsOf(classes), (QList<int>{0, 1, 2, 3, 4, 8, 9}));
    expectAppFieldsOnly(school);
    expectAppFieldsOnly(classes);
    for (const QJsonValue &entry : school)
        EXPECT_FALSE(entry.toObject().value(QStringLiteral("description")).toString().isEmpty());
    QJsonArray both = school;
    for (const QJsonValue &entry : classes)
        both.append(entry);
    for (const QJsonValue &entry : std::as_const(both)) {
        const QJsonObject object = entry.toObject();
        for (const char *field : {"id", "name", "tag", "icon", "updateTime"})
            EXPECT_TRUE(object.contains(QString::fromLatin1(field))) << field;
        const SimClient::Answer icon = client.send(
            "GET", QStringLiteral("brell_spring/file/") + object.value(QStringLiteral("icon")).toString());
        EXPECT_EQ(icon.status, 200) << object.value(QStringLiteral("icon")).toString().toStdString();
    }
}

// A school may add entries of its own to the common menu: the first school has two more, of tags no
// page answers, each with its description (the grid's text for an entry without one is not the demo's
// to show).
TEST_F(SimResourcesTest, SchoolMenuAddsTheSchoolsOwnEntries)
{
    SimClient client(baseUrl());
    client.signIn(kTeacherAccount, kPassword, 0);
    const QJsonArray school =
        client.send("GET", kSimResourcesUserMenu, {{QStringLiteral("type"), QStringLiteral("school")}})
            .json()
            .array();
    EXPECT_EQ(tagsOf(school), (QList<int>{0, 1, 2, 3, 4}));
    expectAppFieldsOnly(school);
    ASSERT_EQ(school.size(), 5);
    EXPECT_FALSE(school.at(4).toObject().value(QStringLiteral("description")).toString().isEmpty());
    for (const QJsonValue &entry : school)
        EXPECT_EQ(client
                      .send("GET", QStringLiteral("brell_spring/file/") +
                                       entry.toObject().value(QStringLiteral("icon")).toString())
                      .status,
                  200);
}

// The school's news: the latest eight of the session's school, newest first and every kind mixed;
// one kind a page at a time; nothing of another school, and no kind outside 0 to 2. Would catch a
// list of the wrong school, a kind filter ignored or a page that repeats the one before.
TEST_F(SimResourcesTest, SchoolNewsOfTheSessionsSchool)
{
    SimClient client(baseUrl());
    client.signIn(kTeacherAccount, kPassword, 0);
    const QJsonArray latest =
        client.send("GET", QStringLiteral("brell_spring/rest/news/list")).json().array();
    ASSERT_EQ(latest.size(), 8);
    QSet<int> kinds;
    double previous = latest.first().toObject().value(QStringLiteral("createTime")).toDouble();
    for (const QJsonValue &entry : latest) {
        const QJsonObject news = entry.toObject();
        for (const char *field : {"id", "type", "title", "descriptionSummary", "createTime", "updateTime"})
            EXPECT_TRUE(news.contains(QString::fromLatin1(field))) << field;
        EXPECT_FALSE(news.contains(QStringLiteral("schoolId")));
        EXPECT_LE(news.value(QStringLiteral("createTime")).toDouble(), previous);
        previous = news.value(QStringLiteral("createTime")).toDouble();
        kinds.insert(news.value(QStringLiteral("type")).toInt());
    }
    EXPECT_TRUE(kinds.contains(2));
    EXPECT_GT(kinds.size(), 1);

    const QString news = QStringLiteral("brell_spring/rest/news");
    auto page = [&](const char *type, const char *pageIndex, const char *rows) {
        return client.send("GET", news,
                           {{QStringLiteral("type"), QString::fromLatin1(type)},
                            {QStringLiteral("educationId"), QString::number(kEducationId)},
                            {QStringLiteral("page"), QString::fromLatin1(pageIndex)},
                            {QStringLiteral("rows"), QString::fromLatin1(rows)}});
    };
    EXPECT_EQ(page("0", "0", "500").json().array().size(), 3);
    EXPECT_EQ(page("1", "0", "100").json().array().size(), 4);
    const QJsonArray first = page("1", "0", "3").json().array();
    const QJsonArray second = page("1", "1", "3").json().array();
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(second.size(), 1);
    EXPECT_FALSE(first.contains(second.first()));
    EXPECT_EQ(page("4", "0", "10").status, 400);

    SimClient other(baseUrl());
    other.signIn(kTeacherAccount, kPassword, 1);
    EXPECT_EQ(other.send("GET", QStringLiteral("brell_spring/rest/news/list")).json().array().size(), 4);
}

// Any school's card is open to a signed-in user, with the fields the school keeps and nothing of the
// seed's own; the address book holds the session's school only, page by page. Would catch the book
// of the wrong school, a page that repeats or skips contacts, or a card that invents empty fields.
TEST_F(SimResourcesTest, SchoolCardAndAddressBookOfTheSessionsSchool)
{
    SimClient client(baseUrl());
    client.signIn(kTeacherAccount, kPassword, 0);
    const QJsonObject first =
        client.send("GET", QStringLiteral("brell_spring/rest/school/101")).json().object();
    for (const char *field : {"id", "name", "address", "url", "email", "phone", "pic", "description"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(field))) << field;
    EXPECT_TRUE(first.value(QStringLiteral("phone")).toString().contains(QStringLiteral("、")));
    EXPECT_FALSE(first.contains(QStringLiteral("region")));
    const QJsonObject second =
        client.send("GET", QStringLiteral("brell_spring/rest/school/102")).json().object();
    EXPECT_EQ(second.value(QStringLiteral("name")).toString(), QStringLiteral("青川市东湖小学"));
    for (const char *field : {"email", "description", "pic"})
        EXPECT_FALSE(second.contains(QString::fromLatin1(field))) << field;

    const QString address = QStringLiteral("brell_spring/rest/address");
    auto page = [&](SimClient &who, const char *pageIndex, const char *rows) {
        return who
            .send("GET", address,
                  {{QStringLiteral("page"), QString::fromLatin1(pageIndex)},
                   {QStringLiteral("rows"), QString::fromLatin1(rows)}})
            .json()
            .array();
    };
    const QJsonArray book = page(client, "0", "1000");
    ASSERT_EQ(book.size(), 60);
    QSet<QString> names;
    for (const QJsonValue &entry : book) {
        EXPECT_FALSE(entry.toObject().contains(QStringLiteral("schoolId")));
        names.insert(entry.toObject().value(QStringLiteral("name")).toString());
    }
    for (const char *teacher : {"王丽", "陈志强", "何静"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(teacher))) << teacher;
    EXPECT_FALSE(names.contains(QStringLiteral("沈洁")));
    const QJsonArray firstPage = page(client, "0", "25");
    const QJsonArray lastPage = page(client, "2", "25");
    ASSERT_EQ(firstPage.size(), 25);
    ASSERT_EQ(lastPage.size(), 10);
    EXPECT_EQ(firstPage.first(), book.at(0));
    EXPECT_EQ(lastPage.first(), book.at(50));

    SimClient other(baseUrl());
    other.signIn(kTeacherAccount, kPassword, 1);
    EXPECT_EQ(page(other, "0", "1000").size(), 3);
}

// The bureau menu needs no session (the region tab is open to signed-out users); "parentId" gives
// the sub-menu of one module only, and an unknown bureau an empty list. Would catch the sub-menu
// entries mixed into the top level or the parent filter ignored.
TEST_F(SimResourcesTest, BureauMenuAndItsSubMenu)
{
    SimClient client(baseUrl());
    const QString bureau = QString::number(kEducationId);

    const SimClient::Answer top = client.send(
        "GET", kBureauMenu,
        {{QStringLiteral("educationId"), bureau}, {QStringLiteral("version"), QStringLiteral("1.0")}});
    ASSERT_EQ(top.status, 200);
    const QJsonArray modules = top.json().array();
    ASSERT_FALSE(modules.isEmpty());
    expectAppFieldsOnly(modules);
    int withSubMenu = 0;
    for (const QJsonValue &entry : modules) {
        const QJsonObject object = entry.toObject();
        for (const char *field : {"id", "name", "title", "tag", "subType", "hasViriv", "icon", "updateTime"})
            EXPECT_TRUE(object.contains(QString::fromLatin1(field))) << field;
        withSubMenu += object.value(QStringLiteral("hasViriv")).toBool() ? 1 : 0;
    }
    EXPECT_EQ(withSubMenu, 1);

    const QJsonArray sub = client
                               .send("GET", kBureauMenu,
                                     {{QStringLiteral("educationId"), bureau},
                                      {QStringLiteral("parentId"), QString::number(kModuleWithSubMenu)}})
                               .json()
                               .array();
    EXPECT_EQ(sub.size(), 2);
    for (const QJsonValue &entry : sub)
        EXPECT_FALSE(modules.contains(entry));

    EXPECT_EQ(client.send("GET", kBureauMenu, {{QStringLiteral("educationId"), QStringLiteral("1")}})
                  .json()
                  .array(),
              QJsonArray());
    EXPECT_EQ(client.send("GET", kBureauMenu).status, 400);
}

// An account without a school role has no school, so its school menu is empty rather than some
// school's menu.
TEST_F(SimResourcesTest, NoSchoolRoleGetsAnEmptyMenu)
{
    SimClient client(baseUrl());
    client.signIn(kNoSchoolRoleAccount, kPassword);
    const SimClient::Answer menu =
        client.send("GET", kSimResourcesUserMenu, {{QStringLiteral("type"), QStringLiteral("classes")}});
    EXPECT_EQ(menu.status, 200);
    EXPECT_EQ(menu.json().array(), QJsonArray());
}

// No notice is in force until one is set; the notice is readable before anybody signs in, as the
// app asks for it at start. Would catch a notice shown by default or one that needs a session.
TEST_F(SimResourcesTest, SystemNoticeOnDemand)
{
    SimClient client(baseUrl());
    const QString halt = QStringLiteral("brell_spring/rest/halt/get");
    const SimClient::Answer none = client.send("GET", halt);
    ASSERT_EQ(none.status, 200);
    EXPECT_FALSE(none.json().object().value(QStringLiteral("available")).toBool());

    simServer().setSystemNotice(7, QStringLiteral("系统将于今晚22:00维护"));
    const QJsonObject notice = client.send("GET", halt).json().object();
    EXPECT_TRUE(notice.value(QStringLiteral("available")).toBool());
    EXPECT_EQ(notice.value(QStringLiteral("id")).toInt(), 7);
    EXPECT_EQ(notice.value(QStringLiteral("description")).toString(),
              QStringLiteral("系统将于今晚22:00维护"));
}

struct PictureCase
{
    const char *label;
    QString path;
    QByteArray contentType;
    QSize size;
};

void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimPictureTest : public support::SimServerFixture, public ::testing::WithParamInterface<PictureCase>
{
};

// The file area answers pictures on both roots, fetched like the image loader fetches them: no
// cookie at all, and a cache-breaking query. Would catch a body that is not a decodable image, a
// wrong content type, or the file area asking for a session.
TEST_P(SimPictureTest, ServesAPicture)
{
    const PictureCase &c = GetParam();
    SimClient client(baseUrl());
    client.setAppCode(QString());
    const SimClient::Answer answer =
        client.send("GET", c.path, {{QStringLiteral("time"), QStringLiteral("1")}});
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, c.contentType);
    const QImage image = QImage::fromData(answer.body);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), c.size);
}

INSTANTIATE_TEST_SUITE_P(
    FileArea, SimPictureTest,
    ::testing::Values(
        PictureCase{"teacher_avatar",
                    QStringLiteral("brell_spring/file/101/teacher/2001.jpg"),
                    "image/jpeg",
                    {160, 160}},
        PictureCase{"parent_avatar",
                    QStringLiteral("brell_spring/file/101/parents/3001.jpg"),
                    "image/jpeg",
                    {160, 160}},
        PictureCase{"school_logo", QStringLiteral("brell_spring/file/102/logo.png"), "image/png", {128, 128}},
        PictureCase{"school_picture",
                    QStringLiteral("brell_spring/file/101/image/2@l.jpg"),
                    "image/jpeg",
                    {640, 360}},
        PictureCase{
            "news_picture", QStringLiteral("brell_spring/file/101/news/5004.jpg"), "image/jpeg", {640, 360}},
        PictureCase{"bureau_menu_icon",
                    QStringLiteral("brell_spring_education/file/menu/edu_news.png"),
                    "image/png",
                    {96, 96}}),
    [](const auto &info) { return std::string(info.param.label); });

// An avatar asked under the wrong school, or for somebody unknown, is not found: the app then
// keeps its placeholder.
TEST_F(SimResourcesTest, AvatarOfTheWrongSchoolIsNotFound)
{
    SimClient client(baseUrl());
    EXPECT_EQ(client.send("GET", QStringLiteral("brell_spring/file/102/teacher/2001.jpg")).status, 404);
    EXPECT_EQ(client.send("GET", QStringLiteral("brell_spring/file/101/teacher/abc.jpg")).status, 404);
    EXPECT_EQ(client.send("GET", QStringLiteral("brell_spring/file/menu/unknown.png")).status, 404);
    // Pictures past the school's count, and news of another school, are not found either.
    EXPECT_EQ(client.send("GET", QStringLiteral("brell_spring/file/101/image/3@l.jpg")).status, 404);
    EXPECT_EQ(client.send("GET", QStringLiteral("brell_spring/file/102/image/0@l.jpg")).status, 404);
    EXPECT_EQ(client.send("GET", QStringLiteral("brell_spring/file/102/news/5004.jpg")).status, 404);
}

} // namespace
