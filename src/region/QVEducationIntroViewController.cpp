/*
 * Shows the sub-regions of one region as a grid of buttons under a school search field. Loading
 * draws a cached list first if there is one, then replaces it with the server's answer; both go
 * through dealRegionData, which orders the records and rebuilds the grid. m_dataArr and the button
 * tags belong together: a tag is an index into that list. A tap opens either another page of this
 * class, one level deeper, or a school list, and a search opens a school list for the region.
 */
#include "region/QVEducationIntroViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/region/QVRegionIntroTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "region/QVIntroCommonViewController.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVListRequest.h"

using namespace platform::ui;

QVEducationIntroViewController::QVEducationIntroViewController(QObject *parent)
    : QVHomeSecondParentViewController(parent)
{
}

QVEducationIntroViewController::~QVEducationIntroViewController() = default;

// Finds the buttons by looking through the scroll view's subviews, so no separate list has to be
// kept in step. Before layoutContentView has run the result is empty.
QList<Button *> QVEducationIntroViewController::regionButtons() const
{
    QList<Button *> buttons;
    if (m_myScrollView)
        for (QWidget *child : m_myScrollView->subviews())
            if (auto *button = qobject_cast<Button *>(child))
                buttons << button;
    return buttons;
}

void QVEducationIntroViewController::viewDidLoad()
{
    QVHomeSecondParentViewController::viewDidLoad();
    setNaviBarTitle(title());
    // A region code of 0 means the opener set none, so the user's own region is used. A page
    // opened from a grid button brings its own code and level.
    if (m_regionCode == 0)
        loadDefaultData();
    // The views must exist before the request, because a cached list is drawn at once into
    // m_myScrollView.
    layoutContentView();
    requestRegionData();
}

void QVEducationIntroViewController::loadDefaultData()
{
    const qint64 code = QVUserTool::currentEducationRegionId();
    m_levelCode = QVRegionIntroTool::levelForRegion(code, int(m_levelCode));
    m_regionCode = code;
}

void QVEducationIntroViewController::layoutContentView()
{
    View *root = view();
    // makeSearchBand also fills m_searchText, so the return key action can only be attached after
    // it.
    const View *band =
        QVIntroCommonViewController::makeSearchBand(root, pViewController() != nullptr, 0.5, &m_searchText);
    m_searchText->setReturnKeyAction([this](TextField *field) { textFieldShouldReturn(field); });
    const qreal top = band->frame().bottom();
    m_myScrollView = new ScrollView(QRectF(0, top, root->width(), root->height() - top));
    m_myScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myScrollView->setDelegate(this);
    // Index 0 puts the scroll view behind the search band.
    root->insertSubviewAtIndex(m_myScrollView, 0);
}

void QVEducationIntroViewController::requestRegionData()
{
    requestRegionDataWithLevel(m_levelCode, m_regionCode);
}

void QVEducationIntroViewController::requestRegionDataWithLevel(qint64 level, qint64 code)
{
    // The cache name comes from m_regionCode and the query from code, so callers have to pass the
    // page's own region, as requestRegionData does.
    const QString cacheName = QVRegionIntroTool::regionCacheName(m_regionCode);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    // A cached empty list still counts as a cache: it draws an empty grid and suppresses the
    // loading indicator.
    const bool hasCache = cached.typeId() == QMetaType::QVariantList;
    if (hasCache)
        dealRegionData(cached.toList());
    // A failure keeps the grid, quietly.
    httpClientshowHUD(!hasCache, QString::fromUtf8(QVListRequest::kLoadingText))
        ->httpEdcResqustSessionWithUrlString(
            QStringLiteral("rest/region"), QStringLiteral("GET"),
            QVRegionIntroTool::regionParameters(int(level), code),
            [this, cacheName](const QVariant &answer) {
                // Counts every finished request, including failures and answers that are not
                // lists, so it tells that loading ended, not that it succeeded.
                ++m_finishedLoads;
                if (answer.typeId() != QMetaType::QVariantList)
                    return;
                creatCache(answer, cacheName);
                dealRegionData(answer.toList());
            },
            [this](const platform::HttpError &) { ++m_finishedLoads; });
}

void QVEducationIntroViewController::dealRegionData(const QVariantList &regions)
{
    m_dataArr = QVRegionIntroTool::orderRegions(regions);
    layoutScrollerContentView();
}

void QVEducationIntroViewController::layoutScrollerContentView()
{
    // regionButtons returns its own list, so removing children does not disturb this loop. Removal
    // takes effect at once, while deleteLater keeps each object alive until control returns to the
    // event loop.
    for (Button *button : regionButtons()) {
        button->removeFromSuperview();
        button->deleteLater();
    }
    const qreal width = view()->bounds().width();
    const QList<QRectF> frames = QVRegionIntroTool::gridFrames(m_dataArr, width);
    const qreal inset = QVRegionIntroTool::gridInset(UtilityFunc::currentScreenType());
    const qreal scrollHeight = m_myScrollView->frame().height();
    // Used when there are no regions: the content is 20 taller than the view, so the empty page
    // can still be dragged.
    qreal contentHeight = scrollHeight + 20;
    for (int i = 0; i < frames.size(); ++i) {
        const QRectF frame = frames.at(i);
        auto *button = new Button(frame);
        button->setBackgroundColor(Qt::white);
        button->setTag(i);
        button->setTitle(VariantValue::textValue(m_dataArr.at(i).toMap().value(QStringLiteral("name"))));
        button->setTitleColor(Qt::black);
        button->titleLabel()->setFont(Label::systemFont(15));
        button->titleLabel()->setLineBreakMode(Label::LineBreakMode::TruncateTail);
        // Turns the x position into a column number: with buttons 125 wide, x 250 gives 2.
        // Rounding absorbs small fractions in the frames. The outer columns are aligned to the
        // page edges with an inset, and the middle one keeps the button's default.
        const int column = qRound(frame.x() / frame.width());
        if (column == 0) {
            button->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Left);
            button->setContentEdgeInsets(EdgeInsets{0, inset, 0, 0});
        } else if (column == 2) {
            button->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Right);
            button->setContentEdgeInsets(EdgeInsets{0, 0, 0, inset});
        }
        button->addTarget(
            this, [this](Button *sender) { menubuttonPressed(sender); }, Control::TouchUpInside);
        m_myScrollView->addSubview(button);
        // Overwritten on each pass, so the last button's bottom decides the height.
        contentHeight = QVRegionIntroTool::gridContentHeight(frame.bottom(), scrollHeight);
    }
    m_myScrollView->setContentSize(QSizeF(m_myScrollView->frame().width(), contentHeight));
}

void QVEducationIntroViewController::menubuttonPressed(Button *button)
{
    Keyboard::endEditing(view());
    const QVariantMap record = m_dataArr.value(button->tag()).toMap();
    const qint64 code = record.value(QStringLiteral("code")).toLongLong();
    const QString name = VariantValue::textValue(record.value(QStringLiteral("name")));
    // From level 3 on the records are districts, which lead to schools instead of a further grid.
    if (m_levelCode >= 3) {
        auto *schools = new QVIntroCommonViewController();
        schools->setAType(QVRegionIntroTool::districtMode(code));
        schools->setRegionCode(code);
        schools->setTitle(name);
        if (NavigationController *navigation = navigationController())
            navigation->pushViewController(schools, true);
        else
            tabPushViewController(schools);
        return;
    }
    auto *next = new QVEducationIntroViewController();
    // The next page's level is one more than the record's own: a record of level 2 opens a page of
    // level 3. Level, code and title are set before the push because viewDidLoad reads them.
    next->setLevelCode(record.value(QStringLiteral("level")).toLongLong() + 1);
    next->setRegionCode(code);
    next->setTitle(name);
    tabPushViewController(next);
}

bool QVEducationIntroViewController::textFieldShouldReturn(TextField *textField)
{
    Keyboard::endEditing(view());
    // An empty field only closes the keyboard.
    if (textField->text().isEmpty())
        return true;
    auto *search = new QVIntroCommonViewController();
    search->setRegionCode(m_regionCode);
    search->setByName(textField->text());
    search->setAType(QVRegionIntroTool::Search);
    search->setTitle(title());
    search->setGlobal(true);
    tabPushViewController(search);
    return true;
}

void QVEducationIntroViewController::scrollViewWillBeginDragging(ScrollView *)
{
    m_searchText->resignFirstResponder();
}
