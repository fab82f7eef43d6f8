/*
 * Runs the wrong-question page as a chain of callbacks that end in one reload. A segment click, a
 * drop-down entry or a picked member changes m_filters, and refrshWrongContentView then copies the
 * filters into the child list controller and asks it to load. A tap on the filter bar goes to
 * wrongTypeMenuView, which either pushes the member picker or opens a drop-down; m_subMenuIndex
 * and m_titlesInfo carry the context from that tap to the later choice. Exam data arrives
 * separately and feeds the drop-down entries and the add form. The handlers use the list
 * controller unchecked, so they need viewDidLoad to have run.
 */
#include "wrongbook/QVWrongQuestionViewController.h"

#include <QPointer>

#include "core/QVUserTool.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "wrongbook/QVAddWrongViewController.h"
#include "wrongbook/QVSegmentedControl.h"
#include "wrongbook/QVSelectMemberViewController.h"
#include "wrongbook/QVWrongContentViewController.h"
#include "wrongbook/QVWrongTypeDropMenuView.h"
#include "wrongbook/QVWrongTypeMenuView.h"

using namespace platform::ui;

QVWrongQuestionViewController::QVWrongQuestionViewController(QObject *parent) : ZRMyViewController(parent) {}

QVWrongQuestionViewController::~QVWrongQuestionViewController() = default;

void QVWrongQuestionViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(QStringLiteral("添加"), this,
                                                                        [this] { addWrongButtonPressed(); }));
    view()->setBackgroundColor(QColor(240, 240, 240));
    const QSizeF screen = Window::keyScreenSize();
    m_filters = QVWrongBookTool::Filters();
    m_titlesInfo.clear();

    // The list controller is created before the segmented control gets its delegate and selection,
    // because segmentedViewClickAtIndex writes to m_wrongContentView without a null check.
    m_wrongContentView = new QVWrongContentViewController();
    addChildViewController(m_wrongContentView);
    View *list = m_wrongContentView->view();
    // The filter bar ends at 64 + 40 = 104, so a list starting at 109 leaves a 5 unit gap. In a
    // view 667 high the list gets 667 - 109 = 558.
    list->setFrame(QRectF(0, kListTop, screen.width(), view()->bounds().height() - kListTop));
    list->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_wrongContentView->setPViewController(this);
    m_wrongContentView->setCourseId(m_courseId);
    view()->insertSubviewAtIndex(list, 0);

    m_segmentedControl =
        new QVSegmentedControl(QRectF((screen.width() - 150) / 2, 27, 150, 30),
                               {QStringLiteral("全班"), QStringLiteral("我的")}, QVLook::tintColor(), 0);
    m_segmentedControl->setDelegate(this);
    naviBar()->addSubview(m_segmentedControl);
    m_segmentedControl->menuSelectedAtIndex(0);

    requestExamDataInfo();
}

// Copies the four filter values before requesting, so the request sees one consistent set. The
// content type is not among them; segmentedViewClickAtIndex sets that itself before calling here.
void QVWrongQuestionViewController::refrshWrongContentView()
{
    m_wrongContentView->setExamId(m_filters.examId);
    m_wrongContentView->setTypical(m_filters.typical);
    m_wrongContentView->setTeacherId(m_filters.teacherId);
    m_wrongContentView->setStudentId(m_filters.studentId);
    m_wrongContentView->requestWrongQuestionData();
}

void QVWrongQuestionViewController::segmentedViewClickAtIndex(QVSegmentedControl *, int clickAtIndex)
{
    m_allWrongIndex = clickAtIndex;
    // The whole filter set is replaced, so an exam, typical or member choice made under the
    // previous segment does not carry over. The bar is rebuilt below for the same reason: its
    // titles would otherwise still show the old choices.
    m_filters =
        QVWrongBookTool::segmentFilters(clickAtIndex, QVUserTool::currentUserType(),
                                        QVUserTool::currentTeacherId(), QVUserTool::currentStudentId());
    m_wrongContentView->setContentType(clickAtIndex);
    refrshWrongContentView();
    typeTopMenuView();
}

// Reads m_allWrongIndex for the titles, so the caller must store the new segment first. The old
// bar is removed before the new one is added, otherwise two would lie on top of each other.
void QVWrongQuestionViewController::typeTopMenuView()
{
    if (m_typeMenuView) {
        m_typeMenuView->removeFromSuperview();
        m_typeMenuView = nullptr;
    }
    auto *menu = new QVWrongTypeMenuView(QRectF(0, kMenuTop, Window::keyScreenSize().width(), kMenuHeight),
                                         QVWrongBookTool::menuTitles(m_allWrongIndex),
                                         QVWrongBookTool::menuArrowIndexes());
    menu->setDelegate(this);
    m_typeMenuView = menu;
    view()->addSubview(menu);
}

void QVWrongQuestionViewController::wrongTypeMenuView(QVWrongTypeMenuView *menuView, int didCilckedAtIndex)
{
    // Remembered because the drop-down callback brings only an entry index; this value tells
    // wrongTypeDropMenuView which filter and which bar title the entry belongs to.
    m_subMenuIndex = didCilckedAtIndex;
    m_titlesInfo.clear();
    if (didCilckedAtIndex == QVWrongBookTool::kFromMenu) {
        enterSelectMemberView();
        return;
    }
    if (didCilckedAtIndex != QVWrongBookTool::kTypicalMenu &&
        didCilckedAtIndex != QVWrongBookTool::kWrongMenu)
        return;
    // These same entries are kept in m_titlesInfo, in the order shown, so that the index reported
    // later can be looked up again. Until the exams have loaded, m_examData is passed on empty.
    m_titlesInfo = QVWrongBookTool::dropDownEntries(didCilckedAtIndex, m_examData);
    menuView->setIsArrowUp(true, didCilckedAtIndex);
    if (m_dropMenuView)
        m_dropMenuView->dismiss();
    auto *drop = new QVWrongTypeDropMenuView(view()->bounds(), m_titlesInfo);
    drop->setDelegate(this);
    drop->setTag(didCilckedAtIndex);
    m_dropMenuView = drop;
    drop->showInView(view());
}

void QVWrongQuestionViewController::wrongTypeDropMenuView(QVWrongTypeDropMenuView *, int didClickedAtIndex)
{
    // Guards the lookup below: with three entries, indexes 0 to 2 pass while -1 and 3 are ignored.
    // An emptied m_titlesInfo rejects every index.
    if (didClickedAtIndex < 0 || didClickedAtIndex >= m_titlesInfo.size())
        return;
    const QString title = QVWrongBookTool::applyDropDownEntry(&m_filters, m_subMenuIndex,
                                                              m_titlesInfo.at(didClickedAtIndex).toMap());
    if (m_typeMenuView) {
        m_typeMenuView->setTitle(title, m_subMenuIndex);
        m_typeMenuView->setAsArrowDown();
    }
    refrshWrongContentView();
}

void QVWrongQuestionViewController::wrongTypeDropMenuViewDismiss(QVWrongTypeDropMenuView *)
{
    if (m_typeMenuView)
        m_typeMenuView->setAsArrowDown();
}

void QVWrongQuestionViewController::enterSelectMemberView()
{
    auto *picker = new QVSelectMemberViewController();
    // The picker keeps this callback and may outlive the page, so it holds a QPointer, which turns
    // null once the page is destroyed.
    const QPointer<QVWrongQuestionViewController> self(this);
    picker->setDidSelectWithInfo([self](const QVariantMap &pick) {
        if (self)
            self->applyMemberPick(pick);
    });
    tabPushViewController(picker);
}

void QVWrongQuestionViewController::applyMemberPick(const QVariantMap &pick)
{
    const QString title = QVWrongBookTool::applyMemberPick(&m_filters, pick);
    if (m_typeMenuView)
        m_typeMenuView->setTitle(title, QVWrongBookTool::kFromMenu);
    refrshWrongContentView();
}

void QVWrongQuestionViewController::requestExamDataInfo()
{
    const QVariant classId = QVUserTool::currentClassId();
    QVListRequest::Request request{QString::fromLatin1(QVWrongBookTool::kExamPath),
                                   QVWrongBookTool::examParameters(classId, m_courseId),
                                   QVWrongBookTool::examCacheName(classId, m_courseId)};
    request.neverShowHUD = true;
    QVListRequest::load(this, request, [this](const QVariant &list, bool) {
        m_examData = list.toList();
        // Set even when the list is empty, which lets addWrongButtonPressed tell "loaded, no
        // exams" from "not loaded yet".
        m_hasExamData = true;
    });
}

void QVWrongQuestionViewController::addWrongButtonPressed()
{
    auto *add = new QVAddWrongViewController();
    add->setCourseId(m_courseId);
    // The form receives exams only after a load has finished; before that setExamInfos is not
    // called at all, rather than called with an empty list.
    if (m_hasExamData)
        add->setExamInfos(m_examData);
    const QPointer<QVWrongQuestionViewController> self(this);
    add->setDidSuccessPost([self] {
        if (self)
            self->refrshWrongContentView();
    });
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(add, true);
    else
        tabPushViewController(add);
}
