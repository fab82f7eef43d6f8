/*
 * Shows the form for a new growth record and uploads it: text, labels, a moment, pictures, the
 * pupils and a feed switch. viewDidLoad builds the bands, lays out the stored labels and then asks
 * the server for the current ones, whose arrival lays the form out again. The choices live in
 * members, not in the buttons, because the label and option buttons are deleted and rebuilt at
 * each layout. postGrowTree gathers these members into one input, and m_posting holds back a
 * second upload until the first has answered.
 */
#include "feed/QVAddGrowTreeViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/feed/QVGrowRecordForm.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVClassGrowListViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePickerView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVTimeSheet.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/UIView_QVLayer.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
constexpr qreal kAddGrowTextHeight = 120;
// The label buttons, five to a row, and the two option buttons under them.
constexpr qreal kAddGrowMarkWidth = 40;
constexpr qreal kAddGrowMarkHeight = 25;
// Distance from the top of one row to the next: 25 for the button and 10 of space.
constexpr qreal kAddGrowMarkStep = 35;
constexpr qreal kAddGrowOptionWidth = 135;
constexpr qreal kAddGrowOptionHeight = 30;
constexpr int kAddGrowMaxPictures = 9;
const QColor kAddGrowButtonColor(231, 231, 231);

platform::UserDefaults &addGrowDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Labels are matched by this code when a new list arrives, so a label that was only renamed is
// still recognised.
QVariant addGrowLabelCode(const QVariant &label)
{
    return label.toMap().value(QStringLiteral("code"));
}

// State and background must change together: the state picks the title's colour and is read back
// by the click handlers, while the background is set by hand.
void addGrowPaintSelected(Button *button, bool selected)
{
    button->setSelected(selected);
    button->setBackgroundColor(selected ? QVLook::tintColor() : kAddGrowButtonColor);
}
} // namespace

QVAddGrowTreeViewController::QVAddGrowTreeViewController(QObject *parent) : ZRMyViewController(parent) {}

QVAddGrowTreeViewController::~QVAddGrowTreeViewController() = default;

void QVAddGrowTreeViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const qreal width = view()->bounds().width();
    view()->setBackgroundColor(QVLook::fieldColor());

    auto *textBand = new View(QRectF(0, QVLook::kNavigationBarHeight, width, kAddGrowTextHeight + 10));
    textBand->setBackgroundColor(Qt::white);
    textBand->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(textBand);
    m_contentTextView = new ZRTextView(QRectF(5, 5, width - 10, kAddGrowTextHeight));
    m_contentTextView->setPlaceholder(QString::fromUtf8(QVGrowRecordForm::kPlaceholder));
    m_contentTextView->setFont(QVLook::textFont());
    m_contentTextView->setAutoresizingMask(View::FlexibleWidth);
    // A typed line break closes the keyboard and stays in the text.
    m_contentTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        if (replacement == QLatin1String("\n"))
            m_contentTextView->resignFirstResponder();
        return true;
    });
    textBand->addSubview(m_contentTextView);
    // The label and option bands get provisional places here. layoutMarkButton later sets the
    // height of the first, and layoutFuncButton moves the second below it.
    const qreal labelsTop = textBand->frame().bottom() + 15;
    m_markMenuBgView = new View(QRectF(0, labelsTop, width, kAddGrowMarkHeight));
    m_markMenuBgView->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(m_markMenuBgView);
    m_dateMenuBgView = new View(QRectF(0, labelsTop + kAddGrowMarkHeight + 10, width, kAddGrowOptionHeight));
    m_dateMenuBgView->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(m_dateMenuBgView);

    if (m_aType == QVGrowRecordForm::StudentType) {
        setNaviBarTitle(QStringLiteral("添加"));
    } else {
        // No pupil is chosen yet, so the title starts with a count of 0. It is rewritten when the
        // grid that opens from a tap on the bar reports a choice.
        setNaviBarTitle(QVGrowRecordForm::chooseTitle(0, m_stuCount));
        auto *tap = new TapGestureRecognizer;
        tap->addTarget(this, [this] { headButtonClick(); });
        addGestureRecognizer(naviBar(), tap);
    }
    m_postButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(QStringLiteral("发布"), this,
                                                                    [this] { postGrowTree(); });
    setNaviBarRightBtn(m_postButton);

    // The list is shared with the picture strip through the pointer, so both must refer to the
    // same object; imageContentView replaces it when the strip reports another.
    m_addImages = std::make_shared<QList<QImage>>();
    m_markSelected.clear();
    // The record's moment until the sheet changes it, also while no label list is known.
    m_selectDate = platform::Clock::now();
    const QVariant stored =
        addGrowDefaults().objectForKey(QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey));
    // A missing stored value turns into an empty list, which lays out no label buttons; the form
    // can be used either way while the request runs.
    m_markData = stored.toList();
    layoutContentView();
    requestStudentInfo();
}

void QVAddGrowTreeViewController::requestStudentInfo()
{
    // The client is held in a member so that it outlives this method while the request is under
    // way.
    m_labelClient = std::make_unique<HSHttpClient>();
    const QPointer<QVAddGrowTreeViewController> self(this);
    m_labelClient->httpResqustSessionWithUrlString(
        QStringLiteral("rest/value/list"), QStringLiteral("GET"),
        {{QStringLiteral("schoolId"), 0}, {QStringLiteral("keyword"), QStringLiteral("grow,label")}},
        [self](const QVariant &answer) {
            // An answer that is not a list is dropped without a message, and the labels already
            // shown and stored stay.
            if (!self || answer.typeId() != QMetaType::QVariantList)
                return;
            self->setMarkData(answer.toList());
            // The raw answer is stored, so the next opening of the form can show these labels
            // before its own request returns.
            addGrowDefaults().setObject(answer, QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey));
            addGrowDefaults().synchronize();
        },
        [self](const platform::HttpError &) {
            if (self)
                self->showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}

void QVAddGrowTreeViewController::setMarkData(const QVariantList &labels)
{
    m_markData = labels;
    // What stays chosen is what the new buttons show: the chosen labels still offered, in their order.
    QVariantList kept;
    for (const QVariant &chosen : std::as_const(m_markSelected))
        for (const QVariant &label : labels)
            if (addGrowLabelCode(label) == addGrowLabelCode(chosen)) {
                // The new map is kept, not the old one, because layoutMarkButton and
                // markButtonClick compare whole labels. If code 3 was chosen as "A" and is now
                // called "B", keeping the old map would show its button unselected yet still
                // publish the label.
                kept << label;
                // One match is enough; a code offered twice would otherwise be chosen twice.
                break;
            }
    m_markSelected = kept;
    layoutContentView();
}

// ----- Layout

void QVAddGrowTreeViewController::layoutContentView()
{
    // The order matters: the option band is placed under the bottom of the label band, and the
    // picture strip under the bottom of the option band.
    layoutMarkButton();
    layoutFuncButton();
    layoutImageScrollView();
}

// The buttons are found as direct children of the band instead of being kept in a list, so no
// pointers are left behind when a layout deletes them.
QList<Button *> QVAddGrowTreeViewController::markButtons() const
{
    return m_markMenuBgView ? m_markMenuBgView->findChildren<Button *>(Qt::FindDirectChildrenOnly)
                            : QList<Button *>();
}

// Looked up by tag at every call, because layoutFuncButton replaces the button; null until the
// band and its buttons exist.
Button *QVAddGrowTreeViewController::feedButton() const
{
    return m_dateMenuBgView ? qobject_cast<Button *>(m_dateMenuBgView->viewWithTag(kFeedButtonTag)) : nullptr;
}

Button *QVAddGrowTreeViewController::dateButton() const
{
    return m_dateMenuBgView ? qobject_cast<Button *>(m_dateMenuBgView->viewWithTag(kDateButtonTag)) : nullptr;
}

// Returns a button without a parent, tag or action; the caller adds these, and the band it is
// added to then holds it.
Button *QVAddGrowTreeViewController::optionButton(const QString &title, const QRectF &frame, qreal radius)
{
    auto *button = new Button(frame);
    button->setTitle(title);
    button->titleLabel()->setFont(Label::systemFont(12));
    button->setTitleColor(QColor(Qt::darkGray));
    button->setTitleColor(Qt::white, Control::StateSelected);
    button->setBackgroundColor(kAddGrowButtonColor);
    UIView_QVLayer::layerToaBorderColor185AndCornerRadius(button, radius);
    button->setBorderWidth(1);
    return button;
}

void QVAddGrowTreeViewController::layoutMarkButton()
{
    // markButtons returns its own list, so deleting the children does not disturb the loop.
    for (Button *old : markButtons())
        delete old;
    const qreal width = m_markMenuBgView->frame().width();
    // Leaves 10 at both edges and shares the rest among the gaps. With five to a row and a width
    // of 320, the gap is (320 - 20 - 200) / 4 = 25, and the buttons start at 10, 75, 140, 205 and
    // 270.
    const qreal gap = (width - 20 - kLabelsPerRow * kAddGrowMarkWidth) / (kLabelsPerRow - 1);
    for (int i = 0; i < m_markData.size(); ++i) {
        const QVariantMap label = m_markData.at(i).toMap();
        Button *button = optionButton(VariantValue::textValue(label.value(QStringLiteral("name"))),
                                      QRectF(10 + (kAddGrowMarkWidth + gap) * (i % kLabelsPerRow),
                                             kAddGrowMarkStep * (i / kLabelsPerRow), kAddGrowMarkWidth,
                                             kAddGrowMarkHeight),
                                      kAddGrowMarkHeight / 2);
        // The tag is the label's index in m_markData, which markButtonClick uses to find it.
        // Buttons must therefore be rebuilt whenever that list changes.
        button->setTag(i);
        addGrowPaintSelected(button, m_markSelected.contains(label));
        button->addTarget(
            this, [this, button] { markButtonClick(button); }, Control::TouchUpInside);
        m_markMenuBgView->addSubview(button);
    }
    if (!m_markData.isEmpty()) {
        // Rounds up to whole rows and takes off the space under the last one. Seven labels at five
        // to a row make 2 rows and a height of 2 * 35 - 10 = 60, the bottom edge of the second
        // row. Without labels the band keeps the height it has.
        const qsizetype rows = (m_markData.size() + kLabelsPerRow - 1) / kLabelsPerRow;
        QRectF frame = m_markMenuBgView->frame();
        frame.setHeight(rows * kAddGrowMarkStep - 10);
        m_markMenuBgView->setFrame(frame);
    }
}

void QVAddGrowTreeViewController::layoutFuncButton()
{
    // The old pair goes first, so that a lookup by tag finds the new buttons. Nothing chosen is
    // lost: m_isToWeibo and m_selectDate supply the selected state and the title again.
    for (int tag : {kFeedButtonTag, kDateButtonTag})
        delete m_dateMenuBgView->viewWithTag(tag);
    QRectF frame = m_dateMenuBgView->frame();
    frame.moveTop(m_markMenuBgView->frame().bottom() + 10);
    m_dateMenuBgView->setFrame(frame);

    Button *feed =
        optionButton(QString::fromUtf8(QVGrowRecordForm::kFeedButtonTitle),
                     QRectF(10, 0, kAddGrowOptionWidth, kAddGrowOptionHeight), kAddGrowOptionHeight / 2);
    feed->setTag(kFeedButtonTag);
    addGrowPaintSelected(feed, m_isToWeibo);
    feed->addTarget(
        this, [this, feed] { weiboAndDateButtonClick(feed); }, Control::TouchUpInside);
    m_dateMenuBgView->addSubview(feed);

    // Starting 145 from the right leaves a margin of 10 beside the 135 wide button; the flexible
    // left margin keeps it at that edge when the band's width changes.
    Button *date = optionButton(TimeSeparate::dateToChineseString(m_selectDate),
                                QRectF(frame.width() - 145, 0, kAddGrowOptionWidth, kAddGrowOptionHeight),
                                kAddGrowOptionHeight / 2);
    date->setTag(kDateButtonTag);
    date->setAutoresizingMask(View::FlexibleLeftMargin);
    date->addTarget(
        this, [this, date] { weiboAndDateButtonClick(date); }, Control::TouchUpInside);
    m_dateMenuBgView->addSubview(date);
}

void QVAddGrowTreeViewController::layoutImageScrollView()
{
    const QRectF bounds = view()->bounds();
    const qreal y = m_dateMenuBgView->frame().bottom() + 20;
    const QRectF frame(20, y, bounds.width() - 40, bounds.height() - y - 49);
    // One strip for the screen's life: a later label list moves it, the pictures stay.
    if (m_imageScrollView) {
        m_imageScrollView->setFrame(frame);
        return;
    }
    m_imageScrollView = new QVImageContentView(frame);
    m_imageScrollView->setAutoresizingMask(View::FlexibleWidth);
    m_imageScrollView->setParentVC(this);
    m_imageScrollView->setMaxPhotoNumber(kAddGrowMaxPictures);
    // Changes to the pictures come back through imageContentView.
    m_imageScrollView->setChangeDelegate(this);
    m_imageScrollView->setCropFrameImage(false);
    m_imageScrollView->setImages(m_addImages);
    view()->addSubview(m_imageScrollView);
}

// ----- Choosing

void QVAddGrowTreeViewController::markButtonClick(Button *button)
{
    // This is the same map that layoutMarkButton tests for, so removeOne finds the entry when the
    // label is switched off. New choices are appended, which makes m_markSelected follow the order
    // of tapping and not the order on screen.
    const QVariant label = m_markData.value(button->tag());
    const bool selected = !button->isSelected();
    addGrowPaintSelected(button, selected);
    if (selected)
        m_markSelected << label;
    else
        m_markSelected.removeOne(label);
}

void QVAddGrowTreeViewController::weiboAndDateButtonClick(Button *button)
{
    // The date button opens the sheet and does not toggle; what follows concerns the feed button
    // alone.
    if (button->tag() == kDateButtonTag) {
        showTimePickerView();
        return;
    }
    addGrowPaintSelected(button, !button->isSelected());
    m_isToWeibo = button->isSelected();
}

void QVAddGrowTreeViewController::showDate()
{
    if (Button *date = dateButton())
        date->setTitle(TimeSeparate::dateToChineseString(m_selectDate));
}

void QVAddGrowTreeViewController::showTimePickerView()
{
    // A further tap while the sheet is open changes nothing and does not reset the picker.
    if (m_timeSheet.isOpen())
        return;
    Keyboard::endEditing(view());
    m_timeSheet.open(
        view(),
        [selected = m_selectDate](DatePickerView &picker) {
            picker.setMode(DatePickerView::Mode::DateAndTime);
            // Nothing later than the moment the sheet opens.
            const QDateTime now = platform::Clock::now();
            picker.setMaximumDate(now);
            // An invalid moment, or one later than now, is replaced by now, so that the picker
            // does not start beyond its own maximum. A record dated yesterday opens at yesterday.
            picker.setDate(selected.isValid() && selected <= now ? selected : now);
        },
        [this](const QDateTime &date) {
            m_selectDate = date;
            showDate();
        });
}

void QVAddGrowTreeViewController::cancelDatePickerViewPressed()
{
    m_timeSheet.close();
}

void QVAddGrowTreeViewController::headButtonClick()
{
    // The tap is installed for every type except StudentType, so the type is checked again here.
    if (m_aType != QVGrowRecordForm::ChooseType)
        return;
    auto *grid = new QVClassGrowListViewController();
    grid->setInfoType(QVClassStudentSelection::ChooseInfoType);
    // The grid keeps the block and may call it when this screen is gone; the guarded pointer is
    // null by then.
    const QPointer<QVAddGrowTreeViewController> self(this);
    grid->setSelectedBlock([self](const QVariantList &students, bool all) {
        if (!self)
            return;
        self->m_studentArr = students;
        // Pupils and the "all" flag come from the same choice and must be stored together, as both
        // go into the published input.
        self->m_addAllStu = all;
        self->setNaviBarTitle(QVGrowRecordForm::chooseTitle(students.size(), self->m_stuCount));
    });
    tabPushViewController(grid);
}

void QVAddGrowTreeViewController::imageContentView(QVImageContentView *,
                                                   const std::shared_ptr<QList<QImage>> &changeWithImages)
{
    m_addImages = changeWithImages;
}

// The strip's own list comes first, as it is what the user sees. m_addImages serves until the
// strip exists or when it has no list.
QList<QImage> QVAddGrowTreeViewController::addImages() const
{
    if (m_imageScrollView && m_imageScrollView->images())
        return *m_imageScrollView->images();
    return m_addImages ? *m_addImages : QList<QImage>();
}

// ----- Publishing

void QVAddGrowTreeViewController::setPosting(bool posting)
{
    // The flag does the blocking, since postGrowTree checks it; the disabled button shows the
    // state and need not exist yet.
    m_posting = posting;
    if (m_postButton)
        m_postButton->setEnabled(!posting);
}

void QVAddGrowTreeViewController::postGrowTree()
{
    if (m_posting)
        return;
    const QString text = m_contentTextView->text();
    // Checked before anything changes, so a refused form keeps its keyboard, its contents and an
    // enabled button.
    if (const std::optional<QString> refusal = QVGrowRecordForm::refusal(text, m_studentArr)) {
        UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
        return;
    }
    Keyboard::endEditing(view());
    QVGrowRecordForm::Input input;
    input.text = text;
    input.date = m_selectDate;
    input.labels = m_markSelected;
    input.classId = QVUserTool::currentClassId();
    input.toWeibo = m_isToWeibo;
    input.students = m_studentArr;
    input.allStudents = m_addAllStu;
    // Set before the upload starts, so a second tap ends at the check above; both callbacks clear
    // it again.
    setPosting(true);
    m_postClient =
        std::make_unique<HSHttpClient>(view(), true, QString::fromUtf8(QVGrowRecordForm::kSendingText));
    // Shared by both ways to fail: an answer that carries a refusal and a request that breaks off.
    const QString failed = QString::fromUtf8(QVGrowRecordForm::kFailedText);
    m_postClient->uploadImageDataWithUrlString(
        QString::fromUtf8(QVGrowRecordForm::kPath), QVGrowRecordForm::parameters(input),
        QStringLiteral("POST"), {{QString::fromUtf8(QVGrowRecordForm::kPicturePart), addImages()}},
        [this, failed](const QVariant &answer) {
            // Cleared ahead of the checks, so that after a refusal the user can correct the form
            // and publish again.
            setPosting(false);
            // An answer that arrived can still be a refusal. The form then stays open with its
            // contents, and the screen is left only when there is no refusal.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
                return;
            }
            refreshAndGoBack();
        },
        [this, failed](const platform::HttpError &error) {
            setPosting(false);
            UIViewController_ZRPOP::popAlertWithInfo(this, QVChangeAnswer::failureText(error, failed));
        });
}
