#include "account/QVEditUserInfoView.h"

#include <optional>

#include <QMouseEvent>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/VariantValue.h"
#include "core/account/QVAccountForm.h"
#include "core/account/QVUserInfoEdit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/UIButton_Code.h"

using namespace platform::ui;

namespace {
constexpr qreal kEditCardMargin = 20;
constexpr qreal kEditTitleHeight = 30;
constexpr qreal kEditRowHeight = 50;
// Where a row's field lies in the row, and how high it is.
constexpr qreal kEditFieldTop = 8;
constexpr qreal kEditFieldHeight = 35;
constexpr qreal kEditLabelWidth = 70;
constexpr qreal kEditFieldLeft = 80;
constexpr qreal kEditCodeButtonWidth = 90;

struct EditModeTexts
{
    QString title;
    QString firstLabel;
    QString firstPlaceholder;
    QString secondLabel;
    QString secondPlaceholder;
    QString thirdLabel;
    QString thirdPlaceholder;
};

EditModeTexts editModeTexts(int type)
{
    switch (type) {
    case QVUserInfoEdit::kModeMobile:
        return {QStringLiteral("修改手机"), QStringLiteral("手机号："), QStringLiteral("手机号码"),
                QStringLiteral("原密码："), QStringLiteral("原密码"),   QStringLiteral("验证码："),
                QStringLiteral("验证码")};
    case QVUserInfoEdit::kModePassword:
        return {QStringLiteral("修改密码"), QStringLiteral("原密码："), QStringLiteral("原密码"),
                QStringLiteral("新密码："), QStringLiteral("新密码"),   QStringLiteral("请确认："),
                QStringLiteral("再次输入")};
    default:
        return {
            QStringLiteral("修改姓名"), QStringLiteral("姓名："), QStringLiteral("新姓名"), {}, {}, {}, {}};
    }
}

View *editLine(const QRectF &frame, const QColor &color)
{
    auto *line = new View(frame);
    line->setBackgroundColor(color);
    return line;
}
} // namespace

QVEditUserInfoView::QVEditUserInfoView(QWidget *parent) : View(parent)
{
    build();
}

QVEditUserInfoView::~QVEditUserInfoView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVEditUserInfoView::build()
{
    const qreal screenWidth = Window::keyScreenSize().width();
    const qreal w = screenWidth - 2 * kEditCardMargin;
    m_contentView = new View(QRectF(kEditCardMargin, 0, w, kTallHeight));
    m_contentView->setBackgroundColor(Qt::white);
    addSubview(m_contentView);

    m_titleLabel = new Label(QRectF(0, 0, w, kEditTitleHeight));
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(QVLook::bodyFont(true));
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    m_contentView->addSubview(m_titleLabel);

    const qreal fieldWidth = w - kEditFieldLeft - 10;
    m_tipLabel = addRowLabel(kEditTitleHeight, 0);
    m_firstTextField = addRowField(kEditTitleHeight, fieldWidth, 0);
    m_secondLabel = addRowLabel(kEditTitleHeight + kEditRowHeight, kSecondLabelTag);
    m_secondTextField = addRowField(kEditTitleHeight + kEditRowHeight, fieldWidth, kSecondFieldTag);
    m_thirdLabel = addRowLabel(kEditTitleHeight + 2 * kEditRowHeight, kThirdLabelTag);
    m_codeTextField = addRowField(kEditTitleHeight + 2 * kEditRowHeight, fieldWidth, kThirdFieldTag);

    m_codeButton = new Button(QRectF(w - 10 - kEditCodeButtonWidth,
                                     kEditTitleHeight + 2 * kEditRowHeight + 13, kEditCodeButtonWidth, 29));
    m_codeButton->setTag(kCodeButtonTag);
    m_codeButton->setTitle(QStringLiteral("获取验证码"));
    m_codeButton->titleLabel()->setFont(Label::systemFont(11));
    m_codeButton->setTitleColor(Qt::white);
    m_codeButton->setBackgroundColor(rgb(254, 187, 77));
    m_codeButton->addTarget(
        this, [this](Button *sender) { codeButtonPressed(sender); }, Control::TouchUpInside);
    m_contentView->addSubview(m_codeButton);

    const auto stripButton = [this](const QString &title, const QColor &color) {
        auto *button = new Button(QRectF());
        button->setTitle(title);
        button->setTitleColor(color);
        button->setTitleColor(Appearance::lightGrayColor(), Control::StateHighlighted);
        button->titleLabel()->setFont(QVLook::actionFont());
        m_contentView->addSubview(button);
        return button;
    };
    m_cancelButton = stripButton(QStringLiteral("取消"), Appearance::grayColor());
    m_cancelButton->addTarget(
        this, [this] { cancelButtonPressed(); }, Control::TouchUpInside);
    m_postButton = stripButton(QStringLiteral("确定"), QVLook::tintColor());
    m_postButton->addTarget(
        this, [this] { postButtonPressed(); }, Control::TouchUpInside);
}

Label *QVEditUserInfoView::addRowLabel(qreal top, int tag)
{
    auto *label = new Label(QRectF(10, top + 8, kEditLabelWidth, 35));
    label->setTag(tag);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(QVLook::bodyFont());
    label->setTextColor(Appearance::darkGrayColor());
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_contentView->addSubview(label);
    return label;
}

TextField *QVEditUserInfoView::addRowField(qreal top, qreal width, int tag)
{
    auto *field = new TextField(QRectF(kEditFieldLeft, top + kEditFieldTop, width, kEditFieldHeight));
    field->setTag(tag);
    field->setFont(QVLook::bodyFont());
    field->setTextColor(Appearance::darkGrayColor());
    field->setReturnKeyType(ReturnKeyType::Done);
    field->setReturnKeyAction([](TextField *sender) { sender->resignFirstResponder(); });
    m_contentView->addSubview(field);
    return field;
}

void QVEditUserInfoView::showWithUserInfo(const QVariantMap &userInfo, int type)
{
    m_type = type;
    addKeyboardNotification();

    const EditModeTexts texts = editModeTexts(type);
    m_titleLabel->setText(texts.title);
    m_tipLabel->setText(texts.firstLabel);
    m_firstTextField->setPlaceholder(texts.firstPlaceholder);
    m_secondLabel->setText(texts.secondLabel);
    m_secondTextField->setPlaceholder(texts.secondPlaceholder);
    m_thirdLabel->setText(texts.thirdLabel);
    m_codeTextField->setPlaceholder(texts.thirdPlaceholder);
    const bool tall = type != QVUserInfoEdit::kModeName;
    if (type == QVUserInfoEdit::kModeMobile) {
        m_firstTextField->setText(VariantValue::textValue(userInfo.value(QStringLiteral("username"))));
        m_firstTextField->setKeyboardType(KeyboardType::PhonePad);
        m_secondTextField->setSecureTextEntry(true);
        m_codeTextField->setKeyboardType(KeyboardType::NumberPad);
        // The code field leaves room for the get-code button beside it.
        m_codeTextField->setFrame(QRectF(m_codeTextField->x(), m_codeTextField->y(),
                                         m_codeButton->x() - 5 - m_codeTextField->x(),
                                         m_codeTextField->height()));
    } else if (type == QVUserInfoEdit::kModePassword) {
        m_firstTextField->setSecureTextEntry(true);
        m_secondTextField->setSecureTextEntry(true);
        m_codeTextField->setSecureTextEntry(true);
    } else {
        m_firstTextField->setText(VariantValue::textValue(userInfo.value(QStringLiteral("name"))));
    }
    m_codeButton->setHidden(type != QVUserInfoEdit::kModeMobile);
    for (QWidget *view : {static_cast<QWidget *>(m_secondLabel), static_cast<QWidget *>(m_thirdLabel),
                          static_cast<QWidget *>(m_secondTextField), static_cast<QWidget *>(m_codeTextField)})
        view->setHidden(!tall);

    m_contentView->setCornerRadius(5);
    m_contentView->setClipsToBounds(true);
    m_codeButton->setCornerRadius(5);
    m_codeButton->setClipsToBounds(true);

    const qreal cardHeight = tall ? kTallHeight : kShortHeight;
    const QSizeF screen = Window::keyScreenSize();
    QRectF card = m_contentView->frame();
    card.setHeight(cardHeight);
    m_contentView->setFrame(card);
    addLines();
    m_cancelButton->setFrame(
        QRectF(0, cardHeight - kButtonStripHeight, card.width() / 2, kButtonStripHeight));
    m_postButton->setFrame(
        QRectF(card.width() / 2, cardHeight - kButtonStripHeight, card.width() / 2, kButtonStripHeight));

    Window *window = Window::keyWindow();
    setFrame(window ? window->bounds() : QRectF(QPointF(0, 0), screen));
    setBackgroundColor(Qt::transparent);
    if (window)
        window->addOverlay(this);
    show();

    const QPointF below(screen.width() / 2, screen.height() + cardHeight / 2);
    m_contentView->setCenter(below);
    m_contentView->setAlpha(0.6);
    const QPointF middle(screen.width() / 2, screen.height() / 2);
    Animation::animate(kShowSeconds, [this, middle] {
        m_contentView->setAlpha(1.0);
        setBackgroundColor(QColor(0, 0, 0, 128));
        m_contentView->setCenter(middle);
    });
    m_firstTextField->becomeFirstResponder();
}

void QVEditUserInfoView::addLines()
{
    const qreal screenWidth = Window::keyScreenSize().width();
    const qreal h = m_contentView->height();
    m_contentView->addSubview(editLine(QRectF(0, kEditTitleHeight, screenWidth, 0.5), QVLook::lineColor()));
    const int rows = m_type == QVUserInfoEdit::kModeName ? 1 : 3;
    // Each row shown is underlined at its foot: 80, 130 and 180 under the title's 30 points.
    for (int row = 1; row <= rows; ++row)
        m_contentView->addSubview(editLine(
            QRectF(10, kEditTitleHeight + kEditRowHeight * row, screenWidth - 60, 1), QVLook::tintColor()));
    m_contentView->addSubview(
        editLine(QRectF(0, h - kButtonStripHeight, screenWidth, 0.5), QVLook::lineColor()));
    m_contentView->addSubview(editLine(
        QRectF((screenWidth - 2 * kEditCardMargin) / 2, h - kButtonStripHeight, 0.5, kButtonStripHeight),
        QVLook::lineColor()));
}

void QVEditUserInfoView::postButtonPressed()
{
    const QString first = m_firstTextField->text();
    const QString second = m_secondTextField->text();
    const QString third = m_codeTextField->text();
    if (const std::optional<QString> problem = QVUserInfoEdit::inputProblem(m_type, first, second, third)) {
        showAlertInfo(*problem);
        return;
    }
    const bool usesSecond = m_type != QVUserInfoEdit::kModeName;
    const bool usesThird = m_type == QVUserInfoEdit::kModeMobile;
    const QPointer<QVEditUserInfoView> self(this);
    if (m_successPostWithResult) {
        const SuccessPostWithResult block = m_successPostWithResult;
        // A text the mode uses is never null, also when nothing was typed.
        const auto used = [](const QString &text) { return text.isNull() ? QStringLiteral("") : text; };
        block(used(first), usesSecond ? used(second) : QString(), usesThird ? used(third) : QString(),
              m_type);
    }
    if (self && m_closesOnConfirm)
        disMiss();
}

void QVEditUserInfoView::cancelButtonPressed()
{
    disMiss();
}

void QVEditUserInfoView::codeButtonPressed(Button *sender)
{
    requestVerifyCodeWithButton(sender);
}

void QVEditUserInfoView::requestVerifyCodeWithButton(Button *button)
{
    // The number becomes part of the request's path: only a phone number goes.
    const QString number = m_firstTextField->text();
    if (const std::optional<QString> problem = QVUserInfoEdit::verifyCodeProblem(number)) {
        showAlertInfo(*problem);
        return;
    }
    if (m_httpClient)
        m_httpClient->cancelHTTPRequest();
    m_httpClient = std::make_unique<HSHttpClient>(this, true, QStringLiteral("获取验证码"));
    const QPointer<QVEditUserInfoView> self(this);
    const QPointer<Button> codeButton(button);
    const QString fallback = QStringLiteral("发送失败，请检查网络连接！");
    m_httpClient->httpResqustSessionWithUrlString(
        QVAccountForm::verifyCodePath(number), QStringLiteral("POST"),
        {{QStringLiteral("c"), QStringLiteral("text")}},
        [self, codeButton, fallback](const QVariant &answer) {
            if (!self)
                return;
            // A refusal says why no code was sent; the user may ask again at once.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, fallback)) {
                self->showAlertInfo(*refusal);
                return;
            }
            UIButton_Code::startTime(codeButton);
        },
        [self, fallback](const platform::HttpError &error) {
            if (!self)
                return;
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(error, fallback))
                self->showAlertInfo(*refusal);
        });
}

void QVEditUserInfoView::disMiss()
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    Keyboard::endEditing(this);
    const QSizeF screen = Window::keyScreenSize();
    const QPointF below(screen.width() / 2, screen.height() + m_contentView->height() / 2);
    const QPointer<QVEditUserInfoView> self(this);
    Animation::animate(
        kDismissSeconds,
        [this, below] {
            m_contentView->setAlpha(0.1);
            setBackgroundColor(Qt::transparent);
            m_contentView->setCenter(below);
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void QVEditUserInfoView::showAlertInfo(const QString &text)
{
    AlertView::create(QString(""), text, nullptr, QStringLiteral("确定"))->show();
}

void QVEditUserInfoView::didTapView()
{
    Keyboard::endEditing(this);
}

void QVEditUserInfoView::mousePressEvent(QMouseEvent *event)
{
    didTapView();
    event->accept();
}

void QVEditUserInfoView::addKeyboardNotification()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(
        this, QString::fromLatin1(kKeyboardWillShowNotification),
        [this](const platform::Notification &notification) { keyboardWillShow(notification); });
    center.addObserver(
        this, QString::fromLatin1(kKeyboardWillHideNotification),
        [this](const platform::Notification &notification) { keyboardWillHide(notification); });
}

void QVEditUserInfoView::keyboardWillShow(const platform::Notification &notification)
{
    const QVariant end = notification.userInfo.value(QString::fromLatin1(kKeyboardFrameEndUserInfoKey));
    if (!end.canConvert<QRectF>() || m_dismissing)
        return;
    const double duration =
        notification.userInfo.value(QString::fromLatin1(kKeyboardAnimationDurationUserInfoKey)).toDouble();
    // Measured on the layer at rest, so repeated notices do not add up.
    const qreal cardBottom = m_contentView->maxY();
    const qreal keyboardTop = end.toRectF().top();
    const qreal shift = keyboardTop < cardBottom ? cardBottom - keyboardTop : 0;
    Animation::animate(duration, [this, shift] {
        QRectF layer = frame();
        layer.moveTop(-shift);
        setFrame(layer);
    });
}

void QVEditUserInfoView::keyboardWillHide(const platform::Notification &notification)
{
    const double duration =
        notification.userInfo.value(QString::fromLatin1(kKeyboardAnimationDurationUserInfoKey)).toDouble();
    Animation::animate(duration, [this] {
        QRectF layer = frame();
        layer.moveTop(0);
        setFrame(layer);
    });
}
