/*
 * Builds a form with a name, a text and an optional picture, and publishes it for the course set
 * through setCourseId. postKnowledge checks the fields, raises m_posting and uploads; an accepted
 * answer raises m_published and asks for a tagged alert. The page closes only from
 * alertViewClickedButtonAtIndex, when that alert is answered. Together the two flags cover the
 * time from the first press to the closing of the page, while a refusal or an error opens the form
 * for another try.
 */
#include "class/QVAddKnowledgeViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/class/QVKnowledgeTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
constexpr qreal kAddKnowledgeMargin = 10;
constexpr qreal kAddKnowledgeNameHeight = 45;
constexpr qreal kAddKnowledgeTextHeight = 160;
constexpr qreal kAddKnowledgeStripHeight = 90;

// The texts and the path in QVKnowledgeTool are plain char strings, read here as UTF-8 so that
// Chinese characters survive.
QString addKnowledgeText(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QVAddKnowledgeViewController::QVAddKnowledgeViewController(QObject *parent) : ZRMyViewController(parent) {}

QVAddKnowledgeViewController::~QVAddKnowledgeViewController() = default;

void QVAddKnowledgeViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const qreal width = view()->bounds().width();
    view()->setBackgroundColor(QVLook::fieldColor());
    setNaviBarTitle(addKnowledgeText(QVKnowledgeTool::kAddTitle));
    m_postButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
        addKnowledgeText(QVKnowledgeTool::kPublishButtonTitle), this, [this] { postKnowledge(); });
    setNaviBarRightBtn(m_postButton);

    // A tap on the background (outside the form) closes the keyboard.
    auto *backgroundTap = new TapGestureRecognizer;
    backgroundTap->addTarget(this, [this] { touchesBegan(); });
    addGestureRecognizer(view(), backgroundTap);

    // The name row of 45, the line of 0.5 and the text of 160 put the strip at 205.5; with its
    // height of 90 the container is 295.5 high.
    const qreal stripTop = kAddKnowledgeNameHeight + 0.5 + kAddKnowledgeTextHeight;
    auto *container = new View(QRectF(0, QVLook::kNavigationBarHeight + kAddKnowledgeMargin, width,
                                      stripTop + kAddKnowledgeStripHeight));
    container->setTag(kContainerTag);
    container->setBackgroundColor(Qt::white);
    view()->addSubview(container);

    m_titleTextField = new TextField(
        QRectF(kAddKnowledgeMargin, 0, width - 2 * kAddKnowledgeMargin, kAddKnowledgeNameHeight));
    m_titleTextField->setPlaceholder(addKnowledgeText(QVKnowledgeTool::kNameMissingText));
    m_titleTextField->setFont(QVLook::textFont());
    container->addSubview(m_titleTextField);
    // The 10 and 45 equal the margin and name height constants, so a change to either constant has
    // to be made here too. The line fills the half point between the name, which ends at 45, and
    // the text, which starts at 45.5.
    container->addSubview(QVUserToolView::createLine216WithFrame(QRectF(10, 45, width, 0.5)));

    m_contentTextView =
        new ZRTextView(QRectF(5, kAddKnowledgeNameHeight + 0.5, width - 10, kAddKnowledgeTextHeight));
    m_contentTextView->setPlaceholder(addKnowledgeText(QVKnowledgeTool::kContentPlaceholder));
    m_contentTextView->setFont(QVLook::textFont());
    container->addSubview(m_contentTextView);

    // Strip and controller start out with the same list, and selectImages() reads it through this
    // member.
    m_selectImages = std::make_shared<QList<QImage>>();
    m_imagesScrollView = new QVImageContentView(QRectF(
        kAddKnowledgeMargin, stripTop + 5, width - 2 * kAddKnowledgeMargin, kAddKnowledgeStripHeight - 10));
    m_imagesScrollView->setParentVC(this);
    // Being the change delegate is what keeps m_selectImages current when the strip reports
    // another list.
    m_imagesScrollView->setChangeDelegate(this);
    m_imagesScrollView->setMaxPhotoNumber(1);
    m_imagesScrollView->setCropFrameImage(false);
    m_imagesScrollView->setImages(m_selectImages);
    container->addSubview(m_imagesScrollView);
}

void QVAddKnowledgeViewController::touchesBegan()
{
    Keyboard::endEditing(view());
}

void QVAddKnowledgeViewController::imageContentView(QVImageContentView *,
                                                    const std::shared_ptr<QList<QImage>> &changeWithImages)
{
    // selectImages() looks only at this member and does not ask the strip, so without this
    // assignment a publish could send an outdated list.
    m_selectImages = changeWithImages;
}

void QVAddKnowledgeViewController::postKnowledge()
{
    // One press, one publish: a second press must not send what the server may already hold.
    if (m_posting || m_published)
        return;
    // The name is checked before the text, so with both empty only the name is reported. A missing
    // picture is no obstacle: the upload then gets an empty image list.
    if (m_titleTextField->text().isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, addKnowledgeText(QVKnowledgeTool::kNameMissingText));
        return;
    }
    if (m_contentTextView->text().isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this,
                                                 addKnowledgeText(QVKnowledgeTool::kContentMissingText));
        return;
    }
    Keyboard::endEditing(view());
    // Raised only after both checks, since an early return with the flag set would block the
    // button for good.
    m_posting = true;
    // The client is a member because the request outlives this call. A new one replaces the old
    // only after m_posting has dropped, that is, once the earlier request was answered.
    m_postClient =
        std::make_unique<HSHttpClient>(view(), true, addKnowledgeText(QVKnowledgeTool::kSendingText));
    const QString failed = addKnowledgeText(QVKnowledgeTool::kPublishFailedText);
    // The values are read once here, so typing during the upload does not change what is sent. The
    // course id stays an invalid QVariant unless the opener has set it.
    const QVariantMap parameters{{QStringLiteral("name"), m_titleTextField->text()},
                                 {QStringLiteral("description"), m_contentTextView->text()},
                                 {QStringLiteral("classesId"), QVUserTool::currentClassId()},
                                 {QStringLiteral("courseId"), m_courseId}};
    m_postClient->uploadImageDataWithUrlString(
        addKnowledgeText(QVKnowledgeTool::kPublishPath), parameters, QStringLiteral("POST"),
        {{QStringLiteral("image"), selectImages()}},
        [this, failed](const QVariant &answer) {
            // Lowered before the refusal check, so that the teacher can correct the form and
            // publish again.
            m_posting = false;
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
                return;
            }
            // Set before the alert is requested: the alert comes with a delay, m_posting is
            // already false by then, and only this flag stops a second publish in between. It is
            // not reset, so one controller publishes successfully once.
            m_published = true;
            UIViewController_ZRPOP::popAlertDelayWithTitle(this, QStringLiteral(""),
                                                           addKnowledgeText(QVKnowledgeTool::kPublishedText),
                                                           kPublishedAlertTag);
        },
        [this, failed](const platform::HttpError &error) {
            // m_published stays false on this path, so the same content can be sent again.
            m_posting = false;
            UIViewController_ZRPOP::popAlertWithInfo(this, QVChangeAnswer::failureText(error, failed));
        });
}

void QVAddKnowledgeViewController::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    // Other alerts may report here as well, so the tag singles out the one shown after a
    // successful publish. The null test has to come before the tag is read.
    if (!alertView || alertView->tag() != kPublishedAlertTag || buttonIndex != 0)
        return;
    // The opener's block runs while the page is still on the navigation stack; the pop follows.
    if (m_didSuccessPost)
        m_didSuccessPost();
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
