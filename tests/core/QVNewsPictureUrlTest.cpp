/*
 * Runs each picture address builder against a table of rows and compares the resulting address and
 * placeholder with literal expectations. A row holds its builder call as a function, because the
 * builders read the server, current school and bureau from shared settings. The fixture stores
 * these three first, then the single test body makes the call. Builders that return a bare address
 * are wrapped with the standard news placeholder, so every row can be compared in the same way.
 */
#include <functional>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNewsPictureUrl.h"
#include "core/ShanghaiZoneFixture.h"
#include "platform/foundation/UserDefaults.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

// Has no trailing slash; the two roots below add their own path and end in one, so the expected
// addresses go on directly with "file/".
const QString kServer = QStringLiteral("http://pictures.test");
const QString kSchool = kServer + QStringLiteral("/brell_spring/");
const QString kNewsPictureUrlBureau = kServer + QStringLiteral("/brell_spring_education/");

// 2024-03-15 12:00 in Shanghai: March there.
constexpr double kMarch = 1710475200000.0;

struct PictureCase
{
    const char *scenario;
    // Called in the test body and not while the table is built, since the settings it depends on
    // exist only after SetUp.
    std::function<QVNewsPictureUrl::Picture()> picture;
    // Empty when the builder is expected to give no picture for the record.
    QString url;
    QString placeholder;
};

// Gives a bare address the news placeholder. The placeholder comparison therefore tells something
// about the builder only in the favorite rows, which return a whole Picture.
QVNewsPictureUrl::Picture only(const QString &url)
{
    return {url, QString::fromLatin1(QVNewsPictureUrl::kNewsPlaceholder)};
}

// The times are doubles of milliseconds, or an empty string for a record never updated. With
// 1700000000001.0 the address must end in all 13 digits, so an exponent or a rounded value fails.
// The default createTime differs from the update times used, which shows which field was taken.
QVariantMap news(const QVariant &updateTime, const QVariant &createTime = 1600000000000.0)
{
    return {{"id", 7}, {"title", "t"}, {"updateTime", updateTime}, {"createTime", createTime}};
}

// The school here is 102 while the fixture's current school is 101. News and notices must still
// give "file/101/", and only the post takes 102 from the record.
QVariantMap newsPictureUrlFavorite(const QString &module)
{
    return {{"moduleName", module}, {"moduleId", 42}, {"moduleTime", kMarch}, {"schoolId", 102}};
}

class QVNewsPictureUrlTest : public ShanghaiZoneFixture, public ::testing::WithParamInterface<PictureCase>
{
protected:
    void SetUp() override
    {
        ShanghaiZoneFixture::SetUp();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, kServer);
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        // School 101 and bureau 2001 are different numbers, so an id taken from the wrong owner
        // shows in the address.
        defaults.setInteger(101, QString::fromLatin1(QVDefaultsKeys::kCurrentSchoolIdKey));
        defaults.setObject(QVariantMap{{"id", 2001}, {"available", true}},
                           QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey));
    }
};

// Each row's address: the root (school or bureau), the owner's id (current school, bureau, or the
// post's own school), the folder, and the version that breaks the cache. A row that took the wrong
// root or id shows a stranger's picture or none.
TEST_P(QVNewsPictureUrlTest, AddressAndPlaceholder)
{
    const PictureCase &c = GetParam();
    const QVNewsPictureUrl::Picture picture = c.picture();
    EXPECT_EQ(picture.url, c.url);
    EXPECT_EQ(picture.placeholder, c.placeholder);
}

const QString kDefault = QString::fromLatin1(QVNewsPictureUrl::kNewsPlaceholder);

// The favorite rows share one record apart from the module name, so that name alone decides root,
// folder, version and placeholder. For the post, kMarch becomes the folder 202403, giving
// "file/102/weibo/202403/42/0.jpg".
INSTANTIATE_TEST_SUITE_P(
    Setters, QVNewsPictureUrlTest,
    ::testing::Values(
        PictureCase{"schoolNewsByUpdateTime",
                    [] { return only(QVNewsPictureUrl::schoolNewsPicture(news(1700000000001.0))); },
                    kSchool + "file/101/news/7.jpg?time=1700000000001", kDefault},
        PictureCase{"schoolNewsEmptyUpdateTakesCreateTime",
                    [] { return only(QVNewsPictureUrl::schoolNewsPicture(news(QString()))); },
                    kSchool + "file/101/news/7.jpg?time=1600000000000", kDefault},
        PictureCase{"educationNews",
                    [] { return only(QVNewsPictureUrl::educationNewsPicture(news(1700000000001.0))); },
                    kNewsPictureUrlBureau + "file/2001/news/7.jpg?time=1700000000001", kDefault},
        PictureCase{"educationNotice",
                    [] { return only(QVNewsPictureUrl::educationNoticePicture(news(QString(), 5))); },
                    kNewsPictureUrlBureau + "file/2001/notice/7.jpg?time=5", kDefault},
        PictureCase{"regionLatestAdvice",
                    [] {
                        // There is no updateTime here, so the version comes from createTime:
                        // "?time=11".
                        return only(QVNewsPictureUrl::regionLatestPicture(
                            {{"moduleName", "advice"}, {"moduleId", 9}, {"createTime", 11}}));
                    },
                    kNewsPictureUrlBureau + "file/2001/advice/9.jpg?time=11", kDefault},
        PictureCase{"regionLatestOtherModuleHasNone",
                    [] {
                        // Same id and time as the advice row, so the empty address can come only
                        // from the module name.
                        return only(QVNewsPictureUrl::regionLatestPicture(
                            {{"moduleName", "weibo"}, {"moduleId", 9}, {"createTime", 11}}));
                    },
                    QString(), kDefault},
        PictureCase{
            "favoriteBureauNews",
            [] { return QVNewsPictureUrl::favoritePicture(newsPictureUrlFavorite("news_education")); },
            kNewsPictureUrlBureau + "file/2001/news/42.jpg?time=1710475200000", "favorite_0"},
        PictureCase{"favoriteSchoolNews",
                    [] { return QVNewsPictureUrl::favoritePicture(newsPictureUrlFavorite("news_brell")); },
                    kSchool + "file/101/news/42.jpg?time=1710475200000", "favorite_0"},
        PictureCase{
            "favoriteBureauNotice",
            [] { return QVNewsPictureUrl::favoritePicture(newsPictureUrlFavorite("notice_education")); },
            kNewsPictureUrlBureau + "file/2001/notice/42.jpg?time=1710475200000", "favorite_1"},
        PictureCase{"favoriteSchoolNoticeFirstPictureUnversioned",
                    [] { return QVNewsPictureUrl::favoritePicture(newsPictureUrlFavorite("notice_brell")); },
                    kSchool + "file/101/notice/42/0.jpg", "favorite_1"},
        PictureCase{"favoritePostOfItsOwnSchoolAndMonth",
                    [] { return QVNewsPictureUrl::favoritePicture(newsPictureUrlFavorite("weibo_brell")); },
                    kSchool + "file/102/weibo/202403/42/0.jpg", "favorite_2"},
        PictureCase{"favoriteOtherModuleNoPicture",
                    [] { return QVNewsPictureUrl::favoritePicture(newsPictureUrlFavorite("homework")); },
                    QString(), QString()},
        PictureCase{"overviewBureau", [] { return only(QVNewsPictureUrl::overviewPicture(news(3), 0)); },
                    kNewsPictureUrlBureau + "file/2001/news/7.jpg?time=3", kDefault},
        PictureCase{"overviewSchool", [] { return only(QVNewsPictureUrl::overviewPicture(news(3), 1)); },
                    kSchool + "file/101/news/7.jpg?time=3", kDefault},
        PictureCase{"overviewOtherKindNone",
                    [] { return only(QVNewsPictureUrl::overviewPicture(news(3), 2)); }, QString(), kDefault},
        PictureCase{"schoolLargeImage", [] { return only(QVNewsPictureUrl::schoolImage(2)); },
                    kSchool + "file/101/image/2@l.jpg", kDefault},
        PictureCase{"schoolLogo", [] { return only(QVNewsPictureUrl::schoolLogo()); },
                    kSchool + "file/101/logo.png", kDefault},
        PictureCase{"menuIcon",
                    [] {
                        // The icon value already carries its folder and extension, so it follows
                        // "file/" unchanged, with no school id between; only the version is added.
                        return only(QVNewsPictureUrl::menuIcon(
                            {{"icon", "menu/school_news.png"}, {"updateTime", 1735689600000.0}}));
                    },
                    kSchool + "file/menu/school_news.png?time=1735689600000", kDefault}));

} // namespace
