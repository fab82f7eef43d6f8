#include "account/QVCodeFormViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVAccountForm.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "widgets/QVLook.h"
#include "widgets/UIButton_Code.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
const QColor kCodeFormSeparatorColor = rgb(45, 228, 255);
constexpr qreal kCodeButtonWidth = 90;
} // namespace

QVCodeFormViewController::QVCodeFormViewController(QObject *parent) : ZRMyViewController(parent) {}

QVCodeFormViewController::~QVCodeFormViewController() = default;

void QVCodeFormViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
}

void QVCodeFormViewController::scrollViewWillBeginDragging(ScrollView *)
{
    Keyboard::endEditing(view());
}

void QVCodeFormViewController::buildForm(const QString &passwordPlaceholder, const QString &sureTitle)
{
    View *root = view();
    const qreal w = root->width();
    m_contentScrollView = new ScrollView(
        QRectF(0, QVLook::kNavigationBarHeight, w, root->height() - QVLook::kNavigationBarHeight));
    m_contentScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentScrollView->setDelegate(this);
    root->addSubview(m_contentScrollView);

    m_phoneTextField = addInputRow(0, QStringLiteral("手机号"), QStringLiteral("请输入手机号"),
                                   KeyboardType::PhonePad, false);
    m_codeTextField = addInputRow(1, QStringLiteral("验证码"), QStringLiteral("请输入验证码"),
                                  KeyboardType::NumberPad, false);
    m_passwordTextField =
        addInputRow(2, QStringLiteral("密码"), passwordPlaceholder, KeyboardType::Default, true);
    // The code field leaves room for the button that lies over its row.
    m_codeTextField->setFrame(QRectF(110, 20 + kRowHeight, w - 110 - kRowLeft - kCodeButtonWidth - 5, 35));

    m_codeButton = new Button(QRectF(w - kRowLeft - kCodeButtonWidth, 23 + kRowHeight, kCodeButtonWidth, 29));
    m_codeButton->setTitle(QStringLiteral("获取验证码"));
    m_codeButton->titleLabel()->setFont(Label::systemFont(11));
    m_codeButton->setTitleColor(Qt::white);
    m_codeButton->setBackgroundColor(rgb(254, 187, 77));
    m_codeButton->setCornerRadius(5);
    m_codeButton->setClipsToBounds(true);
    m_codeButton->setAutoresizingMask(View::FlexibleLeftMargin);
    m_codeButton->addTarget(
        this, [this](Button *sender) { codeButtonPressed(sender); }, Control::TouchUpInside);
    m_contentScrollView->addSubview(m_codeButton);

    m_sureButton = new Button(QRectF(kRowLeft, rowBottom(2) + 30, w - 2 * kRowLeft, 44));
    m_sureButton->setTitle(sureTitle);
    m_sureButton->titleLabel()->setFont(QVLook::buttonFont());
    m_sureButton->setTitleColor(Qt::white);
    m_sureButton->setTitleColor(QVLook::pressedTitleOnTintColor(), Control::StateHighlighted);
    m_sureButton->setBackgroundColor(Appearance::tintColor());
    m_sureButton->setCornerRadius(5);
    m_sureButton->setClipsToBounds(true);
    m_sureButton->setAutoresizingMask(View::FlexibleWidth);
    m_sureButton->addTarget(
        this, [this] { sureButtonPressed(); }, Control::TouchUpInside);
    m_contentScrollView->addSubview(m_sureButton);
}

TextField *QVCodeFormViewController::addInputRow(int row, const QString &label, const QString &placeholder,
                                                 KeyboardType keyboard, bool secure)
{
    const qreal w = view()->width();
    const qreal top = 20 + kRowHeight * row;
    auto *title = new Label(QRectF(40, top, 70, 35));
    title->setBackgroundColor(Qt::transparent);
    title->setFont(QVLook::bodyFont());
    title->setTextColor(Appearance::darkGrayColor());
    title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(label);
    m_contentScrollView->addSubview(title);

    auto *field = new TextField(QRectF(title->maxX(), top, std::min<qreal>(200, w - 110 - kRowLeft), 35));
    field->setFont(QVLook::bodyFont());
    field->setTextColor(Appearance::darkGrayColor());
    field->setPlaceholder(placeholder);
    field->setKeyboardType(keyboard);
    field->setReturnKeyType(ReturnKeyType::Done);
    field->setSecureTextEntry(secure);
    field->setReturnKeyAction([](TextField *sender) { sender->resignFirstResponder(); });
    m_contentScrollView->addSubview(field);

    auto *line = new View(QRectF(kRowLeft, 55 + kRowHeight * row, w - 2 * kRowLeft, 1));
    line->setBackgroundColor(kCodeFormSeparatorColor);
    line->setAutoresizingMask(View::FlexibleWidth);
    m_contentScrollView->addSubview(line);
    return field;
}

void QVCodeFormViewController::codeButtonPressed(Button *sender)
{
    if (!QVUserTool::isRightPhoneNumber(m_phoneTextField->text())) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(kWrongPhoneText));
        return;
    }
    requestVerifyCodeWithButton(sender);
}

void QVCodeFormViewController::requestVerifyCodeWithButton(Button *button)
{
    const QString phone = m_phoneTextField->text();
    if (phone.isEmpty())
        return;
    const QPointer<QVCodeFormViewController> self(this);
    const QPointer<Button> codeButton(button);
    httpClientshowHUD(true, QStringLiteral("获取验证码..."))
        ->httpResqustSessionWithUrlString(
            QVAccountForm::verifyCodePath(phone), QStringLiteral("POST"),
            {{QStringLiteral("c"), QStringLiteral("text")}},
            [self, codeButton](const QVariant &answer) {
                if (!self)
                    return;
                // A refusal says why no code was sent; the user may ask again at once.
                if (const std::optional<QString> refusal =
                        QVChangeAnswer::refusalMessage(answer, QString::fromUtf8(kSendFailedText))) {
                    UIViewController_ZRPOP::popAlertWithInfo(self, *refusal);
                    return;
                }
                UIButton_Code::startTime(codeButton);
                UIViewController_ZRPOP::popAlertWithInfo(self, QString::fromUtf8(kCodeSentText));
            },
            [self](const platform::HttpError &error) {
                if (self)
                    UIViewController_ZRPOP::popAlertWithInfo(
                        self, QVChangeAnswer::failureText(error, QString::fromUtf8(kSendFailedText)));
            });
}

bool QVCodeFormViewController::answerSucceeded(const QVariant &answer, const QString &failureTitle)
{
    if (answer.typeId() != QMetaType::QVariantMap) {
        UIViewController_ZRPOP::popAlertWithInfo(this, failureTitle);
        return false;
    }
    const QVariantMap map = answer.toMap();
    if (VariantValue::boolValue(map.value(QStringLiteral("success"))))
        return true;
    UIViewController_ZRPOP::popAlertWithTitle(this, failureTitle,
                                              VariantValue::textValue(map.value(QStringLiteral("message"))));
    return false;
}

void QVCodeFormViewController::showFailure(const platform::HttpError &error, const QString &failureTitle)
{
    if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(error, QString())) {
        UIViewController_ZRPOP::popAlertWithTitle(this, failureTitle, *refusal);
        return;
    }
    UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(kSendFailedText));
}

bool QVCodeFormViewController::alertFirstEmptyField(const QList<TextField *> &fields)
{
    for (TextField *field : fields) {
        if (field->text().isEmpty()) {
            UIViewController_ZRPOP::popAlertWithInfo(this, field->placeholder());
            return false;
        }
    }
    return true;
}
