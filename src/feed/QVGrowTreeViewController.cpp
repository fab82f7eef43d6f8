/*
 * Runs a page that shows one timeline per student side by side and steers the one in view.
 * viewDidLoad builds the timelines and starts their loading, then adds the menu and asks for the
 * growth labels. m_currentPage ties the rest together: scrolling updates it, and menu choices, a
 * new background and the refresh after adding a record go to the timeline it points at. The
 * timelines report back through delegate calls, which supply the title and the summaries the menu
 * offers.
 */
#include "feed/QVGrowTreeViewController.h"

#include <cmath>

#include <QBuffer>

#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/feed/QVGrowRecordActions.h"
#include "core/feed/QVGrowShareLink.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVGrowContnetViewController.h"
#include "feed/QVMainMenuItem.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Pasteboard.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

bool isTeacher()
{
    return QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher;
}
} // namespace

QVGrowTreeViewController::QVGrowTreeViewController(QObject *parent) : ZRMyViewController(parent) {}

QVGrowTreeViewController::~QVGrowTreeViewController() = default;

void QVGrowTreeViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    if (isTeacher())
        setNaviBarRightBtnWithTitle(QStringLiteral("添加"), this,
                                    [this] { addStudentGrowTreeButtonPressed(); });
    else
        setNaviBarRightBtnWithTitle(QStringLiteral("更多"), this, [this] { moreButtonPressed(); });
    m_currentGrowLabels.clear();
    // Reset before the timelines are built, because their reports are matched against this page
    // once they start loading.
    m_currentPage = 0;
    initGrowContentDataView();
    // The page covers the screen; its own bounds stand for it also before its window is the key one,
    // and the menu keeps its distance from the bottom when the page takes the window's size.
    m_mainMenuItem = new QVMainMenuItem(view()->bounds());
    m_mainMenuItem->setAutoresizingMask(platform::ui::View::FlexibleTopMargin);
    m_mainMenuItem->setDelegate(this);
    view()->addSubview(m_mainMenuItem);
    requestStudentInfo();
}

// Makes one timeline per student, each filling a page. For three students and a width of 375 the
// pages start at 0, 375 and 750, and the content is 1125 wide.
void QVGrowTreeViewController::initGrowContentDataView()
{
    const QRectF bounds = view()->bounds();
    const qreal width = bounds.width();
    const qreal height = bounds.height() - QVLook::kNavigationBarHeight;
    m_contentScrollView = new ScrollView(QRectF(0, QVLook::kNavigationBarHeight, width, height));
    m_contentScrollView->setPagingEnabled(true);
    m_contentScrollView->setShowsHorizontalScrollIndicator(false);
    m_contentScrollView->setShowsVerticalScrollIndicator(false);
    m_contentScrollView->setBackgroundColor(QColor(245, 245, 245));
    m_contentScrollView->setDelegate(this);
    view()->addSubview(m_contentScrollView);

    // A student id set on the page gives a single timeline; an invalid or empty one falls back to
    // the list in the defaults. If that is empty too, the page has no timelines.
    QVariantList students;
    if (m_studentId.isValid() && !VariantValue::textValue(m_studentId).isEmpty())
        students << QVariantMap{{QStringLiteral("id"), m_studentId}};
    else
        students = defaults().objectForKey(QVDefaultsKeys::kCurrentStudentInfoKey).toList();

    for (int i = 0; i < students.size(); ++i) {
        auto *timeline = new QVGrowContnetViewController(this);
        timeline->setStudentId(students.at(i).toMap().value(QStringLiteral("id")));
        timeline->setDelegate(this);
        timeline->setPViewController(this);
        // Equals the timeline's position in m_growContentVCs, so it can be compared with
        // m_currentPage; set before startLoadData so that reports can already be matched.
        timeline->setIndex(i);
        const QPointer<QVGrowContnetViewController> shown(timeline);
        timeline->setShareAction([this, shown] {
            if (shown)
                pasteLinkToShare(shown);
        });
        addChildViewController(timeline);
        timeline->view()->setFrame(QRectF(width * i, 0, width, height));
        m_contentScrollView->addSubview(timeline->view());
        m_growContentVCs << timeline;
        timeline->startLoadData();
    }
    m_contentScrollView->setContentSize(QSizeF(width * students.size(), height));
}

// Null for a page outside the list, and also for a timeline that has been destroyed, as the list
// holds guarded pointers; callers have to check.
QVGrowContnetViewController *QVGrowTreeViewController::currentGrowContentViewController() const
{
    if (m_currentPage < 0 || m_currentPage >= m_growContentVCs.size())
        return nullptr;
    return m_growContentVCs.at(m_currentPage);
}

void QVGrowTreeViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    const qreal width = scrollView->bounds().width();
    if (width <= 0)
        return;
    // At a width of 375 an offset of 374 is still page 0 and 375 is page 1. Truncating toward zero
    // keeps a pull of less than one page past the left edge on page 0, where rounding down would
    // give -1.
    const int page = int(std::trunc(scrollView->contentOffset().x() / width));
    if (page == m_currentPage)
        return;
    // Stored first, so that any report made during createGrowInfoData is matched against the new
    // page.
    m_currentPage = page;
    if (QVGrowContnetViewController *timeline = currentGrowContentViewController())
        timeline->createGrowInfoData();
}

void QVGrowTreeViewController::growContentViewBlockSummaryData(QVGrowContnetViewController *timeline,
                                                               const QVariantList &summaryDatas)
{
    // Timelines out of view are loaded too; their summaries are dropped here so that they don't
    // replace those of the page in view.
    if (timeline->index() == m_currentPage)
        m_currentGrowSummaryDatas = summaryDatas;
}

void QVGrowTreeViewController::growContentViewBlockCurrentStudentData(QVGrowContnetViewController *timeline,
                                                                      const QVariantMap &studentData)
{
    m_currentStudentData = studentData;
    // Only the timeline in view may name the page. The two-argument arg() fills both places in one
    // pass, so a name containing "%2" stays as it is.
    if (timeline->index() == m_currentPage && naviBar())
        setNaviBarTitle(QStringLiteral("%1的%2").arg(
            VariantValue::textValue(studentData.value(QStringLiteral("name"))), title()));
}

// Fetches the growth label values and keeps them in the defaults. Storing them needs nothing from
// the page; only the error message does, hence the guarded pointer. An answer that isn't a list
// leaves the stored labels alone.
void QVGrowTreeViewController::requestStudentInfo()
{
    HSHttpClient *client = httpClientInit();
    const QPointer<QVGrowTreeViewController> self(this);
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/value/list"), QStringLiteral("GET"),
        {{QStringLiteral("keyword"), QStringLiteral("grow,label")}, {QStringLiteral("schoolId"), 0}},
        [](const QVariant &answer) {
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            defaults().setObject(answer, QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey));
            defaults().synchronize();
        },
        [self](const platform::HttpError &) {
            if (self)
                self->showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}

// ----- Menu

void QVGrowTreeViewController::mainMenuItemScrollToTop()
{
    if (QVGrowContnetViewController *timeline = currentGrowContentViewController())
        timeline->scrollToTop();
}

QVariantList QVGrowTreeViewController::mainMenuItemLabelDataArray() const
{
    return m_currentGrowLabels.value(m_currentPage);
}

void QVGrowTreeViewController::mainMenuItemFeedBackDataToMainView(QVMainMenuItem *, const QVariant &data,
                                                                  int type)
{
    mainMenuItemFeedBackDataToMainView(data, type);
}

// Turns a menu choice into a filter on the timeline in view. For summaries and labels an empty
// list clears every condition; data of the wrong type and unknown choices are ignored.
void QVGrowTreeViewController::mainMenuItemFeedBackDataToMainView(const QVariant &data, int type)
{
    QVGrowContnetViewController *timeline = currentGrowContentViewController();
    if (!timeline)
        return;
    const auto clearAndReload = [timeline] {
        timeline->clearAllSearchConditions();
        timeline->reloadDataWhenConditionChange();
    };
    switch (type) {
    case SummaryChoice: {
        if (data.typeId() != QMetaType::QVariantList)
            return;
        const QVariantList entries = data.toList();
        // One entry gives a span from 0 to its time. With more, the second entry's time is the
        // start and the first one's the end, so the later summary has to come first: times 2000
        // and 1000 give 1000 to 2000. Entries after the second are not used.
        if (entries.isEmpty())
            clearAndReload();
        else if (entries.size() == 1)
            timeline->setSearchConditionStartTime(0, entries.at(0).toMap().value(QStringLiteral("time")));
        else
            timeline->setSearchConditionStartTime(entries.at(1).toMap().value(QStringLiteral("time")),
                                                  entries.at(0).toMap().value(QStringLiteral("time")));
        return;
    }
    case DateChoice: {
        const QDateTime chosen = data.toDateTime();
        if (!chosen.isValid())
            return;
        // The day is taken in local time: 20:00 UTC at UTC+8 is 04:00 on the next day, so that
        // next day is the one searched.
        timeline->setSearchConditionTime(QVGrowTimeline::dayStartMSecs(chosen.toLocalTime().date()));
        return;
    }
    case LabelChoice: {
        if (data.typeId() != QMetaType::QVariantList)
            return;
        const QVariantList labels = data.toList();
        if (labels.isEmpty()) {
            m_currentGrowLabels.remove(m_currentPage);
            clearAndReload();
            return;
        }
        // Kept per page, so the menu finds each timeline's own label choice again after the user
        // swipes away and back.
        m_currentGrowLabels.insert(m_currentPage, labels);
        timeline->setSearchConditionLabels(QVGrowTimeline::labelsText(labels));
        return;
    }
    default:
        return;
    }
}

// ----- Bar buttons

void QVGrowTreeViewController::addStudentGrowTreeButtonPressed()
{
    // Before any timeline told its student there is nobody to add a record for.
    if (m_currentStudentData.isEmpty()) {
        UIViewController_ZRPOP::popTipWithText(this,
                                               QString::fromUtf8(QVGrowRecordActions::kStudentNotReadyText));
        return;
    }
    ZRMyViewController *page = QVScreenRegistry::createByClassName(
        QStringLiteral("QVAddGrowTreeViewController"),
        {{QStringLiteral("studentArr"), QVariantList{m_currentStudentData}}, {QStringLiteral("aType"), 0}});
    if (!page)
        return;
    const QPointer<QVGrowTreeViewController> self(this);
    // The timeline is looked up when the handler runs, so the one in view at that moment is
    // refreshed, not the one in view at the press.
    page->setNeedRefresh([self] {
        if (!self)
            return;
        if (QVGrowContnetViewController *timeline = self->currentGrowContentViewController())
            timeline->refreshCurrentGrowData();
    });
    tabPushViewController(page);
}

void QVGrowTreeViewController::moreButtonPressed()
{
    const QPointer<QVGrowTreeViewController> self(this);
    ZRActionSheet::showWithTitles({QStringLiteral("更换背景")}, ZRActionSheet::kNoRedIndex,
                                  [self](int index) {
                                      if (self && index == 0)
                                          self->changeGrowTreeBgImageView();
                                  });
}

// The handler's indexes follow the order of the titles: 0 the camera, 1 the album, 2 back to the
// default background. Reordering the titles means changing the branches too.
void QVGrowTreeViewController::changeGrowTreeBgImageView()
{
    const QPointer<QVGrowTreeViewController> self(this);
    ZRActionSheet::showWithTitles(
        {QStringLiteral("相机"), QStringLiteral("相册"), QStringLiteral("恢复默认背景")}, [self](int index) {
            if (!self)
                return;
            if (index == 0) {
                if (!ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera)) {
                    UIViewController_ZRPOP::popAlertWithTitle(self, QStringLiteral("提示"),
                                                              QStringLiteral("设备无照相机！"));
                    return;
                }
                self->pickBackground(ImagePicker::SourceType::Camera);
            } else if (index == 1) {
                self->pickBackground(ImagePicker::SourceType::PhotoLibrary);
            } else if (index == 2) {
                QVGrowContnetViewController *timeline = self->currentGrowContentViewController();
                if (!timeline)
                    return;
                // The stored picture is deleted before the timeline sets its background anew, so
                // that it can't pick up the old one.
                self->deleteCacheWithLocalCacheFileName(
                    QVGrowTimeline::backgroundCacheName(timeline->studentId()));
                timeline->setGrowTreeBgView();
            }
        });
}

// The picker is a local object, gone when this method returns, so its source, chooser and handler
// are set before pick().
void QVGrowTreeViewController::pickBackground(ImagePicker::SourceType source)
{
    ImagePicker picker(view());
    picker.setSourceType(source);
    if (m_chooser)
        picker.setChooser(m_chooser);
    const QPointer<QVGrowTreeViewController> self(this);
    picker.setFinishedHandler([self](const ImagePicker::Result &result) {
        // An empty result leaves the background as it is; of several pictures the first is used.
        if (self && !result.pictures.isEmpty())
            self->setBackgroundOfCurrentPage(result.pictures.first().image);
    });
    picker.pick();
}

// The picture is cached as PNG under a name made from the student's id, so each child has a
// separate background and the reset in changeGrowTreeBgImageView can delete it by the same name.
void QVGrowTreeViewController::setBackgroundOfCurrentPage(const QImage &picture)
{
    QVGrowContnetViewController *timeline = currentGrowContentViewController();
    if (!timeline || picture.isNull())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    creatCache(bytes, QVGrowTimeline::backgroundCacheName(timeline->studentId()));
    timeline->setGrowTreeBgView();
}

void QVGrowTreeViewController::pasteLinkToShare(QVGrowContnetViewController *timeline)
{
    // The overload without arguments passes the timeline in view, which is null when there is
    // none.
    if (!timeline)
        return;
    // The child whose timeline the control belongs to, at the school of the session.
    const qint64 studentId = VariantValue::integerValue(timeline->studentId());
    Pasteboard::general().setString(QVGrowShareLink::link(QVUserTool::currentSchoolId(), studentId));
    UIViewController_ZRPOP::popTipWithText(this, QString::fromUtf8(kCopiedText));
}
