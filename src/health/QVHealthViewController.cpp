/*
 * Builds the pupil's health screen and fills it from two chained requests. Once viewDidLoad has
 * accepted the user and the pupil's data, it lays out the header and the menu, then asks for the
 * growth standard; when that is applied, the records are requested. An answer with records
 * replaces m_healthData and redraws both the summary line and the open tab. Adding or deleting a
 * record comes back through callbacks to the same records request. The tab content is rebuilt from
 * m_selectedIndex and the two stored lists on each change, so the lists must be set before a
 * redraw.
 */
#include "health/QVHealthViewController.h"

#include <QPointer>

#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/health/QVHealthTool.h"
#include "health/LineGraphView/QVLineGraphScrollView.h"
#include "health/QVAddHealthDataViewController.h"
#include "health/QVHealthDataListViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
const QString kNoData = QStringLiteral("暂无数据");
// The segments and the legend's items each take a third of their row: when the row's width changes
// (a screen built before it got the phone's width), every part scales with it and the thirds stay.
constexpr View::AutoresizingMask kHealthThirdMask(View::FlexibleLeftMargin | View::FlexibleWidth |
                                                  View::FlexibleRightMargin);

// The first legend entry, the pupil's own values, gets the tint colour; the standard and its lower
// limit share one dark red.
QColor legendColour(int tag)
{
    return tag == QVHealthViewController::kTipRecordsTag ? QVLook::tintColor() : QColor(151, 0, 0);
}
} // namespace

QVHealthViewController::QVHealthViewController(QObject *parent) : ZRMyViewController(parent)
{
    setTitle(QStringLiteral("健康档案"));
}

QVHealthViewController::~QVHealthViewController() = default;

// The checks run before the layout and leave early, so a teacher, a missing pupil or an unusable
// birthday leaves the header, menu and data views null and starts no request. The methods that
// redraw the screen test for those null pointers.
void QVHealthViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    view()->setBackgroundColor(QColor(245, 245, 245));
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher) {
        UIViewController_ZRPOP::noneDataTipShow(this, true, kNoData);
        return;
    }
    // The button is set before the pupil is checked, so "添加" is there even when one of the next
    // two checks stops the layout.
    setNaviBarRightBtnWithTitle(QStringLiteral("添加"), this, [this] { addDataButtonPressed(); });
    const QVariantMap student = QVUserTool::currentStudentInfo();
    if (student.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("学生数据错误"));
        return;
    }
    // Ten characters are what a date such as 2012-05-01 takes. Only the length is tested here; the
    // summary and the graphs later work from this birthday.
    if (VariantValue::textValue(student.value(QStringLiteral("birthday"))).size() < 10) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("学生生日数据错误"));
        return;
    }
    layoutHeader();
    layoutMenuView();
    initStudentInfo();
    requestHealthStandardData();
}

// Also creates the data area and the legend, though they lie below the menu, so loadMenuSubView
// and loadGraph depend on this method having run.
void QVHealthViewController::layoutHeader()
{
    const qreal width = view()->bounds().width();
    const qreal top = QVLook::kNavigationBarHeight;
    m_headerView = new View(QRectF(0, top, width, kHeaderHeight));
    m_headerView->setBackgroundColor(Qt::white);
    m_headerView->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(m_headerView);
    m_userImageView = new ImageView(QRectF(15, 14, 56, 56));
    // Half of the picture's side of 56, which together with the clipping makes the photo a circle.
    m_userImageView->setCornerRadius(28);
    m_userImageView->setClipsToBounds(true);
    m_headerView->addSubview(m_userImageView);
    m_userNameLabel = new Label(QRectF(86, 20, width - 101, 22));
    m_userNameLabel->setFont(QVLook::actionFont(true));
    m_userNameLabel->setTextColor(QVLook::titleTextColor());
    m_userNameLabel->setAutoresizingMask(View::FlexibleWidth);
    m_headerView->addSubview(m_userNameLabel);
    auto *caption = new Label(QRectF(86, 46, width - 101, 18));
    caption->setFont(QVLook::captionFont());
    caption->setTextColor(QVLook::mutedColor());
    caption->setText(QStringLiteral("最新身高体重"));
    caption->setAutoresizingMask(View::FlexibleWidth);
    m_headerView->addSubview(caption);
    m_userHealthDescLabel = new Label(QRectF(15, 80, width - 30, 22));
    m_userHealthDescLabel->setFont(QVLook::captionFont());
    m_userHealthDescLabel->setTextColor(QVLook::tintColor());
    m_userHealthDescLabel->setAdjustsFontSizeToFitWidth(true);
    m_userHealthDescLabel->setMinimumScaleFactor(0.75);
    m_userHealthDescLabel->setAutoresizingMask(View::FlexibleWidth);
    m_headerView->addSubview(m_userHealthDescLabel);

    // The data area starts below the header, a gap of 10, the menu and a gap of 6: 112 + 10 + 30 +
    // 6 = 158 under the navigation bar. layoutMenuView uses the same header height and gap of 10,
    // so the two must change together.
    const qreal dataTop = top + kHeaderHeight + 10 + kMenuHeight + 6;
    m_dataContentView = new View(QRectF(0, dataTop, width, view()->bounds().height() - dataTop));
    m_dataContentView->setBackgroundColor(Qt::white);
    m_dataContentView->setClipsToBounds(true);
    m_dataContentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->addSubview(m_dataContentView);

    m_tipView = new View(QRectF(0, 0, width, 20));
    m_tipView->setBackgroundColor(Qt::white);
    m_tipView->setAutoresizingMask(View::FlexibleWidth);
    // Each legend item has a third of the width. At 375 a third is 125: the swatches start at 10,
    // 135 and 260, the labels at 26, 151 and 276, each label 97 wide.
    const qreal part = width / 3;
    for (int i = 0; i < 3; ++i) {
        // Gives 100, 200 and 300, the values of the kTip tags. loadGraph finds the labels with the
        // same formula when it sets their texts.
        const int tag = (i + 1) * 100;
        auto *swatch = new View(QRectF(part * i + 10, 9, 12, 2));
        swatch->setBackgroundColor(legendColour(tag));
        swatch->setAutoresizingMask(kHealthThirdMask);
        m_tipView->addSubview(swatch);
        auto *label = new Label(QRectF(part * i + 26, 2, part - 28, 16));
        label->setTag(tag);
        label->setFont(QVLook::captionFont());
        label->setTextColor(QVLook::mutedColor());
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.8);
        label->setAutoresizingMask(kHealthThirdMask);
        m_tipView->addSubview(label);
    }
    // The legend belongs to the graphs alone, so it stays hidden until loadGraph shows it.
    m_tipView->setHidden(true);
    m_dataContentView->addSubview(m_tipView);
}

void QVHealthViewController::layoutMenuView()
{
    const qreal width = view()->bounds().width();
    m_menuView =
        new View(QRectF(15, QVLook::kNavigationBarHeight + kHeaderHeight + 10, width - 30, kMenuHeight));
    m_menuView->setBackgroundColor(QColor(222, 222, 222));
    m_menuView->setCornerRadius(4);
    m_menuView->setClipsToBounds(true);
    m_menuView->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(m_menuView);
    // Positions inside the menu are relative to its own frame, which is already 30 narrower than
    // the screen. At a width of 375 the buttons start at 0, 115 and 230.
    const qreal w = (width - 30) / 3;
    auto *marker = new ImageView(QRectF(0, 0, w, 30));
    marker->setImageNamed(QStringLiteral("health_animation_block"));
    marker->setAutoresizingMask(kHealthThirdMask);
    m_animationBlockView = marker;
    // The marker is added before the buttons, so it lies behind their titles and the selected
    // white title shows on top of it.
    m_menuView->addSubview(marker);
    const QStringList titles{QStringLiteral("成长数据"), QStringLiteral("身高图"), QStringLiteral("体重图")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new Button(QRectF(w * i, 0, w, 26.5));
        button->setTitle(titles.at(i));
        button->titleLabel()->setFont(Label::systemFont(11));
        button->setTitleColor(QColor::fromRgbF(0.523f, 0.523f, 0.523f, 1.0f));
        button->setTitleColor(Qt::white, Control::StateSelected);
        // The tag carries the tab's index: 1000 for the list, 1001 for height and 1002 for weight.
        // menuButtonPressed subtracts the base to get the index back.
        button->setTag(kMenuTagBase + i);
        button->setSelected(i == 0);
        button->setAutoresizingMask(kHealthThirdMask);
        button->addTarget(
            this, [this, button] { menuButtonPressed(button); }, Control::TouchUpInside);
        m_menuView->addSubview(button);
        if (i > 0) {
            auto *line = new View(QRectF(w * i, 0, 1, 26.5));
            line->setBackgroundColor(Qt::white);
            // The width is not flexible here, so a divider moves with the thirds but stays 1 wide.
            line->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
            m_menuView->addSubview(line);
        }
    }
    // Must agree with the button selected above and with the marker's place in the first third.
    m_selectedIndex = 0;
}

void QVHealthViewController::initStudentInfo()
{
    const QVariantMap student = QVUserTool::currentStudentInfo();
    if (student.isEmpty())
        return;
    m_userImageView->setImageWithUrl(
        QUrl(QVHealthTool::studentPhotoUrl(QVConfigrationTool::schoolRoot(), student)),
        Image::named(QStringLiteral("defaultUserImage")));
    m_userNameLabel->setText(VariantValue::textValue(student.value(QStringLiteral("name"))));
}

void QVHealthViewController::menuButtonPressed(Button *button)
{
    // A tap on the open tab does nothing, so its content is not rebuilt and keeps its scroll
    // position.
    if (button->tag() == m_selectedIndex + kMenuTagBase)
        return;
    // The menu also holds the marker and the dividers; the cast skips them, and exactly the
    // pressed button ends up selected.
    for (QWidget *child : m_menuView->subviews())
        if (auto *other = qobject_cast<Button *>(child))
            other->setSelected(other == button);
    // Only x comes from the button. The marker is 30 high and the buttons 26.5, so taking the
    // button's y as well would shift the marker upwards.
    const QPointF centre(button->center().x(), m_animationBlockView->center().y());
    View *marker = m_animationBlockView;
    Animation::animate(0.2, [marker, centre] { marker->setCenter(centre); });
    // Has to be set before loadMenuSubView, which chooses the content by this index.
    m_selectedIndex = button->tag() - kMenuTagBase;
    loadMenuSubView();
}

// The gender is part of the name because the request is filtered by it; with one shared name, a
// boy's and a girl's standards would overwrite each other.
QString QVHealthViewController::standardCacheName() const
{
    const QVariant gender = QVUserTool::currentStudentInfo().value(QStringLiteral("gender"));
    return QString::fromLatin1(QVCacheNames::kHealthStandardCacheName).arg(VariantValue::textValue(gender));
}

// The pupil's id is part of the name, which keeps the cached records of different pupils apart.
QString QVHealthViewController::recordsCacheName() const
{
    return QString::fromLatin1(QVCacheNames::kHealthRecordsCacheName).arg(QVUserTool::currentStudentId());
}

void QVHealthViewController::requestHealthStandardData()
{
    const QVariantMap student = QVUserTool::currentStudentInfo();
    if (student.isEmpty())
        return;
    QVListRequest::Request request;
    request.path = QStringLiteral("rest/healthStandard");
    // Page 0 with 1000 rows asks for the whole standard in one request; no further page is
    // requested.
    request.parameters = {{QStringLiteral("gender"), student.value(QStringLiteral("gender"))},
                          {QStringLiteral("page"), 0},
                          {QStringLiteral("rows"), 1000}};
    request.cacheName = standardCacheName();
    // The completion may run after the screen has closed, so it goes through a guarded pointer
    // before it starts the next request.
    QPointer<QVHealthViewController> self(this);
    QVListRequest::load(
        this, request, [this](const QVariant &data, bool) { m_healthStandardData = data.toList(); },
        [self](bool applied) {
            // The records follow the standard's answer; a failed standards request leaves them unasked.
            if (self && applied)
                self->requestHealthData();
        });
}

// Reached from the standard's completion, after a successful post in the add form and after a
// deletion in the list. The standard is not asked for again; the one already stored is used for
// the redraw.
void QVHealthViewController::requestHealthData()
{
    QVListRequest::Request request;
    request.path = QStringLiteral("rest/health");
    request.parameters = {{QStringLiteral("studentId"), QVUserTool::currentStudentId()},
                          {QStringLiteral("page"), 0},
                          {QStringLiteral("rows"), 1000}};
    request.cacheName = recordsCacheName();
    QVListRequest::load(this, request, [this](const QVariant &data, bool) {
        // The list is replaced before the redraw, because both steps of refreshMenuSubView read
        // it.
        m_healthData = data.toList();
        refreshMenuSubView();
    });
}

// Redraws what depends on the records: the summary line first, then the open tab. The selected tab
// is kept.
void QVHealthViewController::refreshMenuSubView()
{
    initDataView();
    loadMenuSubView();
}

void QVHealthViewController::initDataView()
{
    // The label is missing when viewDidLoad stopped before the layout, while a record posted from
    // the add form can still lead here.
    if (!m_userHealthDescLabel)
        return;
    // Only a record that is still in the list is rated: with none left (or none dated up to today)
    // the line is cleared rather than keep a deleted record's values.
    const std::optional<QVariantMap> latest =
        QVHealthTool::latestRecord(m_healthData, platform::Clock::now());
    if (!latest) {
        m_userHealthDescLabel->setText(QString());
        return;
    }
    const QString birthday =
        VariantValue::textValue(QVUserTool::currentStudentInfo().value(QStringLiteral("birthday")));
    // The standard row is looked up by the month number at the record's own date, not today's, so
    // an older record is rated against the age the pupil had when measured.
    const QVariantMap row = QVHealthTool::nearlyStandardRow(
        m_healthStandardData, QVHealthTool::monthNumberFromDate(
                                  birthday, VariantValue::textValue(latest->value(QStringLiteral("date")))));
    m_userHealthDescLabel->setText(QVHealthTool::summaryLine(*latest, row));
}

// Takes down whichever content is shown and clears its pointer, so the accessors return null for
// tabs that are not open. Calling it with nothing shown does no harm, as each part is tested
// first.
void QVHealthViewController::removeMenuSubView()
{
    if (m_healthDataListView) {
        m_healthDataListView->view()->removeFromSuperview();
        m_healthDataListView->removeFromParentViewController();
        m_healthDataListView = nullptr;
    }
    if (m_heightLineGraphView) {
        m_heightLineGraphView->removeFromSuperview();
        m_heightLineGraphView = nullptr;
    }
    if (m_weightLineGraphView) {
        m_weightLineGraphView->removeFromSuperview();
        m_weightLineGraphView = nullptr;
    }
}

// Builds the content of the selected tab from scratch: the tip when there are no records, the list
// for index 0, a graph otherwise. The old content is removed first in each case, so two tabs never
// lie over each other.
void QVHealthViewController::loadMenuSubView()
{
    // Without the layout there is no area to fill, for example after an early return from
    // viewDidLoad.
    if (!m_dataContentView)
        return;
    if (m_healthData.isEmpty()) {
        // Nothing left to show: no content of an earlier answer stays beside the tip.
        removeMenuSubView();
        m_tipView->setHidden(true);
        UIViewController_ZRPOP::noneDataTipShow(this, true, kNoData, kNoDataTipY);
        return;
    }
    UIViewController_ZRPOP::noneDataTipShow(this, false, kNoData);
    removeMenuSubView();
    const qreal width = view()->bounds().width();
    // The top 20 is the legend's strip. The list starts below it too, although the legend is
    // hidden there, so the content begins at the same height on all three tabs.
    const QRectF frame(0, 20, width, m_dataContentView->bounds().height() - 20);
    if (m_selectedIndex == 0) {
        auto *list = new QVHealthDataListViewController;
        // The records are handed over before view() is first used below, so the table has its rows
        // when it is built.
        list->setHealthData(m_healthData);
        QPointer<QVHealthViewController> self(this);
        // The list calls this after a successful deletion. The new answer makes refreshMenuSubView
        // replace the list, so the header's summary follows the deletion as well.
        list->setRefreshHealthData([self] {
            if (self)
                self->requestHealthData();
        });
        addChildViewController(list);
        list->view()->setFrame(frame);
        m_dataContentView->addSubview(list->view());
        m_healthDataListView = list;
        m_tipView->setHidden(true);
        return;
    }
    // The menu index doubles as the graph's kind, so the order of the tabs and the kinds in
    // QVHealthTool must stay in step.
    loadGraph(m_selectedIndex);
}

// Expects the old content to be removed and the records not to be empty, as loadMenuSubView
// ensures. Any kind other than kHeightKind is treated as weight.
void QVHealthViewController::loadGraph(int kind)
{
    const QString birthday =
        VariantValue::textValue(QVUserTool::currentStudentInfo().value(QStringLiteral("birthday")));
    const QVariantMap series =
        QVHealthTool::graphSeries(kind, m_healthData, m_healthStandardData, birthday, platform::Clock::now());
    const qreal width = view()->bounds().width();
    const QSizeF screen = view()->bounds().size();
    // The graph's size depends on the number of x values in the series, so the series has to be
    // built first. Only the height is taken from it; the width is the screen's.
    const QSizeF graphSize =
        QVLineGraphScrollView::graphSize(int(series.value(QStringLiteral("x")).toList().size()), screen);
    auto *graph = new QVLineGraphScrollView(QRectF(0, 20, width, graphSize.height()), series, screen);
    m_dataContentView->addSubview(graph);
    if (kind == QVHealthTool::kHeightKind)
        m_heightLineGraphView = graph;
    else
        m_weightLineGraphView = graph;
    const bool height = kind == QVHealthTool::kHeightKind;
    const QStringList texts = height ? QStringList{QStringLiteral("学生身高"), QStringLiteral("标准身高"),
                                                   QStringLiteral("标准身高下限")}
                                     : QStringList{QStringLiteral("学生体重"), QStringLiteral("标准体重"),
                                                   QStringLiteral("标准体重下限")};
    // The order of the texts follows the legend's tags: the pupil's values at 100, the standard at
    // 200, the lower limit at 300.
    for (int i = 0; i < 3; ++i)
        if (auto *label = qobject_cast<Label *>(m_tipView->viewWithTag((i + 1) * 100)))
            label->setText(texts.at(i));
    m_tipView->setHidden(false);
    // The graph was added after the legend and would otherwise lie above it.
    m_dataContentView->bringSubviewToFront(m_tipView);
}

void QVHealthViewController::addDataButtonPressed()
{
    auto *add = new QVAddHealthDataViewController;
    QPointer<QVHealthViewController> self(this);
    // The form calls this after a successful post, perhaps when this screen is already gone, hence
    // the guarded pointer. It is set before the push, so the form has it from the moment it
    // appears.
    add->setDidSuccessPost([self] {
        if (self)
            self->requestHealthData();
    });
    if (navigationController())
        navigationController()->pushViewController(add, true);
    else
        add->deleteLater();
}
