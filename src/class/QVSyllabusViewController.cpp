/*
 * Shows the timetable picture of the current class and, on a second segment, the electives chosen
 * by the current student. Both views fill the same area, and refreshCurrentDataWithSelectIndex
 * shows one, hides the other and starts the load for it. Picture records go to m_syllabusData and
 * electives to m_selectedCourseData, from which the tap handler and the table read. A teacher's
 * new picture passes from the sheet through pickFrom and startUploadCourseImageWithImage to
 * uploadFinished, which loads the records again on success.
 */
#include "class/QVSyllabusViewController.h"

#include <QPointer>

#include "class/QVChooseCourseViewController.h"
#include "class/QVElectiveHeadView.h"
#include "class/QVSelectedCourseCell.h"
#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/class/QVElectiveColumns.h"
#include "core/class/QVSyllabusTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/UIView_QVLayer.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
// Between the column heads and the empty-list line.
constexpr qreal kEmptyTipGap = 60;

// Gives the hooks that reach the real ImagePicker. They fill the slot at first use and later stand
// in for hooks a caller leaves empty.
QVSyllabusViewController::PickerHooks defaultSyllabusHooks()
{
    QVSyllabusViewController::PickerHooks hooks;
    hooks.isSourceTypeAvailable = [](ImagePicker::SourceType source) {
        return ImagePicker::isSourceTypeAvailable(source);
    };
    hooks.presentImagePicker = [](ImagePicker &picker) { picker.pick(); };
    return hooks;
}

// One slot shared by all pages, created at the first call. A hook set once therefore applies to
// pages opened later as well, until it is set again.
QVSyllabusViewController::PickerHooks &syllabusHookSlot()
{
    static QVSyllabusViewController::PickerHooks hooks = defaultSyllabusHooks();
    return hooks;
}

QString syllabusText(const char *text)
{
    return QString::fromUtf8(text);
}

void showNoCamera()
{
    AlertView::create(syllabusText(QVSyllabusTool::kNoCameraTitle),
                      syllabusText(QVSyllabusTool::kNoCameraText), nullptr, QStringLiteral("确定"))
        ->show();
}
} // namespace

// Gaps are filled from the defaults, not from the hooks set before: passing only
// presentImagePicker brings back the default source check, and passing an empty PickerHooks
// restores both.
void QVSyllabusViewController::setPickerHooks(const PickerHooks &hooks)
{
    const PickerHooks defaults = defaultSyllabusHooks();
    PickerHooks merged = hooks;
    if (!merged.isSourceTypeAvailable)
        merged.isSourceTypeAvailable = defaults.isSourceTypeAvailable;
    if (!merged.presentImagePicker)
        merged.presentImagePicker = defaults.presentImagePicker;
    syllabusHookSlot() = std::move(merged);
}

QVSyllabusViewController::QVSyllabusViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSyllabusViewController::~QVSyllabusViewController() = default;

void QVSyllabusViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    // For other users m_courseAddButton stays null, so code that uses it must check first.
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher) {
        m_courseAddButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
            syllabusText(QVSyllabusTool::kAddTitle), this, [this] { courseAddButtonPressed(); });
        setNaviBarRightBtn(m_courseAddButton);
    }
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(Qt::white);

    const qreal segmentTop = QVLook::kNavigationBarHeight + 8;
    m_segmentedControl = new SegmentedControl({QStringLiteral("课程表"), QStringLiteral("已选课程")},
                                              QRectF(15, segmentTop, bounds.width() - 30, kSegmentHeight));
    m_segmentedControl->setSelectedSegmentIndex(QVSyllabusTool::kPictureSegment);
    m_segmentedControl->addTarget(
        this, [this](SegmentedControl *control) { segmentedControlPressed(control); }, Control::ValueChanged);
    view()->addSubview(m_segmentedControl);

    const qreal contentTop = segmentTop + kSegmentHeight + 8;
    const qreal buttonTop = bounds.height() - kChooseButtonHeight - 10;
    // The content fills what lies between the segments and the button, with 10 left above the
    // button. In a view 600 high the button starts at 600 - 40 - 10 = 550 and the content ends at
    // 540; its top is 8 + 30 + 8 = 46 below the navigation bar.
    const QRectF content(0, contentTop, bounds.width(), buttonTop - 10 - contentTop);
    m_syllabusImageView = new ImageView(content);
    m_syllabusImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // One recogniser for the page's life, however often the picture changes.
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this] { imageButtonPressed(); });
    addGestureRecognizer(m_syllabusImageView, tap);
    view()->addSubview(m_syllabusImageView);

    m_myTableView = new TableView(content, TableView::Style::Plain);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Starts hidden to match the picture segment selected above; the table has the same frame as
    // the picture and would cover it.
    m_myTableView->setHidden(true);
    view()->addSubview(m_myTableView);

    m_courseChooseButton = new Button(QRectF(20, buttonTop, bounds.width() - 40, kChooseButtonHeight));
    m_courseChooseButton->setTitle(QStringLiteral("选课"));
    m_courseChooseButton->setTitleColor(Qt::white);
    m_courseChooseButton->setTitleColor(QVLook::pressedTitleOnTintColor(), Control::StateHighlighted);
    m_courseChooseButton->titleLabel()->setFont(QVLook::actionFont());
    m_courseChooseButton->setBackgroundColor(QVLook::tintColor());
    m_courseChooseButton->setCornerRadius(5);
    m_courseChooseButton->addTarget(
        this, [this] { courseChooseButtonPressed(); }, Control::TouchUpInside);
    view()->addSubview(m_courseChooseButton);

    // Comes last because the answer is written to m_syllabusImageView, which has to exist by then.
    requestSyllabusViewInfo();
}

void QVSyllabusViewController::segmentedControlPressed(SegmentedControl *control)
{
    refreshCurrentDataWithSelectIndex(control->selectedSegmentIndex());
}

// Switches the views before it starts the load, so what was loaded earlier can show while the
// request runs. An index other than the two segments changes nothing. The elective choice calls
// this too after a save.
void QVSyllabusViewController::refreshCurrentDataWithSelectIndex(int index)
{
    if (index == QVSyllabusTool::kPictureSegment) {
        m_myTableView->setHidden(true);
        m_syllabusImageView->setHidden(false);
        requestSyllabusViewInfo();
    } else if (index == QVSyllabusTool::kChoosedSegment) {
        m_myTableView->setHidden(false);
        m_syllabusImageView->setHidden(true);
        requestSelectedSyllabusViewInfo();
    }
}

void QVSyllabusViewController::requestSyllabusViewInfo()
{
    // Read once, so that the request and the cache name belong to the same class.
    const QVariant classId = QVUserTool::currentClassId();
    QVListRequest::load(this,
                        {QString::fromLatin1(QVSyllabusTool::kSyllabusPath),
                         QVSyllabusTool::syllabusParameters(classId),
                         QVSyllabusTool::syllabusCacheName(classId)},
                        [this](const QVariant &list, bool) { layoutViewCurrentSyllabusData(list); });
}

// Takes the cached list as well as the server's. An answer that is not a list leaves the records
// and the picture as they were; an empty list clears the records, which is why imageButtonPressed
// checks for them again.
void QVSyllabusViewController::layoutViewCurrentSyllabusData(const QVariant &answer)
{
    if (!QVListRequest::isOfKind(answer, QVListRequest::Kind::List))
        return;
    m_syllabusData = answer.toList();
    if (m_syllabusData.isEmpty())
        return;
    // Only the first record counts; further ones stay in m_syllabusData but are not shown.
    m_syllabusImageView->setImageWithUrl(QUrl(QVSyllabusTool::pictureUrl(
        QVConfigrationTool::schoolRoot(), QVUserTool::currentSchoolId(), m_syllabusData.first().toMap())));
    m_syllabusImageView->setUserInteractionEnabled(true);
}

void QVSyllabusViewController::requestSelectedSyllabusViewInfo()
{
    // One reading of the id serves both the parameters and the cache name, so one student's list
    // is not stored under another's name.
    const qint64 studentId = QVUserTool::currentStudentId();
    QVListRequest::load(this,
                        {QString::fromLatin1(QVSyllabusTool::kChoosedPath),
                         QVSyllabusTool::choosedParameters(studentId),
                         QVSyllabusTool::choosedCacheName(studentId)},
                        [this](const QVariant &list, bool cached) {
                            // Must run before the reload, because the rows are read from the list
                            // it stores.
                            dealChoosedData(list);
                            // The cached list shows with the table's next reload, the answer's at once.
                            if (!cached)
                                m_myTableView->reloadData();
                        });
}

// Stores the electives and passes on whether the list is empty each time, so the empty-list line
// follows the latest list. An answer of another kind keeps the old rows and leaves that line
// alone.
void QVSyllabusViewController::dealChoosedData(const QVariant &answer)
{
    if (!QVListRequest::isOfKind(answer, QVListRequest::Kind::List))
        return;
    m_selectedCourseData = answer.toList();
    // On the table, below its column heads, so that it goes with the table when the picture shows.
    UIView_QVLayer::noneDataTipShow(m_myTableView, m_selectedCourseData.isEmpty(),
                                    syllabusText(QVSyllabusTool::kNoChoosedText),
                                    QVElectiveColumns::kHeaderHeight + kEmptyTipGap);
}

void QVSyllabusViewController::imageButtonPressed()
{
    // With no record (a later answer held none) there is nothing to show.
    if (m_syllabusData.isEmpty())
        return;
    // The browser's address is built separately from the one in the page's image view, though from
    // the same first record.
    m_photos = {QUrl(QVSyllabusTool::browserUrl(
        QVConfigrationTool::schoolRoot(), QVUserTool::currentSchoolId(), m_syllabusData.first().toMap()))};
    // The setup function gets its own copy of the addresses, so it depends neither on this page
    // nor on m_photos, which the next tap replaces.
    const QList<QUrl> urls = m_photos;
    auto *screen = new QVPhotoBrowserScreen([urls](PhotoBrowser *browser) {
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        QVPhotoBrowserScreen::useAppImageLoader(browser);
        browser->setPhotoUrls(urls);
    });
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    // Presented from the topmost controller, not from this page, so that it also works when
    // another controller covers the page.
    currentTopViewController()->presentViewController(navigation, true);
}

void QVSyllabusViewController::courseAddButtonPressed()
{
    // One picture at a time: a second one would race the first to the top of the list.
    if (isUploading())
        return;
    // The sheet's answer may come after the page is destroyed; the guarded pointer then makes it
    // do nothing.
    const QPointer<QVSyllabusViewController> self(this);
    ZRActionSheet::showWithTitles(
        {syllabusText(QVSyllabusTool::kCameraTitle), syllabusText(QVSyllabusTool::kAlbumTitle)},
        [self](int index) {
            // The index follows the order of the titles: 0 is the camera, 1 the album. Other
            // values open no picker.
            if (self && index >= 0 && index <= 1)
                self->pickFrom(index == 0 ? SourceType::Camera : SourceType::PhotoLibrary);
        });
}

void QVSyllabusViewController::pickFrom(SourceType source)
{
    const PickerHooks &hooks = syllabusHookSlot();
    // Only the camera is checked for availability; the album goes straight to the picker.
    if (source == SourceType::Camera && !hooks.isSourceTypeAvailable(source)) {
        showNoCamera();
        return;
    }
    // The picker lives on the stack, so a hook has to finish with it before returning and must not
    // keep the reference. The handlers are set before the hook runs, as they are called from
    // inside it.
    ImagePicker picker(view());
    picker.setSourceType(source);
    const QPointer<QVSyllabusViewController> self(this);
    // The picker decodes the file upright from its orientation tag: the picture is sent as it stands.
    picker.setFinishedHandler([self](const ImagePicker::Result &result) {
        // Only the first picture is sent, even if several were chosen; an empty result starts no
        // upload.
        if (self && !result.pictures.isEmpty())
            self->startUploadCourseImageWithImage(result.pictures.first().image);
    });
    picker.setFailedHandler([](ImagePicker::Failure, const QString &) { showNoCamera(); });
    hooks.presentImagePicker(picker);
}

void QVSyllabusViewController::startUploadCourseImageWithImage(const QImage &image)
{
    // Checked here as well as at the button, since this method is public and an upload may have
    // begun while the sheet or picker was open. A null image has nothing to send.
    if (isUploading() || image.isNull())
        return;
    // The upload replaces the page's load in flight, and no later load or segment switch cancels it.
    cancelAllHTTPRequest();
    // Created at the first upload and kept for later ones; its progress text is fixed at that
    // point.
    if (!m_uploadClient)
        m_uploadClient =
            std::make_unique<HSHttpClient>(view(), true, syllabusText(QVSyllabusTool::kUploadingText));
    // Set before the request goes out, so that a callback running at once would still leave the
    // flag false at the end.
    m_uploading = true;
    const QString failed = syllabusText(QVSyllabusTool::kUploadFailedText);
    m_uploadClient->uploadImageDataWithUrlString(
        QString::fromLatin1(QVSyllabusTool::kSyllabusPath),
        QVSyllabusTool::uploadParameters(QVUserTool::currentClassId()), QStringLiteral("POST"),
        {{QString::fromLatin1(QVSyllabusTool::kPicturePartName), {image}}},
        [this, failed](const QVariant &answer) {
            // An empty text stands for success in uploadFinished. An answer without a refusal
            // message gives "" and leads to the reload, while a refusal passes its message on to
            // the alert.
            uploadFinished(QVChangeAnswer::refusalMessage(answer, failed).value_or(QString()));
        },
        [this, failed](const platform::HttpError &error) {
            uploadFinished(QVChangeAnswer::failureText(error, failed));
        });
}

void QVSyllabusViewController::uploadFinished(const QString &failure)
{
    // Cleared before the result is looked at, so the add button works again after a failure as
    // well as after a success.
    m_uploading = false;
    if (!failure.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, failure);
        return;
    }
    // The records are loaded whichever segment is shown; their layout changes the picture but not
    // which view is visible.
    scheduledTimer(QVSyllabusTool::kReloadDelayMSecs, false, [this] { requestSyllabusViewInfo(); });
    UIViewController_ZRPOP::popTipWithText(this, syllabusText(QVSyllabusTool::kUploadedText));
}

void QVSyllabusViewController::courseChooseButtonPressed()
{
    // Checked before the new page is created, so that no controller is left without an owner when
    // there is nothing to push it on.
    if (!navigationController())
        return;
    auto *choose = new QVChooseCourseViewController();
    const QPointer<QVSyllabusViewController> self(this);
    // The segment is read when the choice is saved, not when the page is pushed, so the load fits
    // the view then selected: picture records on the first segment, electives on the second.
    choose->setDidSaveChange([self] {
        if (self)
            self->refreshCurrentDataWithSelectIndex(self->m_segmentedControl->selectedSegmentIndex());
    });
    navigationController()->pushViewController(choose, true);
}

int QVSyllabusViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_selectedCourseData.size());
}

TableViewCell *QVSyllabusViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                        const IndexPath &indexPath)
{
    // The identifier has to equal the default one in the constructor of QVSelectedCourseCell,
    // otherwise cells made below would not be found for reuse. The cast relies on this table using
    // no other cell class under that name.
    auto *cell = static_cast<QVSelectedCourseCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVSelectedCourseCell")));
    // The labels get their widths once, from the page's width at this moment; a reused cell keeps
    // them.
    if (!cell)
        cell = new QVSelectedCourseCell(view()->bounds().width());
    cell->setViewWithInfo(m_selectedCourseData.value(indexPath.row()).toMap());
    return cell;
}

std::optional<qreal> QVSyllabusViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                const IndexPath &)
{
    // The cell gives its labels the same constant as their height, so they fill the row exactly.
    return QVSelectedCourseCell::kRowHeight;
}

std::optional<qreal> QVSyllabusViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    // The head view's frame and the position of the empty-list line use this constant too, so the
    // three move together when it changes.
    return QVElectiveColumns::kHeaderHeight;
}

QWidget *QVSyllabusViewController::tableViewViewForHeaderInSection(TableView *tableView, int)
{
    // Each call builds a new head as wide as the table is at that time.
    auto *head =
        new QVElectiveHeadView(QRectF(0, 0, tableView->bounds().width(), QVElectiveColumns::kHeaderHeight));
    // A grey of 0.411 in each channel, about 105 of 255.
    head->setBackgroundColor(QColor::fromRgbF(0.411f, 0.411f, 0.411f));
    head->layoutTitles(QVSyllabusTool::upperTitles(), QVSyllabusTool::lowerTitles());
    return head;
}
