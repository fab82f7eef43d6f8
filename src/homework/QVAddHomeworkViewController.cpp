/*
 * Builds the publishing form and carries one publish from the press to the closing of the screen.
 * The course chooser and the picture strip feed two pieces of state, m_selectedCourseData and
 * m_selectImages, and the post path reads them with the text only at the moment of sending. A
 * press goes through the quality question, the refusal check and the upload, whose answer sets the
 * flags that block further presses. The form's views exist only after viewDidLoad, so aType and
 * courseData must be set before it and the course and post methods called after it.
 */
#include "homework/QVAddHomeworkViewController.h"

#include <QBuffer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/homework/QVHomeworkForm.h"
#include "homework/QVChooseCourseView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIImage_QVSize.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
constexpr qreal kMargin = 10;
} // namespace

QVAddHomeworkViewController::QVAddHomeworkViewController(QObject *parent) : ZRMyViewController(parent) {}

// Defined here, where HSHttpClient is a complete type, because the unique_ptr member has to delete
// it.
QVAddHomeworkViewController::~QVAddHomeworkViewController() = default;

// Out of line because turning the QPointer into a raw pointer needs the full chooser type, which
// the header only forward declares.
QVChooseCourseView *QVAddHomeworkViewController::chooseCourseView() const
{
    return m_chooseCourseView;
}

QList<QImage> QVAddHomeworkViewController::reducedImages(const QList<QImage> &images)
{
    QList<QImage> reduced;
    for (const QImage &image : images) {
        const QImage fitted = UIImage_QVSize::sizeToFitRectSize(
            image, QSizeF(QVHomeworkForm::kReducedSide, QVHomeworkForm::kReducedSide));
        // The upload takes pictures, not bytes, so the JPEG is decoded again and the quality loss
        // stays in the pixels that are sent.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        fitted.save(&buffer, "JPEG", QVHomeworkForm::kReducedJpegQuality);
        const QImage decoded = QImage::fromData(jpeg, "JPEG");
        // A failed encoding or decoding leaves a null picture; the fitted one then takes its
        // place, so the count of pictures is kept.
        reduced << (decoded.isNull() ? fitted : decoded);
    }
    return reduced;
}

void QVAddHomeworkViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const qreal width = view()->bounds().width();
    const bool activity = !QVHomeworkForm::needsCourse(m_aType);
    view()->setBackgroundColor(QVLook::fieldColor());

    setNaviBarTitle(QVHomeworkForm::publishTitle(m_aType));
    m_postButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
        QString::fromUtf8(QVHomeworkForm::kPostButtonTitle), this, [this] { postHomeworkButtonPressed(); });
    setNaviBarRightBtn(m_postButton);

    // One white form under the bar: the course row, the text, the picture.
    const qreal shift = activity ? kActivityShift : 0;
    // For a homework the text starts at 45.5, the strip part at 45.5 + 160 + 0.5 = 206, and the
    // form is 206 + 95 = 301 high. For an activity the shift of 46 puts the text at -0.5 and makes
    // the form 255 high.
    const qreal textTop = kCourseRowHeight + 0.5;
    const qreal stripTop = textTop + kTextHeight + 0.5;
    m_formView =
        new View(QRectF(0, QVLook::kNavigationBarHeight + kMargin, width, stripTop + kStripHeight - shift));
    m_formView->setTag(kFormTag);
    m_formView->setBackgroundColor(Qt::white);
    m_formView->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(m_formView);

    auto *courseLabel = new Label(QRectF(kMargin, 0, 50, kCourseRowHeight));
    courseLabel->setText(QString::fromUtf8(QVHomeworkForm::kCourseRowTitle));
    courseLabel->setFont(QVLook::textFont());
    courseLabel->setTextColor(QVLook::titleTextColor());
    m_formView->addSubview(courseLabel);
    // Starts after the 50-wide label and stops at the arrow: on a 320-wide view it runs from 60
    // for 230 points to 290, where the arrow's frame begins.
    m_titleTextField =
        new TextField(QRectF(kMargin + 50, 0, width - 2 * kMargin - 50 - 20, kCourseRowHeight));
    m_titleTextField->setPlaceholder(QString::fromUtf8(QVHomeworkForm::kNoCourseText));
    m_titleTextField->setFont(QVLook::textFont());
    m_titleTextField->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_titleTextField->setAutoresizingMask(View::FlexibleWidth);
    m_titleTextField->setReturnKeyAction([](TextField *field) { field->resignFirstResponder(); });
    m_formView->addSubview(m_titleTextField);
    auto *arrow = new ImageView(QRectF(width - kMargin - 20, (kCourseRowHeight - 20) / 2, 20, 20));
    arrow->setImage(Image::named(QStringLiteral("homework_course_arrow")));
    arrow->setAutoresizingMask(View::FlexibleLeftMargin);
    m_formView->addSubview(arrow);
    // The whole row opens the chooser; the field only shows the choice.
    m_courseButton = new Button(QRectF(0, 0, width, kCourseRowHeight));
    m_courseButton->setAutoresizingMask(View::FlexibleWidth);
    m_courseButton->addTarget(
        this, [this] { courseTypeButtonPressed(); }, Control::TouchUpInside);
    // Added after the label, field and arrow so that it lies over them and gets the taps.
    m_formView->addSubview(m_courseButton);

    m_contentBgVIew = new View(QRectF(0, textTop - shift, width, kTextHeight));
    m_contentBgVIew->setBackgroundColor(Qt::white);
    m_contentBgVIew->setAutoresizingMask(View::FlexibleWidth);
    m_formView->addSubview(m_contentBgVIew);
    m_contentTextView = new ZRTextView(QRectF(5, 0, width - 10, kTextHeight));
    m_contentTextView->setPlaceholder(QVHomeworkForm::placeholder(m_aType));
    m_contentTextView->setFont(QVLook::textFont());
    m_contentTextView->setAutoresizingMask(View::FlexibleWidth);
    // A typed line break closes the keyboard and is still taken.
    m_contentTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        if (replacement == QLatin1String("\n"))
            m_contentTextView->resignFirstResponder();
        return true;
    });
    m_contentBgVIew->addSubview(m_contentTextView);

    m_selectImages = std::make_shared<QList<QImage>>();
    m_imagesScrollView =
        new QVImageContentView(QRectF(kMargin, stripTop + 5 - shift, width - 2 * kMargin, kStripHeight - 5));
    m_imagesScrollView->setAutoresizingMask(View::FlexibleWidth);
    m_imagesScrollView->setParentVC(this);
    m_imagesScrollView->setMaxPhotoNumber(1);
    m_imagesScrollView->setChangeDelegate(this);
    m_imagesScrollView->setCropFrameImage(false);
    // Picked pictures come as they are; the quality question decides what is sent.
    m_imagesScrollView->setIsOriginalImage(true);
    m_imagesScrollView->setImages(m_selectImages);
    m_formView->addSubview(m_imagesScrollView);

    // Has to follow the creation of the title field, because the course name is written into it.
    if (!m_courseData.isEmpty())
        setCourseViewWithData(m_courseData);

    // Hairlines under the course row and under the text; the activity form has no course row.
    if (!activity)
        m_formView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(10, 45, width, 0.5)));
    m_formView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(10, 205.5 - shift, width, 0.5)));
    // The row is hidden, not left out, because posting reads the title field and a preselected
    // course writes to it in both forms.
    if (activity) {
        courseLabel->setHidden(true);
        m_titleTextField->setHidden(true);
        arrow->setHidden(true);
        m_courseButton->setHidden(true);
    }
}

void QVAddHomeworkViewController::courseTypeButtonPressed()
{
    requestClassStarViewInfo();
}

void QVAddHomeworkViewController::requestClassStarViewInfo()
{
    const QVariant classId = QVUserTool::currentClassId();
    QVListRequest::Request request;
    request.path = QString::fromUtf8(QVHomeworkForm::kTeacherCoursesPath);
    request.parameters = QVHomeworkForm::courseParameters(classId);
    request.cacheName = QVHomeworkForm::courseCacheName(classId);
    request.kind = QVListRequest::Kind::List;
    // The chooser opens on the cached list at once and reloads its rows on the answer; without a cached
    // list it opens on the answer.
    auto shownFromCache = std::make_shared<bool>(false);
    // The block may run twice, for the cached list and for the answer, so the flag is shared on
    // the heap and outlives this method.
    QVListRequest::load(this, request, [this, shownFromCache](const QVariant &data, bool cached) {
        if (cached) {
            *shownFromCache = true;
            showCourseChooseViewWithData(data.toList());
        } else if (*shownFromCache) {
            // If the teacher has closed the chooser in the meantime the flag is still true, so the
            // answer does not open it again.
            refreshCourseChooseViewWithData(data.toList());
        } else {
            showCourseChooseViewWithData(data.toList());
        }
    });
}

void QVAddHomeworkViewController::showCourseChooseViewWithData(const QVariantList &data)
{
    // A second press on the row, or a second answer, replaces the open chooser instead of stacking
    // another panel on it.
    if (m_chooseCourseView) {
        m_chooseCourseView->removeFromSuperview();
        m_chooseCourseView = nullptr;
    }
    auto *chooser = new QVChooseCourseView(QRectF(QPointF(0, 0), view()->bounds().size()));
    m_chooseCourseView = chooser;
    chooser->setDidSelectWithCourseInfo([this](const QVariantMap &course) { setCourseViewWithData(course); });
    chooser->showInView(view(), data);
}

void QVAddHomeworkViewController::refreshCourseChooseViewWithData(const QVariantList &data)
{
    if (m_chooseCourseView)
        m_chooseCourseView->refreshDataViewWithData(data);
}

void QVAddHomeworkViewController::setCourseViewWithData(const QVariantMap &data)
{
    m_selectedCourseData = data;
    m_titleTextField->setText(VariantValue::textValue(data.value(QStringLiteral("courseName"))));
}

void QVAddHomeworkViewController::postHomeworkButtonPressed()
{
    // One press, one publish: a second press must not send what the server may already hold.
    if (m_posting || m_published)
        return;
    Keyboard::endEditing(view());
    if (selectImages().isEmpty()) {
        // Without a picture there is nothing to reduce, so the question is skipped and true avoids
        // a pointless pass.
        postHomeworkWithOriginalImage(true);
        return;
    }
    // The sheet answers later, when this screen may be gone; the QPointer turns that answer into
    // nothing.
    const QPointer<QVAddHomeworkViewController> self(this);
    ZRActionSheet::showWithTitles(
        {QString::fromUtf8(QVHomeworkForm::kReducedTitle), QString::fromUtf8(QVHomeworkForm::kOriginalTitle)},
        QString::fromUtf8(QVHomeworkForm::kQualityMessage), ZRActionSheet::kNoRedIndex, [self](int index) {
            // The index follows the order of the titles above: 0 is reduced, 1 is as picked.
            // Changing that order changes what this comparison means.
            if (self)
                self->postHomeworkWithOriginalImage(index == 1);
        });
}

void QVAddHomeworkViewController::postHomeworkWithOriginalImage(bool originalImage)
{
    // Checked again because time passes while the sheet is open and because this method can be
    // called directly.
    if (m_posting || m_published)
        return;
    QVHomeworkForm::PublishInput input;
    input.aType = m_aType;
    input.courseTitle = m_titleTextField->text();
    input.course = m_selectedCourseData;
    input.description = m_contentTextView->text();
    input.classId = QVUserTool::currentClassId();
    // A refusal ends here before m_posting is set, so the teacher can correct the form and press
    // again.
    if (const std::optional<QString> refusal = QVHomeworkForm::publishRefusal(input)) {
        UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
        return;
    }
    Keyboard::endEditing(view());
    const QList<QImage> pictures = originalImage ? selectImages() : reducedImages(selectImages());

    // Set before the upload starts so that no press can slip in between, and cleared first in both
    // callbacks below, which makes a retry possible after a refusal or failure.
    m_posting = true;
    m_postClient =
        std::make_unique<HSHttpClient>(view(), true, QString::fromUtf8(QVHomeworkForm::kPublishingText));
    const QString failed = QString::fromUtf8(QVHomeworkForm::kSendFailedText);
    m_postClient->uploadImageDataWithUrlString(
        QString::fromUtf8(QVHomeworkForm::kPublishPath), QVHomeworkForm::publishParameters(input),
        QStringLiteral("POST"), {{QString::fromUtf8(QVHomeworkForm::kImagePartName), pictures}},
        [this, failed](const QVariant &answer) {
            m_posting = false;
            // A delivered answer can still carry a refusal, so the request succeeding is not
            // enough to count as published.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
                return;
            }
            // Published: the form is done and stays so until the alert is answered.
            m_published = true;
            UIViewController_ZRPOP::popAlertDelayWithTitle(this, QStringLiteral(""),
                                                           QString::fromUtf8(QVHomeworkForm::kPublishedText),
                                                           QVHomeworkForm::kPublishedAlertTag);
        },
        [this, failed](const platform::HttpError &error) {
            m_posting = false;
            UIViewController_ZRPOP::popAlertWithInfo(this, QVChangeAnswer::failureText(error, failed));
        });
}

void QVAddHomeworkViewController::imageContentView(QVImageContentView *,
                                                   const std::shared_ptr<QList<QImage>> &changeWithImages)
{
    // Takes over the list the strip reports, so later reads of selectImages() see the current
    // choice.
    m_selectImages = changeWithImages;
}

void QVAddHomeworkViewController::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    // Only the first button of the alert shown after a publish closes the form; answers from other
    // alerts are ignored, told apart by the tag.
    if (!alertView || alertView->tag() != QVHomeworkForm::kPublishedAlertTag || buttonIndex != 0)
        return;
    refreshAndGoBack();
}
