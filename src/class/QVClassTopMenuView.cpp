/*
 * Builds the panel closed and the dimmed layer transparent, then animates those two together:
 * show() opens them and dismissView() reverses that and takes the view off the screen. A button's
 * tap runs through menuButtonPressed(), which starts the close and then hands the entry to the
 * block. A tap elsewhere must first pass gestureRecognizerShouldBegin(). The panel and that test
 * both take their geometry from QVClassTopMenuLayout, built from the same width and entry count.
 */
#include "class/QVClassTopMenuView.h"

#include <QPointer>

#include "class/QVClassTopMenuButton.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVClassTopMenuLayout.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kClosedHeight = 0.1;
} // namespace

QVClassTopMenuView::QVClassTopMenuView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this](TapGestureRecognizer *sender) { tapDisView(sender); });
    // Without this test the recogniser would also close the menu for taps on the panel.
    tap->setShouldBegin(
        [this](GestureRecognizer *recognizer) { return gestureRecognizerShouldBegin(recognizer); });
    addGestureRecognizer(this, tap);

    const qreal width = frame.width();
    m_backgroundUsedToShowGrayView = new View(
        QRectF(0, QVLook::kNavigationBarHeight, width, frame.height() - QVLook::kNavigationBarHeight));
    m_backgroundUsedToShowGrayView->setBackgroundColor(rgb(0, 0, 0, 0.4));
    m_backgroundUsedToShowGrayView->setAlpha(0);
    addSubview(m_backgroundUsedToShowGrayView);
    // The list has to be read before setContentView(), which sizes the panel by its count. The
    // dimmed layer is already in place by then, so the panel comes to lie above it.
    m_classesInfo = QVUserTool::teacherClassesInfo();
    setContentView();
}

QVClassTopMenuView::~QVClassTopMenuView() = default;

void QVClassTopMenuView::setContentView()
{
    const qreal width = this->width();
    const QVClassTopMenuLayout layout(width, int(m_classesInfo.size()));
    // Kept for show(), since the panel starts at kClosedHeight. The content size below takes the
    // full height of the rows instead, which is what lets a long list scroll.
    m_maxContentHeight = layout.maxContentHeight();
    m_contentScrollView = new ScrollView(QRectF(0, QVLook::kNavigationBarHeight, width, kClosedHeight));
    m_contentScrollView->setBackgroundColor(QColor(240, 240, 240));
    m_contentScrollView->setShowsHorizontalScrollIndicator(false);
    m_contentScrollView->setShowsVerticalScrollIndicator(false);
    m_contentScrollView->setContentSize(QSizeF(width, layout.contentHeight()));
    addSubview(m_contentScrollView);

    const qint64 current = platform::UserDefaults::standardUserDefaults().integerForKey(
        QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    for (int i = 0; i < m_classesInfo.size(); ++i) {
        auto *button = new QVClassTopMenuButton(layout.buttonFrame(i));
        // The tag is the index into m_classesInfo, and menuButtonPressed() reads it back to find
        // the entry.
        button->setTag(i);
        button->initWithTitle(
            VariantValue::textValue(m_classesInfo.at(i).toMap().value(QStringLiteral("name"))));
        // A stored index outside the list leaves every button unmarked.
        button->setSelected(i == current);
        button->addTarget(
            this, [this](Button *sender) { menuButtonPressed(sender); }, Control::TouchUpInside);
        m_contentScrollView->addSubview(button);
        m_buttons << button;
    }
}

void QVClassTopMenuView::show()
{
    Animation::animate(kAnimationSeconds, [this] {
        m_contentScrollView->setFrame(QRectF(0, QVLook::kNavigationBarHeight, width(), m_maxContentHeight));
        m_backgroundUsedToShowGrayView->setAlpha(1);
    });
}

void QVClassTopMenuView::dismissView()
{
    if (m_dismissing)
        return;
    // Not reset afterwards: a view that has begun to close stays closing, and further calls start
    // no second animation.
    m_dismissing = true;
    // The view may be destroyed while the animation runs; the pointer is then null and the
    // completion does nothing.
    const QPointer<QVClassTopMenuView> self(this);
    Animation::animate(
        kAnimationSeconds,
        [this] {
            m_contentScrollView->setFrame(QRectF(0, QVLook::kNavigationBarHeight, width(), kClosedHeight));
            m_backgroundUsedToShowGrayView->setAlpha(0);
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void QVClassTopMenuView::menuButtonPressed(Button *button)
{
    if (!button)
        return;
    const int index = button->tag();
    // An index outside the list yields an empty map, not a failure.
    const QVariantMap info = m_classesInfo.value(index).toMap();
    // The local copy keeps the callback usable whatever happens to the member once closing has
    // begun.
    const SelectBlock block = m_didSelectWithInfo;
    dismissView();
    if (block)
        block(info, index);
}

void QVClassTopMenuView::tapDisView(TapGestureRecognizer *)
{
    dismissView();
}

bool QVClassTopMenuView::gestureRecognizerShouldBegin(GestureRecognizer *recognizer) const
{
    // Long presses, and a null recogniser, are let through untested; for the rest the height of
    // the touch in this view decides.
    if (!recognizer || qobject_cast<LongPressGestureRecognizer *>(recognizer))
        return true;
    return QVClassTopMenuLayout(width(), int(m_classesInfo.size()))
        .tapCloses(recognizer->locationInView(this).y());
}
