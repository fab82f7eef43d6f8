/*
 * Keeps the form's choices in three maps (region, school, class) and redraws the two value labels
 * from them after each change. The pickers deliver into setRegionInfoWith and setSchoolInfoWith;
 * the confirm button runs the checks and then a chain of search, choice of pupil, post and
 * re-sign-in, each step started from the answer to the one before. The callbacks hold the screen
 * through a QPointer, because it may be gone when an answer arrives. m_signingInAgain blocks a
 * second submission from the finished link until the re-sign-in answers.
 */
#include "account/QVAddNewStudentViewController.h"

#include <QPointer>

#include "account/QVTopSelectRegionView.h"
#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVAccountForm.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVAppNavigation.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
const QString kNetworkErrorText = QStringLiteral("网络连接错误，请检查网络连接！");

// Returns a label without a parent, so the caller has to add it to a view. It spans 15 to 75 and
// leaves 5 points before the value column at 80.
Label *rowTitle(const QString &text, qreal top)
{
    auto *label = new Label(QRectF(15, top, 60, QVAddNewStudentViewController::kRowHeight));
    label->setBackgroundColor(Qt::transparent);
    label->setFont(QVLook::bodyFont());
    label->setTextColor(QVLook::titleTextColor());
    label->setText(text);
    return label;
}
} // namespace

QVAddNewStudentViewController::QVAddNewStudentViewController(QObject *parent) : ZRMyViewController(parent)
{
    // The navigation is looked up when the re-sign-in runs, not when the screen is built. With
    // none installed, done still gets false, so linked() can clear its flag and leave the screen.
    m_reSignIn = [](std::function<void(bool)> done) {
        if (QVAppNavigation *navigation = QVAppNavigation::installed())
            navigation->executeLoginThen(std::move(done));
        else
            done(false);
    };
}

QVAddNewStudentViewController::~QVAddNewStudentViewController() = default;

Button *QVAddNewStudentViewController::sureButton() const
{
    // Null as long as there is no navigation bar, so callers have to check.
    return naviBar() ? naviBar()->rightBtn() : nullptr;
}

void QVAddNewStudentViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("添加子女"));
    setNaviBarRightBtnWithTitle(QStringLiteral("确定"), this, [this] { sureButtonPressed(); });

    View *root = view();
    const qreal w = root->width();
    root->setBackgroundColor(QColor(239, 239, 244));
    auto *rows = new View(QRectF(0, QVLook::kNavigationBarHeight + 15, w, 3 * kRowHeight));
    rows->setTag(kRowContainerTag);
    rows->setBackgroundColor(Qt::white);
    rows->setAutoresizingMask(View::FlexibleWidth);
    root->addSubview(rows);

    const qreal valueLeft = 80;
    rows->addSubview(rowTitle(QStringLiteral("区域"), 0));
    // The width leaves 30 points free on the right for the arrow: in a view 320 wide the text runs
    // from 80 to 290.
    m_regionLabel = new Label(QRectF(valueLeft, 0, w - valueLeft - 30, kRowHeight));
    rows->addSubview(rowTitle(QStringLiteral("学校"), kRowHeight));
    m_schoolLabel = new Label(QRectF(valueLeft, kRowHeight, w - valueLeft - 30, kRowHeight));
    for (Label *label : {m_regionLabel, m_schoolLabel}) {
        label->setBackgroundColor(Qt::transparent);
        label->setFont(QVLook::bodyFont());
        label->setTextColor(Appearance::darkGrayColor());
        label->setAutoresizingMask(View::FlexibleWidth);
        rows->addSubview(label);
    }
    // The two buttons span the whole row and are added after the labels, so they lie on top and a
    // tap anywhere in the row opens the picker. Their title is just the arrow at the right edge.
    m_regionButton = new Button(QRectF(0, 0, w, kRowHeight));
    m_regionButton->addTarget(
        this, [this] { regionButtonPressed(); }, Control::TouchUpInside);
    m_schoolButton = new Button(QRectF(0, kRowHeight, w, kRowHeight));
    m_schoolButton->addTarget(
        this, [this] { schoolButtonPressed(); }, Control::TouchUpInside);
    for (Button *button : {m_regionButton, m_schoolButton}) {
        button->setTitle(QStringLiteral("›"));
        button->setTitleColor(Appearance::lightGrayColor());
        button->titleLabel()->setFont(QVLook::headingFont());
        button->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Right);
        button->setContentEdgeInsets(EdgeInsets{0, 0, 0, 15});
        button->setAutoresizingMask(View::FlexibleWidth);
        rows->addSubview(button);
    }

    rows->addSubview(rowTitle(QStringLiteral("姓名"), 2 * kRowHeight));
    // The field starts left of the value column by its editor's inset, so the name lines up with the
    // region and the school above it.
    m_userNameTextField = new TextField(QRectF(valueLeft - TextField::kEditorTextInset, 2 * kRowHeight,
                                               w - valueLeft - 15 + TextField::kEditorTextInset, kRowHeight));
    m_userNameTextField->setFont(QVLook::bodyFont());
    m_userNameTextField->setPlaceholder(QStringLiteral("请输入孩子的姓名"));
    m_userNameTextField->setReturnKeyType(ReturnKeyType::Done);
    m_userNameTextField->setClearButtonMode(TextField::ViewMode::WhileEditing);
    m_userNameTextField->setAutoresizingMask(View::FlexibleWidth);
    m_userNameTextField->setReturnKeyAction([](TextField *sender) { sender->resignFirstResponder(); });
    // The filter sees only the text being inserted, not the name that results from it; the whole
    // name is checked in sureButtonPressed.
    m_userNameTextField->setShouldChangeCharacters([](const TextRange &, const QString &replacement) {
        return QVUserTool::isValidStringWithString(replacement);
    });
    rows->addSubview(m_userNameTextField);

    // The offsets are written out for rows 50 high: 49.5, 99.5 and 149.5 put a line of 0.5 on each
    // row's lower edge. A change to kRowHeight has to be carried over here.
    for (const qreal y : {0.0, 49.5, 99.5, 149.5}) {
        const qreal x = y == 49.5 ? 10 : 0;
        View *line = QVUserToolView::createLine216WithFrame(QRectF(x, y, w, 0.5));
        line->setAutoresizingMask(View::FlexibleWidth);
        rows->addSubview(line);
    }
    // With all three maps still empty, this first call puts the prompts into both labels.
    layoutRegionSchoolClassView();
}

// Redraws both labels from the stored maps. The labels exist only after viewDidLoad, so neither
// this nor the setters that call it may run earlier.
void QVAddNewStudentViewController::layoutRegionSchoolClassView()
{
    m_regionLabel->setText(m_selectRegionInfo.isEmpty()
                               ? QStringLiteral("请选择区域")
                               : VariantValue::textValue(m_selectRegionInfo.value(QStringLiteral("name"))));
    // School and class count only as a pair; if either is missing the prompt is shown. Passing
    // both names to a single arg call keeps a "%1" inside a school's name from being taken for a
    // place marker.
    if (!m_selectSchoolInfo.isEmpty() && !m_selectClassInfo.isEmpty())
        m_schoolLabel->setText(QStringLiteral("%1 %2").arg(
            VariantValue::textValue(m_selectSchoolInfo.value(QStringLiteral("name"))),
            VariantValue::textValue(m_selectClassInfo.value(QStringLiteral("name")))));
    else
        m_schoolLabel->setText(QStringLiteral("请选择学校"));
}

// Opens a picker over the full view, replacing an earlier one so that at most one stays in use.
// The type decides which of the three reported maps matter: the third for a region, the first two
// for school and class.
void QVAddNewStudentViewController::openPicker(int type)
{
    if (m_topSelectRegionView)
        m_topSelectRegionView->deleteLater();
    // Ends editing first, so the name field does not keep the keyboard while the picker is open.
    m_userNameTextField->resignFirstResponder();
    auto *picker = new QVTopSelectRegionView(QRectF(QPointF(0, 0), view()->bounds().size()), type);
    view()->addSubview(picker);
    m_topSelectRegionView = picker;
    const QPointer<QVAddNewStudentViewController> self(this);
    if (type == QVTopSelectRegionView::kRegionType) {
        picker->showFromTop();
        picker->setDidSelectWithInfo(
            [self](const QVariantMap &, const QVariantMap &, const QVariantMap &third) {
                if (self)
                    self->setRegionInfoWith(third);
            });
        return;
    }
    // The school picker is opened for the code of the chosen region, which is why
    // schoolButtonPressed insists on a region first.
    picker->showFromTopWithDataId(
        VariantValue::integerValue(m_selectRegionInfo.value(QStringLiteral("code"))));
    picker->setDidSelectWithInfo(
        [self](const QVariantMap &school, const QVariantMap &schoolClass, const QVariantMap &) {
            if (self)
                self->setSchoolInfoWith(school, schoolClass);
        });
}

void QVAddNewStudentViewController::regionButtonPressed()
{
    openPicker(QVTopSelectRegionView::kRegionType);
}

void QVAddNewStudentViewController::schoolButtonPressed()
{
    if (m_selectRegionInfo.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("请先选择区域！"));
        return;
    }
    openPicker(QVTopSelectRegionView::kSchoolType);
}

void QVAddNewStudentViewController::setRegionInfoWith(const QVariantMap &region)
{
    // School and class belong to the region they were picked under, so a new region drops both.
    // Picking the same region again clears them as well.
    m_selectRegionInfo = region;
    m_selectSchoolInfo.clear();
    m_selectClassInfo.clear();
    layoutRegionSchoolClassView();
}

void QVAddNewStudentViewController::setSchoolInfoWith(const QVariantMap &school,
                                                      const QVariantMap &schoolClass)
{
    m_selectSchoolInfo = school;
    m_selectClassInfo = schoolClass;
    layoutRegionSchoolClassView();
}

// Checks in a fixed order and reports only the first problem: name, then school and class. The
// region needs no check of its own, because the school button demands one and a change of region
// empties the school.
void QVAddNewStudentViewController::sureButtonPressed()
{
    // The link is already made at this point; another press would search and post a second time
    // while the session is being renewed.
    if (m_signingInAgain)
        return;
    if (const std::optional<QString> problem = QVAccountForm::childNameProblem(m_userNameTextField->text())) {
        UIViewController_ZRPOP::popAlertWithInfo(this, *problem);
        return;
    }
    if (m_selectSchoolInfo.isEmpty() || m_selectClassInfo.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("请选择学校"));
        return;
    }
    requestStudentInfo();
}

// Looks up the typed name in the chosen school and class. It does no checks itself, so it relies
// on sureButtonPressed having run them.
void QVAddNewStudentViewController::requestStudentInfo()
{
    const QPointer<QVAddNewStudentViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("添加..."))
        ->httpResqustSessionWithUrlString(
            QStringLiteral("rest/%1").arg(QStringLiteral("studentParents/search")), QStringLiteral("GET"),
            {{QStringLiteral("studentName"), m_userNameTextField->text()},
             {QStringLiteral("schoolId"), m_selectSchoolInfo.value(QStringLiteral("id"))},
             {QStringLiteral("classesId"), m_selectClassInfo.value(QStringLiteral("id"))}},
            [self](const QVariant &answer) {
                if (self)
                    self->searchAnswered(answer);
            },
            [self](const platform::HttpError &) {
                if (self)
                    self->showErrorMsgWithMessage(kNetworkErrorText);
            });
}

// Sorts the answer by shape and size: anything but a list is a failure, an empty list means no
// such pupil in the class, one record is posted at once, and two or more are offered for choice.
void QVAddNewStudentViewController::searchAnswered(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QVariantList) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("提交失败"));
        return;
    }
    const QVariantList students = answer.toList();
    if (students.isEmpty()) {
        UIViewController_ZRPOP::popTipWithText(this, QStringLiteral("该班级无此学生数据"));
        return;
    }
    if (students.size() == 1) {
        surePostStudentInfoWithStudentInfo(students.first().toMap());
        return;
    }
    QStringList titles;
    // Titles are built in the order of the records, so the index from the sheet leads straight
    // back to the record. Two namesakes give two lines that differ in the birthday.
    for (const QVariant &student : students) {
        const QVariantMap record = student.toMap();
        titles << QStringLiteral("姓名：%1  生日：%2")
                      .arg(VariantValue::textValue(record.value(QStringLiteral("name"))),
                           VariantValue::textValue(record.value(QStringLiteral("birthday"))));
    }
    const QPointer<QVAddNewStudentViewController> self(this);
    ZRActionSheet::showWithTitles(titles, QStringLiteral("发现重名学生，请根据生日选择学生"),
                                  ZRActionSheet::kNoRedIndex, [self, students](int index) {
                                      // An index outside the list, such as a negative one, posts
                                      // nothing. The lambda holds its own copy of the list, since
                                      // the answer is gone by the time a choice is made.
                                      if (self && index >= 0 && index < students.size())
                                          self->surePostStudentInfoWithStudentInfo(
                                              students.at(index).toMap());
                                  });
}

// Posts the link under the signed-in user's id: id 57 gives "rest/studentParents/57". Only the
// pupil's id comes from the found record; name, school and class are read from the form again.
void QVAddNewStudentViewController::surePostStudentInfoWithStudentInfo(const QVariantMap &student)
{
    const QString path = QStringLiteral("rest/%1").arg(QStringLiteral("studentParents")) +
                         QStringLiteral("/%1").arg(QVUserTool::currentUserId());
    const QPointer<QVAddNewStudentViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("添加..."))
        ->httpResqustSessionWithUrlString(
            path, QStringLiteral("POST"),
            {{QStringLiteral("studentName"), m_userNameTextField->text()},
             {QStringLiteral("schoolId"), m_selectSchoolInfo.value(QStringLiteral("id"))},
             {QStringLiteral("classesId"), m_selectClassInfo.value(QStringLiteral("id"))},
             {QStringLiteral("studentId"), student.value(QStringLiteral("id"))}},
            [self](const QVariant &answer) {
                if (!self)
                    return;
                // An answered request is not yet a link: the body must be a map whose "success" is
                // true. A map without that key is handled as a refusal, and its "message" is
                // shown.
                if (answer.typeId() != QMetaType::QVariantMap) {
                    UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("提交失败"));
                    return;
                }
                const QVariantMap map = answer.toMap();
                if (!VariantValue::boolValue(map.value(QStringLiteral("success")))) {
                    UIViewController_ZRPOP::popAlertWithTitle(
                        self, QStringLiteral("提交失败"),
                        VariantValue::textValue(map.value(QStringLiteral("message"))));
                    return;
                }
                self->linked();
            },
            [self](const platform::HttpError &error) {
                if (!self)
                    return;
                // The server refuses a link with a message of its own (another account's id, a
                // pupil already linked); anything else is the network's fault.
                if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(error, QString()))
                    UIViewController_ZRPOP::popAlertWithTitle(self, QStringLiteral("提交失败"), *refusal);
                else
                    self->showErrorMsgWithMessage(kNetworkErrorText);
            });
}

void QVAddNewStudentViewController::linked()
{
    // The session still describes the account without the child: the opener hears of the link only
    // once the re-sign-in has stored the new one.
    m_signingInAgain = true;
    const QPointer<QVAddNewStudentViewController> self(this);
    // The flag has to be set before this call, because the default re-sign-in may answer at once
    // with false. Set afterwards, it would stay true and block the confirm button.
    m_reSignIn([self](bool success) {
        if (!self)
            return;
        self->m_signingInAgain = false;
        if (success && self->m_didSuccessPost) {
            // The block is copied because the opener may replace it or destroy this screen from
            // inside it, which would otherwise destroy the function while it runs.
            const std::function<void()> block = self->m_didSuccessPost;
            block();
        }
        // Checked a second time because the opener's block may have deleted the screen.
        if (!self)
            return;
        // Runs after success and failure alike, since the link itself exists either way. Outside a
        // navigation controller nothing is popped.
        if (NavigationController *navigation = self->navigationController())
            navigation->popViewControllerAnimated(true);
    });
}
