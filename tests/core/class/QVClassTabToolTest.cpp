#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/class/QVClassTabTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

const QString kServer = QStringLiteral("http://class.test");

class QVClassTabToolTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, kServer);
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(0, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
        defaults.setInteger(101, QString::fromLatin1(QVDefaultsKeys::kCurrentSchoolIdKey));
        defaults.setObject(QVariantList{QVariantMap{{"id", 1011}, {"name", "一年级(1)班"}},
                                        QVariantMap{{"id", 1012}, {"name", "三年级(2)班"}}},
                           QString::fromLatin1(QVDefaultsKeys::kCurrentClassInfoKey));
        defaults.setInteger(1, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    }
};

// The banner's carousel: one picture per marquee and activity record on the bureau's file area, the
// record's index as the tag so a tap finds its record, and nothing for other kinds. An id that holds
// a path character stays one segment.
TEST_F(QVClassTabToolTest, BannerItemsPointAtTheirRecords)
{
    const QVariantList items = QVClassTabTool::bannerItems({QVariantMap{{"id", 3}, {"dataType", 0}},
                                                            QVariantMap{{"id", 4}, {"dataType", 7}},
                                                            QVariantMap{{"id", "a/b"}, {"dataType", 1}}});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).toMap().value("image"),
              kServer + "/brell_spring_education/file/1176/marquee2/3.jpg");
    EXPECT_EQ(items.at(0).toMap().value("tag"), 0);
    EXPECT_EQ(items.at(1).toMap().value("image"),
              kServer + "/brell_spring_education/file/activity/a%2Fb/2.jpg");
    EXPECT_EQ(items.at(1).toMap().value("tag"), 2);
}

// The decision path carries the parent and the student of the request, each as one segment: an id
// from the answer such as "7/../8" must not reach another resource.
TEST_F(QVClassTabToolTest, JoinRequestPathKeepsEachIdOneSegment)
{
    EXPECT_EQ(QVClassTabTool::joinRequestPath({{"parentsId", 3004}, {"studentId", 4005}}),
              "rest/studentParents/3004/4005");
    EXPECT_EQ(QVClassTabTool::joinRequestPath({{"parentsId", "7/../8"}, {"studentId", "1?x=2"}}),
              "rest/studentParents/7%2F..%2F8/1%3Fx%3D2");
}

// The requests follow the class at the stored index: the notices of class 1012 a page at a time, its
// own cache name, and the student list's shared cache name.
TEST_F(QVClassTabToolTest, RequestsFollowTheCurrentClass)
{
    const QVariantMap notices = QVClassTabTool::noticesParameters(3);
    EXPECT_EQ(notices.value("classesId"), "1012");
    EXPECT_EQ(notices.value("page"), 3);
    EXPECT_EQ(notices.value("rows"), 10);
    EXPECT_EQ(QVClassTabTool::noticesCacheName(), "get_class_broadcast_1012");
    EXPECT_EQ(QVClassTabTool::studentsCacheName(), "get_class_contents_student_1012");
    EXPECT_EQ(QVClassTabTool::studentPhotoUrl({{"id", 4001}, {"updateTime", ""}, {"createTime", 99}}),
              kServer + "/brell_spring/file/101/student/4001.jpg?time=99");
    EXPECT_EQ(
        QVClassTabTool::noticeAuthorPhotoUrl({{"createUserId", 2002}, {"updateTime", 5}, {"createTime", 4}}),
        kServer + "/brell_spring/file/101/teacher/2002.jpg?time=5");
    const QVariantMap tip = QVClassTabTool::tipParameters();
    EXPECT_EQ(tip.value("classesId"), "1012");
    for (const char *time : {"noticeTime", "homeworkTime", "messageTime", "weiboTime", "chatTime"})
        EXPECT_FALSE(tip.value(time).toString().isEmpty()) << time;
}

} // namespace
