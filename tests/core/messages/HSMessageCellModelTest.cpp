// The rows of the class chat without a widget: time rows, heights with a fixed text measurer, the
// bubble's content size, whose message it is, the long-press menu and the media addresses.
#include <QDateTime>
#include <QFont>

#include <gtest/gtest.h>

#include "core/ShanghaiZoneFixture.h"
#include "core/messages/HSMessageCellModel.h"
#include "core/messages/QVClassChatPollTimer.h"
#include "core/messages/QVClassChatRecordRule.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using MenuItem = HSMessageCellModel::MenuItem;

// 15 points a character, 24 a line: a 320-point screen fits 170 / 15 = 11 characters a line.
const QVTextMeasurer kCellModelMeasurer = QVTextMeasurer::fixed(15, 24);
constexpr double kCellModelBase = 1773540000000.0; // 2026-03-15 10:00 in Shanghai

QVariantMap cellModelRecord(int type, double time, const QString &text = QString(), int voiceLength = 0,
                            const char *timeKey = "time")
{
    return {{QStringLiteral("type"), type},
            {QString::fromLatin1(timeKey), time},
            {QStringLiteral("description"), text},
            {QStringLiteral("voiceLength"), voiceLength}};
}

struct RowHeightCase
{
    const char *name;
    QVariantMap record;
    bool hasPrevious;
    double previousTime;
    qreal height;
};
void PrintTo(const RowHeightCase &c, std::ostream *os)
{
    *os << c.name;
}

class HSMessageRowHeightTest : public ::testing::TestWithParam<RowHeightCase>
{
};

// The heights the table gives each row: a time row strictly after five minutes (20 more), a short
// text counted as 40, a long one by its lines, fixed picture and voice rows, 90 for an unknown kind
// whatever the gap. A fault in the five-minute comparison or the minimum shows here.
TEST_P(HSMessageRowHeightTest, HeightFollowsKindAndGap)
{
    const RowHeightCase &c = GetParam();
    const QVariantMap previous = cellModelRecord(0, c.previousTime, QStringLiteral("x"));
    EXPECT_EQ(HSMessageCellModel::rowHeight(c.record, c.hasPrevious ? &previous : nullptr, 320, QFont(),
                                            kCellModelMeasurer),
              c.height);
}

constexpr double kFiveMinutes = 5 * 60 * 1000;

INSTANTIATE_TEST_SUITE_P(
    Cases, HSMessageRowHeightTest,
    ::testing::Values(
        RowHeightCase{"first_row_has_time_row", cellModelRecord(0, kCellModelBase, QStringLiteral("好")),
                      false, 0, 40 + 35 + 20},
        RowHeightCase{"exactly_five_minutes_no_time_row",
                      cellModelRecord(0, kCellModelBase + kFiveMinutes, QStringLiteral("好")), true,
                      kCellModelBase, 40 + 35},
        RowHeightCase{"one_ms_more_has_time_row",
                      cellModelRecord(0, kCellModelBase + kFiveMinutes + 1, QStringLiteral("好")), true,
                      kCellModelBase, 40 + 35 + 20},
        RowHeightCase{"three_lines_of_text",
                      cellModelRecord(0, kCellModelBase + 1, QString(30, QChar(0x4f60))), true,
                      kCellModelBase, 72 + 35},
        RowHeightCase{"picture", cellModelRecord(1, kCellModelBase + 1), true, kCellModelBase, 150},
        RowHeightCase{"voice_after_gap", cellModelRecord(2, kCellModelBase + kFiveMinutes * 2, {}, 5), true,
                      kCellModelBase, 75 + 20},
        RowHeightCase{"unknown_kind_never_has_time_row",
                      cellModelRecord(3, kCellModelBase + kFiveMinutes * 9), true, kCellModelBase, 90},
        RowHeightCase{"picture_after_gap", cellModelRecord(1, kCellModelBase + kFiveMinutes + 1), true,
                      kCellModelBase, 150 + 20}),
    [](const auto &info) { return std::string(info.param.name); });

// A private message's previous record is read by "timeSend" too: the gap above counts, not 0.
TEST(HSMessageCellModelTest, PrivateConversationReadsTimeSendOnBothRecords)
{
    const QVariantMap previous = cellModelRecord(0, kCellModelBase, QStringLiteral("a"), 0, "timeSend");
    const QVariantMap record = cellModelRecord(0, kCellModelBase + 60000, QStringLiteral("a"), 0, "timeSend");
    EXPECT_FALSE(HSMessageCellModel::hasTimeRow(record, &previous));
    EXPECT_TRUE(HSMessageCellModel::hasTimeRow(record, nullptr));
}

// The voice symbol grows 8.5 points a second on a 320-point screen, between 30 and 170.
TEST(HSMessageCellModelTest, VoiceWidthIsBounded)
{
    const std::pair<qint64, qreal> cases[] = {{0, 30}, {3, 30}, {4, 34}, {10, 85}, {20, 170}, {60, 170}};
    for (const auto &[seconds, width] : cases)
        EXPECT_EQ(HSMessageCellModel::voiceWidth(seconds, 320), width) << seconds;
    EXPECT_EQ(HSMessageCellModel::contentSize(cellModelRecord(2, 0, {}, 4), 320, QFont(), kCellModelMeasurer),
              QSizeF(34, 20));
}

// Today's messages show the time only; yesterday's the date as well (Shanghai time).
class HSMessageTimeTextTest : public ShanghaiZoneFixture
{
};
TEST_F(HSMessageTimeTextTest, TodayShowsTimeOnly)
{
    const QDate today(2026, 3, 15);
    EXPECT_EQ(HSMessageCellModel::timeText(kCellModelBase, today), QStringLiteral("10:00"));
    EXPECT_EQ(HSMessageCellModel::timeText(kCellModelBase - 24 * 3600 * 1000.0, today),
              QStringLiteral("2026-03-14 10:00"));
}

struct OwnMessageCase
{
    const char *name;
    QVariant userId;
    QVariant userType;
    int currentType;
    bool own;
};
void PrintTo(const OwnMessageCase &c, std::ostream *os)
{
    *os << c.name;
}
class HSMessageOwnTest : public ::testing::TestWithParam<OwnMessageCase>
{
};

// One's own messages are told by role and id: a parent who happens to have the teacher's id is
// somebody else, and an id sent as text still matches.
TEST_P(HSMessageOwnTest, RoleAndIdTellOwnMessages)
{
    const OwnMessageCase &c = GetParam();
    const QVariantMap record{{QStringLiteral("userId"), c.userId}, {QStringLiteral("userType"), c.userType}};
    EXPECT_EQ(HSMessageCellModel::isOwnMessage(record, c.currentType, 12), c.own);
}

INSTANTIATE_TEST_SUITE_P(Cases, HSMessageOwnTest,
                         ::testing::Values(OwnMessageCase{"teacher_same_id", 12, 0, 0, true},
                                           OwnMessageCase{"id_as_text", QStringLiteral("12"),
                                                          QStringLiteral("0"), 0, true},
                                           OwnMessageCase{"parent_with_teacher_id", 12, 1, 0, false},
                                           OwnMessageCase{"parent_self", 12, 1, 1, true},
                                           OwnMessageCase{"teacher_seen_by_parent_same_id", 12, 0, 1, false},
                                           OwnMessageCase{"other_id", 13, 0, 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

struct MenuCase
{
    const char *name;
    int kind;
    bool loaded;
    QList<MenuItem> items;
};
void PrintTo(const MenuCase &c, std::ostream *os)
{
    *os << c.name;
}
class HSMessageMenuTest : public ::testing::TestWithParam<MenuCase>
{
};

// Items by kind: a picture offers nothing while its placeholder shows, so the placeholder is never
// copied, saved or forwarded.
TEST_P(HSMessageMenuTest, ItemsByKindAndLoading)
{
    const MenuCase &c = GetParam();
    EXPECT_EQ(HSMessageCellModel::menuItems(c.kind, c.loaded), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HSMessageMenuTest,
    ::testing::Values(
        MenuCase{"text", 0, false, {MenuItem::Copy, MenuItem::Forward}},
        MenuCase{"picture_loading", 1, false, {}},
        MenuCase{"picture_loaded", 1, true, {MenuItem::Copy, MenuItem::SavePicture, MenuItem::Forward}},
        MenuCase{"voice", 2, true, {MenuItem::Sound}}, MenuCase{"other", 3, true, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HSMessageCellModelTest, SoundItemNamesTheOtherRouteAndMediaUseTheirFolder)
{
    EXPECT_EQ(HSMessageCellModel::menuTitle(MenuItem::Sound, true), QStringLiteral("听筒播放"));
    EXPECT_EQ(HSMessageCellModel::menuTitle(MenuItem::Sound, false), QStringLiteral("扬声器播放"));
    const QString base = QStringLiteral("http://s/brell_spring/");
    EXPECT_EQ(HSMessageCellModel::pictureUrl(base, 101, false, 7),
              QStringLiteral("http://s/brell_spring/file/101/chat/7.jpg"));
    EXPECT_EQ(HSMessageCellModel::voiceUrl(base, 101, true, QStringLiteral("8")),
              QStringLiteral("http://s/brell_spring/file/101/message/8.amr"));
    EXPECT_EQ(HSMessageCellModel::avatarUrl(
                  base, 101, {{QStringLiteral("userId"), 3001}, {QStringLiteral("userType"), 1}}),
              QStringLiteral("http://s/brell_spring/file/101/parents/3001.jpg"));
}

struct LevelCase
{
    double level;
    int step;
};
void PrintTo(const LevelCase &c, std::ostream *os)
{
    *os << c.level;
}
class QVClassChatLevelTest : public ::testing::TestWithParam<LevelCase>
{
};

// The 14 meter pictures: each upper bound still belongs to its step, just above it to the next; no
// level and full scale show the last.
TEST_P(QVClassChatLevelTest, LevelPicksItsStep)
{
    EXPECT_EQ(QVClassChatRecordRule::levelImageName(GetParam().level),
              QStringLiteral("record_animate_%1.png").arg(GetParam().step, 2, 10, QLatin1Char('0')));
}

INSTANTIATE_TEST_SUITE_P(Cases, QVClassChatLevelTest,
                         ::testing::Values(LevelCase{0.0, 14}, LevelCase{0.001, 1}, LevelCase{0.06, 1},
                                           LevelCase{0.061, 2}, LevelCase{0.13, 2}, LevelCase{0.2, 3},
                                           LevelCase{0.27, 4}, LevelCase{0.34, 5}, LevelCase{0.41, 6},
                                           LevelCase{0.48, 7}, LevelCase{0.55, 8}, LevelCase{0.62, 9},
                                           LevelCase{0.69, 10}, LevelCase{0.76, 11}, LevelCase{0.83, 12},
                                           LevelCase{0.9, 13}, LevelCase{0.901, 14}, LevelCase{1.0, 14}));

// The countdown: starts only once past 49 s, shows the seconds left, ends at 60 or any later tick;
// a clip of exactly 2.0 s is too short, 2.01 s goes out as 2.
TEST(QVClassChatRecordRuleTest, CountdownAndLength)
{
    EXPECT_FALSE(QVClassChatRecordRule::startsCountdown(49.0, false));
    EXPECT_TRUE(QVClassChatRecordRule::startsCountdown(49.01, false));
    EXPECT_FALSE(QVClassChatRecordRule::startsCountdown(55, true));
    const std::pair<double, const char *> texts[] = {{50.0, "10"}, {50.9, "10"}, {59.99, "1"}, {60.0, "0"}};
    for (const auto &[seconds, text] : texts)
        EXPECT_EQ(QVClassChatRecordRule::countdownText(seconds), QString::fromLatin1(text)) << seconds;
    EXPECT_FALSE(QVClassChatRecordRule::countdownEnds(59.99));
    EXPECT_TRUE(QVClassChatRecordRule::countdownEnds(60.0));
    EXPECT_TRUE(QVClassChatRecordRule::countdownEnds(61.3)) << "a late tick must still end it";
    EXPECT_FALSE(QVClassChatRecordRule::isLongEnough(2.0));
    EXPECT_TRUE(QVClassChatRecordRule::isLongEnough(2.01));
    EXPECT_EQ(QVClassChatRecordRule::voiceLength(2.01), 2);
    EXPECT_NEAR(QVClassChatRecordRule::levelOfPeakPower(-20), 0.1, 1e-12);
    EXPECT_GT(QVClassChatRecordRule::kMeterIntervalMSecs, 0) << "the meter needs a real interval";
}

struct PollCase
{
    const char *name;
    // Delays asked one after the other (each replaces the waiting poll), then the clock moves.
    QList<qint64> asks;
    qint64 advance;
    int polls;
};
void PrintTo(const PollCase &c, std::ostream *os)
{
    *os << c.name;
}
class QVClassChatPollTimerTest : public support::AppHomeFixture,
                                 public ::testing::WithParamInterface<PollCase>
{
};

// However often a poll is asked for (answers, appearances, sends), one runs: the latest ask decides
// when. Two answers in a row used to leave two polls that each scheduled their own follow-up.
TEST_P(QVClassChatPollTimerTest, OnlyTheLatestAskRuns)
{
    const PollCase &c = GetParam();
    int polls = 0;
    QVClassChatPollTimer timer([&polls] { ++polls; });
    for (qint64 delay : c.asks)
        timer.schedule(delay);
    advance(c.advance);
    EXPECT_EQ(polls, c.polls);
    EXPECT_EQ(timer.isPending(), c.asks.isEmpty() ? false : c.advance < c.asks.last());
}

INSTANTIATE_TEST_SUITE_P(Cases, QVClassChatPollTimerTest,
                         ::testing::Values(PollCase{"answer_then_three_seconds", {3000}, 3000, 1},
                                           PollCase{"not_before_three_seconds", {3000}, 2999, 0},
                                           PollCase{"two_answers_one_poll", {3000, 3000}, 10000, 1},
                                           PollCase{"appear_then_answer", {1000, 3000}, 2000, 0},
                                           PollCase{"nothing_asked", {}, 10000, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

class QVClassChatPollTimerEndTest : public support::AppHomeFixture
{
};

// A timer that goes away takes its waiting poll with it.
TEST_F(QVClassChatPollTimerEndTest, EndCancelsTheWaitingPoll)
{
    int polls = 0;
    {
        QVClassChatPollTimer timer([&polls] { ++polls; });
        timer.schedule(1000);
    }
    advance(5000);
    EXPECT_EQ(polls, 0);
}

} // namespace
