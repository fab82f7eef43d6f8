/*
 * Draws the courses as books on shelves and leads from a book to the pages of its course. The
 * request's callback stores the list in m_myClassData and has layoutContentScrollView() rebuild
 * the shelves from it, with QVClassCourseLayout supplying the geometry. Each book's tag is its
 * index in that list, which courseButtonPressed() uses to find the record for the pop view. The
 * pop view's choice and the course row's callback both become a destination from
 * QVClassCourseTool, and openPage() pushes it.
 */
#include "class/QVMyClassCourseViewController.h"

#include <QLoggingCategory>

#include "class/QVCoursePopView.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVClassCourseLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;

namespace {
// The course row's callbacks, for a developer who asks for them (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcClassCourse, "qindra.class.course", QtInfoMsg)

const QColor kPlainCoverTextColor(224, 121, 54);
} // namespace

QVMyClassCourseViewController::QVMyClassCourseViewController(QObject *parent) : ZRMyViewController(parent) {}

QVMyClassCourseViewController::~QVMyClassCourseViewController() = default;

void QVMyClassCourseViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // Takes the title the controller already has, so the opener sets it before the view loads.
    setNaviBarTitle(title());
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QColor(250, 246, 240));
    m_contentScrollView = new ScrollView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                                bounds.height() - QVLook::kNavigationBarHeight));
    m_contentScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Index 0 puts the scroll view behind the subviews that are already there.
    view()->insertSubviewAtIndex(m_contentScrollView, 0);

    m_labusButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
        QString::fromUtf8(QVClassCourseTool::kSyllabusTitle), this, [this] { labusButtonPressed(); });
    setNaviBarRightBtn(m_labusButton, QRectF(bounds.width() - 55, 22, 55, 40));
    requestClassStarViewInfo();
}

// The callback replaces the list and rebuilds the page each time it runs, so a cached list and a
// fresh one are treated alike.
void QVMyClassCourseViewController::requestClassStarViewInfo()
{
    const int userType = QVUserTool::currentUserType();
    QVListRequest::load(this,
                        {QVClassCourseTool::coursesPath(userType), QVClassCourseTool::coursesParameters(),
                         QVClassCourseTool::coursesCacheName()},
                        [this](const QVariant &list, bool) {
                            m_myClassData = list.toList();
                            layoutContentScrollView();
                            // Without a book the page would stand empty with no word: the tip
                            // follows the shelves shown, the cached ones first.
                            UIViewController_ZRPOP::noneDataTipShow(this, m_myClassData.isEmpty(),
                                                                    QString::fromUtf8(kNoDataText));
                        });
}

QString QVMyClassCourseViewController::courseImageName(const QString &courseName)
{
    return QVClassCourseTool::courseImageName(courseName);
}

// Starts from nothing on each call: it removes the old views, then adds the shelves and after them
// the books, so that the books stand in front.
void QVMyClassCourseViewController::layoutContentScrollView()
{
    // Before viewDidLoad() there is no scroll view to fill.
    if (!m_contentScrollView)
        return;
    // The cached list was drawn first: its books go before the answer's are laid out.
    for (QWidget *child : m_contentScrollView->subviews())
        if (auto *old = qobject_cast<View *>(child))
            old->removeFromSuperview();
    // These lists point at the views just removed. They are cleared before the return for an empty
    // course list, so that no old book or shelf stays listed.
    m_bookButtons.clear();
    m_shelfViews.clear();
    if (m_myClassData.isEmpty())
        return;
    const qreal width = view()->bounds().width();
    const QVClassCourseLayout layout(width, int(m_myClassData.size()));
    // Prepared once outside the loop, as all shelves share the same stretched picture.
    const QImage shelf = Image::stretchable(Image::named(QStringLiteral("class_bookbox")),
                                            QVClassCourseLayout::kShelfLeftCap, 0);
    for (int i = 0; i < layout.shelfCount(); ++i) {
        auto *shelfView = new ImageView(layout.shelfFrame(i));
        shelfView->setImage(shelf);
        shelfView->setShadowColor(QColor(Qt::lightGray));
        shelfView->setShadowOffset(QPointF(0, 3));
        shelfView->setShadowOpacity(0.3);
        m_contentScrollView->addSubview(shelfView);
        m_shelfViews << shelfView;
    }
    for (int k = 0; k < m_myClassData.size(); ++k) {
        const QString name =
            VariantValue::textValue(m_myClassData.at(k).toMap().value(QStringLiteral("courseName")));
        const QString imageName = courseImageName(name);
        auto *book = new Button(layout.bookFrame(k));
        book->setImage(Image::named(imageName));
        // The tag ties the book to its record in m_myClassData; list and books are always replaced
        // together in the request's callback.
        book->setTag(k);
        book->addTarget(
            this, [this](Button *sender) { courseButtonPressed(sender); }, Control::TouchUpInside);
        // Only a plain cover gets the course name written on it.
        if (QVClassCourseTool::isPlainCover(imageName)) {
            auto *label = new Label(layout.plainCoverLabelFrame());
            label->setText(name);
            label->setFont(Label::systemFont(layout.plainCoverFontSize()));
            label->setTextColor(kPlainCoverTextColor);
            // The label starts at a fixed 15 points while the picture's plate scales with the book: the
            // name is centred on the plate, not on the label.
            const QRectF plate = layout.plainCoverPlateFrame();
            const QRectF frame = label->frame();
            label->setTextAlignment(Qt::AlignCenter);
            // The insets cut the label's text area down to the plate. With a label from 15 to 95
            // and a plate from 20 to 80, the left inset is 5 and the right 15, so the text centres
            // on 50, the middle of the plate.
            label->setTextInsets(
                EdgeInsets{0, plate.left() - frame.left(), 0, frame.right() - plate.right()});
            label->setBackgroundColor(Qt::transparent);
            // The label lies on top of the button; if it took touches, a press on the name would
            // not reach the book.
            label->setUserInteractionEnabled(false);
            book->addSubview(label);
        }
        m_contentScrollView->addSubview(book);
        m_bookButtons << book;
    }
    m_contentScrollView->setContentSize(layout.contentSize());
}

// The range check comes before at(), which requires a valid index.
void QVMyClassCourseViewController::courseButtonPressed(Button *button)
{
    if (!button || button->tag() < 0 || button->tag() >= m_myClassData.size())
        return;
    const QVariantMap record = m_myClassData.at(button->tag()).toMap();
    // The picture of the page is taken before the pop view is added, so the pop view does not
    // appear in it.
    auto *popView = new QVCoursePopView(UIView_QVLayer::convertViewToImage(view()));
    popView->setDelegate(this);
    // The pop view carries the record itself, and coursePopViewDidClickedAtIndex() reads it back
    // from there rather than from the list.
    popView->setInfo(record);
    popView->showInView(view());
}

void QVMyClassCourseViewController::labusButtonPressed()
{
    ZRMyViewController *syllabus =
        QVScreenRegistry::createByClassName(QStringLiteral("QVSyllabusViewController"));
    // The page is created by its class name, and a null result simply leaves the user where they
    // are.
    if (!syllabus)
        return;
    syllabus->setTitle(QString::fromUtf8(QVClassCourseTool::kSyllabusTitle));
    tabPushViewController(syllabus);
}

// `index` is the choice made in the pop view, not the position of the course; the course comes
// from the pop view's info.
void QVMyClassCourseViewController::coursePopViewDidClickedAtIndex(QVCoursePopView *popView, int index)
{
    if (!popView)
        return;
    openPage(QVClassCourseTool::popDestination(index, popView->info(), QVUserTool::currentUserType()));
}

// Here `index` is the course's row and `tag` the menu button pressed, so the first selects the
// record and the second the destination.
void QVMyClassCourseViewController::classCourseCellIndex(int index, int tag)
{
    // Logged before the range check, so a rejected index shows up too. The category starts at info
    // level, which keeps this debug message off by default.
    qCDebug(lcClassCourse, "index = %d , tag = %d", index, tag);
    if (index < 0 || index >= m_myClassData.size())
        return;
    openPage(QVClassCourseTool::rowDestination(tag, m_myClassData.at(index).toMap(),
                                               QVUserTool::currentUserType()));
}

// The common end of both callbacks. Without a destination or a navigation controller it returns
// before creating a page, so no page is made that could not be pushed.
void QVMyClassCourseViewController::openPage(const std::optional<QVClassCourseTool::Destination> &destination)
{
    if (!destination || !navigationController())
        return;
    ZRMyViewController *page =
        QVScreenRegistry::createByClassName(destination->className, destination->properties);
    if (page)
        navigationController()->pushViewController(page, true);
}
