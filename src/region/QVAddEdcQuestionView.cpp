/*
 * Builds a form with a title and a text, and posts them as a question. loadView creates the
 * fields, viewDidLoad gives them their behaviour, and postQuestion checks the input, sends it and
 * turns the outcome into an alert. Only the success alert carries kSuccessAlertTag, and
 * alertViewClickedButtonAtIndex relies on that tag to finish the form: it runs the opener's
 * callback and then leaves the screen.
 */
#include "region/QVAddEdcQuestionView.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/region/QVConsultTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

QVAddEdcQuestionView::QVAddEdcQuestionView(QObject *parent) : ZRMyViewController(parent) {}

QVAddEdcQuestionView::~QVAddEdcQuestionView() = default;

void QVAddEdcQuestionView::loadView()
{
    ZRMyViewController::loadView();
    View *root = view();
    const qreal width = root->width();
    const qreal top = QVLook::kNavigationBarHeight;
    // The 240 high panel holds the title from 0 to 45, the separator at 45 and the text from 50 to
    // 235, which leaves 5 below it.
    auto *panel = new View(QRectF(0, top + 10, width, 240));
    panel->setBackgroundColor(Qt::white);
    // No member keeps the panel, so viewDidLoad finds it again by this tag to add the separator.
    panel->setTag(kSeparatorHolderTag);
    root->addSubview(panel);
    m_titleTextField = new TextField(QRectF(10, 0, width - 20, 45));
    m_titleTextField->setFont(Label::systemFont(15));
    m_titleTextField->setPlaceholder(QStringLiteral("请输入标题"));
    panel->addSubview(m_titleTextField);
    m_contentTextView = new ZRTextView(QRectF(5, 50, width - 10, 185));
    m_contentTextView->setFont(Label::systemFont(15));
    panel->addSubview(m_contentTextView);
}

void QVAddEdcQuestionView::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(kTitle));
    setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(QString::fromUtf8(kPostTitle), this,
                                                                        [this] { postQuestion(); }));
    m_contentTextView->setPlaceholder(QString::fromUtf8(kContentPlaceholder));
    if (auto *holder = qobject_cast<View *>(view()->viewWithTag(kSeparatorHolderTag)))
        holder->addSubview(QVUserToolView::createLine216WithFrame(
            QRectF(10, 45, QVUserToolView::mainScreenSize().width(), 0.5)));
    m_titleTextField->setReturnKeyAction([](TextField *field) { field->resignFirstResponder(); });
    // A typed line break closes the keyboard and is still taken.
    m_contentTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        // Only a replacement that is exactly one line break counts: pasting several lines at once
        // leaves the keyboard open.
        if (replacement == QLatin1String("\n"))
            m_contentTextView->resignFirstResponder();
        return true;
    });
}

void QVAddEdcQuestionView::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    // Runs at each appearance, so coming back to the form puts the focus in the title again, even
    // if it was in the text before.
    showKeyboard();
}

void QVAddEdcQuestionView::showKeyboard()
{
    m_titleTextField->becomeFirstResponder();
}

void QVAddEdcQuestionView::postQuestion()
{
    const QString title = m_titleTextField->text();
    const QString content = m_contentTextView->text();
    const QString problem = QVConsultTool::askProblem(title, content);
    // An empty problem means that the input can be sent. Otherwise the form stops here, before the
    // keyboard is closed and before any request is made.
    if (!problem.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, problem);
        return;
    }
    Keyboard::endEditing(view());
    const QVariantMap parameters = QVConsultTool::askParameters(
        title, content, QVUserTool::currentEducationId(), QVUserTool::currentUserNickName().toString(),
        QVUserTool::currentUserId());
    // The fallback text for both handlers, captured by value because they may run after this
    // function has returned.
    const QString failed = QString::fromUtf8(QVConsultTool::kAskFailedText);
    httpClientshowHUD(true, QString::fromUtf8(kSendingText))
        ->httpEdcResqustSessionWithUrlString(
            QStringLiteral("rest/question"), QStringLiteral("POST"), parameters,
            [this, failed](const QVariant &answer) {
                // An answer that arrives may still be a refusal. A value here is the message to
                // show, and the early return keeps the success alert from following it.
                if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                    UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
                    return;
                }
                UIViewController_ZRPOP::popAlertDelayWithTitle(
                    this, QString(), QString::fromUtf8(QVConsultTool::kAskDoneText), kSuccessAlertTag);
            },
            [this, failed](const platform::HttpError &error) {
                UIViewController_ZRPOP::popAlertWithInfo(this, QVChangeAnswer::failureText(error, failed));
            });
}

void QVAddEdcQuestionView::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    // Alerts with another tag and buttons other than the first must not close the form.
    if (!alertView || alertView->tag() != kSuccessAlertTag || buttonIndex != 0)
        return;
    // Called through a local copy, so the function stays alive even if the callback sets a new one
    // through setDidSuccessPost.
    const std::function<void()> done = m_didSuccessPost;
    if (done)
        done();
    // The callback has already run by now, so the opener is told while the form is still on the
    // stack. Without a navigation controller, nothing is popped.
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
