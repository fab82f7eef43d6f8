/*
 * Shows a course's wrong questions, one exam at a time, below a strip of exam tabs. The exams are
 * loaded first; reloadScrollViewLoadSubData then builds the tabs, selects the first and asks for
 * its questions, and a tap on another tab loads that exam's. Both levels show a cached list at
 * once when there is one, then replace it with the server's answer and store that. Deleting or
 * adding a question ends in a new fetch, so the table changes only by whole lists. Requests and
 * the add form take the exam from the selected index, which counts in the exam list.
 */
#include "wrongbook/QVCourseWrongViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "wrongbook/QVAddWrongViewController.h"
#include "wrongbook/QVCourseWrongCell.h"
#include "wrongbook/QVWrongQuestionCell.h"

using namespace platform::ui;

QVCourseWrongViewController::QVCourseWrongViewController(QObject *parent) : ZRMyViewController(parent) {}

QVCourseWrongViewController::~QVCourseWrongViewController() = default;

void QVCourseWrongViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(QVWrongBookTool::kBookTitle));
    setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(QStringLiteral("添加"), this,
                                                                        [this] { addWrongButtonPressed(); }));
    view()->setBackgroundColor(Qt::white);
    const qreal width = Window::keyScreenSize().width();
    const QRectF bounds = view()->bounds();
    m_myScrollView = new ScrollView(QRectF(0, QVLook::kNavigationBarHeight, width, kStripHeight));
    m_myScrollView->setBackgroundColor(Qt::white);
    m_myScrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(m_myScrollView);
    const qreal tableTop = QVLook::kNavigationBarHeight + kStripHeight;
    m_contentTableView =
        new TableView(QRectF(0, tableTop, width, bounds.height() - tableTop), TableView::Style::Plain);
    m_contentTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_contentTableView->setTableFooterView(new View(QRectF(0, 0, width, 0)));
    m_contentTableView->setDataSource(this);
    m_contentTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_contentTableView, 0);
    m_selectedIndex = kNoSelection;
    // Comes last, because a cached exam list fills the strip and the table within this very call.
    requestCourseWrongDataInfo();
}

void QVCourseWrongViewController::requestCourseWrongDataInfo()
{
    const QVariant classId = QVUserTool::currentClassId();
    const QString cacheName = QVWrongBookTool::courseExamCacheName(classId, m_courseId);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    if (cached.typeId() == QMetaType::QVariantList) {
        m_examData = cached.toList();
        // A cached list is drawn without fetching questions, since the fresh exam list requested
        // below triggers that fetch itself.
        reloadScrollViewLoadSubData(false);
    }
    HSHttpClient *client = httpClientshowHUD(cached.typeId() != QMetaType::QVariantList,
                                             QString::fromUtf8(QVListRequest::kLoadingText));
    const QPointer<QVCourseWrongViewController> self(this);
    client->httpResqustSessionWithUrlString(
        QString::fromLatin1(QVWrongBookTool::kExamPath), QStringLiteral("GET"),
        QVWrongBookTool::examParameters(classId, m_courseId),
        [self, cacheName](const QVariant &answer) {
            if (!self || answer.typeId() != QMetaType::QVariantList)
                return;
            self->creatCache(answer, cacheName);
            self->m_examData = answer.toList();
            self->reloadScrollViewLoadSubData(true);
        },
        [self](const platform::HttpError &error) {
            if (self)
                self->showErrorMsgWithMessage(
                    QVChangeAnswer::failureText(error, QString::fromUtf8(QVWrongBookTool::kLoadFailedText)));
        });
}

// Rebuilds the strip from m_examData and ends on the first tab, whichever was selected before.
// With load false the questions come from the cache alone.
void QVCourseWrongViewController::reloadScrollViewLoadSubData(bool load)
{
    if (m_examData.isEmpty())
        setNaviBarRightBtn(nullptr);
    else
        setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(
            QStringLiteral("添加"), this, [this] { addWrongButtonPressed(); }));
    // Without this reset selectMenuAtIndex(0) would return early when tab 0 was selected before,
    // and the new tab would stay untinted.
    m_selectedIndex = kNoSelection;
    // Deleted at once, not with deleteLater: the new views carry the same tags, and the lookup by
    // tag in selectMenuAtIndex must not find an old one. Other children of the scroll view are
    // left in place.
    for (View *child : m_myScrollView->findChildren<View *>(QString(), Qt::FindDirectChildrenOnly))
        if (qobject_cast<QVCourseWrongCell *>(child) || child->tag() == kIndicatorTag ||
            child->tag() == kLineTag)
            delete child;
    for (int index = 0; index < m_examData.size(); ++index) {
        auto *tab = new QVCourseWrongCell();
        tab->setViewWithInfo(m_examData.at(index).toMap(), index);
        tab->setDelegate(this);
        tab->setFrame(QRectF(QVCourseWrongCell::kWidth * index, 0, QVCourseWrongCell::kWidth,
                             QVCourseWrongCell::kHeight));
        tab->setTag(kTabTagBase + index);
        m_myScrollView->addSubview(tab);
        auto *line = new ImageView(QRectF(QVCourseWrongCell::kWidth * (index + 1), 11, 1, 63));
        line->setImage(Image::named(QStringLiteral("course_wrong_line")));
        line->setTag(kLineTag);
        m_myScrollView->addSubview(line);
        // The line after tab 0 is drawn at x = 62, where tab 1 begins. Lowering each tab beneath
        // the lines keeps it from covering the one on its left edge.
        tab->lower();
    }
    // The bar starts at 80 and is 3 high, so it ends at the tab's height of 83; selectMenuAtIndex
    // only moves it sideways.
    auto *indicator = new View(QRectF(0, 80, 50, 3));
    indicator->setBackgroundColor(QColor(140, 140, 140));
    indicator->setTag(kIndicatorTag);
    m_myScrollView->addSubview(indicator);
    m_myScrollView->setContentSize(QSizeF(QVCourseWrongCell::kWidth * m_examData.size(), kStripHeight));
    // With no exams this finds no tab, and the request below returns early because selectedExam is
    // empty.
    selectMenuAtIndex(0);
    requestCourseWrongDetailDataInfoLoad(load);
}

void QVCourseWrongViewController::selectMenuAtIndex(qint64 index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    auto *tab = qobject_cast<QVCourseWrongCell *>(m_myScrollView->viewWithTag(kTabTagBase + int(index)));
    auto *indicator = qobject_cast<View *>(m_myScrollView->viewWithTag(kIndicatorTag));
    if (!tab || !indicator)
        return;
    // Centres the bar under the tab: tab 2 spans 124 to 186, its centre is 155 and the 50-wide bar
    // goes to x = 130.
    const qreal centre = tab->frame().center().x();
    Animation::animate(0.2, [indicator, centre] {
        const QRectF frame = indicator->frame();
        indicator->setFrame(QRectF(centre - frame.width() / 2, frame.y(), frame.width(), frame.height()));
    });
    // Repeats what a tapped tab has already done to itself, but is needed when the selection is
    // made by code.
    tab->setSelected(true);
}

QVariantMap QVCourseWrongViewController::selectedExam() const
{
    // An empty map stands for no selection and for an index past the list; the callers test for it
    // before using the exam.
    if (m_selectedIndex == kNoSelection || m_selectedIndex < 0 || m_selectedIndex >= m_examData.size())
        return {};
    return m_examData.at(int(m_selectedIndex)).toMap();
}

// Shows the cached questions of the selected exam, if there are any, and with load true also
// fetches them; without a selected exam it does nothing.
void QVCourseWrongViewController::requestCourseWrongDetailDataInfoLoad(bool load)
{
    const QVariantMap exam = selectedExam();
    if (exam.isEmpty())
        return;
    const QVariant classId = QVUserTool::currentClassId();
    const QVariant examId = exam.value(QStringLiteral("id"));
    const QString cacheName = QVWrongBookTool::courseWrongCacheName(classId, m_courseId, examId);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    if (cached.typeId() == QMetaType::QVariantList) {
        m_courseWrongData = cached.toList();
        m_contentTableView->reloadData();
    }
    if (!load)
        return;
    // Held by this controller; assigning a new client destroys the one of the previous list
    // request.
    m_listClient = std::make_unique<HSHttpClient>(view(), cached.typeId() != QMetaType::QVariantList,
                                                  QString::fromUtf8(QVListRequest::kLoadingText));
    const QPointer<QVCourseWrongViewController> self(this);
    m_listClient->httpResqustSessionWithUrlString(
        QString::fromLatin1(QVWrongBookTool::kCourseWrongPath), QStringLiteral("GET"),
        QVWrongBookTool::courseWrongParameters(examId, QVUserTool::currentStudentId(), m_courseId),
        [self, cacheName](const QVariant &answer) {
            if (!self || answer.typeId() != QMetaType::QVariantList)
                return;
            self->m_courseWrongData = answer.toList();
            self->m_contentTableView->reloadData();
            // The name was fixed when the request was made, so the answer is stored under its own
            // exam even if another tab is selected by now.
            self->creatCache(answer, cacheName);
        },
        [self](const platform::HttpError &error) {
            if (self)
                self->showErrorMsgWithMessage(
                    QVChangeAnswer::failureText(error, QString::fromUtf8(QVWrongBookTool::kLoadFailedText)));
        });
}

void QVCourseWrongViewController::courseWrongDidSelectedAtIndex(int index)
{
    // A tap on the tab already selected moves nothing, yet the request below still fetches its
    // questions again.
    selectMenuAtIndex(index);
    requestCourseWrongDetailDataInfoLoad(true);
}

void QVCourseWrongViewController::wrongQuestionCell(QVWrongQuestionCell *cell)
{
    // The row is asked from the table at the time of the call, since cells are reused and a reload
    // can change which record one shows.
    const IndexPath indexPath = m_contentTableView->indexPathForCell(cell);
    if (indexPath.row() < 0 || indexPath.row() >= m_courseWrongData.size())
        return;
    // The record is kept when the alert opens: a reload meanwhile cannot put another in its place.
    const QVariantMap record = m_courseWrongData.at(indexPath.row()).toMap();
    const QPointer<QVCourseWrongViewController> self(this);
    // Index 0 is the delete button because it comes first in the button list, so the order of the
    // titles and this check must change together; another index does nothing.
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, record](int index) {
            if (self && index == 0)
                self->sureDeleteWrongQuestion(record);
        },
        QStringLiteral("提示"), QStringLiteral("确认删除该错题？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVCourseWrongViewController::sureDeleteWrongQuestion(const QVariantMap &record)
{
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("删除..."));
    const QPointer<QVCourseWrongViewController> self(this);
    client->httpResqustSessionWithUrlString(
        QVWrongBookTool::courseWrongDeletePath(record.value(QStringLiteral("id"))), QStringLiteral("DELETE"),
        {},
        [self](const QVariant &answer) {
            if (!self)
                return;
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(
                    answer, QString::fromUtf8(QVWrongBookTool::kLoadFailedText))) {
                self->showErrorMsgWithMessage(*refusal);
                return;
            }
            // The row is not removed locally: fetching the list again brings the server's version
            // to both the table and the cache. Until that answer arrives the cached rows are
            // shown.
            self->requestCourseWrongDetailDataInfoLoad(true);
        },
        [self](const platform::HttpError &error) {
            if (self)
                self->showErrorMsgWithMessage(
                    QVChangeAnswer::failureText(error, QString::fromUtf8(QVWrongBookTool::kLoadFailedText)));
        });
}

void QVCourseWrongViewController::addWrongButtonPressed()
{
    auto *add = new QVAddWrongViewController();
    add->setCourseId(m_courseId);
    const QVariantMap exam = selectedExam();
    // The form builds its chooser from the exam fields in viewDidLoad, so they are handed over
    // before it is pushed.
    if (!exam.isEmpty()) {
        // Filed under the selected exam: the chooser holds it and has it chosen.
        add->setExamInfos({exam});
        add->setExamId(exam.value(QStringLiteral("id")));
    }
    const QPointer<QVCourseWrongViewController> self(this);
    add->setDidSuccessPost([self] {
        if (self)
            self->requestCourseWrongDetailDataInfoLoad(true);
    });
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(add, true);
    else
        tabPushViewController(add);
}

int QVCourseWrongViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_courseWrongData.size());
}

TableViewCell *QVCourseWrongViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                           const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVWrongQuestionCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVWrongQuestionCell::kReuseIdentifier)));
    if (!cell) {
        // Style, controller and delegate are set only on creation and stay with a reused cell,
        // while setViewWithData below runs for new and reused cells alike.
        cell = new QVWrongQuestionCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->setPViewController(this);
        cell->setDelegate(this);
    }
    cell->setViewWithData(m_courseWrongData.value(indexPath.row()).toMap(), indexPath.row());
    return cell;
}

std::optional<qreal> QVCourseWrongViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                   const IndexPath &indexPath)
{
    // Computed from the same record the cell is filled with, so height and content match; value()
    // turns a row past the end into an empty map.
    return QVWrongQuestionCell::heightWithData(m_courseWrongData.value(indexPath.row()).toMap());
}
