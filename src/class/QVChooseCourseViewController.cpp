/*
 * Shows the list of electives, lets a pupil's rows be ticked and posts the ticked set; a teacher
 * gets the list alone. Course records and ticks live in m_choice, which the table reads row by row
 * and the cell button handlers address through the button's tag, used as a row index. A list
 * answer passes through dealCanChoosedData into m_choice and on to a table reload, and a changed
 * tick ends in the same reload. A submission reports success and failure alike to postFinished,
 * and m_posting is set for the time in between.
 */
#include "class/QVChooseCourseViewController.h"

#include <QPointer>

#include "class/QVCanSelectedCourseCell.h"
#include "class/QVCourseStudentsViewController.h"
#include "class/QVElectiveHeadView.h"
#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVElectiveColumns.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
// Decodes as UTF-8 so that multi-byte characters survive; Latin-1 decoding, used below for the
// submit path, would split each of them into several.
QString chooseText(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QVChooseCourseViewController::QVChooseCourseViewController(QObject *parent) : ZRMyViewController(parent) {}

QVChooseCourseViewController::~QVChooseCourseViewController() = default;

// The order matters: layoutHeadView needs m_headView, and the request at the end leads to
// reloadData, so the table must exist by then even if an answer came at once. Any user type other
// than teacher takes the branch with refresh and submit.
void QVChooseCourseViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(chooseText(QVElectiveChoice::kTitle));
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QColor(245, 245, 245));
    const bool teacher = QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher;

    m_headView = new QVElectiveHeadView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(), kHeadHeight));
    view()->addSubview(m_headView);
    const qreal tableTop = QVLook::kNavigationBarHeight + kHeadHeight;
    // The height of 0 is provisional; the role branch below sets the real frame.
    m_myTableView = new TableView(QRectF(0, tableTop, bounds.width(), 0), TableView::Style::Plain);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);

    // Built for both roles and merely hidden for a teacher, so postCourseButton() is non-null once
    // the view has loaded. In a view of 320 by 568 it sits at y = 568 - 44 - 12 = 512 and is 280
    // wide.
    m_postCourseButton =
        new Button(QRectF(20, bounds.height() - kSubmitHeight - 12, bounds.width() - 40, kSubmitHeight));
    m_postCourseButton->setTitle(QStringLiteral("提交"));
    m_postCourseButton->setTitleColor(Qt::white);
    m_postCourseButton->setTitleColor(QVLook::pressedTitleOnTintColor(), Control::StateHighlighted);
    m_postCourseButton->titleLabel()->setFont(QVLook::actionFont());
    m_postCourseButton->setBackgroundColor(QVLook::tintColor());
    m_postCourseButton->addTarget(
        this, [this](Button *sender) { postCourseButtonPressed(sender); }, Control::TouchUpInside);
    view()->addSubview(m_postCourseButton);

    if (!teacher) {
        m_refreshButton = CustomNaviBarView::createImgNaviBarBtnByImgNormal(
            QStringLiteral("class_course_refresh"), QStringLiteral("class_course_refresh"), this,
            [this] { rightRefreshButtonPressed(); });
        setNaviBarRightBtn(m_refreshButton);
        m_myTableView->setFrame(QRectF(0, tableTop, bounds.width(), bounds.height() - 168));
        m_postCourseButton->setCornerRadius(5);
    } else {
        // With no submit button to leave room for, the list is 168 - 109 = 59 points taller than a
        // pupil's: 459 against 400 in a view 568 high.
        m_myTableView->setFrame(QRectF(0, tableTop, bounds.width(), bounds.height() - 109));
        m_postCourseButton->setHidden(true);
        // No submit band under a teacher's list: the few points its height leaves at the foot take the
        // list's colour instead of showing as a grey strip of their own.
        view()->setBackgroundColor(m_myTableView->backgroundColor());
    }
    layoutHeadView();
    requestCanSelectedSyllabusViewInfoShowHUD(false);
}

void QVChooseCourseViewController::layoutHeadView()
{
    const int userType = QVUserTool::currentUserType();
    m_headView->layoutTitles(QVElectiveColumns::choiceUpperTitles(userType),
                             QVElectiveColumns::choiceLowerTitles(userType));
}

// Reads user type and student id afresh on each call, so a reload follows whoever is current by
// then. The cache name is built from the student id, which ties a cached list to its pupil. The
// first load passes false for showHUD, the refresh button true.
void QVChooseCourseViewController::requestCanSelectedSyllabusViewInfoShowHUD(bool showHUD)
{
    const int userType = QVUserTool::currentUserType();
    const qint64 studentId = QVUserTool::currentStudentId();
    QVListRequest::Request request{
        QVElectiveChoice::listPath(userType),
        QVElectiveChoice::listParameters(userType, studentId, QVUserTool::currentUserId()),
        QVElectiveChoice::listCacheName(studentId)};
    request.alwaysShowHUD = showHUD;
    QVListRequest::load(this, request, [this](const QVariant &list, bool) { dealCanChoosedData(list); });
}

void QVChooseCourseViewController::rightRefreshButtonPressed()
{
    requestCanSelectedSyllabusViewInfoShowHUD(true);
}

// When deal() returns false the table is not reloaded and keeps the rows it shows.
void QVChooseCourseViewController::dealCanChoosedData(const QVariant &answer)
{
    if (m_choice.deal(answer))
        m_myTableView->reloadData();
}

// The tag is the row to toggle. Only Changed redraws the table; Full explains itself in an alert,
// and NoCourse, a tag without a course, passes silently.
void QVChooseCourseViewController::selectedButtonPressed(Button *button)
{
    if (!button)
        return;
    switch (m_choice.toggle(button->tag())) {
    case QVElectiveChoice::Tick::Changed:
        m_myTableView->reloadData();
        break;
    case QVElectiveChoice::Tick::Full:
        UIViewController_ZRPOP::popAlertWithInfo(this, chooseText(QVElectiveChoice::kFullText));
        break;
    case QVElectiveChoice::Tick::NoCourse:
        break;
    }
}

// The tag is checked against the current list before it is used as an index: with three courses, 0
// to 2 pass. The page is created by class name, so the result is tested and a null one pushes
// nothing.
void QVChooseCourseViewController::courseDetailPressed(Button *button)
{
    if (!button || !navigationController() || button->tag() < 0 ||
        button->tag() >= canSelectedCourseData().size())
        return;
    ZRMyViewController *detail = QVScreenRegistry::createByClassName(
        QStringLiteral("QVNewsDetailViewController"),
        {{QStringLiteral("dataId"),
          VariantValue::integerValue(m_choice.course(button->tag()).value(QStringLiteral("id")))},
         {QStringLiteral("newsType"), QVElectiveChoice::kDetailNewsType}});
    if (detail)
        navigationController()->pushViewController(detail, true);
}

// Uses the same guard as courseDetailPressed, and creates the controller only after it, so an
// early return leaves no unpushed screen behind. The elective id is set before the push so that
// the screen has it when it loads.
void QVChooseCourseViewController::numberButtonPressed(Button *button)
{
    if (!button || !navigationController() || button->tag() < 0 ||
        button->tag() >= canSelectedCourseData().size())
        return;
    auto *students = new QVCourseStudentsViewController();
    students->setElectiveId(m_choice.course(button->tag()).value(QStringLiteral("id")));
    navigationController()->pushViewController(students, true);
}

void QVChooseCourseViewController::postCourseButtonPressed(Button *)
{
    // One set at a time: a second press would send it again while the first is on its way.
    if (m_posting)
        return;
    // Created on the first press and kept for later ones.
    if (!m_postClient)
        m_postClient =
            std::make_unique<HSHttpClient>(view(), true, chooseText(QVElectiveChoice::kSubmittingText));
    m_posting = true;
    const QString failed = chooseText(QVElectiveChoice::kSubmitFailedText);
    m_postClient->httpResqustWithBaseUrl(
        QVConfigrationTool::schoolRoot(), QString::fromLatin1(QVElectiveChoice::kSubmitPath),
        QVElectiveChoice::submitParameters(QVUserTool::currentStudentId()), m_choice.submitArrayParameters(),
        [this, failed](const QVariant &answer) {
            // No refusal becomes an empty string, which postFinished takes as success; a refusal
            // message arrives there as the failure text. The fallback text is captured by value
            // because the callbacks outlive this call's locals.
            postFinished(QVChangeAnswer::refusalMessage(answer, failed).value_or(QString()));
        },
        [this, failed](const platform::HttpError &error) {
            postFinished(QVChangeAnswer::failureText(error, failed));
        });
}

// An empty string means success. The posting flag is cleared first, so after a failure the same
// ticks can be submitted again.
void QVChooseCourseViewController::postFinished(const QString &failure)
{
    m_posting = false;
    if (!failure.isEmpty()) {
        showErrorMsgWithMessage(failure);
        return;
    }
    // The callback runs before the pop, while this screen is still on the navigation stack.
    if (m_didSaveChange)
        m_didSaveChange();
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

int QVChooseCourseViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(canSelectedCourseData().size());
}

TableViewCell *QVChooseCourseViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    // The cast holds because the cells created for this table are of this one class.
    auto *cell = static_cast<QVCanSelectedCourseCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVCanSelectedCourseCell")));
    if (!cell) {
        cell = new QVCanSelectedCourseCell(view()->bounds().width(), QVUserTool::currentUserType());
        cell->layoutSubViewFrame();
    }
    // The row is written into the cell on each pass, reused or new, since a reused cell still
    // shows another course and tick. The handlers get the row back from the sender's tag.
    const int row = indexPath.row();
    cell->setViewWithInfo(m_choice.course(row), row, m_choice.isTicked(row));
    cell->addCourseDetailButtonTarget(this, [this](Button *sender) { courseDetailPressed(sender); });
    cell->addSelectedButtonTarget(this, [this](Button *sender) { selectedButtonPressed(sender); });
    cell->addNumberButtonTarget(this, [this](Button *sender) { numberButtonPressed(sender); });
    return cell;
}

std::optional<qreal> QVChooseCourseViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                    const IndexPath &)
{
    return QVCanSelectedCourseCell::kRowHeight;
}
