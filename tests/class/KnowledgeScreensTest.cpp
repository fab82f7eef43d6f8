// A course's knowledge points against the simulated server: the list, the publish form and the detail
// with its delete, for a teacher and a parent.
#include <gtest/gtest.h>

#include "ClassScreenFixture.h"
#include "SimDemoSeed.h"
#include "class/QVAddKnowledgeViewController.h"
#include "class/QVKnowledgeDetailViewController.h"
#include "class/QVKnowledgeViewController.h"
#include "core/QVConfigrationTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "support/InkBox.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using namespace sim::demo;
using scenario_cases::PrintTo;

const QString kKnowledgeListPath = QStringLiteral("brell_spring/rest/courseKnowledge");
const QString kKnowledgePublishPath = QStringLiteral("brell_spring/rest/courseKnowledge/v2");
const QString kKnowledgeItemPath = QStringLiteral("brell_spring/rest/courseKnowledge/:id");

sim::SimFault knowledgeHeldOnce(const QString &method, const QString &path)
{
    sim::SimFault fault;
    fault.method = method;
    fault.path = path;
    fault.hold = true;
    fault.times = 1;
    return fault;
}

QStringList knowledgeAlertTexts()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        texts << alert->message();
    return texts;
}

void answerKnowledgeAlert(int index)
{
    ASSERT_FALSE(AlertView::visibleAlerts().isEmpty());
    AlertView::visibleAlerts().first()->clickButtonAtIndex(index);
    support::pumpEvents();
}

class KnowledgeScreensTest : public class_test::ClassScreenFixture
{
protected:
    QVKnowledgeViewController *openList(const QString &account, int userType)
    {
        signIn(account, userType);
        auto *list = new QVKnowledgeViewController();
        list->setCourseId(kMathCourse);
        show(list);
        EXPECT_TRUE(support::pumpUntil([list] { return !list->knowledgeData().isEmpty(); }));
        return list;
    }
    QVKnowledgeDetailViewController *openDetail(const QString &account, int userType, qint64 id)
    {
        signIn(account, userType);
        auto *detail = new QVKnowledgeDetailViewController();
        detail->setDataId(id);
        detail->setNeedRefresh([this] { ++refreshes; });
        show(new ZRMyViewController());
        navigation->pushViewController(detail, false);
        support::pumpEvents();
        return detail;
    }
    QVAddKnowledgeViewController *openForm(const QString &account, int userType)
    {
        signIn(account, userType);
        auto *form = new QVAddKnowledgeViewController();
        form->setCourseId(kMathCourse);
        form->setDidSuccessPost([this] { ++refreshes; });
        show(new ZRMyViewController());
        navigation->pushViewController(form, false);
        support::pumpEvents();
        return form;
    }
    static void fill(QVAddKnowledgeViewController *form, const QString &name, const QString &text)
    {
        form->titleTextField()->setText(name);
        form->contentTextView()->setText(text);
    }
    int refreshes = 0;
};

// A teacher's list: the course's points of the current class, one page of 100, rows of 60 pt with name
// and text; the add button opens the form, a row the detail of its point.
TEST_F(KnowledgeScreensTest, TeachersListOpensFormAndDetail)
{
    QVKnowledgeViewController *list = openList(kTeacherAccount, 0);
    const sim::SimLogEntry asked = sim().requests("GET", kKnowledgeListPath).last();
    EXPECT_EQ(asked.value("classesId"), QString::number(kClassA1));
    EXPECT_EQ(asked.value("courseId"), QString::number(kMathCourse));
    EXPECT_EQ(asked.value("page"), "0");
    EXPECT_EQ(asked.value("rows"), "100");
    EXPECT_EQ(list->naviBar()->title(), QStringLiteral("知识树"));
    ASSERT_EQ(list->knowledgeData().size(), 2);
    platform::ui::TableViewCell *row = list->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->textLabel()->text(), QStringLiteral("三角形的认识"));
    EXPECT_EQ(row->height(), 60);
    EXPECT_TRUE(list->cacheWithLocalCacheFileName("get_class_knowledge_1011_502").isValid());

    ASSERT_NE(list->addButton(), nullptr);
    list->addButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *form = qobject_cast<QVAddKnowledgeViewController *>(topScreen());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->courseId().toLongLong(), kMathCourse);
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();

    list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(0, 1));
    support::pumpEvents();
    auto *detail = qobject_cast<QVKnowledgeDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->dataId(), kKnowledgeWithoutPicture);
}

// Each row's name and text stand apart: set as tight as a standard two-line row sets them, the 15-point
// name and the 11-point text below it touched.
TEST_F(KnowledgeScreensTest, RowsKeepNameAndTextApart)
{
    QVKnowledgeViewController *list = openList(kTeacherAccount, 0);
    ASSERT_EQ(list->knowledgeData().size(), 2);
    for (int index = 0; index < 2; ++index) {
        platform::ui::TableViewCell *row = list->myTableView()->cellForRowAtIndexPath(IndexPath(0, index));
        ASSERT_NE(row, nullptr);
        const QImage picture = row->grab().toImage().copy(0, 0, row->width(), row->height() - 1);
        const QList<QPair<int, int>> lines = support::inkRowRuns(picture, 10, 200, Qt::white);
        ASSERT_EQ(lines.size(), 2) << index;
        EXPECT_GE(lines.at(1).first - lines.at(0).second - 1, 5) << index;
        // Still the middle of the row as a pair.
        EXPECT_NEAR((lines.at(0).first + lines.at(1).second + 1) / 2.0, row->height() / 2.0, 1.5) << index;
    }
}

// A parent sees neither the add button of the list nor the delete button of a detail.
TEST_F(KnowledgeScreensTest, ParentSeesNoEditControls)
{
    QVKnowledgeViewController *list = openList(kParentAccount, 1);
    EXPECT_EQ(list->addButton(), nullptr);
    auto *detail = new QVKnowledgeDetailViewController();
    detail->setDataId(kKnowledgeWithPicture);
    navigation->pushViewController(detail, false);
    support::pumpEvents();
    EXPECT_TRUE(detail->deleteButton()->isHidden());
}

struct KnowledgeDetailCase
{
    const char *scenario;
    qint64 id;
    bool picture;
    qreal textTop;
};

class KnowledgeDetailLayoutTest : public KnowledgeScreensTest,
                                  public ::testing::WithParamInterface<KnowledgeDetailCase>
{
};

// With a picture, the picture view shows the point's picture (a tap opens the large one) and the text
// starts at 190; without one the picture view hides and the text starts at 10. The scroll content ends
// 20 pt under the text.
TEST_P(KnowledgeDetailLayoutTest, PictureMovesTheText)
{
    const KnowledgeDetailCase &c = GetParam();
    QVKnowledgeDetailViewController *detail = openDetail(kTeacherAccount, 0, c.id);
    QINDRA_PUMP_UNTIL(!detail->currentContentInfo().isEmpty());
    EXPECT_FALSE(detail->deleteButton()->isHidden());
    EXPECT_EQ(detail->contentImageView()->isHidden(), !c.picture);
    EXPECT_EQ(detail->contentLabel()->y(), c.textTop);
    EXPECT_EQ(detail->contentScrollView()->contentSize().height(), detail->contentLabel()->maxY() + 20);
    if (c.picture) {
        const QString folder =
            QVConfigrationTool::schoolRoot() + QStringLiteral("file/101/course/502/knowledge/");
        EXPECT_EQ(detail->contentImageView()->url(), folder + QStringLiteral("8403.jpg"));
        EXPECT_EQ(detail->contentImageView()->preUrl(), folder + QStringLiteral("8403@l.jpg"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, KnowledgeDetailLayoutTest,
    ::testing::Values(KnowledgeDetailCase{"with picture", kKnowledgeWithPicture, true, 190},
                      KnowledgeDetailCase{"without picture", kKnowledgeWithoutPicture, false, 10}));

// An id the server does not know answers null: "数据不存在或已被删除", and the screen stays.
TEST_F(KnowledgeScreensTest, UnknownIdSaysSo)
{
    QVKnowledgeDetailViewController *detail = openDetail(kTeacherAccount, 0, 8499);
    QINDRA_PUMP_UNTIL(!knowledgeAlertTexts().isEmpty());
    EXPECT_EQ(knowledgeAlertTexts(), QStringList{QStringLiteral("数据不存在或已被删除")});
    EXPECT_EQ(topScreen(), detail);
    answerKnowledgeAlert(0);
    EXPECT_EQ(topScreen(), detail);
}

// The teacher deletes: the point's own path, then the opener's block and the screen closes. A delete in
// flight survives a reload of the detail, and a second press meanwhile sends nothing.
TEST_F(KnowledgeScreensTest, TeacherDeletes)
{
    QVKnowledgeDetailViewController *detail = openDetail(kTeacherAccount, 0, kKnowledgeWithoutPicture);
    QINDRA_PUMP_UNTIL(!detail->currentContentInfo().isEmpty());
    detail->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(knowledgeAlertTexts(), QStringList{QStringLiteral("确定删除吗？")});
    sim().addFault(knowledgeHeldOnce("DELETE", kKnowledgeItemPath));
    answerKnowledgeAlert(0);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    detail->sureDelete();
    detail->requestData();
    support::pumpEvents();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(refreshes == 1);
    QINDRA_PUMP_UNTIL(topScreen() != detail);
    EXPECT_EQ(requestCount("DELETE", kKnowledgeItemPath), 1);
    EXPECT_EQ(sim().requests("DELETE", kKnowledgeItemPath).last().path,
              QStringLiteral("brell_spring/rest/courseKnowledge/%1").arg(kKnowledgeWithoutPicture));
    EXPECT_FALSE(simServer().data().record("courseKnowledge", kKnowledgeWithoutPicture).has_value());
}

struct KnowledgeRefusalCase
{
    const char *scenario;
    QString account;
    int userType;
    QByteArray answer; // planted as a success answer; empty: the server's own refusal
    const char *shown;
};

class KnowledgeDeleteRefusalTest : public KnowledgeScreensTest,
                                   public ::testing::WithParamInterface<KnowledgeRefusalCase>
{
};

// A delete the server refuses, whether with a refusal status (a parent's forged delete) or inside a
// success answer: the reason shows, the opener's block does not run and the screen stays.
TEST_P(KnowledgeDeleteRefusalTest, RefusedDeleteChangesNothing)
{
    const KnowledgeRefusalCase &c = GetParam();
    QVKnowledgeDetailViewController *detail = openDetail(c.account, c.userType, kKnowledgeWithoutPicture);
    QINDRA_PUMP_UNTIL(!detail->currentContentInfo().isEmpty());
    if (!c.answer.isEmpty())
        sim().addFault(support::answerWith("DELETE", kKnowledgeItemPath, 200, c.answer));
    detail->sureDelete();
    QINDRA_PUMP_UNTIL(!knowledgeAlertTexts().isEmpty());
    EXPECT_EQ(knowledgeAlertTexts(), QStringList{QString::fromUtf8(c.shown)});
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(topScreen(), detail);
    EXPECT_TRUE(simServer().data().record("courseKnowledge", kKnowledgeWithoutPicture).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, KnowledgeDeleteRefusalTest,
    ::testing::Values(
        KnowledgeRefusalCase{"parent's forged delete", kParentAccount, 1, {}, "只有本班老师可以删除"},
        KnowledgeRefusalCase{"refusal in a success answer", kTeacherAccount, 0,
                             R"({"success":false,"message":"暂不能删除"})", "暂不能删除"}));

struct KnowledgeMissingCase
{
    const char *scenario;
    const char *name;
    const char *text;
    const char *alert;
};

class KnowledgeFormRefusalTest : public KnowledgeScreensTest,
                                 public ::testing::WithParamInterface<KnowledgeMissingCase>
{
};

// An empty name or text is refused on the spot, the name first; nothing is sent.
TEST_P(KnowledgeFormRefusalTest, EmptyFieldsAreRefused)
{
    const KnowledgeMissingCase &c = GetParam();
    QVAddKnowledgeViewController *form = openForm(kTeacherAccount, 0);
    fill(form, QString::fromUtf8(c.name), QString::fromUtf8(c.text));
    form->postButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(knowledgeAlertTexts(), QStringList{QString::fromUtf8(c.alert)});
    EXPECT_EQ(requestCount("POST", kKnowledgePublishPath), 0);
}

INSTANTIATE_TEST_SUITE_P(Fields, KnowledgeFormRefusalTest,
                         ::testing::Values(KnowledgeMissingCase{"both empty", "", "", "请输入知识点名称"},
                                           KnowledgeMissingCase{"no name", "", "内容", "请输入知识点名称"},
                                           KnowledgeMissingCase{"no text", "名称", "", "请输入知识点内容"}));

// Published without a picture: the post carries one empty "image" part. "发布成功" shows half a second
// after the answer, and the opener's block runs and the form closes only when it is confirmed. A second
// press while the post runs sends nothing.
TEST_F(KnowledgeScreensTest, PublishWithoutPicture)
{
    QVAddKnowledgeViewController *form = openForm(kTeacherAccount, 0);
    fill(form, QStringLiteral("乘法口诀"), QStringLiteral("一一得一"));
    sim().addFault(knowledgeHeldOnce("POST", kKnowledgePublishPath));
    form->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    form->postButton()->sendActions(Control::TouchUpInside);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!form->isPosting());
    EXPECT_EQ(requestCount("POST", kKnowledgePublishPath), 1);
    const sim::SimLogEntry posted = sim().requests("POST", kKnowledgePublishPath).last();
    EXPECT_EQ(posted.value("name"), QStringLiteral("乘法口诀"));
    EXPECT_EQ(posted.value("classesId"), QString::number(kClassA1));
    EXPECT_EQ(posted.value("courseId"), QString::number(kMathCourse));
    int images = 0;
    for (const sim::SimPart &part : posted.parts)
        if (part.name == QLatin1String("image")) {
            ++images;
            EXPECT_TRUE(part.data.isEmpty());
        }
    EXPECT_EQ(images, 1);

    support::pumpEvents();
    EXPECT_TRUE(knowledgeAlertTexts().isEmpty());
    advance(499);
    EXPECT_TRUE(knowledgeAlertTexts().isEmpty());
    advance(1);
    QINDRA_PUMP_UNTIL(knowledgeAlertTexts() == QStringList{QStringLiteral("发布成功")});
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(topScreen(), form);
    answerKnowledgeAlert(0);
    EXPECT_EQ(refreshes, 1);
    QINDRA_PUMP_UNTIL(topScreen() != form);
}

// A parent's forged publish is refused: the server's reason shows, no success alert, no block, and the
// form keeps what was typed.
TEST_F(KnowledgeScreensTest, RefusedPublishKeepsTheForm)
{
    QVAddKnowledgeViewController *form = openForm(kParentAccount, 1);
    fill(form, QStringLiteral("乘法口诀"), QStringLiteral("一一得一"));
    form->postKnowledge();
    QINDRA_PUMP_UNTIL(!form->isPosting());
    QINDRA_PUMP_UNTIL(!knowledgeAlertTexts().isEmpty());
    EXPECT_EQ(knowledgeAlertTexts(), QStringList{QStringLiteral("只有本班老师可以发布知识点")});
    answerKnowledgeAlert(0);
    advance(1000);
    support::pumpEvents();
    EXPECT_TRUE(knowledgeAlertTexts().isEmpty());
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(topScreen(), form);
    EXPECT_EQ(form->titleTextField()->text(), QStringLiteral("乘法口诀"));
}

} // namespace
