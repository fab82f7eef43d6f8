// The class address book's row: what each fill shows by role, mode and signed-in user, and which
// index each button reports.
#include <QFontMetricsF>
#include <QList>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "messages/QVContactCell.h"
#include "messages/QVContactCellDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QString kContactCellServer = QStringLiteral("http://rows.test");

const QVariantMap kContactCellTeacher{{"id", "2002"},
                                      {"name", "陈志强"},
                                      {"courseName", "语文、英语"},
                                      {"mobile", "13800000004"},
                                      {"updateTime", 1735862400000.0},
                                      {"createTime", 1.0}};
const QVariantMap kContactCellStudent{
    {"id", 4001.0}, {"name", "张子涵"}, {"updateTime", ""}, {"createTime", 1736000000000.0}};

enum class Fill { Browse, Forward, Picker };

struct ContactCellCase
{
    const char *scenario;
    int userType;
    Fill fill;
    bool teacherRow;
    QString name;
    QString photoPath; // after the server address
    bool phoneShown;   // with its hairline (-1000)
    bool toolsShown;   // message and feed buttons with their hairline (-2000)
};

class QVContactCellFixture : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, kContactCellServer);
        platform::UserDefaults::standardUserDefaults().setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
        platform::ui::ImageView::setUrlLoader(
            [](const QUrl &, std::function<void(const QImage &)>) { return [] {}; });
    }
    void TearDown() override
    {
        platform::ui::ImageView::setUrlLoader({});
        AppHomeFixture::TearDown();
    }
};

class QVContactCellFillTest : public QVContactCellFixture,
                              public ::testing::WithParamInterface<ContactCellCase>
{
};

// Browse mode gives a teacher row the phone for everyone and a pupil row the phone only for a signed-in
// teacher; forward mode and the member picker show photo and name alone, even to a teacher. The photo
// is the role's own, versioned by the creation time when the update time is empty.
TEST_P(QVContactCellFillTest, ShowsTheButtonsOfItsFill)
{
    const ContactCellCase &c = GetParam();
    platform::UserDefaults::standardUserDefaults().setInteger(c.userType,
                                                              QVDefaultsKeys::kCurrentUserTypeKey);
    QVContactCell cell;
    // A reused row: an earlier browse fill of the other kind must not leave its buttons behind.
    cell.setViewWithInfo(c.teacherRow ? kContactCellStudent : kContactCellTeacher, !c.teacherRow,
                         QVContactCell::kBrowseType);
    const QVariantMap &record = c.teacherRow ? kContactCellTeacher : kContactCellStudent;
    switch (c.fill) {
    case Fill::Browse:
        cell.setViewWithInfo(record, c.teacherRow, QVContactCell::kBrowseType);
        break;
    case Fill::Forward:
        cell.setViewWithInfo(record, c.teacherRow, QVContactCell::kForwardType);
        break;
    case Fill::Picker:
        cell.setViewWithInfo(record, c.teacherRow);
        break;
    }
    EXPECT_EQ(cell.userNameLabel()->text(), c.name);
    EXPECT_EQ(cell.photoUrl().mid(kContactCellServer.size()), c.photoPath);
    EXPECT_EQ(cell.isTeacher(), c.teacherRow);
    EXPECT_EQ(!cell.phoneButton()->isHidden(), c.phoneShown);
    EXPECT_EQ(!cell.contentView()->viewWithTag(QVContactCell::kPhoneLineTag)->isHidden(), c.phoneShown);
    EXPECT_EQ(!cell.sendMessageButton()->isHidden(), c.toolsShown);
    EXPECT_EQ(!cell.userWeiboButton()->isHidden(), c.toolsShown);
    EXPECT_EQ(!cell.contentView()->viewWithTag(QVContactCell::kToolLineTag)->isHidden(), c.toolsShown);
    EXPECT_FALSE(cell.userImageView()->isHidden());
}

const QString kContactCellTeacherPhoto =
    QStringLiteral("/brell_spring/file/101/teacher/2002.jpg?time=1735862400000");
const QString kContactCellStudentPhoto =
    QStringLiteral("/brell_spring/file/101/student/4001.jpg?time=1736000000000");

INSTANTIATE_TEST_SUITE_P(
    Fills, QVContactCellFillTest,
    ::testing::Values(ContactCellCase{"teacherForParent", QVUserTool::kUserTypeParent, Fill::Browse, true,
                                      "陈志强 - 语文、英语", kContactCellTeacherPhoto, true, true},
                      ContactCellCase{"pupilForParent", QVUserTool::kUserTypeParent, Fill::Browse, false,
                                      "张子涵", kContactCellStudentPhoto, false, true},
                      ContactCellCase{"pupilForTeacher", QVUserTool::kUserTypeTeacher, Fill::Browse, false,
                                      "张子涵", kContactCellStudentPhoto, true, true},
                      ContactCellCase{"forwardTeacher", QVUserTool::kUserTypeTeacher, Fill::Forward, true,
                                      "陈志强 - 语文、英语", kContactCellTeacherPhoto, false, false},
                      ContactCellCase{"forwardPupil", QVUserTool::kUserTypeTeacher, Fill::Forward, false,
                                      "张子涵", kContactCellStudentPhoto, false, false},
                      ContactCellCase{"pickerTeacherForTeacher", QVUserTool::kUserTypeTeacher, Fill::Picker,
                                      true, "陈志强 - 语文、英语", kContactCellTeacherPhoto, false, false},
                      ContactCellCase{"pickerPupilForTeacher", QVUserTool::kUserTypeTeacher, Fill::Picker,
                                      false, "张子涵", kContactCellStudentPhoto, false, false}),
    [](const auto &info) { return std::string(info.param.scenario); });

class QVContactCellPresses : public QVContactCellDelegate
{
public:
    void contactCellClickedAtIndex(QVContactCell *cell, int index) override { presses.append({cell, index}); }
    QList<QPair<QVContactCell *, int>> presses;
};

class QVContactCellTest : public QVContactCellFixture
{
};

// Each button reports its own index (phone 0, message 1, feed 2) with the row; a row without a
// delegate ignores the presses. The visible buttons sit inside the row, right of the name.
TEST_F(QVContactCellTest, ButtonsReportTheirIndexInsideTheRow)
{
    QVContactCell cell;
    cell.setFrame(QRectF(0, 0, 320, QVContactCell::kRowHeight));
    cell.setViewWithInfo(kContactCellTeacher, true, QVContactCell::kBrowseType);
    cell.layoutIfNeeded();
    cell.phoneButton()->sendActions(platform::ui::Control::TouchUpInside);

    QVContactCellPresses delegate;
    cell.setDelegate(&delegate);
    for (platform::ui::Button *button :
         {cell.userWeiboButton(), cell.phoneButton(), cell.sendMessageButton()})
        button->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(delegate.presses, (QList<QPair<QVContactCell *, int>>{{&cell, 2}, {&cell, 0}, {&cell, 1}}));

    const QRectF name = cell.userNameLabel()->frame();
    for (platform::ui::Button *button :
         {cell.phoneButton(), cell.sendMessageButton(), cell.userWeiboButton()}) {
        EXPECT_GE(button->frame().left(), name.right());
        EXPECT_LE(button->frame().right(), 320);
    }
}

struct ContactCellNameCase
{
    const char *scenario;
    QString courses;
    bool whole; // all of the text shows, on two lines at most
};

class QVContactCellNameTest : public QVContactCellFixture,
                              public ::testing::WithParamInterface<ContactCellNameCase>
{
};

// A teacher of several subjects has a name line wider than the room the three buttons leave on a
// 320-point phone. It keeps the row's text size (a row whose name shrinks to 10 px reads as a fault next
// to its neighbours): it wraps on to a second line inside the row, and only text past that ends in "…".
TEST_P(QVContactCellNameTest, ALongNameKeepsItsSizeAndWrapsInsideTheRow)
{
    const ContactCellNameCase &c = GetParam();
    platform::UserDefaults::standardUserDefaults().setInteger(QVUserTool::kUserTypeTeacher,
                                                              QVDefaultsKeys::kCurrentUserTypeKey);
    QVContactCell cell;
    cell.setFrame(QRectF(0, 0, 320, QVContactCell::kRowHeight));
    QVariantMap teacher = kContactCellTeacher;
    teacher.insert(QStringLiteral("courseName"), c.courses);
    cell.setViewWithInfo(teacher, true, QVContactCell::kBrowseType);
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

INSTANTIATE_TEST_SUITE_P(
    Names, QVContactCellNameTest,
    ::testing::Values(ContactCellNameCase{"oneLine", QStringLiteral("美术"), true},
                      ContactCellNameCase{"twoLines", QStringLiteral("语文、英语、物理"), true},
                      ContactCellNameCase{"pastTwoLines",
                                          QStringLiteral("语文、英语、物理、化学、生物、历史、地理、政治"),
                                          false}),
    [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
