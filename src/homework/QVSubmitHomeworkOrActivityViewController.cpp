/*
 * Shows a form with a text and at most one picture and uploads both as a homework or activity
 * submission. The strip reports each change of the picture through imageContentView(), and
 * submitPressed() checks the input, then sends the current text and picture. The two flags
 * m_submitting and m_submitted guard that path: the first covers a running upload, the second
 * stays set once the server has accepted. On success the opener is refreshed first, and answering
 * the alert then leaves the screen.
 */
#include "homework/QVSubmitHomeworkOrActivityViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/homework/QVHomeworkForm.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
constexpr qreal kMargin = 10;
} // namespace

QVSubmitHomeworkOrActivityViewController::QVSubmitHomeworkOrActivityViewController(QObject *parent)
    : ZRMyViewController(parent)
{
}

QVSubmitHomeworkOrActivityViewController::~QVSubmitHomeworkOrActivityViewController() = default;

// The type must be set before the view loads, as the title, button and placeholder are chosen from
// it here; the homework id is read only when the button is pressed.
void QVSubmitHomeworkOrActivityViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const qreal width = view()->bounds().width();
    view()->setBackgroundColor(QVLook::fieldColor());

    setNaviBarTitle(QVHomeworkForm::submitTitle(m_aType));
    m_submitButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
        QVHomeworkForm::submitButtonTitle(m_aType), this, [this] { submitPressed(); });
    setNaviBarRightBtn(m_submitButton);

    // The text and the picture on one white form under the bar, a hairline between them.
    auto *form =
        new View(QRectF(0, QVLook::kNavigationBarHeight + kMargin, width, kTextHeight + 5 + kStripHeight));
    form->setTag(kFormTag);
    form->setBackgroundColor(Qt::white);
    form->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(form);
    m_contentText = new ZRTextView(QRectF(5, 0, width - 10, kTextHeight));
    m_contentText->setPlaceholder(QVHomeworkForm::placeholder(m_aType));
    m_contentText->setFont(QVLook::textFont());
    m_contentText->setAutoresizingMask(View::FlexibleWidth);
    form->addSubview(m_contentText);

    // Starts as an empty list, not a null pointer, so there is a valid list to share with the
    // strip before a picture is picked.
    m_selectImages = std::make_shared<QList<QImage>>();
    // Starts 10 pt below the text and is 5 pt shorter than kStripHeight, so it ends exactly at the
    // foot of the form, at kTextHeight + 5 + kStripHeight.
    m_imageScrollView =
        new QVImageContentView(QRectF(kMargin, kTextHeight + 10, width - 2 * kMargin, kStripHeight - 5));
    m_imageScrollView->setAutoresizingMask(View::FlexibleWidth);
    m_imageScrollView->setParentVC(this);
    m_imageScrollView->setMaxPhotoNumber(1);
    m_imageScrollView->setChangeDelegate(this);
    m_imageScrollView->setCropFrameImage(false);
    // Not kept as picked: the strip hands over its own reduced copies.
    m_imageScrollView->setImages(m_selectImages);
    form->addSubview(m_imageScrollView);
    form->addSubview(QVUserToolView::createLine216WithFrame(QRectF(10, 154.5, width, 0.5)));

    // Taps that start on a field or a button stay theirs.
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this] { touchesBegan(); });
    addGestureRecognizer(view(), tap);
}

// Closes the keyboard when the background is tapped.
void QVSubmitHomeworkOrActivityViewController::touchesBegan()
{
    Keyboard::endEditing(view());
}

// Runs in the order guard, check, upload. A refused input sends nothing and leaves the flags and
// the keyboard as they were, so the user can correct the text and press again.
void QVSubmitHomeworkOrActivityViewController::submitPressed()
{
    // One press, one submission: a second press must not drop an upload the server may already hold.
    if (m_submitting || m_submitted)
        return;
    QVHomeworkForm::SubmitInput input;
    input.aType = m_aType;
    input.description = m_contentText->text();
    input.classId = QVUserTool::currentClassId();
    input.studentId = QVUserTool::currentStudentId();
    input.homeworkId = m_homeworkId;
    if (const std::optional<QString> refusal = QVHomeworkForm::submitRefusal(input)) {
        UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
        return;
    }
    Keyboard::endEditing(view());

    // Set before the upload starts. Both callbacks clear it; a path that forgot to would leave the
    // button dead for good.
    m_submitting = true;
    // A retry after a failure replaces the earlier client. The guard above ensures that no upload
    // is still running on it then.
    m_submitClient = std::make_unique<HSHttpClient>(view(), true, QString());
    const QString failed = QString::fromUtf8(QVHomeworkForm::kSendFailedText);
    m_submitClient->uploadImageDataWithUrlString(
        QString::fromUtf8(QVHomeworkForm::kSubmitPath), QVHomeworkForm::submitParameters(input),
        QStringLiteral("POST"), {{QString::fromUtf8(QVHomeworkForm::kImagePartName), selectImages()}},
        [this, failed](const QVariant &answer) {
            m_submitting = false;
            // An answer that arrives can still be a refusal. It is treated like a failed request:
            // the message is shown, and the form keeps its text and picture for another try.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
                return;
            }
            // Set before the refresh and the alert, because m_submitting is already false here and
            // a press in between would otherwise submit again.
            m_submitted = true;
            // Handed in: the opener reloads at once, while the alert shows; the form is done.
            if (const std::function<void()> refresh = needRefresh())
                refresh();
            // The alert is answered at some later time, when this controller may be gone; the
            // guarded pointer turns the callback into a no-op then.
            const QPointer<QVSubmitHomeworkOrActivityViewController> self(this);
            UIAlertView_CallBackBlock::alertWithDefaultsActionsWithCallBackBlock(
                [self](int) {
                    if (!self)
                        return;
                    // Without a navigation controller there is nothing to pop, and the screen
                    // stays.
                    if (NavigationController *navigation = self->navigationController())
                        navigation->popViewControllerAnimated(true);
                },
                QVHomeworkForm::submittedText(m_aType));
        },
        [this, failed](const platform::HttpError &error) {
            m_submitting = false;
            UIViewController_ZRPOP::popAlertWithInfo(this, QVChangeAnswer::failureText(error, failed));
        });
}

// Takes over the strip's list as the current one. The pointer is replaced, not the contents, so
// the list is shared with whoever else holds it.
void QVSubmitHomeworkOrActivityViewController::imageContentView(
    QVImageContentView *, const std::shared_ptr<QList<QImage>> &changeWithImages)
{
    m_selectImages = changeWithImages;
}
