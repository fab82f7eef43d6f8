/*
 * Runs the chooser from opening to self-deletion. The constructor builds a closed panel with a
 * spinner, showInView attaches the view and unfolds it, and refreshViewWithData swaps the panel's
 * content for bureau buttons. A press on a button or a tap outside the panel ends in dismiss,
 * which folds the panel and then deletes the view. The closing flag is never cleared, so one
 * instance serves for one opening.
 */
#include "region/QVHomeEduMenuView.h"

#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/region/QVHomeMenuLayout.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kChooserTitleSize = 15;
} // namespace

QVHomeEduMenuView::QVHomeEduMenuView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    m_bgView = new View(QRectF(0, kBarHeight, frame.width(), frame.height()));
    m_bgView->setBackgroundColor(Qt::transparent);
    addSubview(m_bgView);
    // The panel starts with no height so that showInView can unfold it by animating the height
    // alone.
    m_scrollView = new ScrollView(QRectF(0, 0, frame.width(), 0));
    m_scrollView->setBackgroundColor(QColor(224, 224, 224));
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_bgView->addSubview(m_scrollView);
    m_indicator = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge);
    m_indicator->setCenter(QPointF(frame.width() / 2, 38));
    m_indicator->startAnimating();
    m_scrollView->addSubview(m_indicator);

    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this](TapGestureRecognizer *sender) { layerTapped(sender); });
    platform::ui::addGestureRecognizer(this, tap);
}

QVHomeEduMenuView::~QVHomeEduMenuView() = default;

void QVHomeEduMenuView::showInView(View *view)
{
    if (!view)
        return;
    // The view is raised above its new siblings and shown explicitly, because a Qt child added to
    // a visible parent stays hidden until it is shown.
    view->addSubview(this);
    raise();
    QWidget::show();
    Animation::animate(kCloseSeconds, [this] {
        QRectF panel = m_scrollView->frame();
        panel.setHeight(QVHomeMenuLayout::kChooserOpenHeight);
        m_scrollView->setFrame(panel);
        m_bgView->setBackgroundColor(QColor(0, 0, 0, 102));
    });
}

// May be called repeatedly: each list replaces the buttons of the one before. An empty list leaves
// no buttons and no spinner.
void QVHomeEduMenuView::refreshViewWithData(const QVariantList &bureaus)
{
    for (QWidget *subview : m_scrollView->subviews())
        if (auto *asView = qobject_cast<View *>(subview))
            asView->removeFromSuperview();
    m_buttons.clear();
    // The loop above has just taken the spinner off the panel, so loadingIndicator() returns null
    // from the first list on.
    m_indicator = nullptr;
    m_dataSource = bureaus;
    const qreal panelWidth = m_scrollView->width();
    const qreal buttonWidth = QVHomeMenuLayout::chooserButtonWidth(UtilityFunc::currentScreenType());
    const QString current = QVUserTool::currentEducationId();
    for (qsizetype i = 0; i < bureaus.size(); ++i) {
        const QVariantMap bureau = bureaus.at(i).toMap();
        auto *button = new Button(
            QVHomeMenuLayout::chooserButtonFrame(bureaus.indexOf(bureaus.at(i)), panelWidth, buttonWidth));
        // The tag is the record's position in m_dataSource, where buttonPressed looks the bureau
        // up again; the tags and that list must stay in step.
        button->setTag(int(bureaus.indexOf(bureaus.at(i))));
        button->setBackgroundColor(Qt::white);
        button->setCornerRadius(3);
        button->setTitle(VariantValue::textValue(bureau.value(QStringLiteral("name"))));
        button->setTitleColor(Qt::lightGray);
        button->setTitleColor(QVLook::tintColor(), Control::StateSelected);
        button->addTarget(
            this, [this](Button *sender) { buttonPressed(sender); }, Control::TouchUpInside);
        if (QVHomeMenuLayout::isCurrentBureau(bureau, current))
            setButtonLayer(button);
        m_scrollView->addSubview(button);
        m_buttons << button;
    }
    for (Button *button : std::as_const(m_buttons)) {
        button->titleLabel()->setFont(Label::systemFont(kChooserTitleSize));
        // A name longer than its chip is cut at its end: the starts tell the bureaus apart, where names
        // cut in the middle all read "青川…育局".
        button->titleLabel()->setLineBreakMode(Label::LineBreakMode::TruncateTail);
    }
    const qreal contentHeight =
        QVHomeMenuLayout::chooserContentHeight(bureaus.size(), panelWidth, buttonWidth);
    QRectF panel = m_scrollView->frame();
    panel.setHeight(QVHomeMenuLayout::chooserPanelHeight(contentHeight));
    m_scrollView->setFrame(panel);
    // Only the height matters for scrolling. Content taller than the panel scrolls inside it,
    // while a width of 0 never exceeds the panel.
    m_scrollView->setContentSize(QSizeF(0, contentHeight));
}

// Selecting the button also switches its title to the tint colour that refreshViewWithData
// registered for the selected state.
void QVHomeEduMenuView::setButtonLayer(Button *button)
{
    button->setBorderColor(QVLook::tintColor());
    button->setBorderWidth(0.5);
    button->setSelected(true);
}

// Presses during the closing animation are ignored, so a double tap reports one choice. The record
// and the block are copied before dismiss starts, and the block runs without waiting for the
// animation to end. A tag outside the list would yield an empty record.
void QVHomeEduMenuView::buttonPressed(Button *button)
{
    if (!button || m_closing)
        return;
    const QVariantMap bureau = m_dataSource.value(button->tag()).toMap();
    const auto block = m_didSelectWithData;
    dismiss();
    if (block)
        block(bureau);
}

void QVHomeEduMenuView::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    // The completion can run after the view has been destroyed, for instance with its parent, so
    // it goes through a guarded pointer. Otherwise the view schedules its own deletion here, and
    // callers must not keep a plain pointer to it past this point.
    const QPointer<QVHomeEduMenuView> self(this);
    Animation::animate(
        kCloseSeconds,
        [this] {
            QRectF panel = m_scrollView->frame();
            panel.setHeight(0);
            m_scrollView->setFrame(panel);
            m_bgView->setBackgroundColor(Qt::transparent);
        },
        [self](bool) {
            if (!self)
                return;
            self->removeFromSuperview();
            self->deleteLater();
        });
}

void QVHomeEduMenuView::layerTapped(TapGestureRecognizer *tap)
{
    // The position is measured in the whole view, whose top 64 points belong to the bar. With a
    // panel 86 high, a tap closes the chooser above 64 or below 150; between them, a gap between
    // buttons included, it stays open.
    const qreal y = tap->locationInView(this).y();
    if (y < kBarHeight || y > kBarHeight + m_scrollView->height())
        dismiss();
}
