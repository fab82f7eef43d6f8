/*
 * Runs the "me" tab: a photo header that stretches when pulled, above a list of rows that depends
 * on the user. QVUserCenterRows supplies titles and images as lists by section and row;
 * setSourceData stores them, the table reads them back, and a tap is matched by its title. The
 * login notification refreshes rows and user data through initViewDidLoad. The header lies inside
 * the scrolling table, in the space its top inset opens, and contentOffsetChanged reshapes it and
 * fades the bar in. Other screens are made by class name or directly and pushed through the tab
 * frame.
 */
#include "account/QVUserCenterViewController.h"

#include <algorithm>
#include <cmath>

#include <QPointer>

#include "account/QVAboutViewController.h"
#include "account/QVAddNewStudentViewController.h"
#include "account/QVDataStatisticsViewController.h"
#include "account/QVPushSettingViewController.h"
#include "account/QVUserCenterButtonRow.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVDataReport.h"
#include "core/account/QVLocateCacheCleaner.h"
#include "core/account/QVUserCenterRows.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageEffects.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVAppNavigation.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

using namespace platform::ui;

namespace {
constexpr qreal kRowHeight = 44;
constexpr qreal kBarHeight = QVLook::kNavigationBarHeight;
// Names of the views a cell's use adds to its content view, taken away before the next use.
const char *const kAddedViewName = "userCenterAdded";

// Row titles are both shown and compared through this conversion, so the constants must be UTF-8
// for a tapped title to match.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The photo's side by the screen's kind (480, 568, 667, 736 points high).
qreal photoSide(qreal screenHeight)
{
    // Any other height gives kind 0 and with it the same 65 points as the two smallest screens. A
    // height of 667 gives 85 and one of 736 gives 95.
    const int kind = qFuzzyCompare(screenHeight, 480.0)   ? 1
                     : qFuzzyCompare(screenHeight, 568.0) ? 2
                     : qFuzzyCompare(screenHeight, 667.0) ? 3
                     : qFuzzyCompare(screenHeight, 736.0) ? 4
                                                          : 0;
    return kind < 3 ? 65 : (kind == 3 ? 85 : 95);
}

// Signed out, the tab shows nobody: not the records a store may still hold of the last user.
bool showsNoUser()
{
    return QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut;
}

// The name in the bar: the user's, or "我" (what a user without a name gets) when signed out.
QString barName()
{
    return showsNoUser() ? QStringLiteral("我") : VariantValue::textValue(QVUserTool::currentUserNickName());
}
} // namespace

// Observing starts at construction, before there is a view; initViewDidLoad ignores a login that
// comes that early, and viewDidLoad then reads the current user itself.
QVUserCenterViewController::QVUserCenterViewController(QObject *parent) : ZRMyViewController(parent)
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVNotificationNames::kStartLoadInitDataWhenLoginNotification),
        [this](const platform::Notification &) { initViewDidLoad(); });
}

QVUserCenterViewController::~QVUserCenterViewController()
{
    // The observer's block holds a bare pointer to this object, so it has to be removed before the
    // object goes.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::ImageLoader::shared().cancelAll(this);
}

// The header has a 16:9 shape: a width of 375 gives 210.9375. Before the view is loaded 375 is
// assumed, so that asking for the height does not load it.
qreal QVUserCenterViewController::headerHeight() const
{
    return 0.5625 * (isViewLoaded() ? viewIfLoaded()->bounds().width() : 375);
}

// Builds bar, list and header, then fills them. The order matters towards the end: setUserDataView
// needs the photo button, and the scroll handler needs both header views before it is connected.
void QVUserCenterViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const QRectF bounds = view()->bounds();
    const qreal width = bounds.width();
    const qreal height = headerHeight();

    // The bar: the user's name in white over a clear background; a tap on it opens the profile.
    setNaviBarLeftBtn(nullptr);
    setNaviBarTitle(barName());
    setNaviBarTitleColor(Qt::white);
    naviBar()->setBackgroundColor(Qt::transparent);
    hideNaviBarLineView(true);
    auto *barTap = new TapGestureRecognizer;
    barTap->addTarget(this, [this] { headButtonClick(); });
    addGestureRecognizer(naviBar()->titleLabel(), barTap);
    // The label has to accept touches for the tap recognizer on it to be of use.
    naviBar()->titleLabel()->setUserInteractionEnabled(true);
    setPriMessageTip();

    // The list runs under the bar; the header lies above its first row.
    m_myTableView = new TableView(bounds, TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setBackgroundColor(QColor(245, 245, 245));
    m_myTableView->setRowHeight(kRowHeight);
    m_myTableView->setSectionHeaderHeight(0.5);
    // The inset opens a space as high as the header above the first row. The header views are
    // placed in it at negative y, so they scroll with the rows.
    m_myTableView->setContentInset(QMarginsF(0, height, 0, 0));
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, width, 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the list beneath the other subviews, which keeps the bar visible over it.
    view()->insertSubviewAtIndex(m_myTableView, 0);

    m_topView = new ImageView(QRectF(0, -height, width, height));
    m_topView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_topView->setClipsToBounds(true);
    m_topView->setBackgroundColor(QVLook::tintColor());
    m_myTableView->addSubview(m_topView);

    // Ends at the first row like the picture but starts one bar height lower, so at rest its
    // content stays clear of the bar.
    m_headerView = new View(QRectF(0, -(height - kBarHeight), width, height - kBarHeight));
    m_headerView->setBackgroundColor(Qt::transparent);
    auto *headerTap = new TapGestureRecognizer;
    headerTap->addTarget(this, [this] { headButtonClick(); });
    addGestureRecognizer(m_headerView, headerTap);
    m_myTableView->addSubview(m_headerView);

    const qreal side = photoSide(bounds.height());
    // Centres the photo across the width and, in height, within the space above the intro label,
    // which begins 37 points from the header's bottom.
    m_headButton = new Button(QRectF((width - side) / 2, (height - kBarHeight - 37 - side) / 2, side, side),
                              m_headerView.data());
    // The button just shows the photo. With its touches off, a tap on it goes to the header view,
    // whose recognizer opens the profile.
    m_headButton->setUserInteractionEnabled(false);
    // The round photo and its ring are drawn by the image view over the whole button: a picture view
    // without subviews cuts its picture smoothly and draws its ring over it, where a rounded button
    // would cut its picture view with a jagged mask and leave its own ring under the picture.
    m_headButton->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Fill);
    m_headButton->setContentVerticalAlignment(Control::ContentVerticalAlignment::Fill);
    ImageView *photo = m_headButton->imageView();
    photo->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // Half the side as radius makes the square a circle: 42.5 for a photo of 85 points.
    photo->setCornerRadius(side / 2);
    photo->setClipsToBounds(true);
    photo->setBorderColor(Qt::white);
    photo->setBorderWidth(1);

    // The label takes 30 of the 37 points kept free under the photo, which leaves 7 below it.
    m_introLabel = new Label(QRectF(0, height - kBarHeight - 37, width, 30), m_headerView.data());
    m_introLabel->setTextColor(Qt::white);
    m_introLabel->setFont(Label::systemFont(16));
    m_introLabel->setTextAlignment(Qt::AlignCenter);
    m_introLabel->setAdjustsFontSizeToFitWidth(true);

    setUserDataView();
    connect(m_myTableView.data(), &ScrollView::contentOffsetChanged, this,
            &QVUserCenterViewController::contentOffsetChanged);
    setSourceData();
    // Scrolls up by the inset so that the page opens with the whole header in view.
    m_myTableView->setContentOffset(QPointF(0, -height));
    // Called directly as well, so the bar gets its first tint whether or not setting the offset
    // sent a signal.
    contentOffsetChanged();
    applyStatusBarStyle(StatusBarStyle::LightContent);
}

void QVUserCenterViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    applyStatusBarStyle(StatusBarStyle::LightContent);
}

void QVUserCenterViewController::viewWillDisappear(bool animated)
{
    ZRMyViewController::viewWillDisappear(animated);
    // Gives the light style back, since the next screen may have a bright bar on which light
    // status text would be hard to read.
    applyStatusBarStyle(StatusBarStyle::Default);
}

// The tab frame shows the wish of the tab on screen: while this page is that tab, the frame follows it.
void QVUserCenterViewController::applyStatusBarStyle(StatusBarStyle style)
{
    setPreferredStatusBarStyle(style);
    if (ZRTabViewController *tabs = tabViewController(); tabs && tabs->currentViewController() == this)
        tabs->setPreferredStatusBarStyle(style);
}

// Before the view is loaded there is nothing to refresh, and viewDidLoad will read the same
// sources later.
void QVUserCenterViewController::initViewDidLoad()
{
    if (!isViewLoaded())
        return;
    setSourceData();
    setUserDataView();
    m_myTableView->reloadData();
}

// Titles and images are matched by section and row alone, so both are replaced before the reload;
// otherwise a row could pair a new title with an old picture.
void QVUserCenterViewController::setSourceData()
{
    m_titles = QVUserCenterRows::titles();
    m_images = QVUserCenterRows::images();
    if (m_myTableView)
        m_myTableView->reloadData();
}

// Shows the current user in the bar and header. It runs when the view loads, after a login and
// when the profile screen asks for a refresh, so it must cope with being repeated.
void QVUserCenterViewController::setUserDataView()
{
    if (naviBar())
        setNaviBarTitle(barName());
    if (!m_headButton)
        return;
    platform::ImageLoader &loader = platform::ImageLoader::shared();
    // Loads from an earlier call are dropped first, so that a late photo of the previous user
    // cannot replace the new one.
    loader.cancelAll(this);
    m_introLabel->setText(QVUserTool::currentUserDesInfo());
    const QImage placeholder = Image::named(QStringLiteral("user_default"));
    QPointer<QVUserCenterViewController> self(this);
    // The background: the large variant of the photo, blurred; the default picture when none comes.
    auto blurInto = [self](const QImage &image) {
        if (!self || !self->m_topView)
            return;
        const QImage source = image.isNull() ? Image::named(QStringLiteral("defaultHeadBg")) : image;
        // The tint is black at alpha 38 of 255, about 15 percent, which darkens the picture behind
        // the white text.
        self->m_topView->setImage(ImageEffects::applyBlur(source, 5, QColor(0, 0, 0, 38), 1.0));
    };
    if (showsNoUser()) {
        // Nobody's photo is asked for: the placeholder over the default picture.
        m_headButton->setImage(placeholder);
        // A null image selects the default background, the same route a failed load takes.
        blurInto(QImage());
        return;
    }

    const QString photo = QVUserTool::currentUserPhotoPath();
    const QImage shown =
        loader.load(QUrl(photo), placeholder, this, [self, placeholder](const QImage &image) {
            if (self && self->m_headButton)
                self->m_headButton->setImage(image.isNull() ? placeholder : image);
        });
    // Whatever load returned is shown at once; the block above swaps in the picture it receives,
    // or the placeholder if that is null.
    m_headButton->setImage(shown);
    QString large = photo;
    large.replace(QStringLiteral(".jpg"), QStringLiteral("@l.jpg"));
    // Until a load ends, the default picture stands in.
    blurInto(loader.load(QUrl(large), QImage(), this, blurInto));
}

// Follows the list's scroll offset, which is minus the header's height at rest, smaller while the
// list is pulled down and larger as it scrolls up.
void QVUserCenterViewController::contentOffsetChanged()
{
    if (!m_myTableView || !naviBar())
        return;
    const qreal height = headerHeight();
    const qreal y = m_myTableView->contentOffset().y();
    if (y < -height) {
        const qreal x = (y + height) / 2;
        // Grows the picture evenly to both sides while its bottom stays on the first row. With a
        // width of 375 and a height of 210.94, a pull of 40 gives x = -20, a width of 415 and a
        // height of 250.94.
        m_topView->setFrame(QRectF(x, y, m_myTableView->width() + 2 * std::abs(x), -y));
        const QPointF centre = m_headerView->center();
        // Ties photo and intro to the centre of the stretched picture, so they move by half the
        // pull: 20 points for a pull of 40.
        m_headerView->setCenter(QPointF(centre.x(), m_topView->center().y() + 32));
    }
    // The bar is clear at rest, half tinted once half the header has scrolled away and opaque from
    // offset 0 on. A pull gives a negative value, which the clamp turns into 0.
    const qreal alpha = std::clamp((y + height) / height, 0.0, 1.0);
    QColor tint = QVLook::tintColor();
    tint.setAlphaF(float(alpha));
    naviBar()->setBackgroundColor(tint);
}

// The picture reflects the stored count at the moment of the call and does not follow it, so call
// this again when the count changes.
void QVUserCenterViewController::setPriMessageTip()
{
    if (!naviBar())
        return;
    const qint64 count = platform::UserDefaults::standardUserDefaults().integerForKey(
        QString::fromLatin1(QVDefaultsKeys::kImNewMsgCountKey));
    const QString image =
        count != 0 ? QStringLiteral("pri_message_mine_yes") : QStringLiteral("pri_message_mine_no");
    setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        image, image, this, [this] { privateMessageButtonPressed(); }));
}

// Tells callers whether to stop: true means that nobody is signed in and the login screen was
// asked for, if a navigation is installed. It returns true without one as well, so the caller's
// action is still held back.
bool QVUserCenterViewController::popLoginView()
{
    if (QVUserTool::currentUserType() != QVUserTool::kUserTypeSignedOut)
        return false;
    if (QVAppNavigation *navigation = QVAppNavigation::installed())
        navigation->popLoginView();
    return true;
}

// A class name the registry does not know yields null and nothing is pushed. An empty title leaves
// the screen with its own.
void QVUserCenterViewController::pushScreen(const QString &className, const QString &title)
{
    ZRMyViewController *screen = QVScreenRegistry::createByClassName(className);
    if (!screen)
        return;
    if (!title.isEmpty())
        screen->setTitle(title);
    tabPushViewController(screen);
}

void QVUserCenterViewController::headButtonClick()
{
    if (popLoginView())
        return;
    ZRMyViewController *screen =
        QVScreenRegistry::createByClassName(QStringLiteral("QVPersonalInfoViewController"));
    if (!screen)
        return;
    QPointer<QVUserCenterViewController> self(this);
    // The pushed screen keeps this block and may call it later, so it holds a guarded pointer. It
    // brings name, photo and intro up to date after an edit.
    screen->setNeedRefresh([self] {
        if (self)
            self->setUserDataView();
    });
    tabPushViewController(screen);
}

// The checks run from the most basic on: signed out leads to the login, a teacher without classes
// gets a notice, and a user without a school role is offered to add a child. Whoever passes all
// three reaches the messages.
void QVUserCenterViewController::privateMessageButtonPressed()
{
    if (popLoginView())
        return;
    const int type = QVUserTool::currentUserType();
    if (type == QVUserTool::kUserTypeTeacher && QVUserTool::currentAllClasses().isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, text(kNoClassesText));
        return;
    }
    if (type == QVUserTool::kUserTypeNoSchoolRole) {
        QPointer<QVUserCenterViewController> self(this);
        UIAlertView_CallBackBlock::alertWithCallBackBlock(
            [self](int index) {
                // The index counts the button titles passed below, so 1 is the confirming one and
                // 0 leaves the page unchanged.
                if (self && index == 1)
                    self->tabPushViewController(new QVAddNewStudentViewController);
            },
            QString(), text(kAddChildText), QString(), {QStringLiteral("取消"), QStringLiteral("确定")});
        return;
    }
    if (ZRMyViewController *messages =
            QVScreenRegistry::createByClassName(QStringLiteral("QVMessageMainViewController")))
        tabPushViewController(messages);
}

// The tags are the positions of the titles given to setButtons in the two-button row; reordering
// those titles means changing this too.
void QVUserCenterViewController::buttonPressed(int tag)
{
    if (tag == 0)
        pushScreen(QStringLiteral("QVHealthViewController"), text(QVUserCenterRows::kHealth));
    else if (tag == 1)
        pushScreen(QStringLiteral("QVFavoritesViewController"));
}

// When QVDataReport already settles the kind of report it opens without a question; otherwise a
// sheet asks, and the order of its titles fixes what index 0 means.
void QVUserCenterViewController::popDataTypeView()
{
    if (const std::optional<int> type = QVDataReport::directReportType()) {
        enterDataViewWithType(*type);
        return;
    }
    QPointer<QVUserCenterViewController> self(this);
    ZRActionSheet::showWithTitles(
        {text(QVDataReport::kSchoolChoice), text(QVDataReport::kClassChoice)}, [self](int index) {
            if (self)
                self->enterDataViewWithType(index == 0 ? QVDataReport::kSchoolReport
                                                       : QVDataReport::kClassReport);
        });
}

void QVUserCenterViewController::enterDataViewWithType(int type)
{
    auto *screen = new QVDataStatisticsViewController;
    // The type is set before the push, so the screen knows it by the time it is shown.
    screen->setDataType(type);
    tabPushViewController(screen);
}

void QVUserCenterViewController::deleteAllLocateCache()
{
    const bool done = QVLocateCacheCleaner::deleteAllLocateCache();
    UIViewController_ZRPOP::popAlertWithInfo(
        this, text(done ? QVLocateCacheCleaner::kSucceededText : QVLocateCacheCleaner::kFailedText));
}

int QVUserCenterViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_titles.size());
}

// value() gives an empty list for an unknown section and so no rows. The first section takes its
// count from the titles even when it shows the two-button row instead of their text.
int QVUserCenterViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return int(m_titles.value(section).size());
}

TableViewCell *QVUserCenterViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                          const IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("MyCell"));
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("MyCell"));
    // Plain rows and the two-button row share one reuse identifier, so each use must set
    // everything the other kind may have changed.
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
    cell->setBackgroundColor(Qt::white);
    cell->contentView()->setBackgroundColor(Qt::white);
    // deleteLater leaves the removal to the event loop, so a button that is just handling its own
    // press is not destroyed beneath it.
    for (QWidget *added : cell->contentView()->findChildren<QWidget *>(QString::fromLatin1(kAddedViewName)))
        added->deleteLater();
    if (indexPath.section() == 0 && QVUserCenterRows::hasTwoButtonRow()) {
        cell->setAccessoryType(TableViewCell::AccessoryType::None);
        // Clears what a plain row may have left in the reused cell, which would show through the
        // transparent button row.
        cell->textLabel()->setText(QString());
        cell->imageView()->setImage(QImage());
        // The row splits whatever width the cell gets, now and after the table changes size.
        auto *row = new QVUserCenterButtonRow(cell->contentView()->bounds());
        // The name is what the clean-up above searches for; without it the next use would stack a
        // second row on this one.
        row->setObjectName(QString::fromLatin1(kAddedViewName));
        row->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        row->setButtons({QStringLiteral("   健康档案"), QStringLiteral("   我的收藏")},
                        {QStringLiteral("my_0"), QStringLiteral("my_1")},
                        [this](int tag) { buttonPressed(tag); });
        cell->contentView()->addSubview(row);
        return cell;
    }
    const QString title = m_titles.value(indexPath.section()).value(indexPath.row());
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(QVLook::bodyFont());
    cell->textLabel()->setTextColor(QVLook::titleTextColor());
    cell->imageView()->setImage(Image::named(m_images.value(indexPath.section()).value(indexPath.row())));
    // This row draws its own arrow picture, so the standard indicator is switched off. In a
    // content view 375 wide the arrow spans 347 to 362, 13 points from the edge.
    if (title == text(QVUserCenterRows::kAbout)) {
        cell->setAccessoryType(TableViewCell::AccessoryType::None);
        // Kept at the right edge of the cell's width, whichever it is now or later.
        auto *arrow = new ImageView(QRectF(cell->contentView()->width() - 28, 14, 15, 15));
        arrow->setAutoresizingMask(View::FlexibleLeftMargin);
        arrow->setObjectName(QString::fromLatin1(kAddedViewName));
        arrow->setImageNamed(QStringLiteral("my_8"));
        cell->contentView()->addSubview(arrow);
    } else {
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    }
    return cell;
}

void QVUserCenterViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                  const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Rows are told apart by title and not by position, because the list varies with the user. A
    // new row needs its own branch here; a title that matches none does nothing beyond the
    // deselection.
    const QString title = m_titles.value(indexPath.section()).value(indexPath.row());
    if (title == text(QVUserCenterRows::kFavorites)) {
        // Favourites belong to a user, so the signed-out case is sent to the login instead.
        if (!popLoginView())
            pushScreen(QStringLiteral("QVFavoritesViewController"));
    } else if (title == text(QVUserCenterRows::kClassManage)) {
        pushScreen(QStringLiteral("QVParentsManageViewController"));
    } else if (title == text(QVUserCenterRows::kMyChildren)) {
        pushScreen(QStringLiteral("QVMyVirivViewController"), title);
    } else if (title == text(QVUserCenterRows::kPushSetting)) {
        auto *screen = new QVPushSettingViewController;
        screen->setTitle(title);
        tabPushViewController(screen);
    } else if (title == text(QVUserCenterRows::kAbout)) {
        auto *screen = new QVAboutViewController;
        screen->setTitle(title);
        tabPushViewController(screen);
    } else if (title == text(QVUserCenterRows::kDataStatistics)) {
        popDataTypeView();
    } else if (title == text(QVUserCenterRows::kClearCache)) {
        QPointer<QVUserCenterViewController> self(this);
        UIAlertView_CallBackBlock::alertWithCallBackBlock(
            [self](int index) {
                // The confirming button comes first in this alert, so it is index 0 here, the
                // reverse of the add-child question. Nothing is deleted until it is chosen.
                if (self && index == 0)
                    self->deleteAllLocateCache();
            },
            QString(), text(kClearCacheQuestion), QString(),
            {QStringLiteral("确定"), QStringLiteral("取消")});
    }
}
