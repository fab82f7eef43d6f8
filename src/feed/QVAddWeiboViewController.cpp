/*
 * Builds the feed composer and publishes what it holds. The screen is one white form, a text box
 * above a picture strip, with "发布" in the navigation bar. A press on it checks the text, locks the
 * button and starts one upload; both endings of that upload unlock the button, and success also
 * tells the opener and leaves the screen. The controller and the strip hold the picture list
 * through shared pointers, so the list is read at the moment of sending.
 */
#include "feed/QVAddWeiboViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/feed/QVWeiboPostForm.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
constexpr qreal kAddWeiboMargin = 10;
constexpr int kAddWeiboMaxPictures = 9;
} // namespace

QVAddWeiboViewController::QVAddWeiboViewController(QObject *parent) : ZRMyViewController(parent) {}

QVAddWeiboViewController::~QVAddWeiboViewController() = default;

void QVAddWeiboViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const qreal width = view()->bounds().width();
    view()->setBackgroundColor(QVLook::fieldColor());
    setNaviBarTitle(QStringLiteral("添加"));
    m_postButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(QStringLiteral("发布"), this,
                                                                    [this] { postWeibo(); });
    setNaviBarRightBtn(m_postButton);

    // The form is 160 + 265 + 0.5 = 425.5 high. The strip inside starts at 165.5 and is 260 high,
    // so it ends exactly at the form's lower edge; a change to either height constant keeps the
    // two in step.
    auto *form = new View(
        QRectF(0, QVLook::kNavigationBarHeight + kAddWeiboMargin, width, kTextHeight + kStripHeight + 0.5));
    form->setBackgroundColor(Qt::white);
    form->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(form);

    m_contentTextView = new ZRTextView(QRectF(5, 0, width - 10, kTextHeight));
    m_contentTextView->setPlaceholder(QString::fromUtf8(QVWeiboPostForm::kEmptyText));
    m_contentTextView->setFont(QVLook::textFont());
    m_contentTextView->setAutoresizingMask(View::FlexibleWidth);
    // A typed line break closes the keyboard and is still taken.
    m_contentTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        // The replacement has to be the line break alone, so pasted text that merely contains one
        // leaves the keyboard open.
        if (replacement == QLatin1String("\n"))
            m_contentTextView->resignFirstResponder();
        return true;
    });
    form->addSubview(m_contentTextView);

    m_selectImages = std::make_shared<QList<QImage>>();
    m_imagesScrollView = new QVImageContentView(
        QRectF(kAddWeiboMargin, kTextHeight + 5.5, width - 2 * kAddWeiboMargin, kStripHeight - 5));
    m_imagesScrollView->setAutoresizingMask(View::FlexibleWidth);
    m_imagesScrollView->setParentVC(this);
    m_imagesScrollView->setMaxPhotoNumber(kAddWeiboMaxPictures);
    m_imagesScrollView->setChangeDelegate(this);
    m_imagesScrollView->setCropFrameImage(false);
    // The strip is given the controller's own list by shared pointer; from here on selectImages()
    // asks the strip first.
    m_imagesScrollView->setImages(m_selectImages);
    form->addSubview(m_imagesScrollView);
}

void QVAddWeiboViewController::setPosting(bool posting)
{
    m_posting = posting;
    if (m_postButton)
        m_postButton->setEnabled(!posting);
}

void QVAddWeiboViewController::postWeibo()
{
    // A second press during an upload stops here; further down it would replace m_postClient and
    // so destroy the client of the running upload.
    if (m_posting)
        return;
    const QString text = m_contentTextView->text();
    // An empty text gets an alert, the other refusal a passing tip. Both return before the
    // keyboard, the button or the client is touched.
    if (const std::optional<QVWeiboPostForm::Refusal> refusal = QVWeiboPostForm::refusal(text)) {
        if (*refusal == QVWeiboPostForm::Refusal::Empty)
            UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(QVWeiboPostForm::kEmptyText));
        else
            UIViewController_ZRPOP::popTipWithText(this, QString::fromUtf8(QVWeiboPostForm::kTooLongText));
        return;
    }
    Keyboard::endEditing(view());
    setPosting(true);
    m_postClient =
        std::make_unique<HSHttpClient>(view(), true, QString::fromUtf8(QVWeiboPostForm::kSendingText));
    const QString failed = QString::fromUtf8(QVWeiboPostForm::kFailedText);
    m_postClient->uploadImageDataWithUrlString(
        QString::fromUtf8(QVWeiboPostForm::kPath),
        QVWeiboPostForm::parameters(m_weiboType, text, QVUserTool::currentClassId()), QStringLiteral("POST"),
        {{QString::fromUtf8(QVWeiboPostForm::kPicturePart), selectImages()}},
        [this, failed](const QVariant &answer) {
            // Unlocking comes before the answer is judged, so a refused post can be corrected and
            // sent again.
            setPosting(false);
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
                return;
            }
            // The opener's block runs while the composer is still on the navigation stack; the pop
            // follows it.
            if (m_didSuccessPost)
                m_didSuccessPost();
            if (NavigationController *navigation = navigationController())
                navigation->popViewControllerAnimated(true);
        },
        [this, failed](const platform::HttpError &error) {
            setPosting(false);
            UIViewController_ZRPOP::popAlertWithInfo(this, QVChangeAnswer::failureText(error, failed));
        });
}

// Prefers the list the strip holds, then the last one reported to the delegate method, then an
// empty list, so it can be called before viewDidLoad. The result is a list by value, which later
// edits in the strip do not alter.
QList<QImage> QVAddWeiboViewController::selectImages() const
{
    if (m_imagesScrollView && m_imagesScrollView->images())
        return *m_imagesScrollView->images();
    return m_selectImages ? *m_selectImages : QList<QImage>();
}

void QVAddWeiboViewController::imageContentView(QVImageContentView *,
                                                const std::shared_ptr<QList<QImage>> &changeWithImages)
{
    m_selectImages = changeWithImages;
}
