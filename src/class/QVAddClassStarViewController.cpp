/*
 * Builds a form with a picture strip, a name field and a description, and uploads its content as
 * one POST. viewDidLoad has to run before postClassStar, since it creates the widgets and the
 * image list that the post reads. A press on the bar button goes through the checks, raises
 * m_posting and starts the request; both answer blocks lower the flag again. The strip reports a
 * changed list through imageContentView, and selectImages decides which list counts.
 */
#include "class/QVAddClassStarViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/class/QVClassStarTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
constexpr qreal kAddStarMargin = 10;
} // namespace

QVAddClassStarViewController::QVAddClassStarViewController(QObject *parent) : ZRMyViewController(parent) {}

QVAddClassStarViewController::~QVAddClassStarViewController() = default;

void QVAddClassStarViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const qreal width = view()->bounds().width();
    view()->setBackgroundColor(QVLook::fieldColor());
    setNaviBarTitle(QStringLiteral("添加明星"));
    m_postButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(QStringLiteral("发布"), this,
                                                                    [this] { postClassStar(); });
    setNaviBarRightBtn(m_postButton);

    // One white form under the bar: the picture, the name, the description.
    const qreal nameTop = kStripHeight + 0.5;
    // With a strip of 103 and a name row of 44, the name starts at 103.5 and the description at
    // 147.5, which makes the form 297.5 high. The extra 0.5 leaves room for the line under the
    // strip.
    const qreal descriptionTop = nameTop + kNameRowHeight;
    m_formView =
        new View(QRectF(0, QVLook::kNavigationBarHeight, width, descriptionTop + kDescriptionHeight));
    m_formView->setTag(kFormTag);
    m_formView->setBackgroundColor(Qt::white);
    m_formView->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(m_formView);

    // The strip is handed this same shared pointer below, so the controller has a list to fall
    // back on before any change is reported.
    m_selectImages = std::make_shared<QList<QImage>>();
    m_imagesScrollView =
        new QVImageContentView(QRectF(kAddStarMargin, 5, width - 2 * kAddStarMargin, kStripHeight - 10));
    m_imagesScrollView->setAutoresizingMask(View::FlexibleWidth);
    m_imagesScrollView->setParentVC(this);
    // The upper limit is set here; postClassStar only checks that there is at least one picture.
    m_imagesScrollView->setMaxPhotoNumber(1);
    m_imagesScrollView->setChangeDelegate(this);
    m_imagesScrollView->setCropFrameImage(false);
    m_imagesScrollView->setImages(m_selectImages);
    m_formView->addSubview(m_imagesScrollView);

    // The field is 0.5 shorter than its row, so it ends at 147, where the second line is drawn.
    m_nameTextField =
        new TextField(QRectF(kAddStarMargin, nameTop, width - 2 * kAddStarMargin, kNameRowHeight - 0.5));
    m_nameTextField->setPlaceholder(QStringLiteral("请输入姓名"));
    m_nameTextField->setFont(QVLook::textFont());
    m_nameTextField->setAutoresizingMask(View::FlexibleWidth);
    m_nameTextField->setReturnKeyAction([](TextField *field) { field->resignFirstResponder(); });
    m_formView->addSubview(m_nameTextField);

    m_contentTextView = new ZRTextView(QRectF(5, descriptionTop, width - 10, kDescriptionHeight));
    m_contentTextView->setPlaceholder(QStringLiteral("请输入描述"));
    m_contentTextView->setFont(QVLook::textFont());
    m_contentTextView->setAutoresizingMask(View::FlexibleWidth);
    // A typed line break closes the keyboard and is still taken.
    m_contentTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        // Only a replacement that is exactly one line feed closes the keyboard; pasted text with
        // breaks inside it does not.
        if (replacement == QLatin1String("\n"))
            m_contentTextView->resignFirstResponder();
        return true;
    });
    m_formView->addSubview(m_contentTextView);

    // The lines sit at 103 and 147, in the half-point gaps left between the three parts.
    for (const qreal y : {qreal(kStripHeight), descriptionTop - 0.5}) {
        auto *line = new View(QRectF(0, y, width, 0.5));
        line->setBackgroundColor(QVLook::lineColor());
        line->setAutoresizingMask(View::FlexibleWidth);
        m_formView->addSubview(line);
    }
}

void QVAddClassStarViewController::postClassStar()
{
    // A press during a running upload is dropped without a message.
    if (m_posting)
        return;
    // Picture and name are required, and the first one missing is the one reported. The
    // description is not checked and may be sent empty.
    if (selectImages().isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("请选择图片"));
        return;
    }
    const QString name = m_nameTextField->text();
    if (name.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("请输入姓名"));
        return;
    }
    // The keyboard closes only after the checks have passed, so a refused press does not interrupt
    // typing.
    Keyboard::endEditing(view());
    m_posting = true;
    // The member keeps the client alive after this method returns. Assigning it destroys the
    // previous client, which the m_posting check allows only once that request has been answered.
    m_postClient = std::make_unique<HSHttpClient>(view(), true, QStringLiteral("提交..."));
    // The blocks below capture this text by value, because they run when this method's locals may
    // be gone.
    const QString failed = QStringLiteral("发布失败，请稍后重试！");
    m_postClient->uploadImageDataWithUrlString(
        QString::fromLatin1(QVClassStarTool::kStarPath),
        {{QStringLiteral("name"), name},
         {QStringLiteral("description"), m_contentTextView->text()},
         {QStringLiteral("classesId"), QVUserTool::currentClassId()}},
        QStringLiteral("POST"), {{QString::fromLatin1(kPicturePartName), selectImages()}},
        [this, failed](const QVariant &answer) {
            // The flag drops before the answer is judged, so a refused post can be sent again.
            m_posting = false;
            // A request that went through can still carry a refusal; an empty optional means the
            // server accepted the post.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
                return;
            }
            // Calling an empty std::function would throw, hence the test. The opener's block runs
            // before the form is popped.
            if (m_didSuccessPost)
                m_didSuccessPost();
            if (NavigationController *navigation = navigationController())
                navigation->popViewControllerAnimated(true);
        },
        [this, failed](const platform::HttpError &error) {
            m_posting = false;
            UIViewController_ZRPOP::popAlertWithInfo(this, QVChangeAnswer::failureText(error, failed));
        });
}

QList<QImage> QVAddClassStarViewController::selectImages() const
{
    // The strip's own list comes first, and m_selectImages is used only if the strip or its list
    // is missing. Before viewDidLoad neither exists and the result is empty.
    if (m_imagesScrollView && m_imagesScrollView->images())
        return *m_imagesScrollView->images();
    return m_selectImages ? *m_selectImages : QList<QImage>();
}

void QVAddClassStarViewController::imageContentView(QVImageContentView *,
                                                    const std::shared_ptr<QList<QImage>> &changeWithImages)
{
    // Only the pointer is taken over; the images themselves are not copied.
    m_selectImages = changeWithImages;
}
