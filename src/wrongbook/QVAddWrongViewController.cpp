/*
 * Builds and submits the form for a new wrong question. viewDidLoad creates the question panel,
 * the answer panel, the typical row and the exam chooser from top to bottom, then lets
 * setExamSelectView fill the chooser and settle the positions that depend on the user type. The
 * picture strips and the exam menu report back through delegate calls, which keep the image lists
 * and the chosen index current. postWrongAgainAdd reads that state and the text views, so the form
 * must be loaded before posting, and the exam fields set before loading.
 */
#include "wrongbook/QVAddWrongViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVLook.h"
#include "widgets/QVSubMenuView.h"
#include "widgets/QVUserToolView.h"
#include "widgets/QVWrongSelectButton.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
// Inside a panel the text view runs from 10 to 90, the picture strip from 95 to 173 and the rule
// from 174.5 to 175, which is exactly kPanelHeight, so these heights have to change together.
constexpr qreal kAddWrongTextHeight = 80;
constexpr qreal kAddWrongStripTop = 95;
constexpr qreal kAddWrongRowHeight = 50;
constexpr qreal kAddWrongGap = 10;
// The white band reaches this far above the chooser's caption.
constexpr qreal kExamBandTop = 4;
} // namespace

QVAddWrongViewController::QVAddWrongViewController(QObject *parent) : ZRMyViewController(parent) {}

QVAddWrongViewController::~QVAddWrongViewController() = default;

ZRTextView *QVAddWrongViewController::makeTextView(const QRectF &frame, const QString &placeholder)
{
    auto *textView = new ZRTextView(frame);
    textView->setClipsToBounds(true);
    textView->setCornerRadius(5);
    textView->setBorderColor(QColor(216, 216, 216));
    textView->setBorderWidth(0.5);
    textView->setFont(QVLook::bodyFont());
    textView->setPlaceholder(placeholder);
    // A typed line break closes the keyboard and is still taken.
    textView->setShouldChangeText([textView](const TextRange &, const QString &replacement) {
        if (replacement == QLatin1String("\n"))
            textView->resignFirstResponder();
        return true;
    });
    return textView;
}

void QVAddWrongViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(QVWrongBookTool::kBookTitle));
    setNaviBarRightBtnWithTitle(QStringLiteral("提交"), this, [this] { sureButtonPressed(); });
    view()->setBackgroundColor(QColor(240, 240, 240));
    const qreal width = Window::keyScreenSize().width();
    const QRectF bounds = view()->bounds();
    m_contentScrollView = new ScrollView(
        QRectF(0, QVLook::kNavigationBarHeight, width, bounds.height() - QVLook::kNavigationBarHeight));
    m_contentScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->insertSubviewAtIndex(m_contentScrollView, 0);

    auto *questionPanel = new View(QRectF(0, 0, width, kPanelHeight));
    questionPanel->setTag(kQuestionPanelTag);
    questionPanel->setBackgroundColor(Qt::white);
    m_contentScrollView->addSubview(questionPanel);
    m_contentTextView =
        makeTextView(QRectF(10, 10, width - 20, kAddWrongTextHeight), QStringLiteral("请输入题目内容"));
    questionPanel->addSubview(m_contentTextView);
    // The list is shared with the strip by pointer, so it must exist before setImages hands it
    // over; imageContentView swaps the pointer when the strip reports another list.
    m_selectImages = std::make_shared<QList<QImage>>();
    m_imagesScrollView = new QVImageContentView(QRectF(10, kAddWrongStripTop, width - 20, 78));
    m_imagesScrollView->setParentVC(this);
    m_imagesScrollView->setMaxPhotoNumber(1);
    m_imagesScrollView->setChangeDelegate(this);
    m_imagesScrollView->setCropFrameImage(false);
    m_imagesScrollView->setImages(m_selectImages);
    questionPanel->addSubview(m_imagesScrollView);

    auto *answerPanel = new View(QRectF(0, kPanelHeight + kAddWrongGap, width, kPanelHeight));
    answerPanel->setTag(kAnswerPanelTag);
    answerPanel->setBackgroundColor(Qt::white);
    m_contentScrollView->addSubview(answerPanel);
    m_answerTextView =
        makeTextView(QRectF(10, 10, width - 20, kAddWrongTextHeight), QStringLiteral("请输入错题答案及解析"));
    answerPanel->addSubview(m_answerTextView);
    m_answerSelectImages = std::make_shared<QList<QImage>>();
    m_answerScrollView = new QVImageContentView(QRectF(10, kAddWrongStripTop, width - 20, 78));
    m_answerScrollView->setParentVC(this);
    m_answerScrollView->setMaxPhotoNumber(1);
    m_answerScrollView->setChangeDelegate(this);
    m_answerScrollView->setImages(m_answerSelectImages);
    answerPanel->addSubview(m_answerScrollView);

    // Two panels with their gaps give 2 * (175 + 10) = 370; the typical row fills 370 to 420 and
    // the chooser first lands at 430.
    const qreal typicalTop = 2 * (kPanelHeight + kAddWrongGap);
    // Built for every user type, because setExamSelectView takes a position from this row and
    // postWrongAgainAdd reads its button; users other than teachers just have it hidden.
    m_typicalControlView = new View(QRectF(0, typicalTop, width, kAddWrongRowHeight));
    m_typicalControlView->setBackgroundColor(Qt::white);
    m_contentScrollView->addSubview(m_typicalControlView);
    m_typicalButton = new QVWrongSelectButton(QRectF(10, 10, 170, 30));
    m_typicalButton->setTitle(QStringLiteral("将此题设为典型错题"));
    m_typicalButton->addTarget(
        this, [this] { typicalButtonPressed(); }, Control::TouchUpInside);
    m_typicalControlView->addSubview(m_typicalButton);

    // The white band behind the chooser spans the screen like the panels above, so the caption and the
    // chips keep the chooser's 8-point margin inside it instead of touching its edges.
    m_examInfoBand = new View();
    m_examInfoBand->setBackgroundColor(Qt::white);
    // Added before the chooser so that it is drawn behind it; its frame is set by
    // setExamSelectView, once the chooser's height is known.
    m_contentScrollView->addSubview(m_examInfoBand);
    m_examInfoView = new View(QRectF(8, typicalTop + kAddWrongRowHeight + kAddWrongGap, width - 16, 60));
    m_examInfoView->setBackgroundColor(Qt::transparent);
    auto *caption = new Label(QRectF(0, 2, width - 16, 20));
    // The negative tag makes the caption permanent: setExamSelectView deletes the direct children
    // whose tag is zero or more before it adds a new menu.
    caption->setTag(-1);
    caption->setFont(QVLook::bodyFont());
    caption->setTextColor(QVLook::mutedColor());
    caption->setText(QStringLiteral("错题来源"));
    m_examInfoView->addSubview(caption);
    m_contentScrollView->addSubview(m_examInfoView);

    m_selectExamIndex = 0;
    setExamSelectView();
    questionPanel->addSubview(QVUserToolView::createLine216WithFrame(QRectF(10, 174.5, width - 20, 0.5)));
    answerPanel->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 174.5, width, 0.5)));
}

void QVAddWrongViewController::setExamSelectView()
{
    for (QWidget *child : m_examInfoView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (View::tagOf(child) >= 0)
            child->deleteLater();
    // The prepared choices replace the list the opener gave, so the menu's index,
    // m_selectExamIndex and the id lookup in postWrongAgainAdd all count in the same list.
    m_examInfos = QVWrongBookTool::examChoices(m_examInfos);
    m_selectExamIndex = QVWrongBookTool::examChoiceIndex(m_examInfos, m_examId);
    const QSizeF screen = Window::keyScreenSize();
    m_examMenuView =
        new QVSubMenuView(QRectF(0, 0, screen.width() - 16, m_examInfoView->frame().height()), m_examInfos);
    m_examMenuView->setValuesForKeysWithDictionary({{QStringLiteral("isAverage"), true},
                                                    {QStringLiteral("maxHeight"), screen.height()},
                                                    {QStringLiteral("leftDistanceW"), 0},
                                                    {QStringLiteral("topDistanceH"), 25},
                                                    {QStringLiteral("menuDistanceH"), 10},
                                                    {QStringLiteral("menuDistanceW"), 5}});
    m_examMenuView->setCurrentIndex(m_selectExamIndex);
    m_examMenuView->setDelegate(this);
    m_examMenuView->showInView(m_examInfoView);
    const QRectF frame = m_examInfoView->frame();
    // The chooser's own last gap is the band's bottom margin.
    const qreal height = m_examMenuView->frame().height();
    // Without the typical row the chooser moves up from 430 to 370. Its top is copied from the
    // hidden row instead of being reduced by 60, so a second call leaves it in the same place.
    if (QVUserTool::currentUserType() != QVUserTool::kUserTypeTeacher) {
        m_typicalControlView->setHidden(true);
        m_examInfoView->setFrame(QRectF(frame.x(), m_typicalControlView->frame().y(), frame.width(), height));
    } else {
        m_examInfoView->setFrame(QRectF(frame.x(), frame.y(), frame.width(), height));
    }
    const QRectF shown = m_examInfoView->frame();
    // For a teacher the band starts at 430 - 4 = 426, six points under the typical row; for others
    // at 366, six points under the answer panel.
    m_examInfoBand->setFrame(
        QRectF(0, shown.y() - kExamBandTop, screen.width(), shown.height() + kExamBandTop));
    m_contentScrollView->setContentSize(
        QSizeF(screen.width(), m_examInfoView->frame().bottom() + kAddWrongGap));
}

// The button itself holds the state of the switch; no field mirrors it, and postWrongAgainAdd asks
// the button when it builds the request.
void QVAddWrongViewController::typicalButtonPressed()
{
    m_typicalButton->setSelectedOppositionState();
}

// The sender's address tells which side changed. The pointer is replaced, not the list's contents,
// and a sender that is neither strip is ignored.
void QVAddWrongViewController::imageContentView(QVImageContentView *imageContentView,
                                                const std::shared_ptr<QList<QImage>> &changeWithImages)
{
    if (imageContentView == m_imagesScrollView)
        m_selectImages = changeWithImages;
    else if (imageContentView == m_answerScrollView)
        m_answerSelectImages = changeWithImages;
}

void QVAddWrongViewController::subMenuSelectedClickWithView(QVSubMenuView *, int index, const QVariantMap &)
{
    // An index outside the list keeps the previous choice, so m_selectExamIndex stays usable for
    // the lookup when posting.
    if (index >= 0 && index < m_examInfos.size())
        m_selectExamIndex = index;
}

// Gives a copy, so later changes to the strip's list do not reach the caller; before viewDidLoad
// there is no list and the result is empty.
QList<QImage> QVAddWrongViewController::selectImages() const
{
    return m_selectImages ? *m_selectImages : QList<QImage>();
}

QList<QImage> QVAddWrongViewController::answerSelectImages() const
{
    return m_answerSelectImages ? *m_answerSelectImages : QList<QImage>();
}

void QVAddWrongViewController::sureButtonPressed()
{
    postWrongAgainAdd(false);
}

// Empties the texts and pictures for another entry but leaves the chosen exam and the typical
// switch as they are.
void QVAddWrongViewController::initViewData()
{
    m_contentTextView->setText(QString());
    m_answerTextView->setText(QString());
    m_selectImages = std::make_shared<QList<QImage>>();
    m_answerSelectImages = std::make_shared<QList<QImage>>();
    m_imagesScrollView->setImages(m_selectImages);
    m_answerScrollView->setImages(m_answerSelectImages);
}

// Uploads the form as it stands at the call. The flag decides only what follows a success: true
// empties the form and stays, false pops it off the navigation stack.
void QVAddWrongViewController::postWrongAgainAdd(bool again)
{
    // A second tap while a request is running does nothing; without this the same question could
    // be posted twice.
    if (m_posting)
        return;
    const QVariant examId = m_examInfos.value(m_selectExamIndex).toMap().value(QStringLiteral("id"));
    const QVariantMap parameters = QVWrongBookTool::addParameters(
        m_contentTextView->text(), m_answerTextView->text(), m_courseId, m_typicalButton->isSelected(),
        QVUserTool::currentClassId(), examId, QVUserTool::currentUserType(), QVUserTool::currentStudentId());
    const HSHttpClient::ImageGroups groups{{QStringLiteral("question_image"), selectImages()},
                                           {QStringLiteral("answer_image"), answerSelectImages()}};
    // Set before the upload starts; both handlers below must clear it, or the form would ignore
    // further posts.
    m_posting = true;
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("发送..."));
    // The answer may arrive after the form is gone, so the handlers check this guarded pointer
    // before they touch a member.
    const QPointer<QVAddWrongViewController> self(this);
    const QString failed = QString::fromUtf8(QVWrongBookTool::kPostFailedText);
    client->uploadImageDataWithUrlString(
        QString::fromLatin1(QVWrongBookTool::kWrongPath), parameters, QStringLiteral("POST"), groups,
        [self, again, failed](const QVariant &answer) {
            if (!self)
                return;
            // Cleared before the refusal check, so the user can correct the form and submit again
            // after a refusal.
            self->m_posting = false;
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                UIViewController_ZRPOP::popAlertWithInfo(self, *refusal);
                return;
            }
            // The opener is told before the form is emptied or left.
            if (self->m_didSuccessPost)
                self->m_didSuccessPost();
            if (again) {
                self->initViewData();
            } else if (NavigationController *navigation = self->navigationController()) {
                // Reached only inside a navigation stack; without one the form stays open with its
                // contents.
                navigation->popViewControllerAnimated(true);
            }
        },
        [self, failed](const platform::HttpError &error) {
            if (!self)
                return;
            self->m_posting = false;
            UIViewController_ZRPOP::popAlertWithInfo(self, QVChangeAnswer::failureText(error, failed));
        });
}
