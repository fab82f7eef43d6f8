/*
 * Shows one school's introduction from a single request: pictures in the table's header, contact
 * fields as rows and the description in the footer. The answer is kept in m_data, and dealData
 * reduces the fixed key list to the fields that have text, leaving their keys in m_titleArray. Row
 * count, cells and taps go through that array, so a row number has meaning only together with it.
 * The described footer and the carousel are built once the answer is there.
 */
#include "school/QVSchoolIntroDetailViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/VariantValue.h"
#include "core/school/QVSchoolNewsTool.h"
#include "platform/ui/Label.h"
#include "school/QVSchoolDetailCell.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/QVLook.h"
#include "widgets/QVMyWebviewController.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
constexpr int kDescriptionTag = 1001;
constexpr qreal kFooterInset = 10;

// Fixes the order of the rows. Each key names a field of the server's answer and, through
// QVSchoolDetailCell, the row's icon as well, so a new key needs an icon of the matching name.
const QStringList &rowKeys()
{
    static const QStringList keys{QStringLiteral("address"), QStringLiteral("url"), QStringLiteral("email"),
                                  QStringLiteral("phone")};
    return keys;
}
} // namespace

QVSchoolIntroDetailViewController::QVSchoolIntroDetailViewController(QObject *parent)
    : ZRMyViewController(parent)
{
}

QVSchoolIntroDetailViewController::~QVSchoolIntroDetailViewController() = default;

void QVSchoolIntroDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(kTitle));
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVSchoolDetailCell::kRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    m_titleArray.clear();
    requestSchoolDetailData();
}

QString QVSchoolIntroDetailViewController::cacheName() const
{
    return QStringLiteral("get_school_%1").arg(VariantValue::textValue(m_schoolId));
}

// Accepts only http and https with a host. A bare host name without a scheme parses as a relative
// path and is refused, as are an ftp address and an http one whose host is empty.
bool QVSchoolIntroDetailViewController::opensAsWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void QVSchoolIntroDetailViewController::requestSchoolDetailData()
{
    // The cache only decides the indicator: a school seen before loads without it, yet the screen
    // still waits for the answer.
    const QString name = cacheName();
    const bool cached = cacheWithLocalCacheFileName(name).isValid();
    HSHttpClient *client = httpClientshowHUD(!cached, QString::fromUtf8(QVSchoolNewsTool::kLoadingText));
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/school/%1").arg(VariantValue::textValue(m_schoolId)), QStringLiteral("GET"), {},
        [this, name](const QVariant &answer) {
            // Anything but a map is dropped without a message: the cache, the rows and the title
            // stay as they were.
            if (answer.typeId() != QMetaType::QVariantMap)
                return;
            creatCache(answer, name);
            m_data = answer.toMap();
            // Must run before the reload, because the row count and the cells are taken from
            // m_titleArray.
            dealData();
            m_myTableView->reloadData();
            setTableFootView();
            setNaviBarTitle(VariantValue::textValue(m_data.value(QStringLiteral("name"))));
            layoutTopNewsScrollImagesView();
        },
        [this](const platform::HttpError &) {
            UIViewController_ZRPOP::popTipWithText(this, QString::fromUtf8(kLoadFailedTip));
        });
}

// A school with only an address and a phone gets two entries, so row 1 is the phone although that
// key stands fourth in the full list.
void QVSchoolIntroDetailViewController::dealData()
{
    m_titleArray.clear();
    for (const QString &key : rowKeys()) {
        if (!VariantValue::textValue(m_data.value(key)).isEmpty())
            m_titleArray << key;
    }
}

// Null until an answer has come, as the footer set in viewDidLoad carries no tagged label. A
// missing table or footer also ends in null.
Label *QVSchoolIntroDetailViewController::descriptionLabel() const
{
    QWidget *footer = m_myTableView ? m_myTableView->tableFooterView() : nullptr;
    auto *footerView = qobject_cast<View *>(footer);
    return footerView ? qobject_cast<Label *>(footerView->viewWithTag(kDescriptionTag)) : nullptr;
}

void QVSchoolIntroDetailViewController::setTableFootView()
{
    QString text = VariantValue::textValue(m_data.value(QStringLiteral("description")));
    if (text.isEmpty())
        text = QString::fromUtf8(kNoDescriptionText);
    const qreal width = view()->bounds().width();
    auto *label = new Label();
    label->setTag(kDescriptionTag);
    label->setNumberOfLines(0);
    label->setFont(QVLook::bodyFont());
    label->setTextColor(Qt::black);
    label->setText(text);
    // The text is measured at the width the label will get. In a view 320 wide that is 300; if the
    // text then needs a height of 100, the label starts at 10, 10 and the footer is 120 high.
    const qreal textWidth = width - 2 * kFooterInset;
    const qreal textHeight = label->sizeThatFits(QSizeF(textWidth, 0)).height();
    label->setFrame(QRectF(kFooterInset, kFooterInset, textWidth, textHeight));
    auto *footer = new View(QRectF(0, 0, width, textHeight + 2 * kFooterInset));
    footer->addSubview(label);
    footer->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width, 0.5)));
    // The footer's line closes the rows; the last row's own separator would lie right on it.
    m_myTableView->setLastSeparatorHidden(true);
    m_myTableView->setTableFooterView(footer);
}

// The answer holds only a number of pictures, and their addresses are built from it: a count of 3
// gives files 0, 1 and 2 in the school's image folder. With a count of 0 no carousel is made and
// the table's header is left alone.
void QVSchoolIntroDetailViewController::layoutTopNewsScrollImagesView()
{
    const qint64 pictures = VariantValue::integerValue(m_data.value(QStringLiteral("pic")));
    QVariantList items;
    for (qint64 index = 0; index < pictures; ++index) {
        QString url = QStringLiteral("%1file/%2/image/%3.jpg")
                          .arg(QVConfigrationTool::schoolRoot(), VariantValue::textValue(m_schoolId))
                          .arg(index);
        url.replace(QLatin1String(".jpg"), QLatin1String("@l.jpg"));
        items << QVariantMap{{QStringLiteral("image"), url}, {QStringLiteral("tag"), index}};
    }
    if (items.isEmpty())
        return;
    const int screenType = UtilityFunc::currentScreenType();
    const qreal height = (screenType == 3 || screenType == 4) ? kTallCarouselHeight : kCarouselHeight;
    auto *carousel =
        new QVFocusImageFrame(QRectF(0, 0, view()->bounds().width(), height), nullptr, items, true);
    carousel->setBackgroundColor(Qt::white);
    carousel->setTag(kCarouselTag);
    carousel->scrollToIndex(0);
    m_myTableView->setTableHeaderView(carousel);
}

int QVSchoolIntroDetailViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return m_data.isEmpty() ? 0 : int(m_titleArray.size());
}

TableViewCell *QVSchoolIntroDetailViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                                 const IndexPath &indexPath)
{
    // The unchecked cast relies on the identifier belonging to this cell class alone. A new cell
    // takes the same string from its constructor's default argument, and the two must stay equal
    // for cells to be reused.
    auto *cell = static_cast<QVSchoolDetailCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVSchoolDetailCell")));
    if (!cell) {
        cell = new QVSchoolDetailCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
    }
    cell->setViewWithInfo(m_data, m_titleArray.value(indexPath.row()));
    return cell;
}

void QVSchoolIntroDetailViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString key = m_titleArray.value(indexPath.row());
    // Address and email rows match neither branch, so a tap on them only deselects the row.
    if (key == QLatin1String("url"))
        openUrlRow();
    else if (key == QLatin1String("phone"))
        callPhoneRow();
}

void QVSchoolIntroDetailViewController::openUrlRow()
{
    const QUrl url(VariantValue::textValue(m_data.value(QStringLiteral("url"))));
    if (!opensAsWebPage(url))
        return;
    auto *web = new QVMyWebviewController();
    web->setUrl(url);
    tabPushViewController(web);
}

void QVSchoolIntroDetailViewController::callPhoneRow()
{
    // dealData leaves out a phone without text, so a tap on this row comes with something to dial.
    const QString phone = VariantValue::textValue(m_data.value(QStringLiteral("phone")));
    const QString separator = QString::fromUtf8(kPhoneSeparator);
    if (!phone.contains(separator)) {
        QVUserToolView::callPhone(phone);
        return;
    }
    // Empty parts are skipped so that a doubled or trailing separator adds no blank choice to the
    // sheet.
    const QStringList numbers = phone.split(separator, Qt::SkipEmptyParts);
    // The numbers are captured by value, so the callback does not depend on this method's locals
    // still existing when a choice is made. The index is a position in the list that supplied the
    // titles: 1 dials the second number.
    ZRActionSheet::showWithTitles(
        numbers, QString::fromUtf8(kChooseNumberMessage), ZRActionSheet::kNoRedIndex, [numbers](int index) {
            QVUserToolView::openTelUrl(QUrl(QStringLiteral("tel://%1").arg(numbers.value(index))));
        });
}
