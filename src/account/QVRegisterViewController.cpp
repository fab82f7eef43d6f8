/*
 * Builds the registration form, keeps the region, school and class choices, and sends the
 * registration. Loading the view stacks each field under the one before, so a frame reads the
 * bottom of its predecessor and the creation order matters. A choice button opens a picker over
 * the page; its answer goes through a setter that stores the maps and then refreshes both button
 * titles from them. The register button passes an empty-field check and the name rule before the
 * request goes out, and success closes the page in the way it was opened.
 */
#include "account/QVRegisterViewController.h"

#include <QPointer>

#include "account/QVTopSelectRegionView.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVAccountForm.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
constexpr qreal kNoticeHeight = 50;
const QString kHotline = QStringLiteral("400-000-1234");

// Gives both choice buttons one look. The result has no title, action or superview yet: the caller
// adds the last two, and the title comes from layoutRegionSchoolClassView.
Button *choiceButton(const QRectF &frame)
{
    auto *button = new Button(frame);
    button->setTitleColor(Appearance::darkGrayColor());
    button->setTitleColor(Appearance::lightGrayColor(), Control::StateHighlighted);
    button->titleLabel()->setFont(QVLook::bodyFont());
    button->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Left);
    button->setContentEdgeInsets(EdgeInsets{0, 10, 0, 10});
    button->setBackgroundColor(QVLook::fieldColor());
    button->setCornerRadius(5);
    button->setAutoresizingMask(View::FlexibleWidth);
    return button;
}
} // namespace

QVRegisterViewController::QVRegisterViewController(QObject *parent) : QVCodeFormViewController(parent) {}

QVRegisterViewController::~QVRegisterViewController() = default;

void QVRegisterViewController::viewDidLoad()
{
    QVCodeFormViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("注册"));
    // The flag is read here once for the back button, so setting it after the view has loaded
    // would leave that button without this action, although closeAfterSuccess would still follow
    // the new value.
    if (m_isModalView)
        addOnBackButtonTarget(this, [this] { dismissNavigationController(); });
    buildForm(QStringLiteral("请输入密码"), QStringLiteral("注册"));
    // The name takes row 3, and the notice below starts at rowBottom(3); the two indexes must
    // change together or the notice and the row overlap.
    m_nameTextFiled = addInputRow(3, QStringLiteral("姓名"), QStringLiteral("请输入姓名(注册后不可修改)"),
                                  KeyboardType::Default, false);
    // This filter sees only the text being typed or pasted, not the resulting name. The whole name
    // is judged again in startRegister before anything is sent.
    m_nameTextFiled->setShouldChangeCharacters([](const TextRange &, const QString &replacement) {
        return QVUserTool::isValidStringWithString(replacement);
    });

    const qreal w = view()->width();
    ScrollView *scroll = contentScrollView();
    m_noticeLabel = new Label(QRectF(0, rowBottom(3), w, kNoticeHeight));
    m_noticeLabel->setBackgroundColor(Qt::transparent);
    m_noticeLabel->setTextColor(Appearance::lightGrayColor());
    m_noticeLabel->setFont(QVLook::captionFont());
    m_noticeLabel->setNumberOfLines(3);
    m_noticeLabel->setTextAlignment(Qt::AlignCenter);
    m_noticeLabel->setText(
        QStringLiteral("目前手机端仅开放家长用户注册使用\n注册后请根据引导绑定子女信息即可使用\n"
                       "学校、教师若需开通，请联系免费电话") +
        kHotline);
    m_noticeLabel->setAutoresizingMask(View::FlexibleWidth);
    scroll->addSubview(m_noticeLabel);

    // The choices and the message are fields of the form too: they come before the register button,
    // which follows the last of them, so that the form reads top to bottom and scrolls as one.
    const qreal left = kRowLeft;
    // From here on everything hangs on the notice's bottom n: the region button spans n+10 to
    // n+50, the school button n+60 to n+100, the message n+110 to n+190, and the register button
    // starts at n+215. A changed height or gap moves all that follows.
    m_regionButton = choiceButton(QRectF(left, m_noticeLabel->frame().bottom() + 10, w - 2 * left, 40));
    m_regionButton->addTarget(
        this, [this] { regionButtonPressed(); }, Control::TouchUpInside);
    scroll->addSubview(m_regionButton);
    m_schoolButton = choiceButton(QRectF(left, m_regionButton->frame().bottom() + 10, w - 2 * left, 40));
    m_schoolButton->addTarget(
        this, [this] { schoolButtonPressed(); }, Control::TouchUpInside);
    scroll->addSubview(m_schoolButton);

    m_messageTextView = new ZRTextView(QRectF(left, m_schoolButton->frame().bottom() + 10, w - 2 * left, 80));
    m_messageTextView->setBackgroundColor(Qt::transparent);
    m_messageTextView->setBorderWidth(1);
    m_messageTextView->setBorderColor(QColor::fromRgbF(0.829f, 0.829f, 0.829f));
    m_messageTextView->setPlaceholder(QStringLiteral("示例：我是张明"));
    m_messageTextView->setAutoresizingMask(View::FlexibleWidth);
    // While the message is edited the form shows it from its top; a typed line break closes the
    // keyboard and is still taken.
    connect(m_messageTextView, &TextView::didBeginEditing, this, [this] {
        contentScrollView()->scrollRectToVisible(QRectF(0, m_messageTextView->frame().y(),
                                                        contentScrollView()->width(),
                                                        Window::keyScreenSize().height()),
                                                 true);
    });
    m_messageTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        if (replacement == QLatin1String("\n"))
            m_messageTextView->resignFirstResponder();
        return true;
    });
    scroll->addSubview(m_messageTextView);

    // moveTop shifts the rectangle without resizing it, so the button keeps the size, left edge
    // and width it already had and only its vertical place changes.
    QRectF sure = sureButton()->frame();
    sure.moveTop(m_messageTextView->frame().bottom() + 25);
    sureButton()->setFrame(sure);

    // The content is at least 20 taller than the scroll view, so a short form still scrolls: with
    // a scroll height of 600, a button ending at 500 gives 620, and one ending at 700 gives 720.
    const qreal bottom = std::max(sure.bottom(), scroll->height());
    scroll->setContentSize(QSizeF(w, bottom + 20));
    // Both titles are set here for the first time; without this call the choice buttons would stay
    // blank until something is picked.
    layoutRegionSchoolClassView();
}

// Derives both button titles from the stored maps, so every change to the maps must be followed by
// a call to this. An empty map means nothing is chosen and brings the prompt back.
void QVRegisterViewController::layoutRegionSchoolClassView()
{
    const QString region = VariantValue::textValue(m_selectRegionInfo.value(QStringLiteral("name")));
    m_regionButton->setTitle(m_selectRegionInfo.isEmpty() ? QStringLiteral("请选择区域") : region);
    // School and class count as one choice: if either map is empty, the prompt shows instead of
    // half a name.
    if (!m_selectSchoolInfo.isEmpty() && !m_selectClassInfo.isEmpty())
        m_schoolButton->setTitle(QStringLiteral("%1 %2").arg(
            VariantValue::textValue(m_selectSchoolInfo.value(QStringLiteral("name"))),
            VariantValue::textValue(m_selectClassInfo.value(QStringLiteral("name")))));
    else
        m_schoolButton->setTitle(QStringLiteral("请选择学校"));
}

// Puts a new picker of the given type over the page and routes its answer to the matching setter.
// At most one picker is tracked, in m_topSelectRegionView.
void QVRegisterViewController::openPicker(int type)
{
    // A picker left from an earlier press is dropped first, so two do not pile up. deleteLater
    // defers the deletion to the event loop, and the tracked pointer is replaced below before that
    // happens.
    if (m_topSelectRegionView)
        m_topSelectRegionView->deleteLater();
    // Each input gives up the focus, whichever has it, so that the keyboard does not stay up over
    // the picker.
    for (TextField *field : {phoneTextField(), codeTextField(), passwordTextField(), m_nameTextFiled})
        field->resignFirstResponder();
    m_messageTextView->resignFirstResponder();
    auto *picker = new QVTopSelectRegionView(QRectF(QPointF(0, 0), view()->bounds().size()), type);
    // The picker goes into the page's view and not the scroll view, so it covers the visible page
    // and does not move with the form.
    view()->addSubview(picker);
    m_topSelectRegionView = picker;
    // The callbacks hold a guarded pointer, which turns null when the screen is destroyed; a late
    // answer then does nothing.
    const QPointer<QVRegisterViewController> self(this);
    if (type == QVTopSelectRegionView::kRegionType) {
        picker->showFromTop();
        // The picker reports three maps for either type. For a region the second is the one kept;
        // for a school the first is the school and the second its class.
        picker->setDidSelectWithInfo(
            [self](const QVariantMap &, const QVariantMap &second, const QVariantMap &) {
                if (self)
                    self->setRegionInfoWith(second);
            });
        return;
    }
    picker->showFromTopWithDataId(QVConfigrationTool::registrationDistrictCode());
    picker->setDidSelectWithInfo(
        [self](const QVariantMap &school, const QVariantMap &schoolClass, const QVariantMap &) {
            if (self)
                self->setSchoolInfoWith(school, schoolClass);
        });
}

void QVRegisterViewController::regionButtonPressed()
{
    openPicker(QVTopSelectRegionView::kRegionType);
}

void QVRegisterViewController::schoolButtonPressed()
{
    openPicker(QVTopSelectRegionView::kSchoolType);
}

// Choosing a region empties school and class, even when the same region is picked again, so an
// earlier school cannot remain beside a new region.
void QVRegisterViewController::setRegionInfoWith(const QVariantMap &region)
{
    m_selectRegionInfo = region;
    m_selectSchoolInfo.clear();
    m_selectClassInfo.clear();
    layoutRegionSchoolClassView();
}

// Stores school and class together, since the button title needs both, and leaves the region as it
// was.
void QVRegisterViewController::setSchoolInfoWith(const QVariantMap &school, const QVariantMap &schoolClass)
{
    m_selectSchoolInfo = school;
    m_selectClassInfo = schoolClass;
    layoutRegionSchoolClassView();
}

// A true result from alertFirstEmptyField lets the registration go on; otherwise the press ends
// here and no request is made.
void QVRegisterViewController::sureButtonPressed()
{
    if (alertFirstEmptyField({phoneTextField(), codeTextField(), passwordTextField(), m_nameTextFiled}))
        startRegister();
}

// Checks the name, then posts the form. It does not look for empty fields itself, so a direct
// caller has to do what sureButtonPressed does first.
void QVRegisterViewController::startRegister()
{
    // The checked result is what gets sent, not the raw field text. No value means the name broke
    // the rule: the rule is shown and the form stays as it is.
    const std::optional<QString> name = QVAccountForm::registrationName(m_nameTextFiled->text());
    if (!name) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(kNameRuleText));
        return;
    }
    const QVariantMap parameters{{QStringLiteral("mobile"), phoneTextField()->text()},
                                 {QStringLiteral("verifyCode"), codeTextField()->text()},
                                 {QStringLiteral("password"), passwordTextField()->text()},
                                 {QStringLiteral("name"), *name}};
    // The request may outlive the screen, so both handlers test this guarded pointer before
    // touching it.
    const QPointer<QVRegisterViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("注册..."))
        ->httpResqustSessionWithUrlString(
            QStringLiteral("rest/%1").arg(QStringLiteral("parents/register")), QStringLiteral("POST"),
            parameters,
            [self](const QVariant &answer) {
                // A reply can still be a refusal by the server. answerSucceeded decides that, and
                // on false the form stays open for another try; the second handler below covers a
                // request that failed altogether.
                if (!self || !self->answerSucceeded(answer, QStringLiteral("注册失败")))
                    return;
                UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("注册成功"));
                self->closeAfterSuccess();
            },
            [self](const platform::HttpError &error) {
                if (self)
                    self->showFailure(error, QStringLiteral("注册失败"));
            });
}

// A modal page is the root of its own stack, so popping would have nothing to go back to and the
// stack is dismissed instead. A pushed page pops itself; without a navigation controller nothing
// happens.
void QVRegisterViewController::closeAfterSuccess()
{
    if (m_isModalView) {
        dismissNavigationController();
        return;
    }
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void QVRegisterViewController::dismissNavigationController()
{
    dismissViewControllerAnimated(true);
}
