/*
 * Shows a list of resources, filtered by menus and tags, and runs downloads, uploads and playback
 * from it. viewDidLoad creates the query, which holds the filters and supplies request parameters
 * and cache names; then come the bars, the table and the first request. A cached list is shown at
 * once and replaced when the server answers. Transfers run in queues that can outlive the screen,
 * so the rows ask the download queue for their state at each fill, and the upload queue reports
 * back to a header lying under the table. m_curFrame is the table's resting place, to which it
 * returns when uploads end.
 */
#include "resources/QVResourceListViewController.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/resources/QVDownloadHndler.h"
#include "core/resources/QVResourceDownList.h"
#include "core/resources/QVResourceDownRecorder.h"
#include "core/resources/QVResourceListQuery.h"
#include "core/resources/QVResourceTool.h"
#include "platform/foundation/Scheduler.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "resources/QVDownloadButton.h"
#include "resources/QVDownloadedFileOpener.h"
#include "resources/QVDrawerView.h"
#include "resources/QVLocalDownResourceViewController.h"
#include "resources/QVProgressView.h"
#include "resources/QVResourceMenu.h"
#include "resources/QVResourceTableViewCell.h"
#include "resources/QVUploadHndler.h"
#include "resources/QVUploadListViewController.h"
#include "resources/QVVideoPlayerViewController.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVSubMenuView.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
// showViewWithInfo gives its bars this name and noticeTexts finds them by it, so both must use the
// same one.
const char *const kResourceNoticeBarName = "resourceNoticeBar";

// An item without an attachment gives an empty map, so callers can look up its fields without a
// check.
QVariantMap resourceAttachmentOf(const QVariantMap &item)
{
    return item.value(QStringLiteral("attachment")).toMap();
}

QString resourceContentType(const QVariantMap &item)
{
    return VariantValue::textValue(resourceAttachmentOf(item).value(QStringLiteral("attachmentContentType")));
}
} // namespace

QVResourceListViewController::QVResourceListViewController(QObject *parent) : ZRMyViewController(parent) {}

QVResourceListViewController::~QVResourceListViewController() = default;

QVResourceMenu *QVResourceListViewController::menuView()
{
    // The two kinds of filter bar share one tag, since only one is up at a time; the cast gives
    // null when the other kind, or none, is there. tagStrip works the same way.
    return qobject_cast<QVResourceMenu *>(view()->viewWithTag(kMenuTag));
}

QVSubMenuView *QVResourceListViewController::tagStrip()
{
    return qobject_cast<QVSubMenuView *>(view()->viewWithTag(kMenuTag));
}

void QVResourceListViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The query copies its filters from the kind and the course, so both must be set before the
    // view loads. It has to exist before setNaviBarView, which asks it for the title, the menu
    // height and the buttons.
    m_query = std::make_unique<QVResourceListQuery>(m_resourceType, m_courseInfo);
    view()->setBackgroundColor(Qt::white);
    setNaviBarView();
    setTableView();
    // The add button, made in setNaviBarView, decides whether uploads are possible here. The
    // header needs m_curFrame and must go under the table, so it comes after setTableView.
    if (m_addButton)
        setUploadHeader();
    // The queue's recorder files finished downloads; a count the server took brings the new count.
    QPointer<QVResourceListViewController> self(this);
    connect(&QVResourceDownRecorder::of(downloader()), &QVResourceDownRecorder::downloadCounted, this,
            [self](const QVariantMap &, int type) {
                // Downloads of other kinds can be counted by the same recorder; they don't change
                // this list.
                if (self && type == self->m_resourceType)
                    self->requestResourceData();
            });
    setSourceData();
}

void QVResourceListViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    // setCurrentTask: uploads that run on (started here before, or elsewhere) show in the header.
    if (!m_addButton)
        return;
    QVUploadHndler &queue = QVUploadHndler::sharedUploadHndler();
    if (!queue.isHaveUploadTask())
        return;
    // The queue reports to the delegate set last, so the screen claims the reports again each time
    // it appears while uploads run.
    queue.setProgressDelegate(this);
    showUploadHeader(m_curFrame.y());
}

QVDownloadHndler &QVResourceListViewController::downloader()
{
    // An engine set on this screen takes precedence over the shared queue. All download calls go
    // through here, so they reach the same one.
    return m_engine ? *m_engine : QVDownloadHndler::sharedDownloadHndler();
}

void QVResourceListViewController::setNaviBarView()
{
    setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        QStringLiteral("source_download"), QStringLiteral("source_download"), this,
        [this] { downloadButtonPressed(); }));
    // Kept for the filter bars, which are built later, when the tags have arrived.
    m_menuHeight = m_query->menuHeight();
    // A list of kind kSchoolCourseKind without course information gets no title here.
    if (m_resourceType != kSchoolCourseKind || !m_courseInfo.isEmpty())
        setNaviBarTitle(m_query->title());
    if (m_query->showsAddButton())
        setRightTwoButton();
}

// The add button takes the right-hand place that setNaviBarView had given to the download button,
// so a new download button is made and placed beside it.
void QVResourceListViewController::setRightTwoButton()
{
    m_addButton = CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        QStringLiteral("source_add"), QStringLiteral("source_add"), this, [this] { addButtonPressed(); });
    setNaviBarRightBtn(m_addButton);
    m_downloadButton = CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        QStringLiteral("source_download"), QStringLiteral("source_download"), this,
        [this] { downloadButtonPressed(); });
    // On a screen 360 wide the button runs from 280 to 330, which leaves the last 30 to the add
    // button's side.
    m_downloadButton->setFrame(QRectF(UtilityFunc::mainScreenSize().width() - 80, 22, 50, 40));
    naviBar()->addSubview(m_downloadButton);
}

void QVResourceListViewController::setTableView()
{
    const QRectF bounds = view()->bounds();
    // The frame the list has while no uploads show. The filter bars shrink it when they are built;
    // the upload header moves only the table and leaves this value alone, so that the table can
    // return to it.
    m_curFrame = QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                        bounds.height() - QVLook::kNavigationBarHeight);
    m_myTableView = new TableView(m_curFrame, TableView::Style::Plain);
    m_myTableView->setRowHeight(QVResourceTableViewCell::kRowHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // At the bottom of the view, so bars and notices added later lie above the list.
    view()->insertSubviewAtIndex(m_myTableView, 0);
}

// With tags the list is requested only after the tag request has ended, well or badly; otherwise
// it is requested directly.
void QVResourceListViewController::setSourceData()
{
    if (m_query->requestsTagsFirst())
        requestResourceTag();
    else
        requestResourceData();
}

// Can run twice for one visit, first with the cached tags and then with the server's, so it takes
// down the earlier bar before building a new one.
void QVResourceListViewController::setMenuView()
{
    if (QWidget *old = view()->viewWithTag(kMenuTag)) {
        old->hide();
        if (auto *oldView = qobject_cast<View *>(old))
            oldView->setTag(0);
        old->deleteLater();
    }
    // The class bar, which carries the line and the arrow, doesn't have the menu tag and is
    // removed separately.
    if (m_classBar) {
        m_classBar->hide();
        m_classBar->deleteLater();
    }
    // The other kinds get no filter bar, and their list keeps the full height below the navigation
    // bar.
    if (m_resourceType == kSchoolCourseKind || m_resourceType == kBureauKind)
        setSchoolCourseResourceMenuView();
    else if (m_resourceType == kClassCourseKind)
        setClassResourceMenuView();
}

void QVResourceListViewController::setSchoolCourseResourceMenuView()
{
    const qreal width = view()->bounds().width();
    auto *menu = new QVResourceMenu(QRectF(0, QVLook::kNavigationBarHeight, width, m_menuHeight), 1,
                                    m_query->menuItems(m_resourceTag));
    menu->setDelegate(this);
    menu->setTag(kMenuTag);
    view()->addSubview(menu);
    // The list now starts at the menu's lower edge. With a menu ending at 105 in a view 640 high,
    // it would get the remaining 535.
    m_curFrame = QRectF(0, menu->maxY(), width, view()->bounds().height() - menu->maxY());
    m_myTableView->setFrame(m_curFrame);
}

void QVResourceListViewController::setClassResourceMenuView()
{
    const qreal width = view()->bounds().width();
    const qreal top = QVLook::kNavigationBarHeight;
    auto *bar = new View(QRectF(0, top, width, m_menuHeight));
    bar->setBackgroundColor(Qt::white);
    bar->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, m_menuHeight - 1, width, 1)));
    view()->addSubview(bar);
    m_classBar = bar;
    // The remembered picks are positions in the old tag list and mean nothing in the new one.
    m_selectedInfo.clear();
    // Position 0 becomes "全部", which subMenuSelectedClickWithView takes as no tag.
    // requestResourceTag assigns a fresh list before each build; building again from the same list
    // would add a second such entry.
    m_resourceTag.prepend(QVariantMap{{QStringLiteral("name"), QStringLiteral("全部")}});
    // The strip takes five sixths of the width and the arrow button the last sixth: 300 and 60 on
    // a view 360 wide.
    auto *strip = new QVSubMenuView(QRectF(0, top, width - width / 6, m_menuHeight), m_resourceTag);
    strip->setClipsToBounds(true);
    strip->setDirectiontype(1);
    strip->setMenuDic(QVResourceTool::getLandResourceTagSubPraDic());
    strip->setValuesForKeysWithDictionary({{QStringLiteral("isAverage"), false},
                                           {QStringLiteral("topDistanceH"), 10},
                                           {QStringLiteral("maxHeight"), m_menuHeight},
                                           {QStringLiteral("menuDistanceH"), 0}});
    strip->setTag(kMenuTag);
    strip->setDelegate(this);
    strip->showInView(view());
    // One less than the bar's height, so the line at the bottom stays visible.
    auto *arrow = new Button(QRectF(width - width / 6, 0, width / 6, m_menuHeight - 1));
    arrow->setImage(Image::named(QStringLiteral("wrong_arrow_down_gray")));
    arrow->addTarget(
        this, [this] { classButtonPressed(); }, Control::TouchUpInside);
    bar->addSubview(arrow);
    m_curFrame = QRectF(0, top + m_menuHeight, width, view()->bounds().height() - (top + m_menuHeight));
    m_myTableView->setFrame(m_curFrame);
}

// The drawer gets the same tag list as the strip, with "全部" in front, so a position means the same
// tag in both. The remembered picks let it open with the current choice.
void QVResourceListViewController::classButtonPressed()
{
    auto *drawer =
        new QVDrawerView(view()->bounds(), QVResourceListQuery::Tag, m_selectedInfo, m_resourceTag, true);
    drawer->setDelegate(this);
    drawer->showInView(view());
}

// Shows the filter bar from the cache when there is one, but still asks the server. The list
// request waits for that answer, and both outcomes lead to it, so a failed tag request doesn't
// leave the list empty.
void QVResourceListViewController::requestResourceTag()
{
    const QString cacheName = QVResourceListQuery::tagCacheName();
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    if (cached.isValid()) {
        m_resourceTag = cached.toList();
        setMenuView();
    }
    QPointer<QVResourceListViewController> self(this);
    httpClientshowHUD(false, QString())
        ->httpResqustSessionWithUrlString(
            QStringLiteral("rest/value/list"), QStringLiteral("GET"), QVResourceListQuery::tagParameters(),
            [self, cacheName](const QVariant &answer) {
                if (!self)
                    return;
                // A failed or odd tag answer leaves the filter bar as it is, but the list still loads.
                if (answer.typeId() == QMetaType::QVariantList) {
                    self->m_resourceTag = answer.toList();
                    // The answer itself is cached, before setMenuView puts "全部" into
                    // m_resourceTag; caching that list instead would add the entry again at every
                    // visit.
                    self->creatCache(answer, cacheName);
                    self->setMenuView();
                }
                self->requestResourceData();
            },
            [self](const platform::HttpError &) {
                if (self)
                    self->requestResourceData();
            });
}

void QVResourceListViewController::requestResourceData()
{
    // The name is fixed when the request is made and travels with it, so an answer that comes
    // after the filter has changed is still stored under the filter it belongs to.
    const QString cacheName = m_query->listCacheName();
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    if (cached.isValid()) {
        m_resourceData = cached.toList();
        m_myTableView->reloadData();
    }
    QPointer<QVResourceListViewController> self(this);
    const auto success = [self, cacheName](const QVariant &answer) {
        if (self)
            self->showResourceAnswer(answer, cacheName);
    };
    // A failed request only shows a message; a list taken from the cache stays on the screen.
    const auto failure = [self](const platform::HttpError &) {
        if (self)
            UIViewController_ZRPOP::popAlertWithInfo(self, QString::fromUtf8(kNetworkFailedText));
    };
    const QString root =
        m_query->usesBureauRoot() ? QVConfigrationTool::educationRoot() : QVConfigrationTool::schoolRoot();
    // The loading sign is wanted only when no cached list is there to look at.
    httpClientshowHUD(!cached.isValid(), QString::fromUtf8(kLoadingText))
        ->httpResqustWithBaseUrl(root, QStringLiteral("rest/resourceAttachment"), QStringLiteral("GET"), true,
                                 m_query->listParameters(), success, failure);
}

// An answer that isn't a list brings a message and changes neither the rows nor the cache.
void QVResourceListViewController::showResourceAnswer(const QVariant &answer, const QString &cacheName)
{
    if (answer.typeId() != QMetaType::QVariantList) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(kServerFailedText));
        return;
    }
    // The list is arranged once, before it is shown and cached, so requestResourceData can show
    // the cached copy as it is.
    m_resourceData = QVResourceTool::dealTopDataWithResourceData(answer.toList());
    m_myTableView->reloadData();
    creatCache(m_resourceData, cacheName);
}

// Called when a menu or drawer closes. The server is asked only if the query reports a change, so
// closing without a new choice costs no request.
void QVResourceListViewController::reloadRecourceData()
{
    if (m_query->takeChange())
        requestResourceData();
}

void QVResourceListViewController::downloadButtonPressed()
{
    auto *screen = new QVLocalDownResourceViewController;
    // Key and kind are set before the push, because the screen reads its entries as soon as its
    // view loads.
    screen->setTypeKey(getCurrentTypeKey());
    screen->setType(m_resourceType);
    QPointer<QVResourceListViewController> self(this);
    // The other screen calls this on leaving after a deletion; the reload fills the rows again,
    // and they then no longer show the deleted files as present.
    screen->setNeedRefresh([self] {
        if (self)
            self->requestResourceData();
    });
    tabPushViewController(screen);
}

void QVResourceListViewController::addButtonPressed()
{
    QPointer<QVResourceListViewController> self(this);
    ZRActionSheet::showWithTitles({QStringLiteral("照相机"), QStringLiteral("上传图片"),
                                   QStringLiteral("上传视频"), QStringLiteral("上传列表")},
                                  [self](int index) {
                                      if (self)
                                          self->addSheetChosen(index);
                                  });
}

// The positions follow the sheet's titles: 3 opens the upload list, and 0 to 2 are passed on as
// the upload type. Any other value does nothing.
void QVResourceListViewController::addSheetChosen(int index)
{
    if (index == 3)
        tabPushViewController(new QVUploadListViewController);
    else if (index >= 0 && index < 3)
        uploadResourceWithType(index);
}

// Type 0 takes a photo, 1 picks pictures and 2 picks videos. Each way ends in
// uploadResourceWithData, but only if something was chosen.
void QVResourceListViewController::uploadResourceWithType(int type)
{
    if (type == 0) {
        // Asked first, so a device without a camera shows a message instead of an empty picker.
        if (!ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera)) {
            UIAlertView_CallBackBlock::alertWithCallBackBlock(
                {}, QStringLiteral("提示"), QString::fromUtf8(kNoCameraText), QStringLiteral("确定"), {});
            return;
        }
        ImagePicker picker(view());
        picker.setSourceType(ImagePicker::SourceType::Camera);
        picker.setChooser(m_chooser);
        // The screen may be closed before the user has finished choosing, so the handler checks
        // that it still exists.
        QPointer<QVResourceListViewController> self(this);
        picker.setFinishedHandler([self](const ImagePicker::Result &result) {
            // A photo just taken has no place in the album: the picture itself is uploaded.
            if (self && !result.pictures.isEmpty())
                self->uploadResourceWithData({QVariant(result.pictures.first().image)});
        });
        picker.pick();
        return;
    }
    const bool videos = type == 2;
    ImagePicker picker(view());
    picker.setMediaType(videos ? ImagePicker::MediaType::Movie : ImagePicker::MediaType::Image);
    picker.setMaximumCount(kMaxPickedItems);
    picker.setFittingSize(view()->bounds().size().toSize());
    picker.setChooser(m_chooser);
    QPointer<QVResourceListViewController> self(this);
    picker.setFinishedHandler([self, videos](const ImagePicker::Result &result) {
        if (self)
            self->picked(result, videos);
    });
    picker.pickMultiple();
}

// Turns each choice into a map with its URL and its kind. A photo from the camera doesn't pass
// here and is uploaded as the image itself, so the queue receives two forms of item.
void QVResourceListViewController::picked(const ImagePicker::Result &result, bool videos)
{
    // Only what the album can hand out again by its reference URL is uploaded.
    QVariantList items;
    if (videos) {
        for (const QUrl &url : result.videos)
            items.append(QVariantMap{{QStringLiteral("url"), url},
                                     {QStringLiteral("dataType"), QStringLiteral("video")}});
    } else {
        for (const ImagePicker::Picture &picture : result.pictures)
            if (!picture.referenceUrl.isEmpty())
                items.append(QVariantMap{{QStringLiteral("url"), picture.referenceUrl},
                                         {QStringLiteral("dataType"), QStringLiteral("image")}});
    }
    // If every picture was left out, no upload starts and the header stays hidden.
    if (!items.isEmpty())
        uploadResourceWithData(items);
}

void QVResourceListViewController::uploadResourceWithData(const QVariantList &items)
{
    QVUploadHndler &queue = QVUploadHndler::sharedUploadHndler();
    // Set before the start, so the first reports of the new uploads already reach this screen.
    queue.setProgressDelegate(this);
    queue.startUploadWithData(items, getRequestUserInfo());
    // Shown after the start, since the title takes its count from the queue.
    showUploadHeader(m_curFrame.y());
}

// Tells the queue where on the server the files go. A class course also sends the course and the
// current class, so the files are filed under both; the school list needs only the path, and the
// other kinds give an empty map.
QVariantMap QVResourceListViewController::getRequestUserInfo() const
{
    if (m_resourceType == kSchoolKind)
        return {{QStringLiteral("urlPath"), QStringLiteral("resourceAttachment/school")}};
    if (m_resourceType == kClassCourseKind)
        return {{QStringLiteral("urlPath"), QStringLiteral("resourceAttachment/classes")},
                {QStringLiteral("parameter"),
                 QVariantMap{{QStringLiteral("courseId"), m_courseInfo.value(QStringLiteral("courseId"))},
                             {QStringLiteral("classesId"), QVUserTool::currentClassId()},
                             {QStringLiteral("open"), 0}}}};
    return {};
}

// Builds the header once and leaves it hidden behind the table. showUploadHeader uncovers it by
// moving the table down, and uploadAllTaskFinished covers it again by moving the table back.
void QVResourceListViewController::setUploadHeader()
{
    const qreal width = view()->bounds().width();
    m_headerView = new View(QRectF(0, m_curFrame.y(), width, kUploadHeaderHeight));
    m_headerView->setBackgroundColor(QColor(245, 245, 245));
    m_headButton = new Button(QRectF(15, 0, width - 30, kUploadHeaderHeight));
    m_headButton->setTitleColor(QVLook::tintColor());
    m_headButton->titleLabel()->setFont(Label::systemFont(14));
    m_headButton->addTarget(
        this, [this] { headerProgressViewPressed(); }, Control::TouchUpInside);
    m_headerView->addSubview(m_headButton);
    m_headerView->addSubview(
        QVUserToolView::createLine216WithFrame(QRectF(0, kUploadHeaderHeight - 1, width, 1)));
    // Under the list: the list covers it until uploads run.
    view()->insertSubviewAtIndex(m_headerView, 0);
}

// Moves the header to the given top and gives the table what is left below. With a top of 100, a
// header 40 high and a view 640 high, the table would run from 140 to 640. m_curFrame is not
// changed, because it is the way back.
void QVResourceListViewController::showUploadHeader(qreal top)
{
    if (!m_headerView)
        return;
    const qreal width = view()->bounds().width();
    m_headerView->setFrame(QRectF(0, top, width, kUploadHeaderHeight));
    m_myTableView->setFrame(QRectF(m_curFrame.x(), top + kUploadHeaderHeight, m_curFrame.width(),
                                   view()->bounds().height() - top - kUploadHeaderHeight));
    updateUploadTitle();
}

void QVResourceListViewController::updateUploadTitle()
{
    // The count is asked from the queue each time and not kept here, so uploads started elsewhere
    // are included.
    if (m_headButton)
        m_headButton->setTitle(
            QString::fromUtf8(kUploadingFormat).arg(QVUploadHndler::sharedUploadHndler().uploadCount()));
}

// The fraction is not used: the header shows how many uploads remain, not how far one has come.
void QVResourceListViewController::setProgress(float)
{
    updateUploadTitle();
}

void QVResourceListViewController::uploadATaskFinished()
{
    updateUploadTitle();
    // The uploaded file is on the server now, and a new list brings it into the rows.
    requestResourceData();
    showViewWithInfo(QString::fromUtf8(kUploadSucceededText));
}

void QVResourceListViewController::uploadFailed()
{
    updateUploadTitle();
    showViewWithInfo(QString::fromUtf8(kUploadFailedText));
}

void QVResourceListViewController::uploadAllTaskFinished()
{
    // The table goes back over the header, which stays in place underneath for the next uploads.
    m_myTableView->setFrame(m_curFrame);
}

// Opens the same screen as the sheet's "上传列表", but with a block that loads this list again when
// that screen asks for it.
void QVResourceListViewController::headerProgressViewPressed()
{
    auto *list = new QVUploadListViewController;
    QPointer<QVResourceListViewController> self(this);
    list->setNeedRefresh([self] {
        if (self)
            self->requestResourceData();
    });
    tabPushViewController(list);
}

// Shows a passing notice at the top of the list: the bar grows from no height to full height while
// it fades in, stays a while, then shrinks, fades and is removed. Each step starts in the end
// handler of the one before. Every call makes its own bar, so two notices can be up together.
void QVResourceListViewController::showViewWithInfo(const QString &text)
{
    const qreal top = m_curFrame.y();
    const qreal width = m_myTableView->frame().width();
    auto *bar = new View(QRectF(0, top, width, 0));
    bar->setObjectName(QLatin1String(kResourceNoticeBarName));
    bar->setBackgroundColor(Qt::darkGray);
    // The label has its full height from the start; clipping lets it appear and vanish with the
    // bar.
    bar->setClipsToBounds(true);
    bar->setAlpha(0.2);
    auto *label = new Label(QRectF(0, 0, width, kUploadHeaderHeight));
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(Qt::AlignCenter);
    label->setTextColor(Qt::white);
    label->setFont(Label::systemFont(14));
    label->setText(text);
    bar->addSubview(label);
    view()->addSubview(bar);
    // The bar can be deleted with the screen during an animation or the wait, so each later step
    // checks it first.
    const QPointer<View> shown(bar);
    Animation::animate(
        kNoticeSeconds,
        [bar, top, width] {
            bar->setFrame(QRectF(0, top, width, kUploadHeaderHeight));
            bar->setAlpha(1.0);
        },
        [shown, top, width](bool) {
            if (!shown)
                return;
            platform::Scheduler::instance().after(shown.data(), kNoticeStayMSecs, [shown, top, width] {
                if (!shown)
                    return;
                Animation::animate(
                    kNoticeSeconds,
                    [shown, top, width] {
                        shown->setFrame(QRectF(0, top, width, 0));
                        shown->setAlpha(0.2);
                    },
                    [shown](bool) {
                        if (shown)
                            shown->removeFromSuperview();
                    });
            });
        });
}

// Collects the texts of the notices still up, in the order of the view's children; a bar drops out
// once it has been removed.
QStringList QVResourceListViewController::noticeTexts()
{
    QStringList texts;
    for (View *bar :
         view()->findChildren<View *>(QLatin1String(kResourceNoticeBarName), Qt::FindDirectChildrenOnly))
        if (auto *label = bar->findChild<Label *>())
            texts << label->text();
    return texts;
}

int QVResourceListViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_resourceData.size());
}

TableViewCell *QVResourceListViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVResourceTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVResourceTableViewCell::kReuseIdentifier)));
    if (!cell)
        cell = new QVResourceTableViewCell(tableView->bounds().width());
    // Set at each fill, for new and reused rows alike, so that the row's button reports to this
    // screen.
    cell->setDelegate(this);
    const QVariantMap item = m_resourceData.value(indexPath.row()).toMap();
    cell->setViewValueWith(item, indexPath.row(), m_resourceType, false);
    showViewWithCell(cell, item);
    return cell;
}

// Brings a row in line with its item's download. The order matters: the row is first cut off from
// its old item, then the queue is pointed at the new one, and only then is the queue asked about
// it.
void QVResourceListViewController::showViewWithCell(QVResourceTableViewCell *cell, const QVariantMap &item)
{
    // A reused row hears no longer the download of the item it showed before.
    downloader().detachReceiver(cell);
    setCurrentItem(item, cell);
    // Asking also makes the row the receiver of its item's running download.
    const bool queued = downloader().isDownloading();
    // The state comes from the files on disk, the expected size and what the queue knows, so a
    // download finished or broken off earlier shows correctly too.
    const QVResourceTransferRule::RowFill fill = QVResourceTransferRule::rowFill(
        QVResourceTransferRule::localFiles(m_resourceType, item),
        VariantValue::integerValue(resourceAttachmentOf(item).value(QStringLiteral("attachmentSize"))),
        queued, downloader().hasFailedDownload());
    cell->setTransferState(fill.state, fill.fraction, false);
}

// Makes the item the queue's current one. The queue's questions and commands take no item
// themselves and mean the one set here, so this call must come just before them. The row, if
// given, receives the progress.
void QVResourceListViewController::setCurrentItem(const QVariantMap &item, QVResourceTableViewCell *cell)
{
    downloader().setDownloadHndlerInfoWithDictionary(
        item, QVResourceDownRecorder::downloadUserInfo(item, getCurrentTypeKey()), m_resourceType, cell);
}

// For kind 2, resource 57 and suffix pdf this gives "2_57.pdf". The kind in front keeps equal
// resource ids of different kinds apart.
QString QVResourceListViewController::getFileNameWithDic(const QVariantMap &item) const
{
    return QStringLiteral("%1_%2.%3")
        .arg(m_resourceType)
        .arg(VariantValue::textValue(item.value(QStringLiteral("resourceId"))),
             VariantValue::textValue(
                 item.value(QStringLiteral("attachment")).toMap().value(QStringLiteral("attachmentSuffix"))));
}

// The downloads are recorded under this key and the screen of local files is opened with it; the
// two must agree, or finished files would not be found there.
QString QVResourceListViewController::getCurrentTypeKey() const
{
    return QVResourceDownList::listKey(m_resourceType, m_courseInfo);
}

// Carries out what the transfer rule has decided for a button press or a touch on the row. The
// item is passed separately from the cell, which only shows the result.
void QVResourceListViewController::runTransferAction(QVResourceTransferRule::Action action,
                                                     const QVariantMap &item, QVResourceTableViewCell *cell)
{
    using Action = QVResourceTransferRule::Action;
    switch (action) {
    case Action::Stream:
        // The address as the server gives it, not escaped again.
        playMovie(QUrl(
            QVConfigrationTool::schoolRoot() + QStringLiteral("file") +
            VariantValue::textValue(resourceAttachmentOf(item).value(QStringLiteral("attachmentWebAddr")))));
        break;
    case Action::Start:
        setCurrentItem(item, cell);
        // Also when it waits in the queue already: one download per item, shown as running.
        downloader().startDownload();
        // Asked again after the start, so the row shows a running download only if the queue took
        // it. The progress reached so far is kept.
        if (downloader().isDownloading())
            cell->setTransferState(QVResourceTool::Downloading, cell->progressView()->value(), false);
        break;
    case Action::Pause:
        setCurrentItem(item, cell);
        downloader().pauseDownLoad();
        cell->setProgressValue(-1);
        break;
    case Action::PlayLocal:
    case Action::OpenDocument: {
        const std::optional<QString> name = QVDownloadHndler::localFileName(m_resourceType, item);
        // No local name can be derived, so there is no file to open.
        if (!name)
            break;
        const QUrl address = QUrl::fromLocalFile(QVResourceTool::getResourcePathWithFileName(*name));
        // Both actions use the same local file and differ only in what opens it.
        if (action == Action::PlayLocal)
            playMovie(address);
        else
            QVDownloadedFileOpener::openFile(this, address);
        break;
    }
    case Action::Nothing:
        break;
    }
}

void QVResourceListViewController::playMovie(const QUrl &address)
{
    auto *player = new QVVideoPlayerViewController(address);
    // The player is remembered only if it could be presented.
    if (MoviePlayerViewController::presentMoviePlayerViewController(player, view()))
        m_playerViewController = player;
}

void QVResourceListViewController::videoDownloadWithCell(QVResourceTableViewCell *cell, int)
{
    // The item the row shows now, whatever position it had when it was filled.
    runTransferAction(QVResourceTransferRule::downloadAction(int(cell->downToolButton()->buttonState()),
                                                             resourceContentType(cell->infoDic())),
                      cell->infoDic(), cell);
}

void QVResourceListViewController::deleteCurrentDownWithCell(QVResourceTableViewCell *cell, int)
{
    // Copied before the alert opens, because the cell may show another item by the time the user
    // answers.
    const QVariantMap item = cell->infoDic();
    QPointer<QVResourceListViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, item](int index) {
            // Position 0 is "确定"; "取消" leaves the download alone.
            if (self && index == 0)
                self->deleteUnfinishedDownload(item);
        },
        QString(), QString::fromUtf8(kDeleteDownloadText), QString(),
        {QStringLiteral("确定"), QStringLiteral("取消")});
}

// Removes the partly loaded file of an item and stops its download. It returns early without a
// local name, and also when no part could be removed and the download hasn't failed.
void QVResourceListViewController::deleteUnfinishedDownload(const QVariantMap &item)
{
    const std::optional<QString> name = QVDownloadHndler::localFileName(m_resourceType, item);
    if (!name)
        return;
    const QString part = QVResourceTool::getResourceTempPathWithFileName(*name);
    // Makes the item current for the questions and the pause below, with no row as receiver; the
    // reload at the end connects the row again.
    setCurrentItem(item, nullptr);
    // Without a part to remove (none written yet, or it stays) the download goes on untouched; a failed
    // one, which fetched nothing, is forgotten.
    if (!QFile::remove(part) && !downloader().hasFailedDownload())
        return;
    // This file belongs to the part just removed and would be of no use to a download that starts
    // from the beginning.
    QFile::remove(platform::HttpRequest::resumeValidatorPath(part));
    downloader().pauseDownLoad();
    // The row is looked up by the item now, since the list may have been loaded again while the
    // alert was open. If the item is no longer listed, there is no row to refresh.
    const int row = rowOfItem(item);
    if (row >= 0)
        m_myTableView->reloadRowsAtIndexPaths({IndexPath(0, row)}, TableView::RowAnimation::None);
}

// Compares resource ids and not whole items, because a reload can change other fields such as the
// download count. With ids 5, 9 and 12, the item with id 9 gives row 1; an unknown id gives -1.
int QVResourceListViewController::rowOfItem(const QVariantMap &item) const
{
    const qint64 id = VariantValue::integerValue(item.value(QStringLiteral("resourceId")));
    for (int row = 0; row < m_resourceData.size(); ++row)
        if (VariantValue::integerValue(m_resourceData.at(row).toMap().value(QStringLiteral("resourceId"))) ==
            id)
            return row;
    return -1;
}

void QVResourceListViewController::downloadFinishWithIndex(int)
{
    // The queue's recorder files the download, whether or not this row or screen still shows it; the
    // row already shows it downloaded.
}

std::optional<qreal> QVResourceListViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                    const IndexPath &)
{
    return QVResourceTableViewCell::kRowHeight;
}

void QVResourceListViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                    const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto *cell = qobject_cast<QVResourceTableViewCell *>(tableView->cellForRowAtIndexPath(indexPath));
    if (!cell)
        return;
    // A touch on the row and a press on its button start from the same state but use different
    // rules, so the same row can answer them differently.
    runTransferAction(QVResourceTransferRule::touchAction(int(cell->downToolButton()->buttonState()),
                                                          resourceContentType(cell->infoDic())),
                      cell->infoDic(), cell);
}

// Only notes the choice in the query. The request waits for selectedMenuClickDismiss, so several
// choices in one opening of the menu lead to one request. The drawer's two handlers share the work
// in the same way.
void QVResourceListViewController::selectedMenuDataClickWithType(int filterKind, int index,
                                                                 const QVariantMap &entry)
{
    m_query->setChoice(filterKind, index, entry);
}

void QVResourceListViewController::selectedMenuClickDismiss()
{
    reloadRecourceData();
}

void QVResourceListViewController::resourceTypeDramerDidClickedWithType(int filterKind, int index,
                                                                        const QVariantMap &entry)
{
    // Remembered under the filter's number, so that the drawer can be given the pick when it opens
    // again.
    m_selectedInfo.insert(QString::number(filterKind), index);
    if (filterKind == QVResourceListQuery::Tag)
        if (QVSubMenuView *strip = tagStrip())
            strip->scrollButtonToVisibleWithIndex(index);
    m_query->setChoice(filterKind, index, entry);
}

void QVResourceListViewController::resourceTypeDramerViewDismiss()
{
    reloadRecourceData();
}

void QVResourceListViewController::subMenuSelectedClickWithView(QVSubMenuView *, int index,
                                                                const QVariantMap &data)
{
    // Kept in the map that classButtonPressed hands to the drawer.
    m_selectedInfo.insert(QStringLiteral("2"), index);
    // Position 0 is the "全部" entry added in front of the tags; it clears the tag filter instead of
    // being sent as a tag.
    m_query->setTag(index == 0 ? QVariantMap() : data);
    // A tap on the strip has no closing step to wait for, so the list is requested at once.
    requestResourceData();
}

MoviePlayerViewController *QVResourceListViewController::playerViewController() const
{
    return m_playerViewController;
}
