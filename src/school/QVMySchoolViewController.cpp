/*
 * Runs the school tab: a tappable school name in the bar, and a news table headed by a picture
 * carousel and the school's menu. Loading goes in a chain: the menu answer rebuilds the header,
 * and a menu that isn't empty starts the news request, which shows cached rows before the
 * server's. Scrolling to the end asks for the news again, this time with the footer. Tapping the
 * name starts an identity switch that signs off the IM service, logs in as the chosen identity,
 * then runs the same chain for the new school. Header, footer buttons and taps all read the stored
 * menu, news and picture lists, so those are filled before the views that use them are built.
 */
#include "school/QVMySchoolViewController.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QUrl>

#include "account/ChooseLoginUserView.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVMenuDataTool.h"
#include "core/QVNewsPictureUrl.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVLoginTool.h"
#include "core/school/QVSchoolMenuLayout.h"
#include "core/school/QVSchoolNewsTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "region/QVRegionNewsCell.h"
#include "school/QVSchoolMenuView.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/QVAppNavigation.h"
#include "widgets/QVLook.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UITableView_Pull.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTabViewController.h"

using namespace platform::ui;

namespace {
constexpr qreal kArrowWidth = 12;
constexpr qreal kArrowGap = 5;
// Holds the count label (10 to 34) and the buttons (44 to 84), which leaves 12 below them.
constexpr qreal kFooterHeight = 96;

platform::UserDefaults &schoolDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

QString schoolKey(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

QVMySchoolViewController::QVMySchoolViewController(QObject *parent) : ZRMyViewController(parent) {}

// A chooser card still open is closed here. Its callback holds a guarded pointer, so a choice made
// after this screen is gone does nothing.
QVMySchoolViewController::~QVMySchoolViewController()
{
    if (m_chooseLoginUserView)
        m_chooseLoginUserView->disMiss();
}

ChooseLoginUserView *QVMySchoolViewController::chooseLoginUserView() const
{
    return m_chooseLoginUserView;
}

QVPhotoBrowserScreen *QVMySchoolViewController::photoBrowserScreen() const
{
    return m_photoBrowserScreen;
}

// Created on first use and then kept, so the first request, a retry and the reload after an
// identity switch share one tool. The caller gets a borrowed pointer.
QVMenuDataTool *QVMySchoolViewController::menuTool()
{
    if (!m_menuTool)
        m_menuTool = std::make_unique<QVMenuDataTool>();
    return m_menuTool.get();
}

// The order matters: setSchoolNameLogoInfo returns early without the title button, and
// layoutTableHeadView puts its header on the table that configurationView creates. The menu
// request comes after both, since its answer lays out the header again.
void QVMySchoolViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarLeftBtn(nullptr);
    setNaviBarTitle(QString());
    buildTitleView();
    setSchoolNameLogoInfo();
    configurationView();
    layoutTableHeadView();
    requestSchoolMenuInfo();
    m_titleNameView->addTarget(
        this, [this] { currentSchoolNameViewPressed(); }, Control::TouchUpInside);
    const QPointer<QVMySchoolViewController> self(this);
    // No page number goes with this request: the same latest news list is fetched again and
    // replaces the rows. Passing true is what brings up the footer; the first load passes false.
    m_myTableView->addInfiniteScroll([self] {
        if (self)
            self->requestNewsDataShowMore(true);
    });
}

// Builds the title button once. The x positions of the label and arrow are provisional, since
// setSchoolNameLogoInfo centres them for the actual name.
void QVMySchoolViewController::buildTitleView()
{
    const qreal width = view()->bounds().width();
    m_titleNameView = new Button(QRectF(0, 20, width, 44));
    m_titleNameView->setBackgroundColor(Qt::transparent);
    m_titleNameView->setAdjustsImageWhenHighlighted(false);
    // The logo place of the title view; the school's badge shows in the menu instead.
    m_schoolLogoImageView = new ImageView(QRectF(0, 7, 30, 30));
    // The logo, label and arrow refuse touches, so a tap on them counts as a tap on the button
    // that holds them.
    m_schoolLogoImageView->setUserInteractionEnabled(false);
    m_titleNameView->addSubview(m_schoolLogoImageView);
    m_schoolNameLabel = new Label(QRectF(40, 0, width - 80, 44));
    m_schoolNameLabel->setFont(QVLook::navigationTitleFont());
    m_schoolNameLabel->setTextColor(QVLook::tintColor());
    m_schoolNameLabel->setUserInteractionEnabled(false);
    m_titleNameView->addSubview(m_schoolNameLabel);
    m_arrowImageView = new ImageView(QRectF(width - 40, 16, kArrowWidth, kArrowWidth));
    m_arrowImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_arrowImageView->setImageNamed(QStringLiteral("school_arrow_down"));
    m_arrowImageView->setUserInteractionEnabled(false);
    m_titleNameView->addSubview(m_arrowImageView);
}

// Shows the current school's name with the arrow behind it, centred as one group; called again
// after an identity switch. With a width of 375 and a name 100 wide, the label starts at (375 -
// 100 - 5 - 12) / 2 = 129 and the arrow at 129 + 100 + 5 = 234, which leaves 129 on either side.
void QVMySchoolViewController::setSchoolNameLogoInfo()
{
    if (!m_titleNameView)
        return;
    const qreal width = view()->bounds().width();
    // Above the bar's own (empty) title, so that a tap on the name reaches it.
    naviBar()->addSubview(m_titleNameView);
    m_titleNameView->setFrame(QRectF(0, 20, width, 44));

    const QString name =
        VariantValue::textValue(QVUserTool::currentSchoolInfo().value(QStringLiteral("name")));
    m_schoolNameLabel->setText(name);
    const QRectF measured = QFontMetricsF(m_schoolNameLabel->font())
                                .boundingRect(QRectF(0, 0, width - 80, 44), Qt::TextSingleLine, name);
    // A long name is cut to the width less 80, so the arrow stays on screen: at 375 the label is
    // at most 295 wide, starts at 31.5, and the arrow ends at 343.5.
    const qreal textWidth = std::min(measured.width(), width - 80);
    const QRectF label = m_schoolNameLabel->frame();
    m_schoolNameLabel->setFrame(
        QRectF((width - textWidth - kArrowGap - kArrowWidth) / 2, label.y(), textWidth, label.height()));
    const QRectF arrow = m_arrowImageView->frame();
    m_arrowImageView->setFrame(
        QRectF(m_schoolNameLabel->frame().right() + kArrowGap, arrow.y(), arrow.width(), arrow.height()));
}

void QVMySchoolViewController::configurationView()
{
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVRegionNewsCell::kRowHeight);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // At index 0 the table lies beneath the other subviews of the screen.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // There are no rows to count yet, so this gives the table its empty footer.
    setFooterViewShowMore(false);
}

// Creates the footer and its controls but doesn't attach it; setFooterViewShowMore does that and
// then fills in the count and the titles.
void QVMySchoolViewController::buildFooterView()
{
    const qreal width = view()->bounds().width();
    auto *footer = new View(QRectF(0, 0, width, kFooterHeight));
    footer->setBackgroundColor(QColor(251, 248, 243));
    m_newsCountLab = new Label(QRectF(10, 10, width - 20, 24));
    m_newsCountLab->setFont(QVLook::captionFont());
    m_newsCountLab->setTextColor(QVLook::mutedColor());
    m_newsCountLab->setTextAlignment(Qt::AlignCenter);
    footer->addSubview(m_newsCountLab);

    // Two equal buttons with 10 at the sides and between them: at a width of 375 each is 172.5
    // wide, the first from 10 to 182.5, the second from 192.5 to 365.
    const qreal buttonWidth = (width - 30) / 2;
    m_schGeneralButton = new Button(QRectF(10, 44, buttonWidth, 40));
    // The tags 0 and 1 are those of the matching menu entries: findDefaultMenuButtonWithTag looks
    // up the titles by them, and menuButtonPressed picks the page by them.
    m_schGeneralButton->setTag(0);
    m_schNewsButton = new Button(QRectF(20 + buttonWidth, 44, buttonWidth, 40));
    m_schNewsButton->setTag(1);
    m_schGeneralButton->setTitle(QString::fromUtf8(kOverViewButtonTitle));
    m_schNewsButton->setTitle(QString::fromUtf8(kNewsButtonTitle));
    for (Button *button : {m_schGeneralButton.data(), m_schNewsButton.data()}) {
        button->setBackgroundColor(Qt::white);
        button->titleLabel()->setFont(QVLook::bodyFont());
        button->setTitleColor(QVLook::titleTextColor());
        button->addTarget(
            this, [this](Button *sender) { menuButtonPressed(sender); }, Control::TouchUpInside);
        setBorderView(button);
        footer->addSubview(button);
    }
    m_myFooterView = footer;
}

void QVMySchoolViewController::setBorderView(View *view)
{
    if (!view)
        return;
    view->setCornerRadius(3);
    view->setClipsToBounds(true);
    view->setBorderColor(Qt::lightGray);
    view->setBorderWidth(0.5);
}

// Builds a whole new header on each call: at load, after each menu answer and after an identity
// switch. The carousel and menu heights are ratios of the screen width, so the menu's top edge is
// the carousel's bottom edge.
void QVMySchoolViewController::layoutTableHeadView()
{
    const qreal width = view()->bounds().width();
    const qreal carouselHeight = width * kCarouselRatio;
    const qreal menuHeight = width * QVSchoolMenuLayout::kHeightRatio;
    auto *header = new View(QRectF(0, 0, width, carouselHeight + menuHeight + 10));
    header->setBackgroundColor(QColor(251, 248, 243));
    // Set before the two layout calls, because both return at once without a header and add their
    // views to this one.
    m_tableHeadView = header;
    layoutTopNewsScrollImagesView();
    layoutTopMenuView();
    View *line = QVUserToolView::createLine216WithFrame(QRectF(0, carouselHeight + menuHeight, width, 0.5));
    line->setAutoresizingMask(View::FlexibleTopMargin);
    header->addSubview(line);
    m_myTableView->setTableHeaderView(header);
}

// Fills the carousel from the school's picture count, building one address per index. A count of 3
// gives items tagged 0, 1 and 2, and each tag is also the picture's place in m_imageUrls, which
// the preview relies on. With a count of zero or less, one bundled picture with its own tag stands
// in.
void QVMySchoolViewController::layoutTopNewsScrollImagesView()
{
    if (!m_tableHeadView)
        return;
    // Found by tag, so calling this again on the same header replaces the carousel instead of
    // stacking a second one.
    if (QWidget *old = m_tableHeadView->viewWithTag(kCarouselTag))
        static_cast<View *>(old)->removeFromSuperview();
    const qint64 pictures =
        VariantValue::integerValue(QVUserTool::currentSchoolInfo().value(QStringLiteral("pic")));
    QVariantList items;
    if (pictures > 0) {
        // Emptied before refilling; otherwise the new tags would point at the previous list's
        // addresses.
        m_imageUrls.clear();
        for (int i = 0; i < pictures; ++i) {
            const QString url = QVNewsPictureUrl::schoolImage(i);
            m_imageUrls << url;
            items << QVariantMap{{QStringLiteral("image"), url}, {QStringLiteral("tag"), i}};
        }
    } else {
        items << QVariantMap{{QStringLiteral("image"), QStringLiteral("schoolDefaultImg")},
                             {QStringLiteral("tag"), kDefaultPictureTag}};
    }
    const qreal width = view()->bounds().width();
    auto *carousel = new QVFocusImageFrame(QRectF(0, 0, width, width * kCarouselRatio), this, items, true);
    carousel->setBackgroundColor(Qt::white);
    carousel->setTag(kCarouselTag);
    carousel->scrollToIndex(0);
    m_tableHeadView->addSubview(carousel);
    m_tableHeadView->sendSubviewToBack(carousel);
}

// The menu list is still empty on the first layout, so the view only holds its place until the
// answer to requestSchoolMenuInfo builds the header again with entries.
void QVMySchoolViewController::layoutTopMenuView()
{
    if (!m_tableHeadView)
        return;
    if (QWidget *old = m_tableHeadView->viewWithTag(kMenuTag))
        static_cast<View *>(old)->removeFromSuperview();
    const qreal width = view()->bounds().width();
    auto *menu = new QVSchoolMenuView(
        QRectF(0, width * kCarouselRatio, width, width * QVSchoolMenuLayout::kHeightRatio), m_menuArray);
    menu->setTag(kMenuTag);
    menu->setMenuDelegate(this);
    m_tableHeadView->addSubview(menu);
}

// Loads the menu for this app version, and is also the retry of the error cover and the last step
// of an identity switch. The news request hangs on its success, so an empty menu leaves the news
// unasked for.
void QVMySchoolViewController::requestSchoolMenuInfo()
{
    const QVariantMap parameters{{QStringLiteral("type"), QStringLiteral("school")},
                                 {QStringLiteral("version"), QCoreApplication::applicationVersion()}};
    const QPointer<QVMySchoolViewController> self(this);
    menuTool()->getMenuDataWithParameter(
        parameters,
        [self](const QVariantList &menu) {
            if (!self)
                return;
            if (self->m_loadErrorView)
                self->m_loadErrorView->deleteLater();
            // Stored before the layout, which builds the menu view from this list.
            self->m_menuArray = menu;
            self->layoutTableHeadView();
            if (!menu.isEmpty())
                self->requestNewsDataShowMore(false);
        },
        [self] {
            // With a menu already on screen a failed reload changes nothing; the cover is for a
            // tab that has no menu.
            if (self && self->m_menuArray.isEmpty())
                self->showLoadErrorView();
        });
}

// While a cover is up, a failed retry doesn't lay a second one over it.
void QVMySchoolViewController::showLoadErrorView()
{
    // Without its menu the tab shows only its picture and asks for nothing more: it says why and
    // offers to try again.
    if (m_loadErrorView)
        return;
    m_loadErrorView = WebLoadErrorView::cover(m_myTableView, [this] { requestSchoolMenuInfo(); });
}

// Shows the cached list at once, if there is one, then asks the server and replaces it. showMore
// is handed on to the footer in both steps, so the footer matches whichever list is on screen. If
// the request fails, the cached rows stay and a message is shown.
void QVMySchoolViewController::requestNewsDataShowMore(bool showMore)
{
    // Read once and captured, so the answer is stored under the same name the cached list was read
    // from.
    const QString cacheName = QVSchoolNewsTool::latestNewsCacheName();
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    // Without a stored list the value has another type, and the rows stay as they are until the
    // server answers.
    if (cached.typeId() == QMetaType::QVariantList) {
        m_newsDataArray = cached.toList();
        m_myTableView->reloadData();
        setFooterViewShowMore(showMore);
    }
    HSHttpClient *client = httpClientInit();
    client->httpResqustSessionWithUrlString(
        QVSchoolNewsTool::latestNewsPath(), QStringLiteral("GET"), {},
        [this, cacheName, showMore](const QVariant &answer) {
            // Stopped before the type check, so an answer that isn't a list ends the spinner too,
            // while rows and cache stay untouched.
            UITableView_Pull::stopRefreshAnimating(m_myTableView);
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            m_newsDataArray = answer.toList();
            m_myTableView->reloadData();
            setFooterViewShowMore(showMore);
            creatCache(answer, cacheName);
        },
        [this](const platform::HttpError &) {
            // The load-more spinner of a scroll to the end stops too, so the list can ask again.
            UITableView_Pull::stopRefreshAnimating(m_myTableView);
            showErrorMsgWithMessage(QString::fromUtf8(QVSchoolNewsTool::kLoadFailedText));
        });
}

// Switches the table between two states. It first resets to an empty footer with load-more on;
// then, if there are rows and showMore is true, it puts up the full footer and turns load-more
// off. Without rows load-more stays on, so another scroll can ask again.
void QVMySchoolViewController::setFooterViewShowMore(bool showMore)
{
    // The table deletes the footer it stops showing.
    m_myFooterView = nullptr;
    m_newsCountLab = nullptr;
    m_schGeneralButton = nullptr;
    m_schNewsButton = nullptr;
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    UITableView_Pull::setFooterScrollEnbled(m_myTableView, true);
    UITableView_Pull::stopRefreshAnimating(m_myTableView);
    if (m_newsDataArray.isEmpty() || !showMore)
        return;
    buildFooterView();
    m_myTableView->setTableFooterView(m_myFooterView);
    // The footer now says that everything is shown, so reaching the end must not start another
    // request.
    UITableView_Pull::setFooterScrollEnbled(m_myTableView, false);
    m_newsCountLab->setText(QString::fromUtf8(kShownAllText).arg(m_newsDataArray.size()));
    // A menu without the entry keeps the button's own title.
    const QString overView = findDefaultMenuButtonWithTag(0);
    const QString news = findDefaultMenuButtonWithTag(1);
    if (!overView.isEmpty())
        m_schGeneralButton->setTitle(overView);
    if (!news.isEmpty())
        m_schNewsButton->setTitle(news);
}

// Gives the name of the first menu entry with this tag, or an empty string, which the caller takes
// as a sign to keep the button's own title.
QString QVMySchoolViewController::findDefaultMenuButtonWithTag(int tag) const
{
    for (const QVariant &entry : m_menuArray) {
        const QVariantMap map = entry.toMap();
        // An entry without a tag must not pass for tag 0 if its missing value reads as zero, hence
        // the check that the key exists.
        if (VariantValue::integerValue(map.value(QStringLiteral("tag"))) == tag &&
            map.contains(QStringLiteral("tag")))
            return VariantValue::textValue(map.value(QStringLiteral("name")));
    }
    return QString();
}

// Creates the screen by class name with its properties already given, then titles and pushes it.
// If the registry returns no screen, the tap has no effect.
void QVMySchoolViewController::pushPage(const QString &className, const QString &title,
                                        const QVariantMap &properties)
{
    ZRMyViewController *page = QVScreenRegistry::createByClassName(className, properties);
    if (!page)
        return;
    page->setTitle(title);
    tabPushViewController(page);
}

void QVMySchoolViewController::schoolMenuViewDidClickedAtData(QVSchoolMenuView *, const QVariantMap &data)
{
    const QString title = VariantValue::textValue(data.value(QStringLiteral("name")));
    // The entry's tag decides the page; its name serves only as the page's title, so a renamed
    // entry still opens the same page.
    switch (VariantValue::integerValue(data.value(QStringLiteral("tag")))) {
    case 0:
        pushPage(QStringLiteral("QVSchoolOverViewController"), title);
        break;
    case 1:
        pushPage(QStringLiteral("QVSchoolNewsViewController"), title, {{QStringLiteral("newsType"), 1}});
        break;
    case 2:
        pushPage(QStringLiteral("QVSchoolResourceViewController"), title);
        break;
    default:
        // No page for this entry: the tap is answered, so the user does not wait for a page.
        UIViewController_ZRPOP::popTipWithText(this, QString::fromUtf8(kNotOpenText));
        break;
    }
}

// Opens the same two pages as menu tags 0 and 1. The title is read from the button, so it is the
// menu's name for the entry if setFooterViewShowMore found one.
void QVMySchoolViewController::menuButtonPressed(Button *button)
{
    if (!button)
        return;
    const QString title = button->title(Control::StateNormal);
    if (button->tag() != 0)
        pushPage(QStringLiteral("QVSchoolNewsViewController"), title, {{QStringLiteral("newsType"), 1}});
    else
        pushPage(QStringLiteral("QVSchoolOverViewController"), title);
}

void QVMySchoolViewController::focusImageFrameDidSelectItem(QVFocusImageFrame *, const QVFocusImageItem &item)
{
    if (item.tag() == kDefaultPictureTag)
        return;
    previewImageWithIndex(item.tag());
}

// Opens the full-screen browser at the tapped picture. The addresses are copied into the block, so
// a later rebuild of the carousel doesn't change what an open browser shows.
void QVMySchoolViewController::previewImageWithIndex(int index)
{
    QList<QUrl> photos;
    for (const QString &url : std::as_const(m_imageUrls))
        photos << QUrl(url);
    auto *screen = new QVPhotoBrowserScreen([photos, index](PhotoBrowser *browser) {
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        QVPhotoBrowserScreen::useAppImageLoader(browser);
        browser->setCurrentIndex(index);
        browser->setPhotoUrls(photos);
    });
    m_photoBrowserScreen = screen;
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    // Presented from the tab controller when there is one, otherwise from this screen.
    ViewController *presenter = tabViewController();
    (presenter ? presenter : this)->presentViewController(navigation, true);
}

int QVMySchoolViewController::numberOfSectionsInTableView(TableView *)
{
    // No section at all for an empty list; a single empty section would still show its title above
    // nothing.
    return m_newsDataArray.isEmpty() ? 0 : 1;
}

int QVMySchoolViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_newsDataArray.size());
}

TableViewCell *QVMySchoolViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                        const IndexPath &indexPath)
{
    // The cast relies on this identifier being used for no other cell class in this table.
    auto *cell = static_cast<QVRegionNewsCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVRegionNewsCell")));
    if (!cell)
        cell = new QVRegionNewsCell();
    // QList::value gives an empty record for a row outside the list, where an index operator would
    // fail.
    cell->setSchoolNewsViewWithInfo(m_newsDataArray.value(indexPath.row()).toMap());
    return cell;
}

std::optional<qreal> QVMySchoolViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    // Must equal the height of the label made in tableViewViewForHeaderInSection.
    return 25;
}

QWidget *QVMySchoolViewController::tableViewViewForHeaderInSection(TableView *, int)
{
    auto *label = new Label(QRectF(0, 0, view()->bounds().width(), 25));
    label->setText(QString::fromUtf8(kSectionTitle));
    label->setTextColor(Qt::darkGray);
    label->setFont(Label::systemFont(13));
    label->setBackgroundColor(Qt::white);
    return label;
}

void QVMySchoolViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap record = m_newsDataArray.value(indexPath.row()).toMap();
    // Records of type 2 open the detail page, which gets just the id; other records go whole to
    // the web page.
    if (VariantValue::integerValue(record.value(QStringLiteral("type"))) == 2) {
        pushPage(QStringLiteral("QVNewsDetailViewController"), QString(),
                 {{QStringLiteral("dataId"), VariantValue::integerValue(record.value(QStringLiteral("id")))},
                  {QStringLiteral("newsType"), 1}});
        return;
    }
    pushPage(QStringLiteral("QVNociceNewsWebViewController"), QString(),
             {{QStringLiteral("newsType"), 2}, {QStringLiteral("dataInfo"), record}});
}

// ----- Identity switch

void QVMySchoolViewController::currentSchoolNameViewPressed()
{
    // An earlier card is closed first, so there is one chooser at a time.
    if (m_chooseLoginUserView) {
        m_chooseLoginUserView->disMiss();
        m_chooseLoginUserView = nullptr;
    }
    const QString indexKey = schoolKey(QVDefaultsKeys::kCurrentSchoolIndexKey);
    // Read before the card is shown, so that a failed switch can put back the index that was
    // stored before the choice.
    m_indexBeforeChoice = schoolDefaults().objectForKey(indexKey);
    auto *card = new ChooseLoginUserView(QRectF(0, 0, 250, 300), QStringLiteral("请选择"), true);
    m_chooseLoginUserView = card;
    card->setData(QVUserTool::currentUserAllPreInfo());
    const QPointer<QVMySchoolViewController> self(this);
    card->setDidChooseUser([self](const QVariantMap &identity) {
        if (self)
            self->switchIdentity(identity);
    });
    card->show();
}

// Puts back the index saved when the chooser opened. An unset optional means no chooser was
// opened, and nothing is written; a set optional with an invalid value means the key was absent
// then.
void QVMySchoolViewController::restoreIdentityChoice()
{
    if (!m_indexBeforeChoice)
        return;
    // An invalid value removes the key, as it was before the choice.
    schoolDefaults().setObject(*m_indexBeforeChoice, schoolKey(QVDefaultsKeys::kCurrentSchoolIndexKey));
    schoolDefaults().synchronize();
}

// Signs off the IM service before logging in as the new identity. If the sign-off fails, the login
// isn't started, the stored index goes back and the current identity stays.
void QVMySchoolViewController::switchIdentity(const QVariantMap &identity)
{
    const QPointer<QVMySchoolViewController> self(this);
    platform::ImClient::instance().asyncLogoff(
        true, [self, identity](const QVariantMap &, const platform::ImErrorOpt &error) {
            if (!self)
                return;
            // Nobody signed in to the IM service is as good as signed off.
            if (error && error->code != platform::ImError::NotLoggedIn) {
                self->restoreIdentityChoice();
                UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("切换失败"));
                return;
            }
            // Recorded as soon as the sign-off is through: if the login then fails, switchFailed
            // reads this flag to see that the IM service must be signed in again.
            schoolDefaults().setBool(false, schoolKey(QVDefaultsKeys::kImDidLoginKey));
            schoolDefaults().synchronize();
            self->startLoginWithUserInfo(identity);
        });
}

void QVMySchoolViewController::startLoginWithUserInfo(const QVariantMap &identity)
{
    // Held in a member so that the tool outlives this method; the login callback releases it.
    m_loginTool = QVLoginTool::initShowHUD(true, true);
    const QPointer<QVMySchoolViewController> self(this);
    m_loginTool->startLoginWithUserInfo(identity, [self](bool success, const QString &) {
        if (!self)
            return;
        self->m_loginTool.reset();
        if (!success) {
            self->switchFailed();
            return;
        }
        self->setSchoolNameLogoInfo();
        // Shows the new school's pictures at once; the menu request below rebuilds the header
        // again when its answer comes, and goes on to the news.
        self->layoutTableHeadView();
        self->requestSchoolMenuInfo();
        if (QVAppNavigation *navigation = QVAppNavigation::installed()) {
            navigation->addRefreshIndex(2);
            navigation->addRefreshIndex(3);
        }
        platform::NotificationCenter::defaultCenter().postNotificationName(
            schoolKey(QVNotificationNames::kStartLoadInitDataNotification));
    });
}

// Runs when the IM sign-off worked but the login didn't, so it has more to undo than the failure
// branch in switchIdentity.
void QVMySchoolViewController::switchFailed()
{
    // The current identity stays: its row is the stored choice again, and the IM service, signed off
    // for the switch, signs it in again.
    restoreIdentityChoice();
    if (!schoolDefaults().boolForKey(schoolKey(QVDefaultsKeys::kImDidLoginKey)))
        platform::NotificationCenter::defaultCenter().postNotificationName(
            schoolKey(QVNotificationNames::kLoginChatWhenLoginNotification));
    // Button 0 opens the login view; any other choice leaves the user on this screen with the
    // stored index restored.
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [](int buttonIndex) {
            if (buttonIndex != 0)
                return;
            if (QVAppNavigation *navigation = QVAppNavigation::installed())
                navigation->popLoginView();
        },
        QStringLiteral(""), QStringLiteral("切换失败！"), QString(),
        {QStringLiteral("重新登录"), QStringLiteral("取消")});
}
