/*
 * Shows one student's growth records as a grouped table under a header with the student's details,
 * and carries out the actions on a record. Record loads pass through load(), which gets its
 * request from m_timeline, may show the cached list first, and hands the answer to takeAnswer and
 * applyOutcome. m_timeline holds the groups, the search conditions and the opened record, while
 * m_cellHeightCache keeps row heights by position, so a change that moves or resizes rows must
 * drop their keys. Deleting a record or changing its summary ends in a refresh. The views must be
 * built before load(), which uses the table without a test.
 */
#include "feed/QVGrowContnetViewController.h"

#include <QBuffer>
#include <QLineEdit>
#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVPageMeasurer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/feed/QVClassStudentSelection.h"
#include "core/feed/QVGrowRecordActions.h"
#include "core/feed/QVGrowRecordLayout.h"
#include "feed/QVClassGrowListViewController.h"
#include "feed/QVGrowContnetViewControllerDelegate.h"
#include "feed/QVGrowTreeCell.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
constexpr qreal kPhotoSize = 60;
// The kind under which takeAnswer saves the read time when an answer replaces the list.
constexpr int kReadTimeKindGrow = 5;

// A record's row height, in the precision the table keeps it in.
qreal growRowHeight(const QVariantMap &record, qreal screenWidth, bool opened)
{
    // The cast to float drops digits on purpose: 100.1 becomes about 100.0999985. The worker and
    // the table's height callback both measure through this function, so a row gets the same
    // height either way. It also runs off the main thread, so it must use nothing but its
    // arguments.
    return float(QVGrowRecordLayout(record, screenWidth, opened).rowHeight());
}

QImage imageFromCache(const QVariant &cached)
{
    // Anything but bytes gives a null image, as do bytes that cannot be decoded. The caller tests
    // for null and keeps its default picture.
    if (cached.typeId() != QMetaType::QByteArray)
        return {};
    return QImage::fromData(cached.toByteArray());
}
} // namespace

QVGrowContnetViewController::QVGrowContnetViewController(QObject *parent) : ZRMyViewController(parent) {}

QVGrowContnetViewController::~QVGrowContnetViewController() = default;

void QVGrowContnetViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The growth records page's bar is the one shown.
    hideNaviBar(true);
    view()->setBackgroundColor(Qt::transparent);
    buildViews();
}

// Builds the views from back to front: the background picture, the table over it, and the label
// for an empty list on top. The student's header belongs to the table and scrolls with it, while
// the label belongs to the page and stays in place.
void QVGrowContnetViewController::buildViews()
{
    const QRectF bounds = view()->bounds();
    const qreal width = bounds.width();
    m_backgroundImageView = new ImageView(bounds);
    m_backgroundImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_backgroundImageView->setClipsToBounds(true);
    m_backgroundImageView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->insertSubviewAtIndex(m_backgroundImageView, 0);

    m_myTableView = new TableView(bounds, TableView::Style::Plain);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setSectionHeaderHeight(kSectionHeaderHeight);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);

    m_headerUserInfoView = new View(QRectF(0, 0, width, kHeaderHeight));
    m_headerUserInfoView->setBackgroundColor(Qt::transparent);
    // The time line is 1 wide, so its middle is at kTimeLineX + 0.5. Taking off half of 60 centres
    // the photo on the line.
    m_userHeaderImageView = new ImageView(
        QRectF(QVGrowRecordLayout::kTimeLineX + 0.5 - kPhotoSize / 2, 12, kPhotoSize, kPhotoSize));
    m_userHeaderImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // A round picture: clipped to its bounds with half its width as corner radius.
    m_userHeaderImageView->setClipsToBounds(true);
    m_userHeaderImageView->setCornerRadius(kPhotoSize / 2);
    m_userHeaderImageView->setBorderWidth(2);
    m_userHeaderImageView->setBorderColor(Qt::white);
    m_userHeaderImageView->setImage(Image::named(QStringLiteral("user_default")));
    m_headerUserInfoView->addSubview(m_userHeaderImageView);

    const qreal textX = QVGrowRecordLayout::kCardX + 20;
    // The name ends 90 from the right edge and the share button starts 86 from it, so 4 remain
    // between them. When the width changes, the label stretches and the button keeps its distance
    // from the right.
    m_userNameLabel = new Label(QRectF(textX, 20, width - textX - 90, 24));
    m_userNameLabel->setFont(QVLook::headingFont(true));
    m_userNameLabel->setTextColor(QVLook::titleTextColor());
    m_userNameLabel->setAutoresizingMask(View::FlexibleWidth);
    m_headerUserInfoView->addSubview(m_userNameLabel);
    m_userGenderLabel = new Label(QRectF(textX, 48, 30, 20));
    m_userGenderLabel->setFont(QVLook::bodyFont());
    m_userGenderLabel->setTextColor(QVLook::mutedColor());
    m_headerUserInfoView->addSubview(m_userGenderLabel);
    m_userAgeLabel = new Label(QRectF(textX + 34, 48, 80, 20));
    m_userAgeLabel->setFont(QVLook::bodyFont());
    m_userAgeLabel->setTextColor(QVLook::mutedColor());
    m_headerUserInfoView->addSubview(m_userAgeLabel);

    m_shareButton = new Button(QRectF(width - 86, 30, 74, 28));
    m_shareButton->setTitle(QStringLiteral("分享链接"));
    m_shareButton->titleLabel()->setFont(QVLook::captionFont());
    m_shareButton->setTitleColor(QVLook::tintColor());
    m_shareButton->setBackgroundColor(QColor(255, 255, 255, 220));
    m_shareButton->setCornerRadius(14);
    m_shareButton->setBorderWidth(0.5);
    m_shareButton->setBorderColor(QVLook::tintColor());
    m_shareButton->setAutoresizingMask(View::FlexibleLeftMargin);
    m_shareButton->addTarget(
        this,
        [this] {
            // The action is looked up at the press, so it can be set after the views are built.
            // Calling an empty std::function would throw, hence the test.
            if (m_shareAction)
                m_shareAction();
        },
        Control::TouchUpInside);
    m_headerUserInfoView->addSubview(m_shareButton);
    m_myTableView->setTableHeaderView(m_headerUserInfoView);

    m_noDataLabel = new Label(QRectF(0, kHeaderHeight + 60, width, 24));
    m_noDataLabel->setText(QString::fromUtf8(QVGrowTimeline::kNoDataText));
    m_noDataLabel->setFont(QVLook::bodyFont());
    m_noDataLabel->setTextColor(QVLook::mutedColor());
    m_noDataLabel->setTextAlignment(Qt::AlignCenter);
    m_noDataLabel->setHidden(true);
    m_noDataLabel->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(m_noDataLabel);

    const QPointer<QVGrowContnetViewController> self(this);
    m_myTableView->addInfiniteScroll([self] {
        if (self)
            self->requestWeiboDataWhenPullBottom();
    });
    // Loading more stays off until an answer has been applied, because applyOutcome sets it from
    // that answer's outcome. Before that there is no page to continue from.
    m_myTableView->infiniteScrollControl()->setLoadMoreEnabled(false);
    setGrowTreeBgView();
}

void QVGrowContnetViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    // Chosen again at each appearance, so that a background picture cached in the meantime is
    // picked up.
    setGrowTreeBgView();
}

void QVGrowContnetViewController::setGrowTreeBgView()
{
    if (!m_backgroundImageView)
        return;
    QImage picture = Image::named(QStringLiteral("grow_bg"));
    // A teacher keeps the built-in picture. For other users the picture cached for this student
    // wins if it can be decoded.
    if (QVUserTool::currentUserType() != QVUserTool::kUserTypeTeacher) {
        const QImage chosen =
            imageFromCache(cacheWithLocalCacheFileName(QVGrowTimeline::backgroundCacheName(m_studentId)));
        if (!chosen.isNull())
            picture = chosen;
    }
    m_backgroundImageView->setImage(picture);
}

View *QVGrowContnetViewController::timeLineView() const
{
    // The line is found by its tag and not held in a member, so a null result means that no line
    // is in the table. updateTimeLine relies on this to avoid adding a second one.
    return m_myTableView ? qobject_cast<View *>(m_myTableView->viewWithTag(kTimeLineTag)) : nullptr;
}

// ----- Student

void QVGrowContnetViewController::startLoadData()
{
    // The student and the records are requested side by side. Neither waits for the other, so the
    // header may be filled before or after the rows.
    requestStudentInfo();
    load(QVGrowTimeline::Load::First);
}

void QVGrowContnetViewController::requestStudentInfo()
{
    const QString cacheName = QVGrowTimeline::studentCacheName(m_studentId);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    // A cached student fills the header at once, and the server's answer then fills it again.
    if (cached.typeId() == QMetaType::QVariantMap)
        dealStudentDataWithInfo(cached.toMap());
    // Its own client: a new student request cancels only the previous one.
    m_studentInfoHttpClient = std::make_unique<HSHttpClient>();
    const QPointer<QVGrowContnetViewController> self(this);
    // The cache name is captured with the request, so the answer is stored under the student it
    // was asked for even if m_studentId changes meanwhile. An answer that is not a map is dropped,
    // and what the header shows remains.
    m_studentInfoHttpClient->httpResqustSessionWithUrlString(
        QVGrowTimeline::studentPath(m_studentId), QStringLiteral("GET"), {},
        [self, cacheName](const QVariant &answer) {
            if (!self || answer.typeId() != QMetaType::QVariantMap)
                return;
            self->dealStudentDataWithInfo(answer.toMap());
            self->creatCache(answer, cacheName);
        },
        [self](const platform::HttpError &) {
            if (self)
                self->showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}

void QVGrowContnetViewController::dealStudentDataWithInfo(const QVariantMap &student)
{
    // Kept before any view is touched, because the delegate call below and
    // shareToClassWeiboWithGrowData read the student from here.
    m_currentStudentData = student;
    if (m_userHeaderImageView)
        m_userHeaderImageView->setImageWithUrl(QUrl(QVGrowTimeline::studentPhotoUrl(student)),
                                               Image::named(QStringLiteral("user_default")));
    // buildViews makes the three labels together, so testing the name label covers gender and age
    // too.
    if (m_userNameLabel) {
        m_userNameLabel->setText(VariantValue::textValue(student.value(QStringLiteral("name"))));
        m_userGenderLabel->setText(QVGrowTimeline::genderText(student.value(QStringLiteral("gender"))));
        // The age is counted on the local day. At UTC+8, 17:00 UTC already belongs to the next
        // day, which matters for a child whose birthday that is.
        const int age =
            QVGrowTimeline::ageOnDay(VariantValue::textValue(student.value(QStringLiteral("birthday"))),
                                     platform::Clock::now().toLocalTime().date());
        m_userAgeLabel->setText(QStringLiteral("%1岁").arg(age));
    }
    // The delegate hears of the student each time one is dealt with, so one request can reach it
    // twice: for the cached student and for the answer.
    if (m_delegate)
        m_delegate->growContentViewBlockCurrentStudentData(this, m_currentStudentData);
}

void QVGrowContnetViewController::createGrowInfoData()
{
    // Hands the delegate what is already held, first the summaries and then the student, without
    // starting a request.
    reportSummaries();
    if (m_delegate)
        m_delegate->growContentViewBlockCurrentStudentData(this, m_currentStudentData);
}

void QVGrowContnetViewController::reportSummaries()
{
    if (m_delegate)
        m_delegate->growContentViewBlockSummaryData(this, m_timeline.summaryDatas());
}

// ----- Records

void QVGrowContnetViewController::refreshCurrentGrowData()
{
    load(QVGrowTimeline::Load::Refresh);
}

void QVGrowContnetViewController::requestWeiboDataWhenPullBottom()
{
    load(QVGrowTimeline::Load::More);
}

void QVGrowContnetViewController::reloadDataWhenConditionChange()
{
    load(QVGrowTimeline::Load::ConditionChange);
}

void QVGrowContnetViewController::setSearchConditionTime(double dayStartMSecs)
{
    // The condition goes into m_timeline before the reload, because load() builds the request and
    // its parameters from there. The two setters below keep the same order.
    m_timeline.setSearchTime(dayStartMSecs);
    reloadDataWhenConditionChange();
}

void QVGrowContnetViewController::setSearchConditionLabels(const QString &codes)
{
    m_timeline.setSearchLabels(codes);
    reloadDataWhenConditionChange();
}

void QVGrowContnetViewController::setSearchConditionStartTime(const QVariant &startTime,
                                                              const QVariant &endTime)
{
    m_timeline.setSearchRange(startTime, endTime);
    reloadDataWhenConditionChange();
}

void QVGrowContnetViewController::clearAllSearchConditions()
{
    // Unlike the setters above, this starts no load. The rows shown stay as they are until the
    // caller asks for one.
    m_timeline.clearAllSearchConditions();
}

void QVGrowContnetViewController::load(QVGrowTimeline::Load kind)
{
    // The request decides two things further on: useCache, whether the cached list may be shown
    // first, and topPush, whether the answer replaces the list or is appended to it.
    const QVGrowTimeline::Request request = m_timeline.request(kind);
    const QString cacheName = QVGrowTimeline::cacheName(m_studentId);
    bool cachedShown = false;
    if (request.useCache) {
        const QVariant cached = cacheWithLocalCacheFileName(cacheName);
        if (cached.typeId() == QMetaType::QVariantList) {
            m_timeline.showCached(cached.toList(), platform::Clock::now());
            // The cached list puts other records at the same positions, so the heights kept by
            // position must go before the table reloads and asks for them. The label for an empty
            // list and the loading of more pages are left alone until the server's answer is
            // applied.
            m_cellHeightCache.clear();
            m_myTableView->reloadData();
            updateTimeLine();
            reportSummaries();
            cachedShown = true;
        }
    }
    // The loading text appears when the cache was allowed but had no list to show. With cached
    // rows on screen, or for a request that does not use the cache, the load runs without it.
    HSHttpClient *client =
        httpClientshowHUD(request.useCache && !cachedShown, QString::fromUtf8(QVListRequest::kLoadingText));
    const QPointer<QVGrowContnetViewController> self(this);
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/grow/summary"), QStringLiteral("GET"),
        m_timeline.parameters(m_studentId, request),
        [self, request, cacheName](const QVariant &answer) {
            if (!self)
                return;
            // An answer that is not a list leaves the rows untouched and just stops the loading
            // control at the bottom.
            if (answer.typeId() != QMetaType::QVariantList) {
                self->stopLoadMore();
                return;
            }
            // An appended page's records are measured on a worker before they are shown: laying out the
            // texts of a whole page in one frame stalled the scroll the page arrived on.
            if (!request.topPush) {
                // The width and the opened record's id are copied here, because the measuring
                // function runs on a worker and must not reach into the view or the timeline.
                const qreal width = self->view()->bounds().width();
                const qint64 opened = self->m_timeline.openedGrowDataId();
                QVPageMeasurer::measure(
                    self, answer.toList(),
                    [width, opened](const QVariant &record) {
                        return growRowHeight(record.toMap(), width,
                                             QVGrowTimeline::isOpened(record.toMap(), opened));
                    },
                    [self, request, cacheName, answer](const QList<qreal> &heights) {
                        self->takeAnswer(request, cacheName, answer.toList(), heights);
                    });
                return;
            }
            // A list that replaces the old one comes without heights. Its rows are measured when
            // the table asks for them.
            self->takeAnswer(request, cacheName, answer.toList(), {});
        },
        [self](const platform::HttpError &) {
            if (!self)
                return;
            // Rows, cache and search conditions stay as they were after a failure, so the same
            // load can be asked for again.
            self->showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
            self->stopLoadMore();
        });
}

void QVGrowContnetViewController::takeAnswer(const QVGrowTimeline::Request &request, const QString &cacheName,
                                             const QVariantList &records, const QList<qreal> &heights)
{
    // What the table shows is counted before applyAnswer changes the groups, since this marks
    // where the new rows begin. With 2 sections and 3 rows in the last, the first new record
    // stands at section 1, row 3.
    const int shownSections = m_myTableView->numberOfSections();
    const int shownInLast = shownSections > 0 ? m_myTableView->numberOfRowsInSection(shownSections - 1) : 0;
    const QVGrowTimeline::Outcome outcome = m_timeline.applyAnswer(request, records, platform::Clock::now());
    // The read time moves when the list is replaced. An appended page leaves it alone.
    if (request.topPush)
        QVUserTool::saveReadTimeWithContentDataType(kReadTimeKindGrow);
    reportSummaries();
    // The outcome says whether there is something to cache, and it goes under the name captured
    // when the request was made.
    if (outcome.cache)
        creatCache(*outcome.cache, cacheName);
    // The heights must be stored before applyOutcome inserts the rows, or the table would ask for
    // them first and measure them on the main thread. A count that differs from the records could
    // give rows the wrong heights, so such a list is not used. With no section shown yet the walk
    // starts at section 0, row 0.
    if (!request.topPush && heights.size() == records.size())
        keepMeasuredHeights(records, heights, std::max(shownSections - 1, 0), shownInLast);
    applyOutcome(outcome, request.topPush);
}

void QVGrowContnetViewController::keepMeasuredHeights(const QVariantList &records,
                                                      const QList<qreal> &heights, int section, int row)
{
    // The page's records stand after the rows shown, in the answer's order; the summaries among them
    // stand nowhere.
    qsizetype next = 0;
    // The first section is entered at the given row, after those already shown. Later sections are
    // new, so row goes back to 0 for them.
    for (; section < m_timeline.groups().size(); ++section, row = 0)
        for (; row < m_timeline.groups().at(section).records.size(); ++row) {
            const QVariantMap record = m_timeline.recordAt(section, row);
            // Moves past answer records that have no row. For an answer A, S, B where S is a
            // summary, the row of A takes height 0, then S is skipped and the row of B takes
            // height 2.
            while (next < records.size() && records.at(next).toMap() != record)
                ++next;
            // A row without a match ends the walk. It and the rows after it keep no height here
            // and are measured when the table asks.
            if (next == records.size())
                return;
            m_cellHeightCache.insert(rowKey(IndexPath(section, row)), heights.at(next++));
        }
}

void QVGrowContnetViewController::applyOutcome(const QVGrowTimeline::Outcome &outcome, bool replaced)
{
    // An answer that replaces the list measures every row afresh. An appended page only adds rows after
    // those shown (to the last month or to months of its own): the table is told of those rows alone,
    // so the rows shown keep their cells and heights and a page costs its own rows, not the list.
    if (replaced) {
        // Cleared before the reload, because the old keys now stand for other records.
        m_cellHeightCache.clear();
        m_myTableView->reloadData();
    } else {
        appendNewRows();
    }
    // These last steps serve both kinds of answer and come after the rows are in place. Whether
    // the time line, further loading and the empty label show depends on the list as it now
    // stands.
    updateTimeLine();
    stopLoadMore();
    m_myTableView->infiniteScrollControl()->setLoadMoreEnabled(outcome.loadMoreEnabled);
    m_noDataLabel->setHidden(!outcome.showNoData);
}

void QVGrowContnetViewController::appendNewRows()
{
    const int shownSections = m_myTableView->numberOfSections();
    const int sections = int(m_timeline.groups().size());
    // Without a shown section there is nothing to append to, and with fewer groups than sections
    // the change is no append. Both cases reload the whole table.
    if (shownSections == 0 || sections < shownSections) {
        m_myTableView->reloadData();
        return;
    }
    const int last = shownSections - 1;
    QList<IndexPath> rows;
    // The table still counts the old rows while the timeline has the new ones, and the difference
    // is what gets inserted. If the last of 2 sections shows 3 rows and now has 5 records, and a
    // third group has come, rows 3 and 4 of section 1 and the whole of section 2 are added.
    for (int row = m_myTableView->numberOfRowsInSection(last);
         row < m_timeline.groups().at(last).records.size(); ++row)
        rows << IndexPath(last, row);
    QList<int> added;
    for (int section = shownSections; section < sections; ++section)
        added << section;
    // A page that brought no new row leaves the table alone.
    if (rows.isEmpty() && added.isEmpty())
        return;
    // Rows and sections go into one update, so the table passes from the old counts to the new in
    // a single step. Between two separate updates its counts would not match the data source.
    m_myTableView->beginUpdates();
    if (!rows.isEmpty())
        m_myTableView->insertRowsAtIndexPaths(rows);
    if (!added.isEmpty())
        m_myTableView->insertSections(added);
    m_myTableView->endUpdates();
}

void QVGrowContnetViewController::stopLoadMore()
{
    // Reached from failed loads as well as from applied ones, so that the control does not keep
    // spinning after an error.
    if (m_myTableView && m_myTableView->infiniteScrollControl())
        m_myTableView->infiniteScrollControl()->stopAnimating();
}

void QVGrowContnetViewController::updateTimeLine()
{
    if (!m_myTableView)
        return;
    View *line = timeLineView();
    // Can be called after any change: it removes the line when the timeline wants none, and adds
    // one only if none is there.
    if (!m_timeline.showsTimeLine()) {
        if (line)
            line->removeFromSuperview();
        return;
    }
    if (line)
        return;
    // The line starts below the header and is a child of the table, so it scrolls with the rows.
    // It takes no touches, and index 0 puts it behind the cells.
    line = new View(QRectF(QVGrowRecordLayout::kTimeLineX, kHeaderHeight, 1, 10000));
    line->setTag(kTimeLineTag);
    line->setBackgroundColor(Qt::white);
    line->setUserInteractionEnabled(false);
    m_myTableView->insertSubviewAtIndex(line, 0);
}

void QVGrowContnetViewController::scrollToTop()
{
    if (m_myTableView)
        m_myTableView->setContentOffset(QPointF(0, 0), true);
}

bool QVGrowContnetViewController::hasCachedHeight(int section, int row) const
{
    // Looks the height up without measuring, so asking does not change the cache or the counter.
    return m_cellHeightCache.contains(rowKey(IndexPath(section, row)));
}

QString QVGrowContnetViewController::rowKey(const IndexPath &indexPath) const
{
    // Section 1, row 12 gives "1-12" and section 11, row 2 gives "11-2", which the dash keeps
    // apart. The key names a position and not a record, so it holds when rows are added at the end
    // but not when the list is replaced.
    return QStringLiteral("%1-%2").arg(indexPath.section()).arg(indexPath.row());
}

// ----- Table

int QVGrowContnetViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_timeline.groups().size());
}

int QVGrowContnetViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    // A section past the last group has no rows, so a stale section number does not read outside
    // the list.
    return section < m_timeline.groups().size() ? int(m_timeline.groups().at(section).records.size()) : 0;
}

std::optional<qreal> QVGrowContnetViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                   const IndexPath &indexPath)
{
    const QString key = rowKey(indexPath);
    const auto kept = m_cellHeightCache.constFind(key);
    // Heights measured on the worker are found here too, so an appended row normally costs a
    // lookup and no text layout.
    if (kept != m_cellHeightCache.constEnd())
        return *kept;
    const QVariantMap record = m_timeline.recordAt(indexPath.section(), indexPath.row());
    const qreal height = growRowHeight(record, view()->bounds().width(), m_timeline.isOpened(record));
    // Counts the heights measured in this callback. Those that keepMeasuredHeights stores are not
    // included.
    ++m_rowHeightsMeasured;
    m_cellHeightCache.insert(key, height);
    return height;
}

void QVGrowContnetViewController::tableViewWillDisplayCell(TableView *, TableViewCell *, const IndexPath &)
{
    // The table puts a row it brings in at the bottom of its views: the time line goes below it again,
    // so the row's dot lies over the line, not under it.
    if (View *line = timeLineView())
        line->lower();
}

TableViewCell *QVGrowContnetViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                           const IndexPath &indexPath)
{
    auto *cell = static_cast<QVGrowTreeCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(QVGrowTreeCell::kReuseIdentifier)));
    // The delegate and the parent page are set once, when the cell is made, and stay with it
    // through reuse. The record is set below for new and reused cells alike.
    if (!cell) {
        cell = new QVGrowTreeCell();
        cell->setDelegate(this);
        cell->setPViewController(m_pViewController);
    }
    // Always filled for this row's record: a reused row may have shown any other.
    const QVariantMap record = m_timeline.recordAt(indexPath.section(), indexPath.row());
    cell->setViewWithInfo(record, m_formatter, m_timeline.isOpened(record));
    return cell;
}

std::optional<qreal> QVGrowContnetViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    return kSectionHeaderHeight;
}

QWidget *QVGrowContnetViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    const qreal width = view()->bounds().width();
    auto *header = new View(QRectF(0, 0, width, kSectionHeaderHeight));
    header->setBackgroundColor(Qt::transparent);
    auto *label = new Label();
    label->setBackgroundColor(Qt::white);
    label->setTextColor(Qt::black);
    label->setTextAlignment(Qt::AlignCenter);
    label->setFont(Label::systemFont(11));
    // A section past the last group gets an empty text.
    label->setText(section < m_timeline.groups().size() ? m_timeline.groups().at(section).tip : QString());
    // The label is as wide as its text plus 10. A text 30 wide gives a label of 40 that starts at
    // x 16 and ends at 56. The radius of 9 is half its height and rounds the ends fully.
    const qreal textWidth = label->sizeThatFits(QSizeF(width, 18)).width();
    // The label's right end stands at x 56, left of the time line.
    label->setFrame(QRectF(56 - (textWidth + 10), 2, textWidth + 10, 18));
    label->setCornerRadius(9);
    label->setClipsToBounds(true);
    header->addSubview(label);
    return header;
}

void QVGrowContnetViewController::growCellOpenLabelPressedWithState(QVGrowTreeCell *cell, bool opened)
{
    const IndexPath indexPath = m_myTableView->indexPathForCell(cell);
    const QVariantMap record = m_timeline.recordAt(indexPath.section(), indexPath.row());
    // Read before openLabelPressed, which can change the opened record. Afterwards the row that
    // was open could no longer be found.
    const qint64 openedBefore = m_timeline.openedGrowDataId();
    // A cell without a record, or a press that changes nothing in the timeline, leaves the table
    // as it is.
    if (record.isEmpty() || !m_timeline.openLabelPressed(record, opened, view()->bounds().width()))
        return;
    // The pressed row, and the row whose text was open before, which now folds again.
    QList<IndexPath> changed{indexPath};
    // The record opened before may be in any section, so all groups are searched. The pressed row
    // is left out of the search, because it is already in the list and would otherwise be reloaded
    // twice.
    for (int section = 0; section < m_timeline.groups().size(); ++section) {
        const QVariantList &records = m_timeline.groups().at(section).records;
        for (int row = 0; row < records.size(); ++row) {
            const IndexPath other(section, row);
            if (other != indexPath && VariantValue::integerValue(records.at(row).toMap().value(
                                          QStringLiteral("id"))) == openedBefore)
                changed << other;
        }
    }
    // The kept heights of these rows belong to their old state. They must go before the update, or
    // the table would lay out the changed text at the old height.
    for (const IndexPath &row : std::as_const(changed))
        m_cellHeightCache.remove(rowKey(row));
    m_myTableView->beginUpdates();
    m_myTableView->reloadRowsAtIndexPaths(changed, TableView::RowAnimation::Fade);
    m_myTableView->endUpdates();
}

void QVGrowContnetViewController::growMoreButtonPressedInCell(QVGrowTreeCell *cell)
{
    const IndexPath indexPath = m_myTableView->indexPathForCell(cell);
    const QVariantMap record = m_timeline.recordAt(indexPath.section(), indexPath.row());
    if (record.isEmpty())
        return;
    m_selectedGrowData = record;
    const QPointer<QVGrowContnetViewController> self(this);
    // The sheet's callback holds a copy of the record. The list may be reloaded while the sheet is
    // open, and the choice still applies to the record that was pressed.
    ZRActionSheet::showWithTitles(QVGrowRecordActions::sheetTitles(record), QVGrowRecordActions::DeleteIndex,
                                  [self, record](int index) {
                                      if (!self)
                                          return;
                                      switch (index) {
                                      case QVGrowRecordActions::ForwardIndex:
                                          self->shareToClassWeiboWithGrowData(record);
                                          break;
                                      case QVGrowRecordActions::CopyIndex:
                                          self->pushToSelectStudentWithGrowData(record);
                                          break;
                                      case QVGrowRecordActions::SummaryIndex:
                                          // Set again before the alert, because the alert's answer
                                          // reads the record from this member and another press
                                          // may have replaced it.
                                          self->m_selectedGrowData = record;
                                          // The same entry works both ways: a record that is a
                                          // summary gets the question about cancelling it, any
                                          // other record gets the alert that asks for a title.
                                          if (QVGrowRecordActions::isSummary(record))
                                              self->showConfirmAlert(
                                                  QVGrowRecordActions::CancelSummaryAlertTag,
                                                  QVGrowRecordActions::kCancelSummaryQuestion, "确定");
                                          else
                                              self->showSummaryAlert();
                                          break;
                                      case QVGrowRecordActions::DeleteIndex:
                                          self->deleteGrowData(record);
                                          break;
                                      default:
                                          break;
                                      }
                                  });
}

// ----- Record actions

int QVGrowContnetViewController::runningActionCount() const
{
    // The number of record actions sent and not yet answered.
    return *m_runningActions;
}

void QVGrowContnetViewController::runAction(const QString &path, const QString &method,
                                            const QVariantMap &parameters, const char *hudText,
                                            std::function<void()> done)
{
    // A client of its own, so that neither a timeline load nor the next action cancels this one.
    m_actionClients.push_back(std::make_unique<HSHttpClient>(view(), true, QString::fromUtf8(hudText)));
    // The plain pointer stays valid when m_actionClients grows, since that moves the owning
    // pointer and not the client.
    HSHttpClient *client = m_actionClients.back().get();
    const QPointer<QVGrowContnetViewController> self(this);
    // The count is shared with the callbacks, which lower it before they test self. It therefore
    // stays right, and its memory valid, even if the controller is gone when the answer comes.
    const std::shared_ptr<int> running = m_runningActions;
    ++*running;
    const QString failed = QString::fromUtf8(QVListRequest::kLoadFailedText);
    client->httpResqustSessionWithUrlString(
        path, method, parameters,
        [self, running, failed, done](const QVariant &answer) {
            --*running;
            if (!self)
                return;
            // A refusal shows its message and ends here. done runs only for an accepted answer
            // while the controller still exists.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                self->showErrorMsgWithMessage(*refusal);
                return;
            }
            done();
        },
        [self, running, failed](const platform::HttpError &error) {
            --*running;
            if (self)
                self->showErrorMsgWithMessage(QVChangeAnswer::failureText(error, failed));
        });
}

void QVGrowContnetViewController::shareToClassWeiboWithGrowData(const QVariantMap &record)
{
    // The post names the student: until the timeline has the student's record there is no name.
    const QVariant name = m_currentStudentData.value(QStringLiteral("name"));
    if (VariantValue::textValue(name).isEmpty()) {
        UIViewController_ZRPOP::popTipWithText(this,
                                               QString::fromUtf8(QVGrowRecordActions::kStudentNotReadyText));
        return;
    }
    const QPointer<QVGrowContnetViewController> self(this);
    // An accepted post ends in an alert and no refresh, unlike deleting or a summary change.
    runAction(QVGrowRecordActions::weiboPath(record.value(QStringLiteral("id"))), QStringLiteral("POST"),
              QVGrowRecordActions::weiboParameters(QVUserTool::currentClassId(), name),
              QVGrowRecordActions::kSubmittingText, [self] {
                  if (self)
                      UIViewController_ZRPOP::popAlertWithInfo(
                          self, QString::fromUtf8(QVGrowRecordActions::kForwardedText));
              });
}

void QVGrowContnetViewController::pushToSelectStudentWithGrowData(const QVariantMap &record)
{
    auto *grid = new QVClassGrowListViewController();
    // The grid gets a record id and no selected block, which is what puts it in its forwarding
    // mode and not in the one that hands a choice back.
    grid->setGrowId(record.value(QStringLiteral("id")));
    grid->setInfoType(QVClassStudentSelection::ChooseInfoType);
    // The page that contains this controller opens the grid when one is set, otherwise the
    // controller does so itself.
    ZRMyViewController *opener = m_pViewController ? m_pViewController.data() : this;
    opener->tabPushViewController(grid);
}

void QVGrowContnetViewController::deleteGrowData(const QVariantMap &record)
{
    // Nothing is sent yet. The record is kept for sureDeleteGrowData, which runs once the question
    // is confirmed.
    m_selectedGrowData = record;
    showConfirmAlert(QVGrowRecordActions::DeleteAlertTag, QVGrowRecordActions::kDeleteQuestion,
                     QVGrowRecordActions::kDeleteTitle);
}

void QVGrowContnetViewController::showConfirmAlert(int tag, const char *question, const char *confirm)
{
    // The confirming button comes first in the list, so it has index 0, the one index
    // growAlertClickedButtonAtIndex acts on. "取消" has index 1 and does nothing.
    AlertView *alert = AlertView::create(QStringLiteral(""), QString::fromUtf8(question), nullptr, QString(),
                                         {QString::fromUtf8(confirm), QStringLiteral("取消")});
    alert->setTag(tag);
    const QPointer<QVGrowContnetViewController> self(this);
    alert->setCallback([self, tag](int index) {
        if (self)
            self->growAlertClickedButtonAtIndex(tag, index);
    });
    alert->show();
}

void QVGrowContnetViewController::showSummaryAlert()
{
    AlertView *alert =
        AlertView::create(QString::fromUtf8(QVGrowRecordActions::kSummaryQuestion), QString(), nullptr,
                          QString(), {QStringLiteral("确定"), QStringLiteral("取消")});
    alert->setTag(QVGrowRecordActions::SummaryAlertTag);
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    const QPointer<QVGrowContnetViewController> self(this);
    const QPointer<AlertView> shown(alert);
    alert->setCallback([self, shown](int index) {
        // The text is read when a button is pressed, so it is what the user has typed by then. The
        // guarded pointer covers an alert that is already gone.
        QLineEdit *field = shown ? shown->textFieldAtIndex(0) : nullptr;
        if (self)
            self->growAlertClickedButtonAtIndex(QVGrowRecordActions::SummaryAlertTag, index,
                                                field ? field->text() : QString());
    });
    alert->show();
}

void QVGrowContnetViewController::growAlertClickedButtonAtIndex(int tag, int buttonIndex, const QString &text)
{
    if (buttonIndex != 0)
        return;
    // The tag tells which question was answered, and the record concerned is in
    // m_selectedGrowData.
    switch (tag) {
    case QVGrowRecordActions::DeleteAlertTag:
        sureDeleteGrowData();
        break;
    case QVGrowRecordActions::SummaryAlertTag:
        setSummaryWithTitle(text);
        break;
    case QVGrowRecordActions::CancelSummaryAlertTag:
        // Cancelling a summary is the same request as making one, with an empty title.
        setSummaryWithTitle(QString());
        break;
    default:
        break;
    }
}

void QVGrowContnetViewController::sureDeleteGrowData()
{
    const QPointer<QVGrowContnetViewController> self(this);
    // The row stays in the table until the server has accepted the deletion and the refresh
    // replaces the list. After a refusal or an error the list is unchanged.
    runAction(QVGrowRecordActions::recordPath(m_selectedGrowData.value(QStringLiteral("id"))),
              QStringLiteral("DELETE"), {}, QVGrowRecordActions::kDeletingText, [self] {
                  if (self)
                      self->refreshCurrentGrowData();
              });
}

void QVGrowContnetViewController::setSummaryWithTitle(const QString &title)
{
    const QPointer<QVGrowContnetViewController> self(this);
    // The summary is not changed locally. The refresh brings the groups and the summaries from the
    // server together, and takeAnswer then reports the new summaries to the delegate.
    runAction(QVGrowRecordActions::summaryPath(m_selectedGrowData.value(QStringLiteral("id"))),
              QStringLiteral("PUT"), QVGrowRecordActions::summaryParameters(title),
              QVGrowRecordActions::kSubmittingText, [self] {
                  if (self)
                      self->refreshCurrentGrowData();
              });
}
