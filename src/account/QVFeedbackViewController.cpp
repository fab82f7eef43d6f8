/*
 * Builds one scrolling form for both app feedback and replies to an advice item, checks what was
 * typed and sends it. viewDidLoad creates the views through build, styles the inputs in initView
 * and then sets texts and visibility for the mode, so these steps depend on their order. The mode
 * is read while the view loads; a later change does not lay the form out again. A press on send
 * passes QVFeedbackForm::problem first and then starts the request of the mode, whose answers end
 * in sent or failed. The chosen pictures sit behind a shared pointer that the picture strip's
 * delegate call replaces.
 */
#include "account/QVFeedbackViewController.h"

#include <optional>

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/account/QVFeedbackForm.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVInsetsTextField.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
constexpr qreal kFeedbackMargin = 10;
constexpr qreal kFeedbackCaptionHeight = 20;
constexpr qreal kFeedbackTextHeight = 140;
constexpr qreal kFeedbackFieldHeight = 40;
constexpr qreal kFeedbackCodeWidth = 100;
constexpr qreal kFeedbackStripHeight = 170;
// Where the form scrolls to while a field is edited: its lower part stays above the keyboard.
constexpr qreal kFeedbackEditingOffset = 150;

// The label is made without a parent, so the caller has to add it to a view. The flexible width
// lets it follow the form when that is resized.
Label *feedbackCaption(const QRectF &frame, const QString &text)
{
    auto *label = new Label(frame);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(QVLook::bodyFont());
    label->setTextColor(QVLook::titleTextColor());
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
    label->setAutoresizingMask(View::FlexibleWidth);
    return label;
}

// Clipping goes with the corner radius: without it, content could be drawn over the rounded
// corners.
void borderFeedbackInput(View *view)
{
    view->setClipsToBounds(true);
    view->setCornerRadius(5);
    view->setBorderWidth(0.5);
    view->setBorderColor(QVLook::lineColor());
}
} // namespace

// The picture list exists from construction on, because build hands it to the strip, viewDidLoad
// clears it and sendButtonPressed dereferences it without a null check.
QVFeedbackViewController::QVFeedbackViewController(QObject *parent)
    : ZRMyViewController(parent), m_selectImages(std::make_shared<QList<QImage>>())
{
}

QVFeedbackViewController::~QVFeedbackViewController() = default;

void QVFeedbackViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    // Has to come before initView and the mode texts below, which use the view pointers directly.
    // The mode must be set by now, since build reads it to place the contact row.
    build();
    initView();
    const bool reply = m_feedbackType == QVFeedbackForm::kAdviceReply;
    if (reply) {
        setNaviBarTitle(QStringLiteral("我的意见"));
        m_tipLabel1->setText(QStringLiteral("意见内容"));
        m_questionLab->setText(QStringLiteral("验证码"));
        m_contactLab->setText(QStringLiteral("联系方式"));
        // Replaces the general placeholder that initView has just set. With the two steps swapped,
        // a reply would show the feedback wording.
        m_feedbackTextView->setPlaceholder(QStringLiteral("感谢您抽空提出宝贵的意见，谢谢您的支持！"));
        m_phoneTextField->setPlaceholder(QStringLiteral("请输入电话号码、邮箱或QQ"));
        m_sendButton->addTarget(
            this, [this] { sendButtonPressed(); }, Control::TouchUpInside);
    } else {
        setNaviBarTitle(QStringLiteral("意见反馈"));
        // Feedback is sent from the navigation bar, so the button inside the form is hidden below.
        // Both ways lead to sendButtonPressed.
        setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(QStringLiteral("提交"), this,
                                                                            [this] { sendButtonPressed(); }));
        m_sendButton->setHidden(true);
        m_imgScroContent->setParentVC(this);
        // From here on a change in the strip arrives in imageContentView. A reply has no pictures
        // and sets no delegate.
        m_imgScroContent->setChangeDelegate(this);
        // Empties the list object in place, the same one build passed to the strip, instead of
        // putting a new list in its place.
        m_selectImages->clear();
    }
    // The code row belongs to a reply; the pictures and the team's note to feedback on the app.
    for (View *view : {static_cast<View *>(m_questionLab.data()), static_cast<View *>(m_codeTextField.data()),
                       static_cast<View *>(m_checkCodeLabel.data())})
        view->setHidden(!reply);
    // The strip and the send button start at the same height, so one of them has to be hidden in
    // either mode. A reply hides the strip, feedback hides the button.
    m_imgScroContent->setHidden(reply);
    m_developerInfoView->setHidden(reply);
    // Draws the first code, so that the label has one before the user can type or tap. In feedback
    // mode this is harmless, as the label is hidden.
    checkCodeLabelPress();
    auto *tap = new TapGestureRecognizer(this);
    tap->addTarget(this, [this] { checkCodeLabelPress(); });
    addGestureRecognizer(m_checkCodeLabel, tap);
}

// Lays the form out from top to bottom with `y` as the running top edge of the next row. Views of
// both modes are created here, and viewDidLoad hides those that the current mode does not use, so
// the other methods find all of them present.
void QVFeedbackViewController::build()
{
    const QRectF bounds = view()->bounds();
    const qreal w = bounds.width();
    const qreal inner = w - 2 * kFeedbackMargin;
    // Starts below the navigation bar and takes the rest of the height, so the positions of the
    // rows count from the bar's lower edge.
    m_myScrollView = new ScrollView(
        QRectF(0, QVLook::kNavigationBarHeight, w, bounds.height() - QVLook::kNavigationBarHeight));
    m_myScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Index 0 puts the scroll view behind the subviews that the view already has.
    view()->insertSubviewAtIndex(m_myScrollView, 0);

    qreal y = kFeedbackMargin;
    m_tipLabel1 = feedbackCaption(QRectF(kFeedbackMargin, y, inner, kFeedbackCaptionHeight),
                                  QStringLiteral("您的意见"));
    m_myScrollView->addSubview(m_tipLabel1);
    y += kFeedbackCaptionHeight + 5;
    m_feedbackTextView = new ZRTextView(QRectF(kFeedbackMargin, y, inner, kFeedbackTextHeight));
    m_feedbackTextView->setFont(QVLook::textFont());
    m_feedbackTextView->setAutoresizingMask(View::FlexibleWidth);
    // A typed line break closes the keyboard and is still taken.
    m_feedbackTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        if (replacement == QLatin1String("\n"))
            m_feedbackTextView->resignFirstResponder();
        return true;
    });
    m_myScrollView->addSubview(m_feedbackTextView);
    y += kFeedbackTextHeight + 10;

    // The code row (a reply) and the contact row (both modes) share their place: a reply shows the
    // code row first.
    const bool reply = m_feedbackType == QVFeedbackForm::kAdviceReply;
    // Created without text: the wording is set in viewDidLoad for a reply, and feedback hides the
    // caption.
    m_questionLab = feedbackCaption(QRectF(kFeedbackMargin, y, inner, kFeedbackCaptionHeight), QString());
    m_myScrollView->addSubview(m_questionLab);
    // The code row is placed with its own `codeTop` and leaves `y` alone, so in feedback mode the
    // contact row can take the same place.
    const qreal codeTop = y + kFeedbackCaptionHeight + 5;
    // Field and code label share the inner width with a gap of 10. At a width of 320, the inner
    // width is 300, the field runs from 10 to 200 and the label from 210 to 310.
    m_codeTextField = new QVInsetsTextField(
        QRectF(kFeedbackMargin, codeTop, inner - kFeedbackCodeWidth - 10, kFeedbackFieldHeight));
    m_codeTextField->setAutoresizingMask(View::FlexibleWidth);
    m_myScrollView->addSubview(m_codeTextField);
    m_checkCodeLabel = new Label(
        QRectF(w - kFeedbackMargin - kFeedbackCodeWidth, codeTop, kFeedbackCodeWidth, kFeedbackFieldHeight));
    // The field beside it grows with the form, while the label keeps its width and moves along
    // with the right edge.
    m_checkCodeLabel->setAutoresizingMask(View::FlexibleLeftMargin);
    m_checkCodeLabel->setTextAlignment(Qt::AlignCenter);
    m_checkCodeLabel->setFont(Label::systemFont(20, true));
    m_checkCodeLabel->setTextColor(QVLook::tintColor());
    m_checkCodeLabel->setBackgroundColor(QVLook::fieldColor());
    // Needed for the tap recognizer that viewDidLoad puts on this label to draw a new code.
    m_checkCodeLabel->setUserInteractionEnabled(true);
    m_myScrollView->addSubview(m_checkCodeLabel);
    // A reply moves the contact row below the code row. With the constants above, the contact
    // caption starts at 185 for feedback and at 210 + 40 + 10 = 260 for a reply.
    if (reply)
        y = codeTop + kFeedbackFieldHeight + 10;

    m_contactLab = feedbackCaption(QRectF(kFeedbackMargin, y, inner, kFeedbackCaptionHeight),
                                   QStringLiteral("联系方式"));
    m_myScrollView->addSubview(m_contactLab);
    y += kFeedbackCaptionHeight + 5;
    m_phoneTextField = new QVInsetsTextField(QRectF(kFeedbackMargin, y, inner, kFeedbackFieldHeight));
    m_phoneTextField->setAutoresizingMask(View::FlexibleWidth);
    m_phoneTextField->setPlaceholder(QStringLiteral("手机号、邮箱或QQ（选填）"));
    m_myScrollView->addSubview(m_phoneTextField);
    y += kFeedbackFieldHeight + 15;

    m_imgScroContent = new QVImageContentView(QRectF(kFeedbackMargin, y, inner, kFeedbackStripHeight));
    m_imgScroContent->setAutoresizingMask(View::FlexibleWidth);
    m_imgScroContent->setCropFrameImage(false);
    // Strip and controller start out with the same list, before the delegate has reported a
    // change.
    m_imgScroContent->setImages(m_selectImages);
    m_myScrollView->addSubview(m_imgScroContent);

    // Uses the same `y` as the strip, which is 265 for feedback and 340 for a reply. It takes the
    // place of the strip and not a row below it.
    m_sendButton = new Button(QRectF(35, y, w - 70, 44));
    m_sendButton->setAutoresizingMask(View::FlexibleWidth);
    m_sendButton->setTitle(QStringLiteral("提交"));
    m_sendButton->titleLabel()->setFont(QVLook::buttonFont());
    m_sendButton->setTitleColor(Qt::white);
    m_sendButton->setTitleColor(QVLook::pressedTitleOnTintColor(), Control::StateHighlighted);
    m_sendButton->setBackgroundColor(QVLook::tintColor());
    m_myScrollView->addSubview(m_sendButton);
    // Steps past the strip and not the button, as the note below is shown with feedback, where the
    // strip is visible.
    y += kFeedbackStripHeight + 10;

    m_developerInfoView = new View(QRectF(kFeedbackMargin, y, inner, 90));
    m_developerInfoView->setAutoresizingMask(View::FlexibleWidth);
    m_developerInfoView->setBackgroundColor(QVLook::fieldColor());
    m_developerInfoView->setCornerRadius(5);
    // The frame is relative to the note's box: 8 above and below the text make up the box height
    // of 90, and 10 stay free on either side.
    auto *note = new Label(QRectF(10, 8, inner - 20, 74));
    note->setAutoresizingMask(View::FlexibleWidth);
    note->setBackgroundColor(Qt::transparent);
    note->setNumberOfLines(0);
    note->setFont(QVLook::captionFont());
    note->setTextColor(Appearance::grayColor());
    note->setText(QStringLiteral("Qindra 开发团队\n您的每一条意见都会由开发团队阅读，并用来改进后续版本。"
                                 "留下联系方式，方便我们向您了解详情。"));
    m_developerInfoView->addSubview(note);
    m_myScrollView->addSubview(m_developerInfoView);

    // Shared by the two single-line fields. The text view is not connected, since it stands at the
    // top of the form. With the offset of 150, the feedback contact field at 210 appears 60 below
    // the upper edge of the scroll view.
    const auto scrollDown = [this] {
        m_myScrollView->setContentOffset(QPointF(0, kFeedbackEditingOffset), true);
    };
    connect(m_phoneTextField, &TextField::editingDidBegin, this, scrollDown);
    connect(m_codeTextField, &TextField::editingDidBegin, this, scrollDown);
    // The casts give the list one element type, which the loop needs to deduce it from the smart
    // pointers.
    for (TextField *field : {static_cast<TextField *>(m_phoneTextField.data()),
                             static_cast<TextField *>(m_codeTextField.data())}) {
        field->setReturnKeyType(ReturnKeyType::Done);
        field->setReturnKeyAction([](TextField *sender) { sender->resignFirstResponder(); });
    }
}

// Finishes what build has created, so it must not run before it.
void QVFeedbackViewController::initView()
{
    // The height is fixed and covers the taller mode: in feedback the note starts at 445 and ends
    // at 535, which leaves 35 below it.
    m_myScrollView->setContentSize(QSizeF(view()->bounds().width(), kContentHeight));
    m_feedbackTextView->setPlaceholder(QStringLiteral("感谢您的反馈，您留下的每个字都将用来改善Qindra。"));
    for (View *input :
         {static_cast<View *>(m_feedbackTextView.data()), static_cast<View *>(m_phoneTextField.data()),
          static_cast<View *>(m_codeTextField.data())})
        borderFeedbackInput(input);
    m_sendButton->setClipsToBounds(true);
    m_sendButton->setCornerRadius(5);
}

// The label's text is itself the expected code; no other copy is kept here. A tap therefore makes
// a code typed earlier out of date.
void QVFeedbackViewController::checkCodeLabelPress()
{
    m_checkCodeLabel->setText(QVUserTool::randomCharNumberCode());
}

// Takes over the list that the strip reports. The pointer is replaced and the old list is not
// touched, so the next send reads the new pictures. It must not be null, because sending
// dereferences it.
void QVFeedbackViewController::imageContentView(QVImageContentView *,
                                                const std::shared_ptr<QList<QImage>> &images)
{
    m_selectImages = images;
}

// Checks first and sends afterwards: a problem ends in an alert, no request starts and the fields
// stay as they are.
void QVFeedbackViewController::sendButtonPressed()
{
    const QString text = m_feedbackTextView->text();
    const QString contact = m_phoneTextField->text();
    if (const std::optional<QString> problem = QVFeedbackForm::problem(
            m_feedbackType, text, m_checkCodeLabel->text(), m_codeTextField->text(), contact)) {
        UIViewController_ZRPOP::popAlertWithInfo(this, *problem);
        return;
    }
    // The answer can arrive after the screen is gone. The callbacks hold this guarded pointer,
    // which turns null with the object, and then do nothing.
    const QPointer<QVFeedbackViewController> self(this);
    const auto success = [self](const QVariant &answer) {
        if (self)
            self->sent(answer);
    };
    const auto failure = [self](const platform::HttpError &error) {
        if (self)
            self->failed(
                QVChangeAnswer::failureText(error, QString::fromUtf8(QVFeedbackForm::kSendFailedText)));
    };
    // Both requests get the same two callbacks and differ in path, fields and the pictures. Just
    // the reply passes `m_dataId`, which names the item it belongs to.
    if (m_feedbackType == QVFeedbackForm::kAppFeedback) {
        httpClientshowHUD(true, QStringLiteral("提交..."))
            ->uploadImageDataWithUrlString(
                QString::fromUtf8(QVFeedbackForm::kFeedbackPath),
                QVFeedbackForm::feedbackFields(text, contact), QStringLiteral("POST"),
                {{QString::fromUtf8(QVFeedbackForm::kPicturePart), *m_selectImages}}, success, failure);
    } else if (m_feedbackType == QVFeedbackForm::kAdviceReply) {
        httpClientshowHUD(true, QStringLiteral("提交..."))
            ->httpEdcResqustSessionWithUrlString(
                QString::fromUtf8(QVFeedbackForm::kAdviceReplyPath), QStringLiteral("POST"),
                QVFeedbackForm::adviceReplyFields(text, contact, m_dataId), success, failure);
    }
}

// A request that went through can still carry a refusal, so the answer is examined before success
// is announced. A refusal takes the same way as a failed request.
void QVFeedbackViewController::sent(const QVariant &answer)
{
    if (const std::optional<QString> refusal =
            QVChangeAnswer::refusalMessage(answer, QString::fromUtf8(QVFeedbackForm::kSendFailedText))) {
        failed(*refusal);
        return;
    }
    // The tag lets alertViewClickedButtonAtIndex tell this alert from the others. Leaving the
    // screen waits for that click.
    UIViewController_ZRPOP::popAlertWithTitle(this, QString(""), QString::fromUtf8(QVFeedbackForm::kSentText),
                                              kSuccessAlertTag);
}

void QVFeedbackViewController::failed(const QString &message)
{
    UIViewController_ZRPOP::popAlertWithInfo(this, message);
}

// Leaves the screen after the success alert alone. Alerts about a problem or a failure have
// another tag and return early, so the user can correct the form and send again.
void QVFeedbackViewController::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    if (!alertView || alertView->tag() != kSuccessAlertTag || buttonIndex != 0)
        return;
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
