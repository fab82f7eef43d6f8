#include <memory>

#include <QPointer>

#include <gtest/gtest.h>

#include "account/ChooseLoginUserView.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"

namespace {

using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::TableViewCell;

using support::defaults;

QVariantMap identity(const QVariant &type, const QString &school, const QString &name)
{
    QVariantMap entry{{"schoolName", school}, {"name", name}, {"schoolId", 101}, {"username", "138"}};
    if (type.isValid())
        entry.insert("type", type);
    return entry;
}

const QVariantList kIdentities{identity(0, "青川市实验小学", "王丽"), identity(1, "青川市东湖小学", "王丽"),
                               identity(5, "青川市第三中学", "王丽"),
                               identity(QVariant(), "青川市第四中学", "王丽")};

class ChooseLoginUserViewTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        m_window = std::make_unique<platform::ui::Window>();
        m_window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        m_window.reset();
        AppHomeFixture::TearDown();
    }

    ChooseLoginUserView *showCard(bool mark, const QVariantList &data = kIdentities)
    {
        m_card = new ChooseLoginUserView(QRectF(0, 0, 250, 300), "请选择", mark);
        m_card->setData(data);
        m_card->setDidChooseUser([this](const QVariantMap &chosen) {
            m_chosen << chosen;
            m_indexWhenChosen = defaults().integerForKey(QVDefaultsKeys::kCurrentSchoolIndexKey);
        });
        m_card->show();
        return m_card;
    }
    TableViewCell *cell(int row) const
    {
        return m_card->contentTableView()->cellForRowAtIndexPath(IndexPath(0, row));
    }
    QString labelText(int row, int tag) const
    {
        auto *label = qobject_cast<Label *>(cell(row)->contentView()->viewWithTag(tag));
        return label ? label->text() : QString("<no label>");
    }
    void tapRow(int row)
    {
        TableViewCell *target = cell(row);
        testing_ui::Finger(m_window.get()).tap(target->mapTo(m_window.get(), target->rect().center()));
    }

    std::unique_ptr<platform::ui::Window> m_window;
    QPointer<ChooseLoginUserView> m_card;
    QList<QVariantMap> m_chosen;
    qint64 m_indexWhenChosen = -1;
};

// Each row names the school with the role word of the identity's type (none for a type the app
// does not know) and the person's name; the card sits in the middle of a dimmed window.
TEST_F(ChooseLoginUserViewTest, RowsShowSchoolRoleAndName)
{
    showCard(false);
    EXPECT_EQ(m_card->contentTableView()->numberOfRowsInSection(0), 4);
    EXPECT_EQ(labelText(0, ChooseLoginUserView::kSchoolLabelTag), "青川市实验小学 教师");
    EXPECT_EQ(labelText(1, ChooseLoginUserView::kSchoolLabelTag), "青川市东湖小学 家长");
    EXPECT_EQ(labelText(2, ChooseLoginUserView::kSchoolLabelTag), "青川市第三中学 ");
    EXPECT_EQ(labelText(3, ChooseLoginUserView::kSchoolLabelTag), "青川市第四中学 ");
    EXPECT_EQ(labelText(1, ChooseLoginUserView::kNameLabelTag), "王丽");
    EXPECT_EQ(m_card->center(), m_window->bounds().center());
    EXPECT_EQ(m_card->bgView()->backgroundColor().alpha(), 128);
    EXPECT_EQ(m_card->titleLabel()->text(), "请选择");
}

struct MarkCase
{
    const char *scenario;
    std::optional<int> storedIndex;
    int markedRow; // -1: none
};

void PrintTo(const MarkCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class ChooseLoginUserViewMarks : public ChooseLoginUserViewTest,
                                 public ::testing::WithParamInterface<MarkCase>
{
};

// The check mark stands on the identity every sign-in uses: the first when nothing is stored, none
// when the stored position lies beyond the list (left over from another account).
TEST_P(ChooseLoginUserViewMarks, MarksTheStoredIdentity)
{
    if (GetParam().storedIndex)
        defaults().setInteger(*GetParam().storedIndex, QVDefaultsKeys::kCurrentSchoolIndexKey);
    showCard(true);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(cell(row)->accessoryType() == TableViewCell::AccessoryType::Checkmark,
                  row == GetParam().markedRow)
            << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(Marks, ChooseLoginUserViewMarks,
                         ::testing::Values(MarkCase{"nothing stored", std::nullopt, 0},
                                           MarkCase{"second stored", 1, 1},
                                           MarkCase{"beyond the list", 7, -1}));

// Choosing stores the position before the opener hears of it (the opener signs in with it at once),
// hands over the identity itself and takes the card and its dimmed layer away; choosing the marked
// row again does the same.
TEST_F(ChooseLoginUserViewTest, ChoosingStoresTheIndexThenAnswersAndCloses)
{
    defaults().setInteger(1, QVDefaultsKeys::kCurrentSchoolIndexKey);
    showCard(true);
    const QPointer<platform::ui::View> layer = m_card->bgView();
    tapRow(1);
    ASSERT_EQ(m_chosen.size(), 1);
    EXPECT_EQ(m_chosen.first(), kIdentities.at(1).toMap());
    EXPECT_EQ(m_indexWhenChosen, 1);
    defaults().reload();
    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kCurrentSchoolIndexKey), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_card.isNull());
    EXPECT_TRUE(layer.isNull());
}

// Cancelling changes nothing: no answer, the stored identity stays.
TEST_F(ChooseLoginUserViewTest, CancelLeavesTheChoiceAlone)
{
    defaults().setInteger(2, QVDefaultsKeys::kCurrentSchoolIndexKey);
    showCard(true);
    m_card->cancelButton()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_TRUE(m_chosen.isEmpty());
    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kCurrentSchoolIndexKey), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_card.isNull());
    EXPECT_TRUE(m_window->overlays().isEmpty());
}

// An account without identities shows an empty list between the title and the cancel button.
TEST_F(ChooseLoginUserViewTest, EmptyListShowsNoRows)
{
    showCard(true, {});
    EXPECT_EQ(m_card->contentTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(m_card->contentTableView()->frame(), QRectF(0, 44, 250, 212));
}

} // namespace
