// The upload list in a phone window against the simulated server, driven as the user does.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "resources/QVDownloadButton.h"
#include "resources/QVUploadListTableViewCell.h"
#include "resources/QVUploadListViewController.h"
#include "resources/UploadFixture.h"
#include "widgets/ZRMyViewController.h"

namespace {

using namespace upload_test;
using platform::ui::IndexPath;

class UploadListScreenTest : public UploadFixture
{
protected:
    QVUploadListViewController *openList()
    {
        auto *list = new QVUploadListViewController;
        show(new ZRMyViewController());
        navigation->pushViewController(list, false);
        support::pumpEvents();
        return list;
    }
    // The state texts of the visible rows by file name.
    static QMap<QString, QString> stateTexts(QVUploadListViewController *list)
    {
        QMap<QString, QString> texts;
        for (int row = 0; row < list->dataArr().size(); ++row)
            if (auto *cell = qobject_cast<QVUploadListTableViewCell *>(
                    list->myTableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0))))
                texts.insert(cell->name()->text(), cell->progress()->text());
        return texts;
    }
    static QVUploadListTableViewCell *rowNamed(QVUploadListViewController *list, const QString &name)
    {
        for (int row = 0; row < list->dataArr().size(); ++row)
            if (auto *cell = qobject_cast<QVUploadListTableViewCell *>(
                    list->myTableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
                cell && cell->name()->text() == name)
                return cell;
        return nullptr;
    }
};

// As a teacher: three pictures and a video start with the class target and show as uploading; a
// paused one shows "已中断上传" and "全部开始" starts it again; a server error on the file step shows
// "上传失败" and the row's button sends it again; in the end the server holds one resource per file
// with the bytes that were picked; "清空记录" empties the list and the archives.
TEST_F(UploadListScreenTest, TeacherUploadsPauseFailRetryAndClear)
{
    const int hold = holdAttachments();
    const QByteArray movie = QByteArray(200'000, 'm');
    const QUrl video = albumFile(QStringLiteral("IMG_0007.MOV"), movie);
    queue().startUploadWithData({picture(Qt::red), picture(Qt::green), picture(Qt::blue),
                                 QVariantMap{{"url", video}, {"dataType", "video"}}},
                                classTarget());
    QINDRA_PUMP_UNTIL(sim().server().heldCount() == 4);
    QMap<QString, QByteArray> bytesByTag;
    for (const QVariant &record : running())
        bytesByTag.insert(record.toMap().value("tag").toString(), copyBytes(record.toMap()));

    QVUploadListViewController *list = openList();
    ASSERT_EQ(list->dataArr().size(), 4);
    for (int row = 0; row < 4; ++row) {
        auto *cell = qobject_cast<QVUploadListTableViewCell *>(
            list->myTableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->state(), QVUploadListTableViewCell::Uploading);
        EXPECT_TRUE(cell->progress()->text().startsWith(QStringLiteral("上传中")));
        EXPECT_FALSE(cell->uploadButton()->isHidden());
    }

    // Pause the video from its row, then start everything again.
    QVUploadListTableViewCell *videoRow = rowNamed(list, QStringLiteral("img_0007.mov"));
    ASSERT_TRUE(videoRow);
    videoRow->uploadBtnPressed();
    EXPECT_EQ(videoRow->progress()->text(), QStringLiteral("已中断上传"));
    list->getSourceDataAndRefresh();
    EXPECT_EQ(stateTexts(list).value(QStringLiteral("img_0007.mov")), QStringLiteral("已中断上传"));
    EXPECT_EQ(paused().size(), 1);

    // The file step fails with 500 for the next upload: the video, started again.
    sim().server().removeFault(hold);
    const int broken = answer(kAttachmentPath, 500, "{}");
    list->batchActionChosen(1);
    QINDRA_PUMP_UNTIL(stateTexts(list).value(QStringLiteral("img_0007.mov")) == QStringLiteral("上传失败"));
    EXPECT_EQ(rowNamed(list, QStringLiteral("img_0007.mov"))->state(), QVUploadListTableViewCell::Failed);
    sim().server().removeFault(broken);

    // The held pictures go on; the failed video is sent again from its row.
    sim().releaseHeld();
    rowNamed(list, QStringLiteral("img_0007.mov"))->uploadBtnPressed();
    EXPECT_EQ(rowNamed(list, QStringLiteral("img_0007.mov"))->state(), QVUploadListTableViewCell::Uploading);
    QINDRA_PUMP_UNTIL(finished().size() == 4);
    EXPECT_TRUE(running().isEmpty());
    EXPECT_TRUE(paused().isEmpty());
    EXPECT_TRUE(list->isRefresh());
    for (const QByteArray &bytes : bytesByTag) {
        EXPECT_EQ(sim::resourceCountWithMd5(sim().server().data(), md5(bytes)), 1);
    }
    EXPECT_EQ(sim::resourceCountWithMd5(sim().server().data(), md5(movie)), 1);

    list->getSourceDataAndRefresh();
    for (const QString &text : stateTexts(list))
        EXPECT_EQ(text, QStringLiteral("已完成100％"));
    list->batchActionChosen(2);
    EXPECT_TRUE(list->dataArr().isEmpty());
    EXPECT_TRUE(finished().isEmpty());
}

// A parent may not add class resources: the refused resource step shows the row as failed, never as
// finished.
TEST_F(UploadListScreenTest, ParentsClassUploadIsRefusedAndShownFailed)
{
    signIn(sim::demo::kParentAccount, 1);
    QVUploadListViewController *list = openList();
    queue().startUploadWithData({picture(Qt::red)}, classTarget());
    QINDRA_PUMP_UNTIL(paused().size() == 1);
    QINDRA_PUMP_UNTIL(stateTexts(list).value(paused().at(0).toMap().value("attachmentName").toString()) ==
                      QStringLiteral("上传失败"));
    EXPECT_TRUE(finished().isEmpty());
}

// A row told a progress of exactly 0 (its transfer has sent nothing yet) is uploading at 0 % with its
// pause button, not finished.
TEST_F(UploadListScreenTest, RowAtZeroProgressIsUploading)
{
    QVUploadListTableViewCell cell(375);
    cell.setViewWithData(
        {{"attachmentName", "a.jpg"}, {"date", "2026-03-15 10:00:00"}, {"attachmentType", "image"}});
    cell.setProgress(0);
    EXPECT_EQ(cell.progress()->text(), QStringLiteral("上传中 0％"));
    EXPECT_EQ(cell.state(), QVUploadListTableViewCell::Uploading);
    EXPECT_FALSE(cell.uploadButton()->isHidden());
    cell.setProgress(0.424f);
    EXPECT_EQ(cell.progress()->text(), QStringLiteral("上传中 42％"));
    cell.setProgress(1);
    EXPECT_EQ(cell.progress()->text(), QStringLiteral("已完成100％"));
    EXPECT_TRUE(cell.uploadButton()->isHidden());
}

// Swiping a row and confirming removes it from the list and the archives and cancels its upload;
// "取消" keeps it.
TEST_F(UploadListScreenTest, SwipeDeleteAsksAndRemoves)
{
    holdAttachments();
    queue().startUploadWithData({picture(Qt::red)}, classTarget());
    QINDRA_PUMP_UNTIL(sim().server().heldCount() == 1);
    QVUploadListViewController *list = openList();
    ASSERT_EQ(list->dataArr().size(), 1);
    for (const int button : {1, 0}) {
        list->tableViewCommitEditingStyle(
            list->myTableView(), platform::ui::TableViewCell::EditingStyle::Delete, IndexPath::forRow(0, 0));
        support::pumpEvents();
        ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
        EXPECT_EQ(platform::ui::AlertView::visibleAlerts().first()->message(),
                  QStringLiteral("确定删除该资料？"));
        platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(button);
        support::pumpEvents();
        EXPECT_EQ(list->dataArr().size(), button == 1 ? 1 : 0) << "after button " << button;
    }
    EXPECT_TRUE(list->dataArr().isEmpty());
    EXPECT_TRUE(running().isEmpty());
    EXPECT_FALSE(queue().isHaveUploadTask());
}

} // namespace
