/*
 * Sets up an empty scroll area, asks for the pupils of m_electiveId and turns each list that
 * arrives into tiles. dealStudentsData() may run more than once per page, so it discards the
 * former tiles and builds new ones instead of updating them. Positions and sizes come from
 * QVCourseStudentsLayout, computed afresh for each list. The course id must be set before the view
 * loads, because the request and its cache name are made from it there.
 */
#include "class/QVCourseStudentsViewController.h"

#include "core/QVConfigrationTool.h"
#include "core/VariantValue.h"
#include "core/class/QVCourseStudentsLayout.h"
#include "core/class/QVElectiveChoice.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
const QColor kStudentTileBorderColor(200, 200, 200);
} // namespace

QVCourseStudentsViewController::QVCourseStudentsViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVCourseStudentsViewController::~QVCourseStudentsViewController() = default;

void QVCourseStudentsViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(QVElectiveChoice::kStudentsTitle));
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QColor(245, 245, 245));
    m_myScrollView = new ScrollView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                           bounds.height() - QVLook::kNavigationBarHeight));
    // The scroll area follows a resize of the page, but the tiles keep the frames computed when
    // their list was laid out.
    m_myScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Index 0 puts it beneath whatever the page's view already holds.
    view()->insertSubviewAtIndex(m_myScrollView, 0);
    // Comes last because dealStudentsData() drops a list that arrives while there is no scroll
    // view.
    requestStudentsData();
}

void QVCourseStudentsViewController::requestStudentsData()
{
    // The callback ignores its second argument: every list delivered is handled alike, and a later
    // one replaces the one before.
    QVListRequest::load(this,
                        {QString::fromLatin1(QVElectiveChoice::kStudentsPath),
                         QVElectiveChoice::studentsParameters(m_electiveId),
                         QVElectiveChoice::studentsCacheName(m_electiveId)},
                        [this](const QVariant &list, bool) { dealStudentsData(list); });
}

void QVCourseStudentsViewController::dealStudentsData(const QVariant &answer)
{
    // An answer that isn't a list leaves the present tiles standing, so a bad reply doesn't wipe
    // out a list already on screen.
    if (!m_myScrollView || !QVListRequest::isOfKind(answer, QVListRequest::Kind::List))
        return;
    m_studentsData = answer.toList();
    // Removes every View in the scroll area, not just those in m_tiles; anything else placed there
    // would be lost at the next list.
    for (QWidget *child : m_myScrollView->subviews())
        if (auto *old = qobject_cast<View *>(child))
            old->removeFromSuperview();
    // These are plain pointers, so they are dropped together with the tiles they point to.
    m_tiles.clear();
    const QRectF bounds = view()->bounds();
    const QVCourseStudentsLayout layout(bounds.width(), bounds.height(), int(m_studentsData.size()));
    // The school root and the placeholder are the same for all tiles, so they are fetched once,
    // before the loop.
    const QString root = QVConfigrationTool::schoolRoot();
    const QImage placeholder = Image::named(QString::fromLatin1(QVCourseStudentsLayout::kPlaceholder));
    for (int k = 0; k < m_studentsData.size(); ++k) {
        const QVariantMap pupil = m_studentsData.at(k).toMap();
        auto *tile = new Button(layout.tileFrame(k));
        tile->setBackgroundColor(Qt::white);
        tile->setCornerRadius(QVCourseStudentsLayout::kCornerRadius);
        tile->setBorderColor(kStudentTileBorderColor);
        tile->setBorderWidth(QVCourseStudentsLayout::kBorderWidth);
        // The photo and name frames take no index: they are relative to the tile, whereas
        // tileFrame(k) is a place in the scroll area.
        auto *photo = new ImageView(layout.photoFrame());
        photo->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        // Filling the frame at the photo's own proportions can make it overlap the edges; clipping
        // cuts off the excess.
        photo->setClipsToBounds(true);
        // The photo and the name let touches pass, so that the tile beneath receives them.
        photo->setUserInteractionEnabled(false);
        photo->setImageWithUrl(QUrl(QVCourseStudentsLayout::photoUrl(root, pupil)), placeholder);
        tile->addSubview(photo);
        auto *name = new Label(layout.nameFrame());
        name->setText(VariantValue::textValue(pupil.value(QStringLiteral("studentName"))));
        name->setTextColor(Qt::darkGray);
        name->setFont(Label::systemFont(QVCourseStudentsLayout::kNameFontSize));
        name->setTextAlignment(Qt::AlignCenter);
        name->setAdjustsFontSizeToFitWidth(true);
        // A long name shrinks to no less than 70 percent of its font size.
        name->setMinimumScaleFactor(0.7);
        name->setUserInteractionEnabled(false);
        tile->addSubview(name);
        m_myScrollView->addSubview(tile);
        m_tiles << tile;
    }
    // Set anew with each list, so the scroll range matches the current number of pupils.
    m_myScrollView->setContentSize(layout.contentSize());
}
