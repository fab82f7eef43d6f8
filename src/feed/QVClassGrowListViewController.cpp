/*
 * Shows the current class's students in a grid and turns taps into either navigation or a choice.
 * One selection object holds both the listed students and the chosen ones, and the grid, the bar
 * button and the finish button read their state from it. The finish button ends in one of two
 * ways: the choice goes to the selected block and the page pops, or the growth record in m_growId
 * is posted to the chosen students. The info type and the block have to be set before the view
 * loads, because the bar and the finish button are built once for the mode found then.
 */
#include "feed/QVClassGrowListViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVClassTabTool.h"
#include "core/feed/QVGrowRecordActions.h"
#include "core/feed/QVGrowRecordForm.h"
#include "feed/QVAddGrowTreeViewController.h"
#include "feed/QVGrowTreeViewController.h"
#include "feed/QVStudentCollectionViewCell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVClassGrowListViewController::QVClassGrowListViewController(QObject *parent) : ZRMyViewController(parent) {}

QVClassGrowListViewController::~QVClassGrowListViewController() = default;

QVClassStudentSelection::Mode QVClassGrowListViewController::mode() const
{
    // Worked out at each call from the info type and from whether a block is set. A block set
    // after viewDidLoad would change what taps and the finish button do, but not the title, the
    // bar button or the layout already built.
    return QVClassStudentSelection::modeFor(m_infoType, bool(m_selectedBlock));
}

void QVClassGrowListViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    view()->setBackgroundColor(QVLook::fieldColor());
    const QVClassStudentSelection::Mode shown = mode();
    setNaviBarTitle(QVClassStudentSelection::title(
        shown, VariantValue::textValue(QVUserTool::currentClassName()), title()));
    if (shown == QVClassStudentSelection::Mode::Records)
        setNaviBarRightBtnWithTitle(QVClassStudentSelection::rightButtonTitle(shown), this,
                                    [this] { addGrowPressed(); });
    else
        setNaviBarRightBtnWithTitle(QVClassStudentSelection::rightButtonTitle(shown), this,
                                    [this] { allButtonPressed(); });
    // The request goes out before the grid exists. If students are delivered at once,
    // dealStudentData just stores them, and the grid reads them from the selection when it is
    // built in the next step.
    requestClassStudentDataInfo();
    layoutStudentMenuView();
}

void QVClassGrowListViewController::requestClassStudentDataInfo()
{
    QVListRequest::Request request;
    request.path = QVClassTabTool::studentsPath();
    request.parameters = QVClassTabTool::studentsParameters();
    request.cacheName = QVClassTabTool::studentsCacheName();
    // The flag that comes with the data is ignored, so every list handed over replaces the one
    // shown in the same way.
    QVListRequest::load(this, request,
                        [this](const QVariant &data, bool) { dealStudentData(data.toList()); });
}

void QVClassGrowListViewController::dealStudentData(const QVariantList &students)
{
    // The students are stored before the view is tested, so a list that comes early is not lost.
    m_selection.setStudents(students);
    if (m_collectionView)
        m_collectionView->reloadData();
}

void QVClassGrowListViewController::layoutStudentMenuView()
{
    const QRectF bounds = view()->bounds();
    const bool choosing = QVClassStudentSelection::choosing(mode());
    const qreal top = QVLook::kNavigationBarHeight;
    // In the two choosing modes the grid gives up 44 at the bottom. Its lower edge, top + height,
    // is then bounds.height() - 44, exactly where the finish button starts.
    const qreal height = bounds.height() - top - (choosing ? kFinishButtonHeight : 0);
    auto layout = std::make_unique<CollectionViewFlowLayout>();
    layout->setSectionInset(QMarginsF(15, 10, 15, 10));
    layout->setItemSize(QSizeF(QVStudentCollectionViewCell::kWidth, QVStudentCollectionViewCell::kHeight));
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(10);
    m_collectionView = new CollectionView(QRectF(0, top, bounds.width(), height), std::move(layout));
    m_collectionView->setBackgroundColor(Qt::transparent);
    m_collectionView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_collectionView->registerClass<QVStudentCollectionViewCell>(
        QString::fromLatin1(QVStudentCollectionViewCell::kReuseIdentifier));
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    view()->addSubview(m_collectionView);
    // Records mode ends here and m_finishButton stays null, which is why setForwarding tests it.
    if (!choosing)
        return;

    m_finishButton =
        new Button(QRectF(0, bounds.height() - kFinishButtonHeight, bounds.width(), kFinishButtonHeight));
    m_finishButton->setBackgroundColor(Qt::white);
    m_finishButton->setTitle(QString::fromUtf8(QVClassStudentSelection::kFinishTitle));
    m_finishButton->setTitleColor(QVLook::tintColor());
    // The muted title shows while setForwarding keeps the button disabled during a copy.
    m_finishButton->setTitleColor(QVLook::mutedColor(), Control::StateDisabled);
    m_finishButton->titleLabel()->setFont(Label::systemFont(15));
    m_finishButton->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    m_finishButton->addTarget(
        this, [this] { finishedBtnPressed(); }, Control::TouchUpInside);
    View *line = QVUserToolView::createLine216WithFrame(QRectF(0, 0, bounds.width(), 0.5));
    line->setAutoresizingMask(View::FlexibleWidth);
    // The hairline is a child of the button, so it stays on the button's top edge when the
    // flexible top margin moves the button.
    m_finishButton->addSubview(line);
    view()->addSubview(m_finishButton);
}

int QVClassGrowListViewController::collectionViewNumberOfItemsInSection(CollectionView *, int)
{
    return int(m_selection.students().size());
}

CollectionViewCell *
QVClassGrowListViewController::collectionViewCellForItemAtIndexPath(CollectionView *view,
                                                                    const IndexPath &indexPath)
{
    // The cast relies on layoutStudentMenuView having registered this class under the same
    // identifier. Change both together.
    auto *cell = static_cast<QVStudentCollectionViewCell *>(view->dequeueReusableCellWithReuseIdentifier(
        QString::fromLatin1(QVStudentCollectionViewCell::kReuseIdentifier), indexPath));
    // The cell receives the whole list of chosen students along with its own student, so its mark
    // is set again each time it is filled and a reused cell keeps none from before.
    cell->setStudentInfoWithData(m_selection.students().value(indexPath.item()).toMap(), m_infoType,
                                 m_selection.selected());
    return cell;
}

void QVClassGrowListViewController::collectionViewDidSelectItemAtIndexPath(CollectionView *view,
                                                                           const IndexPath &indexPath)
{
    // An index past the end gives an empty map, and the tap is then ignored.
    const QVariantMap student = m_selection.students().value(indexPath.item()).toMap();
    if (student.isEmpty())
        return;
    if (mode() == QVClassStudentSelection::Mode::Records) {
        auto *records = new QVGrowTreeViewController();
        records->setStudentId(student.value(QStringLiteral("id")));
        records->setTitle(title());
        tabPushViewController(records);
        return;
    }
    // The choice changes first, so the cell is refilled from the new selection. The lookup may
    // find no cell for the item, hence the test.
    m_selection.toggle(student);
    // Only the tapped item changes.
    if (auto *cell = static_cast<QVStudentCollectionViewCell *>(view->cellForItemAtIndexPath(indexPath)))
        cell->setStudentInfoWithData(student, m_infoType, m_selection.selected());
}

void QVClassGrowListViewController::addGrowPressed()
{
    auto *add = new QVAddGrowTreeViewController();
    add->setAType(QVGrowRecordForm::ChooseType);
    // The count is that of the students listed at this moment, so it is 0 while no list has
    // arrived.
    add->setStuCount(int(m_selection.students().size()));
    tabPushViewController(add);
}

void QVClassGrowListViewController::allButtonPressed()
{
    // toggleAll reports whether everybody is chosen now, and the bar button's selected state
    // follows that answer. Any mark in the grid may have changed, so the whole grid is reloaded
    // rather than one cell.
    const bool all = m_selection.toggleAll();
    if (naviBar() && naviBar()->rightBtn())
        naviBar()->rightBtn()->setSelected(all);
    if (m_collectionView)
        m_collectionView->reloadData();
}

void QVClassGrowListViewController::finishedBtnPressed()
{
    // A second press while a copy is running does nothing, so the record is not posted twice.
    if (m_forwarding)
        return;
    if (m_selection.selected().isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this,
                                                 QString::fromUtf8(QVGrowRecordActions::kChooseStudentsText));
        return;
    }
    // The block is called without a test because this mode is the one that has a block. It runs
    // before the pop, while this page and its selection still exist.
    if (mode() == QVClassStudentSelection::Mode::Choose) {
        m_selectedBlock(m_selection.selected(), m_selection.allChosen());
        if (NavigationController *navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        return;
    }
    pasteGrowToStudents();
}

void QVClassGrowListViewController::setForwarding(bool forwarding)
{
    // The flag and the button change together here: the flag stops finishedBtnPressed, the button
    // shows it. Both callbacks of the copy clear them first, so a refused or failed copy can be
    // tried again with the same choice.
    m_forwarding = forwarding;
    if (m_finishButton)
        m_finishButton->setEnabled(!forwarding);
}

void QVClassGrowListViewController::pasteGrowToStudents()
{
    setForwarding(true);
    // Its own client: the student list's reload never cancels the copy.
    m_forwardClient =
        std::make_unique<HSHttpClient>(view(), true, QString::fromUtf8(QVGrowRecordActions::kForwardingText));
    const QString failed = QString::fromUtf8(QVGrowRecordActions::kForwardFailedText);
    m_forwardClient->httpResqustSessionWithUrlString(
        QVGrowRecordActions::studentPath(m_growId), QStringLiteral("POST"),
        QVGrowRecordActions::studentParameters(m_selection.selected()),
        [this, failed](const QVariant &answer) {
            setForwarding(false);
            // An answer that arrives may still be a refusal. The page then stays open with its
            // message, and the success alert below is skipped.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
                return;
            }
            AlertView *alert =
                AlertView::create(QStringLiteral(""), QString::fromUtf8(QVGrowRecordActions::kForwardedText),
                                  nullptr, QStringLiteral("确定"));
            alert->setTag(kForwardedAlertTag);
            // The alert can outlive the page, so its callback holds a guarded pointer and looks up
            // the navigation controller only when the alert is closed.
            const QPointer<QVClassGrowListViewController> self(this);
            alert->setCallback([self](int) {
                if (self && self->navigationController())
                    self->navigationController()->popViewControllerAnimated(true);
            });
            alert->show();
        },
        [this, failed](const platform::HttpError &error) {
            setForwarding(false);
            UIViewController_ZRPOP::popAlertWithInfo(this, QVChangeAnswer::failureText(error, failed));
        });
}
