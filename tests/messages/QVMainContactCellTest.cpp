#include <functional>

#include <QFontMetricsF>
#include <QList>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "messages/QVMainContactCell.h"
#include "messages/QVMainContactCellDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QString kServer = QStringLiteral("http://rows.test");

struct Shown
{
    QString name;
    QString photoPath; // after the server address; empty for none
    bool photoShown;
    bool phoneShown;
    QVariant isTeacher; // "isTeacher" of the kept record
};

struct FillCase
{
    const char *scenario;
    int userType;
    std::function<void(QVMainContactCell &)> fill;
    Shown expected;
};

class ContactRowFixture : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, kServer);
        platform::UserDefaults::standardUserDefaults().setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
        // Photos are asked for, never fetched.
        platform::ui::ImageView::setUrlLoader(
            [](const QUrl &, std::function<void(const QImage &)>) { return [] {}; });
    }
    void TearDown() override
    {
        platform::ui::ImageView::setUrlLoader({});
        AppHomeFixture::TearDown();
    }
};

class ContactRowFillTest : public ContactRowFixture, public ::testing::WithParamInterface<FillCase>
{
};

const QVariantMap kMainContactCellTeacher{{"id", "2002"},
                                          {"name", "陈志强"},
                                          {"courseName", "数学"},
                                          {"mobile", "13800000004"},
                                          {"updateTime", 1735862400000.0},
                                          {"createTime", 1.0}};
const QVariantMap kStudent{
    {"id", 4001.0}, {"name", "张子涵"}, {"updateTime", ""}, {"createTime", 1736000000000.0}};
const QVariantMap kSchoolContact{{"name", "王丽"}, {"department", "校长室"}, {"mobile", "13800000001"}};

// Each fill shows its own name text and photo: a teacher "name - course" with the teacher's photo and
// the phone always; a student the name alone, the photo versioned by the creation time when the
// update time is empty, and the phone only for a signed-in teacher; a school contact "name -
// department" with no photo. The kept record says whether the row is a teacher's.
TEST_P(ContactRowFillTest, ShowsTheFieldsOfItsFill)
{
    const FillCase &c = GetParam();
    platform::UserDefaults::standardUserDefaults().setInteger(c.userType,
                                                              QVDefaultsKeys::kCurrentUserTypeKey);
    QVMainContactCell cell;
    c.fill(cell);
    EXPECT_EQ(cell.userNameLabel()->text(), c.expected.name);
    EXPECT_EQ(cell.photoUrl().isEmpty() ? QString() : cell.photoUrl().mid(kServer.size()),
              c.expected.photoPath);
    EXPECT_EQ(!cell.userImageButton()->isHidden(), c.expected.photoShown);
    EXPECT_EQ(!cell.phoneButton()->isHidden(), c.expected.phoneShown);
    EXPECT_FALSE(cell.messageButton()->isHidden());
    EXPECT_EQ(cell.info().value("isTeacher"), c.expected.isTeacher);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, ContactRowFillTest,
    ::testing::Values(
        FillCase{
            "teacherForParent",
            QVUserTool::kUserTypeParent,
            [](QVMainContactCell &cell) { cell.setViewWithInfo(kMainContactCellTeacher, true); },
            {"陈志强 - 数学", "/brell_spring/file/101/teacher/2002.jpg?time=1735862400000", true, true, 1}},
        FillCase{"studentForTeacher",
                 QVUserTool::kUserTypeTeacher,
                 [](QVMainContactCell &cell) { cell.setViewWithInfo(kStudent, false); },
                 {"张子涵", "/brell_spring/file/101/student/4001.jpg?time=1736000000000", true, true, 0}},
        FillCase{"studentForParent",
                 QVUserTool::kUserTypeParent,
                 [](QVMainContactCell &cell) { cell.setViewWithInfo(kStudent, false); },
                 {"张子涵", "/brell_spring/file/101/student/4001.jpg?time=1736000000000", true, false, 0}},
        FillCase{"schoolContact",
                 QVUserTool::kUserTypeTeacher,
                 [](QVMainContactCell &cell) { cell.setViewWithSchoolContactInfo(kSchoolContact); },
                 {"王丽 - 校长室", QString(), false, true, QVariant()}}));

struct Press
{
    QVMainContactCell *cell;
    int index;
    QVariantMap info;
};

class RecordingDelegate : public QVMainContactCellDelegate
{
public:
    void contactCellClickedAtIndexWithInfo(QVMainContactCell *cell, int index,
                                           const QVariantMap &info) override
    {
        presses.append({cell, index, info});
    }
    QList<Press> presses;
};

class ContactRowTest : public ContactRowFixture
{
};

// A row of the phone's own size (320 by 44, as a new row is made) gets no resize in a 320-point
// table, yet each fill lays it out: the name takes the width left of the two buttons, from x 15 on a
// school row (the inset of the rows without a photo) and beside the photo on a person row.
TEST_F(ContactRowTest, EachFillLaysOutTheRowWithoutAResize)
{
    QVMainContactCell cell;
    cell.setFrame(QRectF(0, 0, 320, QVMainContactCell::kRowHeight));
    cell.setViewWithSchoolContactInfo(kSchoolContact);
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.userNameLabel()->frame(), QRectF(15, 0, 320 - 15 - 88, 43));
    EXPECT_EQ(cell.phoneButton()->frame(), QRectF(320 - 88, 0, 44, 43));
    cell.setViewWithInfo(kMainContactCellTeacher, true);
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.userNameLabel()->frame(), QRectF(52, 0, 320 - 52 - 88, 43));
}

// The photo, phone and message buttons tell the delegate 2, 0 and 1 with the kept record; a school
// row placed after a teacher row forgets the teacher's marks. Without a delegate nothing happens.
TEST_F(ContactRowTest, ButtonsTellTheDelegateTheirIndexAndTheRecord)
{
    QVMainContactCell cell;
    RecordingDelegate delegate;
    cell.setDelegate(&delegate);
    cell.setViewWithInfo(kMainContactCellTeacher, true);
    for (platform::ui::Button *button : {cell.userImageButton(), cell.phoneButton(), cell.messageButton()})
        button->sendActions(platform::ui::Control::TouchUpInside);
    ASSERT_EQ(delegate.presses.size(), 3);
    EXPECT_EQ(delegate.presses.at(0).index, 2);
    EXPECT_EQ(delegate.presses.at(1).index, 0);
    EXPECT_EQ(delegate.presses.at(2).index, 1);
    EXPECT_EQ(delegate.presses.at(1).cell, &cell);
    EXPECT_EQ(delegate.presses.at(1).info.value("mobile").toString(), "13800000004");
    EXPECT_EQ(delegate.presses.at(1).info.value("isTeacher").toInt(), 1);

    cell.setViewWithSchoolContactInfo(kSchoolContact);
    cell.phoneButton()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(delegate.presses.last().info, kSchoolContact);

    cell.setDelegate(nullptr);
    cell.phoneButton()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(delegate.presses.size(), 4);
}

struct MainContactNameCase
{
    const char *scenario;
    std::function<void(QVMainContactCell &)> fill;
    bool whole; // all of the text shows, on two lines at most
};

class ContactRowNameTest : public ContactRowFixture, public ::testing::WithParamInterface<MainContactNameCase>
{
};

// A teacher of several subjects, or a school contact of a long department, has a name line wider than
// the room the two buttons leave on a 320-point phone. It keeps the row's text size (a name shrunk
// below its neighbours reads as a fault): it wraps on to a second line inside the row, and only text
// past that ends in "…".
TEST_P(ContactRowNameTest, ALongNameKeepsItsSizeAndWrapsInsideTheRow)
{
    const MainContactNameCase &c = GetParam();
    QVMainContactCell cell;
    cell.setFrame(QRectF(0, 0, 320, QVMainContactCell::kRowHeight));
    c.fill(cell);
    cell.layoutIfNeeded();

    const platform::ui::Label *name = cell.userNameLabel();
    EXPECT_EQ(name->displayedFont().pixelSize(), name->font().pixelSize());
    const QStringList lines = name->displayedLines();
    ASSERT_FALSE(lines.isEmpty());
    // Two line boxes of the row's text may overhang the 43-point label by under a point; no glyph does.
    EXPECT_LE(lines.size() * QFontMetricsF(name->displayedFont()).lineSpacing(), name->height() + 1);
    if (c.whole) {
        EXPECT_EQ(lines.join(QString()), name->text());
    } else {
        EXPECT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    }
}

QVariantMap withField(QVariantMap record, const char *key, const QString &value)
{
    record.insert(QString::fromLatin1(key), value);
    return record;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ContactRowNameTest,
    ::testing::Values(
        MainContactNameCase{
            "teacherOneLine",
            [](QVMainContactCell &cell) { cell.setViewWithInfo(kMainContactCellTeacher, true); }, true},
        MainContactNameCase{"teacherTwoLines",
                            [](QVMainContactCell &cell) {
                                cell.setViewWithInfo(withField(kMainContactCellTeacher, "courseName",
                                                               QStringLiteral("语文、英语、物理、化学")),
                                                     true);
                            },
                            true},
        MainContactNameCase{"schoolContactTwoLines",
                            [](QVMainContactCell &cell) {
                                cell.setViewWithSchoolContactInfo(
                                    withField(kSchoolContact, "department",
                                              QStringLiteral("学生发展中心心理健康教育辅导室")));
                            },
                            true},
        MainContactNameCase{"teacherPastTwoLines",
                            [](QVMainContactCell &cell) {
                                cell.setViewWithInfo(
                                    withField(kMainContactCellTeacher, "courseName",
                                              QStringLiteral(
                                                  "语文、英语、物理、化学、生物、历史、地理、政治、音乐")),
                                    true);
                            },
                            false}),
    [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
