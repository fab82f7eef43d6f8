/*
 * Lists the signed-in user's children and lets them be added, opened, given a new photo or
 * removed. The table draws from m_studentsData, which requestCurrentStudents alone replaces; the
 * actions do not edit the list themselves but have it loaded again after a change. The add and
 * detail screens get a block for that reload, while a removal first renews the sign-in. A photo
 * change goes through m_selectedStudentInfo, which has to be set before the upload starts.
 */
#include "account/QVMyVirivViewController.h"

#include <QPointer>

#include "account/QVAddNewStudentViewController.h"
#include "account/QVMemberAndVirivManagerViewController.h"
#include "account/QVStudentsInfoCell.h"
#include "account/QVVirivPhotoUpload.h"
#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/account/QVVirivTool.h"
#include "platform/ui/NavigationController.h"
#include "widgets/QVAppNavigation.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
const QString kDeleteFailedText = QStringLiteral("删除失败，请检查网络连接！");
}

// Without an installed navigation no sign-in can run, yet done is still called, with false:
// removed() reloads the list inside that callback and would otherwise leave the deleted child on
// display.
QVMyVirivViewController::QVMyVirivViewController(QObject *parent) : ZRMyViewController(parent)
{
    m_reSignIn = [](std::function<void(bool)> done) {
        if (QVAppNavigation *navigation = QVAppNavigation::installed())
            navigation->executeLoginThen(std::move(done));
        else
            done(false);
    };
}

QVMyVirivViewController::~QVMyVirivViewController() = default;

void QVMyVirivViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title().isEmpty() ? QStringLiteral("我的孩子") : title());
    setNaviBarRightBtnWithImage(QStringLiteral("source_add"), this, [this] { addVirivClick(); });
    const QRectF bounds = view()->bounds();
    m_table = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                   bounds.height() - QVLook::kNavigationBarHeight),
                            TableView::Style::Plain);
    m_table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_table->setRowHeight(QVStudentsInfoCell::kRowHeight);
    m_table->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    view()->insertSubviewAtIndex(m_table, 0);
    requestCurrentStudents();
}

// Used for the first load and after each change. The list is stored before the reload because the
// table asks for row count and cells from it. An answer that is not a list converts to an empty
// one and clears the table.
void QVMyVirivViewController::requestCurrentStudents()
{
    QVListRequest::load(
        this,
        {QVVirivTool::childrenPath(),
         {{QStringLiteral("page"), 0}, {QStringLiteral("rows"), QVVirivTool::kChildrenPageRows}},
         QVVirivTool::childrenCacheName()},
        [this](const QVariant &list, bool) {
            m_studentsData = list.toList();
            m_table->reloadData();
        });
}

void QVMyVirivViewController::addVirivClick()
{
    auto *add = new QVAddNewStudentViewController();
    const QPointer<QVMyVirivViewController> self(this);
    add->setDidSuccessPost([self] {
        if (self)
            self->requestCurrentStudents();
    });
    // Pushing hands the new screen to the navigation controller; without one nothing would take it
    // over, so it is deleted here.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(add, true);
    else
        delete add;
}

// The row stays until the server has accepted the deletion. A refusal or a failed request shows
// its message and leaves the list and the session as they are.
void QVMyVirivViewController::sureDeleteVirivWithData(const QVariantMap &data)
{
    const QPointer<QVMyVirivViewController> self(this);
    httpClientshowHUD(true, QString())
        ->httpResqustSessionWithUrlString(
            QVVirivTool::ownLinkPath(data.value(QStringLiteral("id"))), QStringLiteral("DELETE"), {},
            [self](const QVariant &answer) {
                if (!self)
                    return;
                if (const std::optional<QString> refusal =
                        QVChangeAnswer::refusalMessage(answer, kDeleteFailedText)) {
                    self->showErrorMsgWithMessage(*refusal);
                    return;
                }
                self->removed();
            },
            [self](const platform::HttpError &error) {
                if (self)
                    self->showErrorMsgWithMessage(QVChangeAnswer::failureText(error, kDeleteFailedText));
            });
}

// The reload waits for the sign-in to finish, so whatever m_reSignIn holds must call its argument
// on failure as well.
void QVMyVirivViewController::removed()
{
    // The session still lists the child (for the class tab and the push tags): a silent sign-in
    // renews it, and the list loads again whatever it answers.
    const QPointer<QVMyVirivViewController> self(this);
    m_reSignIn([self](bool) {
        if (self)
            self->requestCurrentStudents();
    });
}

// Uploads for the child in m_selectedStudentInfo, which studentCell sets just before. The id is
// read when the upload starts, so a later selection does not redirect it. Success reloads the
// list, because the cells draw from its records.
void QVMyVirivViewController::changeHeadImage()
{
    const QPointer<QVMyVirivViewController> self(this);
    QVVirivPhotoUpload::chooseAndUpload(
        this, m_selectedStudentInfo.value(QStringLiteral("id")),
        [self](const QImage &) {
            if (!self)
                return;
            UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("上传成功！"));
            self->requestCurrentStudents();
        },
        [self](const QString &message) {
            if (self)
                UIViewController_ZRPOP::popAlertWithInfo(self, message);
        });
}

void QVMyVirivViewController::studentCell(QVStudentsInfoCell *cell, int)
{
    // The row is looked up at the time of the tap, since a reused cell can stand for different
    // children. A row outside the list is ignored.
    const IndexPath indexPath = m_table->indexPathForCell(cell);
    if (indexPath.row() < 0 || indexPath.row() >= m_studentsData.size())
        return;
    m_selectedStudentInfo = m_studentsData.at(indexPath.row()).toMap();
    changeHeadImage();
}

int QVMyVirivViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_studentsData.size());
}

TableViewCell *QVMyVirivViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                       const IndexPath &indexPath)
{
    // The static_cast relies on this identifier being used for QVStudentsInfoCell alone. The
    // delegate is set at creation and stays through reuse; the content is set on each call.
    auto *cell = static_cast<QVStudentsInfoCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVStudentsInfoCell")));
    if (!cell) {
        cell = new QVStudentsInfoCell();
        cell->setDelegate(this);
    }
    cell->setViewWithInfo(m_studentsData.value(indexPath.row()).toMap());
    return cell;
}

bool QVMyVirivViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return true;
}

void QVMyVirivViewController::tableViewCommitEditingStyle(TableView *, TableViewCell::EditingStyle style,
                                                          const IndexPath &indexPath)
{
    if (style != TableViewCell::EditingStyle::Delete || indexPath.row() >= m_studentsData.size())
        return;
    // The record is copied now, so a reload while the question is open cannot make the
    // confirmation delete a different child.
    const QVariantMap record = m_studentsData.at(indexPath.row()).toMap();
    const QPointer<QVMyVirivViewController> self(this);
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [self, record](int index) {
            if (self && index == 1)
                self->sureDeleteVirivWithData(record);
        },
        QString(), QStringLiteral("确定删除该孩子？"), QStringLiteral("取消"), {QStringLiteral("确定")});
}

void QVMyVirivViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                               const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row() >= m_studentsData.size())
        return;
    // The mode is left at its default of 0, a parent's own child, so the detail screen shows the
    // relation row and no parents' list. Its refresh block reloads this list after an edit.
    auto *detail = new QVMemberAndVirivManagerViewController();
    detail->setData(m_studentsData.at(indexPath.row()).toMap());
    const QPointer<QVMyVirivViewController> self(this);
    detail->setNeedRefresh([self] {
        if (self)
            self->requestCurrentStudents();
    });
    tabPushViewController(detail);
}
