/*
 * Runs the homework list of the current class and the actions on its cards. Loading goes from
 * requestHomeworkDataInfo through dealNoticeDataWithData into m_homeworkData, which the table
 * callbacks read by row. Presses arrive in homeworkCell, which copies the card's record and passes
 * it to the names card, the comment page or a confirmation alert; finishing and deleting are sent
 * only after the alert's first button. The list is not edited locally: a successful change, or a
 * callback from the publish or comment page, requests it again.
 */
#include "homework/QVHomeSchoolEduViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVCustomTool.h"
#include "core/QVUserTool.h"
#include "core/homework/QVOlderHomework.h"
#include "homework/QVAddHomeworkViewController.h"
#include "homework/QVHomeSchoolEduCell.h"
#include "homework/QVHomeworkCommentView.h"
#include "homework/QVPopCommentView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIAlertView_CallBackBlock.h"

using namespace platform::ui;

namespace {
// The shared texts are narrow strings; decoding them as UTF-8 keeps characters outside ASCII
// intact.
QString homeSchoolEduText(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QVHomeSchoolEduViewController::QVHomeSchoolEduViewController(QObject *parent) : ZRMyViewController(parent) {}

// The comment popup is created on the key window and not inside this controller's view, so it has
// to be taken down here. The guarded pointers skip a popup that is already destroyed.
QVHomeSchoolEduViewController::~QVHomeSchoolEduViewController()
{
    if (m_finishedStudentsNameView)
        m_finishedStudentsNameView->removeFromSuperview();
    if (m_popCommentView)
        m_popCommentView->removeFromSuperview();
}

void QVHomeSchoolEduViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    view()->setBackgroundColor(QVLook::fieldColor());
    // Takes the title as it is now, so whoever opens this page has to set it before the view
    // loads.
    setNaviBarTitle(title());
    // Only user type 0 gets the button for adding homework; for other types m_addButton is not
    // assigned here.
    if (QVUserTool::currentUserType() == 0) {
        m_addButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
            QStringLiteral("添加"), this, [this] { addHomeworkButtonPressed(); });
        setNaviBarRightBtn(m_addButton);
    }
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(QVLook::fieldColor());
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    // Must follow the creation of the table, because dealNoticeDataWithData reloads it without a
    // null check.
    requestHomeworkDataInfo();
}

void QVHomeSchoolEduViewController::requestHomeworkDataInfo()
{
    const QVariant classId = QVUserTool::currentClassId();
    QVListRequest::Request request;
    request.path = homeSchoolEduText(QVOlderHomework::kListPath);
    // User type and student go into the query, so the answer can depend on who is asking and not
    // just on the class.
    request.parameters = QVOlderHomework::listParameters(classId, QVUserTool::currentUserType(),
                                                         QVUserTool::currentStudentId());
    request.cacheName = QVOlderHomework::listCacheName(classId);
    QVListRequest::load(this, request, [this](const QVariant &data, bool cached) {
        // Rows that come from the cache do not count as read; the read time is saved only when the
        // answer is not a cached one.
        if (!cached)
            QVUserTool::saveReadTimeWithContentDataType(2);
        dealNoticeDataWithData(data);
    });
}

void QVHomeSchoolEduViewController::dealNoticeDataWithData(const QVariant &data)
{
    // An answer of another type keeps the present rows and skips the reload. An empty list passes
    // and empties the table.
    if (data.typeId() != QMetaType::QVariantList)
        return;
    m_homeworkData = data.toList();
    m_myTableView->reloadData();
}

void QVHomeSchoolEduViewController::addHomeworkButtonPressed()
{
    auto *publish = new QVAddHomeworkViewController();
    // The publish page keeps this closure and may call it when the list has gone, so it checks a
    // guarded pointer before reloading.
    QPointer<QVHomeSchoolEduViewController> self(this);
    publish->setNeedRefresh([self] {
        if (self)
            self->requestHomeworkDataInfo();
    });
    tabPushViewController(publish);
}

int QVHomeSchoolEduViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_homeworkData.size());
}

std::optional<qreal>
QVHomeSchoolEduViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The card measures its text with QVLook::bodyFont(), so m_bodyFont has to be that same font.
    // Otherwise the row height and the card's own layout would disagree, and the tool bar could be
    // cut off or leave a gap.
    return QVOlderHomework::cardHeight(m_homeworkData.value(indexPath.row()).toMap(), m_bodyFont,
                                       Window::keyScreenSize().width());
}

TableViewCell *QVHomeSchoolEduViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                             const IndexPath &indexPath)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    auto *cell =
        qobject_cast<QVHomeSchoolEduCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = new QVHomeSchoolEduCell(identifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        // Has to be set before the first fill below, since filling a card with a picture asks this
        // controller for the one on top.
        cell->setPViewController(this);
        QPointer<QVHomeSchoolEduViewController> self(this);
        cell->setDelegate([self](QVHomeSchoolEduCell *pressed, int index) {
            if (self)
                self->homeworkCell(pressed, index);
        });
        // Belongs to the setup of a new cell; on a reused one it would stack further lines over
        // the old.
        cell->addToolLine();
    }
    // Runs for new and reused cells alike, because a dequeued cell still shows the record it had
    // before.
    cell->setViewWithNewsInfo(m_homeworkData.value(indexPath.row()).toMap(), indexPath.section(),
                              indexPath.row());
    return cell;
}

// Selecting a row does nothing; the actions hang on the buttons inside the card.
void QVHomeSchoolEduViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &) {}

void QVHomeSchoolEduViewController::homeworkCell(QVHomeSchoolEduCell *cell, int clickAtIndex)
{
    // The card's own record: a reload between the press and the answer of an alert cannot swap it.
    const QVariantMap record = cell->info();
    // A card that was never filled, or was filled from a row out of range, has an empty record and
    // so no homework id to act on.
    if (record.isEmpty())
        return;
    switch (clickAtIndex) {
    case QVOlderHomework::kFinishTag:
        // The choice depends on the user type and on the finished state stored at the card's last
        // fill. Any result other than ShowNames leads to the question whether to finish.
        if (QVOlderHomework::finishAction(QVUserTool::currentUserType(), cell->didFinished()) ==
            QVOlderHomework::FinishAction::ShowNames)
            showFinishedNames(record);
        else
            askToFinish(record);
        break;
    case QVOlderHomework::kCommentTag:
        openComments(record);
        break;
    case QVOlderHomework::kDeleteTag:
        askToDelete(record);
        break;
    default:
        break;
    }
}

void QVHomeSchoolEduViewController::showFinishedNames(const QVariantMap &record)
{
    // The client is a member so that it outlives this call while the request runs. A further press
    // puts a new client in its place.
    m_namesClient =
        std::make_unique<HSHttpClient>(view(), true, homeSchoolEduText(QVOlderHomework::kSubmittingText));
    // The same path serves two purposes: GET here reads who has finished, while the POST in
    // sureFinish records a student as finished.
    m_namesClient->httpResqustSessionWithUrlString(
        homeSchoolEduText(QVOlderHomework::kCompletePath), QStringLiteral("GET"),
        {{QStringLiteral("homeworkId"), record.value(QStringLiteral("id"))}},
        [this](const QVariant &answer) {
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            // The earlier card is removed only once a usable list has arrived, so it stays visible
            // during the request and after a failure.
            if (m_finishedStudentsNameView)
                m_finishedStudentsNameView->removeFromSuperview();
            m_finishedStudentsNameView = QVFinishedStudentsView::create();
            m_finishedStudentsNameView->showWithText(
                QVCustomTool::finishedHomeworkStudentsNamesWithData(answer),
                QVOlderHomework::finishedTitle(answer));
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(homeSchoolEduText(QVListRequest::kLoadFailedText));
        });
}

void QVHomeSchoolEduViewController::askToFinish(const QVariantMap &record)
{
    QPointer<QVHomeSchoolEduViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, record](int index) {
            // The index counts the titles in the list below: 0 is the confirm button and 1 is
            // cancel, so reordering the titles would change which one submits.
            if (self && index == 0)
                self->sureFinish(record);
        },
        homeSchoolEduText(QVOlderHomework::kConfirmTitle),
        homeSchoolEduText(QVOlderHomework::kConfirmFinishText), QString(),
        {homeSchoolEduText(QVOlderHomework::kConfirmButtonTitle),
         homeSchoolEduText(QVOlderHomework::kCancelButtonTitle)});
}

void QVHomeSchoolEduViewController::sureFinish(const QVariantMap &record)
{
    // m_change is shared by finishing, deleting and commenting. The student and class are read
    // now, after the alert was answered, while the homework comes from the record copied at the
    // press.
    m_change.send(view(), homeSchoolEduText(QVOlderHomework::kSubmittingText),
                  homeSchoolEduText(QVOlderHomework::kCompletePath), QStringLiteral("POST"),
                  {{QStringLiteral("studentId"), QVUserTool::currentStudentId()},
                   {QStringLiteral("classesId"), QVUserTool::currentClassId()},
                   {QStringLiteral("homeworkId"), record.value(QStringLiteral("id"))}},
                  homeSchoolEduText(QVListRequest::kLoadFailedText),
                  [this](const std::optional<QString> &problem) {
                      // A value is the message to show, and no value means success. The list is
                      // then loaded again, so the button's title and state come from the server's
                      // answer.
                      if (problem)
                          showErrorMsgWithMessage(*problem);
                      else
                          requestHomeworkDataInfo();
                  });
}

void QVHomeSchoolEduViewController::askToDelete(const QVariantMap &record)
{
    // The card already hides the button from users who may not delete, but homeworkCell acts on
    // whatever tag it is given, so the rule is checked again before asking.
    if (!QVOlderHomework::showsHomeworkDelete(QVUserTool::currentUserType()))
        return;
    QPointer<QVHomeSchoolEduViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, record](int index) {
            // As in askToFinish, 0 is the first title in the list, here the delete button; any
            // other index leaves the homework alone.
            if (self && index == 0)
                self->sureDelete(record);
        },
        homeSchoolEduText(QVOlderHomework::kConfirmTitle),
        homeSchoolEduText(QVOlderHomework::kDeleteHomeworkText), QString(),
        {homeSchoolEduText(QVOlderHomework::kDeleteButtonTitle),
         homeSchoolEduText(QVOlderHomework::kCancelButtonTitle)});
}

void QVHomeSchoolEduViewController::sureDelete(const QVariantMap &record)
{
    // The record is identified by the path alone, so the parameters stay empty.
    m_change.send(view(), QStringLiteral("删除..."), QVOlderHomework::deleteHomeworkPath(record),
                  QStringLiteral("DELETE"), {}, homeSchoolEduText(QVListRequest::kLoadFailedText),
                  [this](const std::optional<QString> &problem) {
                      if (problem)
                          showErrorMsgWithMessage(*problem);
                      else
                          requestHomeworkDataInfo();
                  });
}

void QVHomeSchoolEduViewController::openComments(const QVariantMap &record)
{
    auto *comments = new QVHomeworkCommentView();
    // The comment page receives only the id, not the record, and reports back through the closure
    // when the list should be loaded again.
    comments->setHomeworkId(record.value(QStringLiteral("id")));
    QPointer<QVHomeSchoolEduViewController> self(this);
    comments->setRefreshHomeworkData([self] {
        if (self)
            self->requestHomeworkDataInfo();
    });
    tabPushViewController(comments);
}

void QVHomeSchoolEduViewController::popParentCommentView(const QVariantMap &record)
{
    if (m_popCommentView)
        m_popCommentView->removeFromSuperview();
    // The popup's callback delivers nothing but the text, so the homework it belongs to is
    // remembered here until popCommentPostWithText reads its id.
    m_popCommentRecord = record;
    m_popCommentView = new QVPopCommentView(Window::keyWindow());
    m_popCommentView->setDelegate(this);
    m_popCommentView->show();
}

void QVHomeSchoolEduViewController::popCommentPostWithText(const QString &text)
{
    // Only a text of length zero is dropped; one made of spaces is still sent.
    if (text.isEmpty())
        return;
    m_change.send(view(), homeSchoolEduText(QVOlderHomework::kSubmittingText),
                  homeSchoolEduText(QVOlderHomework::kCommentPath), QStringLiteral("POST"),
                  {{QStringLiteral("parentsComment"), text},
                   {QStringLiteral("classesId"), QVUserTool::currentClassId()},
                   {QStringLiteral("homeworkId"), m_popCommentRecord.value(QStringLiteral("id"))}},
                  homeSchoolEduText(QVListRequest::kLoadFailedText),
                  [this](const std::optional<QString> &problem) {
                      // Only a failure is handled; unlike finishing and deleting, a success does
                      // not request the list again.
                      if (problem)
                          showErrorMsgWithMessage(*problem);
                  });
}
