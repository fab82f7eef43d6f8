#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/ShanghaiZoneFixture.h"
#include "core/feed/QVCommentRowInfo.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

// 2026-03-15 10:00 in Shanghai.
constexpr double kCommentTime = 1773540000000.0;

QVariantMap starComment(qint64 userId, int userType)
{
    return {{"id", 1},          {"schoolId", 101},      {"userId", userId},   {"userType", userType},
            {"userName", "某"}, {"time", kCommentTime}, {"description", "好"}};
}

QVariantMap broadcastComment(qint64 userId, int userType)
{
    return {{"id", 1},
            {"schoolId", 101},
            {"createUserId", userId},
            {"createUserType", userType},
            {"createUserName", "某"},
            {"createUserUpdateTime", 77},
            {"createTime", kCommentTime},
            {"description", "好"}};
}

struct DeleteCase
{
    const char *scenario;
    bool star;
    qint64 authorId;
    int authorRole;
    int userType;
    qint64 userId;
    bool shows;
};

class CommentRowDeleteTest : public ::testing::TestWithParam<DeleteCase>
{
};

// Teachers see the delete button on every comment; anybody else only on their own, which takes the
// same id and the parent's role: a teacher whose id equals a parent's is somebody else. Both fills read
// the same rule from their own field names.
TEST_P(CommentRowDeleteTest, WhoSeesTheDeleteButton)
{
    const DeleteCase &c = GetParam();
    const QVCommentRowInfo info =
        c.star ? QVCommentRowInfo::read(starComment(c.authorId, c.authorRole), QVCommentRowInfo::starFields())
               : QVCommentRowInfo::read(broadcastComment(c.authorId, c.authorRole),
                                        QVCommentRowInfo::broadcastFields());
    EXPECT_EQ(info.showsDeleteFor(c.userType, c.userId), c.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, CommentRowDeleteTest,
    ::testing::Values(
        DeleteCase{"teacher on a parent's star comment", true, 3004, 1, 0, 2001, true},
        DeleteCase{"teacher on another teacher's broadcast comment", false, 2002, 0, 0, 2001, true},
        DeleteCase{"parent on own star comment", true, 3001, 1, 1, 3001, true},
        DeleteCase{"parent on own broadcast comment", false, 3001, 1, 1, 3001, true},
        DeleteCase{"parent on another parent's comment", true, 3004, 1, 1, 3001, false},
        DeleteCase{"parent on a teacher's star comment with the same id", true, 3001, 0, 1, 3001, false},
        DeleteCase{"parent on a teacher's broadcast comment with the same id", false, 3001, 0, 1, 3001,
                   false}));

class CommentRowFieldsTest : public ShanghaiZoneFixture
{
protected:
    void SetUp() override
    {
        ShanghaiZoneFixture::SetUp();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://rows.test"));
    }
};

// A star comment's "time" is both the time shown and the picture's version; a broadcast comment's
// picture is versioned by its author's update time. The role picks the teachers' or parents' folder.
TEST_F(CommentRowFieldsTest, EachShapeReadsItsOwnFields)
{
    const QVCommentRowInfo star =
        QVCommentRowInfo::read(starComment(3001, 1), QVCommentRowInfo::starFields());
    EXPECT_EQ(star.name, QStringLiteral("某"));
    EXPECT_EQ(star.timeText, QStringLiteral("2026-03-15 10:00"));
    EXPECT_EQ(star.text, QStringLiteral("好"));
    EXPECT_EQ(star.pictureUrl(),
              QStringLiteral("http://rows.test/brell_spring/file/101/parents/3001.jpg?time=1773540000000"));

    const QVCommentRowInfo broadcast =
        QVCommentRowInfo::read(broadcastComment(2001, 0), QVCommentRowInfo::broadcastFields());
    EXPECT_EQ(broadcast.timeText, QStringLiteral("2026-03-15 10:00"));
    EXPECT_EQ(broadcast.pictureUrl(),
              QStringLiteral("http://rows.test/brell_spring/file/101/teacher/2001.jpg?time=77"));
}

} // namespace
