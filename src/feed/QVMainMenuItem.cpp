/*
 * Builds the column of menu buttons and turns a press into a pop-up or a call to the delegate.
 * Each button hands its tag to buttonPressed(); when that opens a pop-up, the menu hides, makes
 * itself the pop-up's delegate and waits for one of the overridden callbacks, which lead back
 * through mainMenuItemShow(). Hiding and showing share m_shown, which the end of a fade reads to
 * learn whether the menu has come back meanwhile. The outer delegate is not owned, so it is
 * fetched through delegate() before use.
 */
#include "feed/QVMainMenuItem.h"

#include "core/feed/QVGrowMenuLayout.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVSecondMenuItem.h"
#include "feed/QVSummarizeView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "widgets/QVDatePickerView.h"

using platform::ui::Animation;
using platform::ui::Button;
using platform::ui::View;
using platform::ui::Window;

// QRectF::isEmpty() holds as soon as width or height is not positive, so a frame with a width but
// no height falls back to the screen too. Only the size of the rectangle decides where the menu
// goes; its origin is just kept for screenRect().
QVMainMenuItem::QVMainMenuItem(const QRectF &frame, QWidget *parent)
    : View(parent), m_screenRect(frame.isEmpty() ? QRectF(QPointF(0, 0), Window::keyScreenSize()) : frame)
{
    initializationView();
}

QVMainMenuItem::~QVMainMenuItem() = default;

QVMainMenuItemDelegate *QVMainMenuItem::delegate() const
{
    // The raw pointer would dangle once the delegate is destroyed, so the expired token is what
    // turns it into null. A token that was never set counts as expired as well.
    return m_delegateLifetime.expired() ? nullptr : m_delegate;
}

void QVMainMenuItem::setDelegate(QVMainMenuItemDelegate *delegate)
{
    // Pointer and token must change together: a new pointer beside an old token would be judged by
    // the wrong object's lifetime.
    m_delegate = delegate;
    m_delegateLifetime = delegate ? std::weak_ptr<char>(delegate->m_lifetime) : std::weak_ptr<char>();
}

void QVMainMenuItem::initializationView()
{
    // Starts from an empty view. m_buttons holds plain pointers to these children, so it has to be
    // cleared along with them.
    for (QWidget *child : subviews())
        delete child;
    m_buttons.clear();
    setFrame(QVGrowMenuLayout::menuFrame(m_screenRect.size()));
    // Half the difference goes on each side, which centres the image: a 50 point button with a 30
    // point image would get 10 all round.
    const qreal inset = (QVGrowMenuLayout::kMenuButtonSide - QVGrowMenuLayout::kMenuImageSide) / 2;
    for (int i = 0; i < QVGrowMenuLayout::kMenuButtonCount; ++i) {
        auto *button = new Button(Button::Type::Custom);
        button->setFrame(QVGrowMenuLayout::menuButtonFrame(i, true));
        button->setBackgroundColor(Qt::transparent);
        button->setImage(platform::ui::Image::named(QString::fromLatin1(kImageNames[i])));
        button->setContentEdgeInsets(platform::ui::EdgeInsets{inset, inset, inset, inset});
        const int tag = QVGrowMenuLayout::kFirstButtonTag + i;
        button->setTag(tag);
        // The tag is captured by value because the loop's variables are gone by the time a press
        // arrives.
        button->addTarget(
            this, [this, tag] { buttonPressed(tag); }, Button::TouchUpInside);
        addSubview(button);
        m_buttons << button;
    }
}

Button *QVMainMenuItem::button(int tag) const
{
    // QList::value() gives null for an index outside the list, so a tag below the first or past
    // the last button is harmless here.
    return m_buttons.value(tag - QVGrowMenuLayout::kFirstButtonTag);
}

void QVMainMenuItem::buttonPressed(int tag)
{
    QVMainMenuItemDelegate *listener = delegate();
    switch (tag) {
    case SummaryTag: {
        hideMainMenuItem();
        if (listener && listener->responds(QVMainMenuItemDelegate::Operation::MainMenuItemSummarizeDataArray))
            m_dataArray = listener->mainMenuItemSummarizeDataArray();
        auto *list = new QVSummarizeView(QRectF(), m_dataArray);
        list->setDelegate(this);
        m_summarizeView = list;
        list->show();
        return;
    }
    case CalendarTag: {
        hideMainMenuItem();
        auto *sheet = QVDatePickerView::initDatePickWithDate(platform::Clock::now(),
                                                             platform::ui::DatePickerView::Mode::Date);
        sheet->setDelegate(this);
        sheet->show();
        return;
    }
    case LabelTag: {
        const QVariantList stored =
            platform::UserDefaults::standardUserDefaults()
                .objectForKey(QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey))
                .toList();
        // Checked before hiding: with no pop-up to close afterwards, nothing here would bring the
        // menu back.
        if (stored.isEmpty())
            return;
        hideMainMenuItem();
        if (listener && listener->responds(QVMainMenuItemDelegate::Operation::MainMenuItemLabelDataArray))
            m_dataArray = listener->mainMenuItemLabelDataArray();
        auto *labels = new QVSecondMenuItem(QRectF(), m_dataArray);
        labels->setDelegate(this);
        m_secondMenuItem = labels;
        // The label menu becomes a sibling of this menu, not a child, so the fade to alpha 0 does
        // not take it along.
        if (auto *host = qobject_cast<View *>(parentWidget()))
            host->addSubview(labels);
        else if (parentWidget())
            labels->setParent(parentWidget());
        // QWidget::setParent() hides a widget, so show() has to follow the parenting; raise() then
        // puts it above its siblings.
        labels->show();
        labels->raise();
        return;
    }
    case TopTag:
        if (listener && listener->responds(QVMainMenuItemDelegate::Operation::MainMenuItemScrollToTop))
            listener->mainMenuItemScrollToTop();
        return;
    default:
        return;
    }
}

void QVMainMenuItem::hideMainMenuItem()
{
    m_shown = false;
    // The fade may outlast the menu, so its completion looks through a guarded pointer first.
    QPointer<QVMainMenuItem> self(this);
    Animation::animate(
        QVGrowMenuLayout::kHideSeconds, [this] { setAlpha(0); },
        [self](bool) {
            // A menu shown again before the fade ended keeps its buttons.
            if (!self || self->m_shown)
                return;
            for (int i = 0; i < self->m_buttons.size(); ++i)
                self->m_buttons.at(i)->setFrame(QVGrowMenuLayout::menuButtonFrame(i, false));
        });
}

void QVMainMenuItem::mainMenuItemShow()
{
    // Set before anything else, so that the completion of a fade still running leaves the buttons
    // where they are.
    m_shown = true;
    setAlpha(1);
    // One slide is requested per button, so the same index serves both lists. A slide changes only
    // a button's position; its size is carried over.
    const QList<QVGrowMenuLayout::Slide> slides =
        QVGrowMenuLayout::fan(int(m_buttons.size()), QVGrowMenuLayout::kMenuButtonSide);
    for (int i = 0; i < m_buttons.size(); ++i) {
        Button *button = m_buttons.at(i);
        const QVGrowMenuLayout::Slide &slide = slides.at(i);
        Animation::animate(
            slide.seconds, [button, &slide] { button->setFrame(QRectF(slide.to, button->frame().size())); },
            {}, slide.delaySeconds, slide.easeIn ? Animation::Curve::EaseIn : Animation::Curve::EaseInOut);
    }
}

void QVMainMenuItem::dataChooseEndWithData(const QVariant &data, int type)
{
    // Comes before the delegate check, so the menu returns even when nobody listens.
    mainMenuItemShow();
    QVMainMenuItemDelegate *listener = delegate();
    if (listener && listener->responds(QVMainMenuItemDelegate::Operation::MainMenuItemFeedBackDataToMainView))
        listener->mainMenuItemFeedBackDataToMainView(this, data, type);
}

void QVMainMenuItem::summarizeView(QVSummarizeView *, const QVariantList &feedbackData)
{
    dataChooseEndWithData(feedbackData, SummaryChoice);
}

void QVMainMenuItem::summarizeViewShowMainSideMenu()
{
    mainMenuItemShow();
}

void QVMainMenuItem::datePickerView(QVDatePickerView *, const QDateTime &feedBackData)
{
    dataChooseEndWithData(feedBackData, DateChoice);
}

void QVMainMenuItem::datePickerViewShowMainMenuItem()
{
    // Brings the menu back without reporting a choice.
    mainMenuItemShow();
}

void QVMainMenuItem::secondMenuItem(QVSecondMenuItem *, const QVariantList &feedbackData)
{
    dataChooseEndWithData(feedbackData, LabelChoice);
}
