/*
 * Builds a table between the navigation bar and a notice pinned to the bottom, with the install
 * code and the version in the table's header. viewDidLoad creates the views, fills two parallel
 * lists of titles and icon names, and then adds the header through setView; the table asks back
 * for its rows through the data source methods. A tap is routed by the row's title, either to the
 * feedback screen or to a web page of one of two kinds. The version, hotline, notice and code
 * address come from QVAppInstall.
 */
#include "account/QVAboutViewController.h"

#include "account/QVInstallShare.h"
#include "account/QVWebViewViewController.h"
#include "core/account/QVAppInstall.h"
#include "platform/ui/Image.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
// Used both for the table's rows and for the divider drawn in each cell: at 43.5 with a height of
// 0.5 it ends exactly on the row's lower edge.
constexpr qreal kRowHeight = 44;
constexpr qreal kDeveloperInfoHeight = 60;
} // namespace

QVAboutViewController::QVAboutViewController(QObject *parent) : ZRMyViewController(parent) {}

QVAboutViewController::~QVAboutViewController() = default;

void QVAboutViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    setNaviBarRightBtnWithTitle(QStringLiteral("分享"), this, [this] { shareInstallCodeView(); });
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QColor(245, 245, 245));
    m_myTableView =
        new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                             bounds.height() - QVLook::kNavigationBarHeight - kDeveloperInfoHeight),
                      TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setBackgroundColor(QColor(245, 245, 245));
    m_myTableView->setRowHeight(kRowHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table beneath the subviews that are already there, so it cannot cover them.
    view()->insertSubviewAtIndex(m_myTableView, 0);

    // Ten of the 60 reserved points stay free under the notice: in a view 568 high it runs from
    // 508 to 558. The flexible top margin keeps it at the bottom when the height changes.
    m_deverloperInfo = new Label(
        QRectF(10, bounds.height() - kDeveloperInfoHeight, bounds.width() - 20, kDeveloperInfoHeight - 10));
    m_deverloperInfo->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    m_deverloperInfo->setNumberOfLines(2);
    m_deverloperInfo->setFont(QVLook::captionFont());
    m_deverloperInfo->setTextColor(QVLook::mutedColor());
    m_deverloperInfo->setTextAlignment(Qt::AlignCenter);
    m_deverloperInfo->setAdjustsFontSizeToFitWidth(true);
    m_deverloperInfo->setText(QVAppInstall::developerInfo());
    view()->addSubview(m_deverloperInfo);

    // One index describes one row in both lists, so a row must be added or removed in both. They
    // are filled before reloadData because the row count is the number of titles.
    m_titles = {QStringLiteral("使用帮助"), QStringLiteral("意见反馈"), QStringLiteral("服务协议")};
    m_images = {QStringLiteral("about_0"), QStringLiteral("about_1"), QStringLiteral("about_2")};
    m_myTableView->reloadData();
    setView();
}

// Sizes the header from the view's width at load. A width of 320 gives a height of 180, with the
// tip from 5 to 35, the code from 40 to 140 and the version from 145 to 175.
void QVAboutViewController::setView()
{
    const qreal width = view()->bounds().width();
    const qreal height = width * 0.5625;
    auto *header = new View(QRectF(0, 0, width, height));
    header->setBackgroundColor(Qt::transparent);
    auto *tip = new Label(QRectF(0, 5, width, 30), header);
    tip->setTextColor(Qt::black);
    tip->setTextAlignment(Qt::AlignCenter);
    tip->setFont(Label::systemFont(12));
    tip->setAdjustsFontSizeToFitWidth(true);
    tip->setText(QStringLiteral("扫描二维码或点击右上角分享给您的朋友一块下载吧！"));
    m_versionLab = new Label(QRectF(0, height - 35, width, 30), header);
    m_versionLab->setFont(Label::systemFont(16));
    m_versionLab->setTextColor(QColor(170, 170, 170));
    m_versionLab->setTextAlignment(Qt::AlignCenter);
    m_versionLab->setText(QVAppInstall::versionText());
    // The 80 points are the 40 above the code and the 40 below it that hold the version line, so
    // the side stays positive only while the header is higher than 80.
    const qreal side = height - 80;
    m_codeImgView = new ImageView(QRectF((width - side) / 2, 40, side, side), header);
    m_codeImgView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_codeImgView->setImageWithUrl(QVAppInstall::qrCodeUrl());
    header->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, height - 0.5, width, 0.5)));
    m_myTableView->setTableHeaderView(header);
}

void QVAboutViewController::shareInstallCodeView()
{
    // Passes on whatever image the view holds at the moment of the tap, or a null QImage once the
    // view is gone.
    QVInstallShare::shareInstallCodeView(m_codeImgView ? m_codeImgView->image() : QImage());
}

int QVAboutViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_titles.size());
}

TableViewCell *QVAboutViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                     const IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("MyCell"));
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("MyCell"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
    cell->setBackgroundColor(Qt::white);
    cell->contentView()->setBackgroundColor(Qt::white);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    // A reused cell still carries the divider of its earlier use. Dividers are found by object
    // name, so the new one must get the same name or they would pile up.
    for (View *line : cell->findChildren<View *>(QStringLiteral("aboutLine")))
        line->deleteLater();
    View *line = QVUserToolView::createLine216WithFrame(QRectF(0, kRowHeight - 0.5, tableView->width(), 0.5));
    line->setObjectName(QStringLiteral("aboutLine"));
    cell->addSubview(line);
    const QString title = m_titles.value(indexPath.row());
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(QVLook::bodyFont());
    cell->textLabel()->setTextColor(QVLook::titleTextColor());
    cell->imageView()->setImage(Image::named(m_images.value(indexPath.row())));
    cell->detailTextLabel()->setFont(QVLook::captionFont());
    // The empty text for the other rows matters: a cell reused from row 0 would otherwise keep
    // showing the hotline.
    cell->detailTextLabel()->setText(indexPath.row() == 0 ? QVAppInstall::serviceHotlineText() : QString());
    return cell;
}

void QVAboutViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString title = m_titles.value(indexPath.row());
    // Routing compares the title text, so rewording an entry of m_titles means changing the
    // comparison here too.
    if (title == QStringLiteral("意见反馈")) {
        tabPushViewController(
            QVScreenRegistry::createByClassName(QStringLiteral("QVFeedbackViewController")));
        return;
    }
    auto *page = new QVWebViewViewController;
    // Whatever is neither feedback nor help ends up as the terms page, including a row added later
    // without a branch of its own.
    page->setAType(title == QStringLiteral("使用帮助") ? int(QVAppInstall::PageKind::Help)
                                                       : int(QVAppInstall::PageKind::Terms));
    tabPushViewController(page);
}
