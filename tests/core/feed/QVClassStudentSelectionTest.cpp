#include <gtest/gtest.h>

#include "core/feed/QVClassStudentSelection.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using GridMode = QVClassStudentSelection::Mode;

struct GridModeCase
{
    const char *scenario;
    int infoType;
    bool hasBlock;
    GridMode mode;
    QString title;
    QString rightButton;
};

class ClassStudentGridModeTest : public ::testing::TestWithParam<GridModeCase>
{
};

// The grid's three modes: records from the class tab (the opener's title after the class's name),
// choose with the add-record screen's block, forward without it; a block on info type 0 still browses.
TEST_P(ClassStudentGridModeTest, ModeTitleAndBarButton)
{
    const GridMode mode = QVClassStudentSelection::modeFor(GetParam().infoType, GetParam().hasBlock);
    EXPECT_EQ(mode, GetParam().mode);
    EXPECT_EQ(QVClassStudentSelection::title(mode, QStringLiteral("一年级(1)班"), QStringLiteral("成长记录")),
              GetParam().title);
    EXPECT_EQ(QVClassStudentSelection::rightButtonTitle(mode), GetParam().rightButton);
    EXPECT_EQ(QVClassStudentSelection::choosing(mode), mode != GridMode::Records);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ClassStudentGridModeTest,
    ::testing::Values(GridModeCase{"records", 0, false, GridMode::Records, "一年级(1)班的成长记录", "添加"},
                      GridModeCase{"records with a block", 0, true, GridMode::Records,
                                   "一年级(1)班的成长记录", "添加"},
                      GridModeCase{"choose", 3, true, GridMode::Choose, "一年级(1)班", "全选"},
                      GridModeCase{"forward", 3, false, GridMode::Forward, "一年级(1)班", "全选"}));

QVariantMap gridPupil(qint64 id)
{
    return {{"id", id}, {"name", QStringLiteral("学生%1").arg(id)}, {"updateTime", ""}};
}

// Taps keep the order of choice and a second tap unchooses; "全选" chooses everybody in list order, its
// next press nobody, and single taps between do not turn it; "all chosen" counts against the list.
TEST(ClassStudentSelectionTest, TapsAndChooseAll)
{
    QVClassStudentSelection selection;
    selection.setStudents({gridPupil(1), gridPupil(2), gridPupil(3)});
    selection.toggle(gridPupil(3));
    selection.toggle(gridPupil(1));
    EXPECT_EQ(selection.selected(), (QVariantList{gridPupil(3), gridPupil(1)}));
    selection.toggle(gridPupil(3));
    EXPECT_EQ(selection.selected(), (QVariantList{gridPupil(1)}));
    EXPECT_FALSE(selection.allChosen());

    EXPECT_TRUE(selection.toggleAll());
    EXPECT_EQ(selection.selected(), (QVariantList{gridPupil(1), gridPupil(2), gridPupil(3)}));
    EXPECT_TRUE(selection.allChosen());
    selection.toggle(gridPupil(2));
    EXPECT_FALSE(selection.allChosen());
    EXPECT_TRUE(selection.allButtonSelected());
    selection.toggle(gridPupil(2));
    EXPECT_TRUE(selection.allChosen());

    EXPECT_FALSE(selection.toggleAll());
    EXPECT_TRUE(selection.selected().isEmpty());
    EXPECT_TRUE(selection.isSelected(gridPupil(2)) == false);
}

} // namespace
