/*
 * Slides a panel of rows up over a host and reports the chosen row's index to a callback. The
 * showWithTitles overloads create a sheet for the key window; the showActionSheetInView overloads
 * end in the one that builds the rows and starts the animation. A row runs buttonPressed, which
 * calls back and then dismisses, while a tap recognised on the sheet goes straight to dimiss.
 * m_shown lets a sheet be built once and m_closing lets it close once; the end of the closing
 * animation takes it off its host.
 */
#include "widgets/ZRActionSheet.h"

#include <QDebug>
#include <QPainter>

#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {

const QString kCancelTitle = QStringLiteral("取消");

QColor panelColor()
{
    return QVLook::fieldColor();
}

// A flat plate for a pressed row, as list rows darken under the finger.
QImage pressedPlate()
{
    QImage image(QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    image.fill(rgb(217, 217, 217));
    return image;
}

void addToHost(QWidget *host, QWidget *sheet)
{
    if (auto *window = qobject_cast<Window *>(host)) {
        window->addOverlay(sheet);
    } else if (auto *view = qobject_cast<View *>(host)) {
        view->addSubview(sheet);
    } else {
        // setParent hides the widget, so show() has to come after it.
        sheet->setParent(host);
        sheet->show();
    }
}

} // namespace

void ZRActionSheet::showWithTitles(const QStringList &titles, Callback callback)
{
    showWithTitles(titles, QString(), kNoRedIndex, std::move(callback));
}

void ZRActionSheet::showWithTitles(const QStringList &titles, qint64 redIndex, Callback callback)
{
    showWithTitles(titles, QString(), redIndex, std::move(callback));
}

void ZRActionSheet::showWithTitles(const QStringList &titles, const QString &message, qint64 redIndex,
                                   Callback callback)
{
    Window *window = Window::keyWindow();
    // Without a window no sheet is created and the callback is dropped without being called.
    if (!window) {
        qDebug("action sheet: no window to show in");
        return;
    }
    // The pointer is not kept here: the sheet leaves its host through its own dimiss.
    auto *sheet = new ZRActionSheet;
    sheet->showActionSheetInView(window, message, titles, redIndex, std::move(callback));
}

ZRActionSheet::ZRActionSheet() : View(nullptr)
{
    setBackgroundColor(Qt::transparent);
}

ZRActionSheet::~ZRActionSheet() = default;

void ZRActionSheet::showActionSheetInView(QWidget *host, const QStringList &titles, qint64 redIndex,
                                          Callback callback)
{
    showActionSheetInView(host, QString(), titles, redIndex, std::move(callback));
}

void ZRActionSheet::showActionSheetInView(QWidget *host, const QString &message, const QStringList &titles,
                                          qint64 redIndex, Callback callback)
{
    // A second call on the same sheet changes nothing: the rows and callback of the first stay in
    // force.
    if (m_shown)
        return;
    if (!host) {
        // Nobody would ever own it.
        if (!parentWidget())
            deleteLater();
        return;
    }
    // Set only after the host check, so a call with a null host does not use up the one showing of
    // a sheet that has a parent.
    m_shown = true;
    m_callback = std::move(callback);

    const QSizeF screen = QVUserToolView::mainScreenSize();
    const qreal w = screen.width();
    const qreal h = screen.height();
    setFrame(QRectF(QPointF(0, 0), frameOf(host).size()));
    setBackgroundColor(Qt::transparent);
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this] { dimiss(); });
    addGestureRecognizer(this, tap);

    auto *panel = new View;
    panel->setBackgroundColor(panelColor());
    qreal y = 0;
    // An empty message adds no row, and the first title then starts at the panel's top.
    if (!message.isEmpty()) {
        auto *label = new Label(QRectF(0, y, w, kRowHeight));
        label->setFont(QVLook::bodyFont());
        label->setNumberOfLines(2);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setTextColor(Appearance::darkGrayColor());
        label->setBackgroundColor(Qt::white);
        label->setText(message);
        panel->addSubview(label);
        panel->addSubview(QVUserToolView::createLineWithFrame(QRectF(0, y + kRowHeight - 0.5, w, 0.5)));
        y += kRowHeight;
    }
    const qint64 count = titles.size();
    // Runs one step past the titles: the pass with i equal to count builds the cancel row, which
    // is why titles.at is called only below count.
    for (qint64 i = 0; i <= count; ++i) {
        auto *button = new Button(Button::Type::Custom);
        button->setFrame(QRectF(0, y, w, kRowHeight));
        button->titleLabel()->setFont(QVLook::actionFont());
        button->setBackgroundColor(Qt::white);
        button->setBackgroundImage(pressedPlate(), Control::StateHighlighted);
        // The index is compared on the cancel row too: with three titles, 1 reddens the second
        // title and 3 would redden cancel.
        button->setTitleColor(i == redIndex ? QVLook::alertRedColor() : rgb(0, 0, 0), Control::StateNormal);
        button->addTarget(
            this, [this](Button *sender) { buttonPressed(sender); }, Control::TouchUpInside);
        panel->addSubview(button);
        if (i < count) {
            // The tag is the title's position from 0, and buttonPressed hands it to the callback
            // unchanged.
            button->setTag(int(i));
            button->setTitle(titles.at(int(i)), Control::StateNormal);
            panel->addSubview(QVUserToolView::createLineWithFrame(QRectF(0, y + kRowHeight - 0.5, w, 0.5)));
        } else {
            button->setTag(kCancelTag);
            button->setTitle(kCancelTitle, Control::StateNormal);
        }
        // The gap goes in once, after the last title. Two titles without a message put cancel at 2
        // * kRowHeight + kCancelGap, and y ends one row further, as the panel's height. With no
        // titles there is no gap.
        y += (i == count - 1) ? kRowHeight + kCancelGap : kRowHeight;
    }
    // The panel starts with its top at the screen's bottom edge, out of sight; the animation
    // raises it by its own height y.
    panel->setFrame(QRectF(0, h, w, y));
    m_actionView = panel;

    addToHost(host, this);
    addSubview(panel);
    Animation::animate(kAnimationSeconds, [this, panel, w, h, y] {
        panel->setFrame(QRectF(0, h - y, w, y));
        setBackgroundColor(QVLook::dimmingColor());
    });
}

void ZRActionSheet::buttonPressed(Button *sender)
{
    // One answer per sheet: a second tap while the panel slides away must not run the action again.
    if (!sender || m_closing)
        return;
    const int tag = sender->tag();
    // Cancel skips the callback. The callback runs before m_closing is set, so if it calls dimiss
    // itself, the call below returns at once.
    if (tag != kCancelTag && m_callback)
        m_callback(tag);
    dimiss();
}

void ZRActionSheet::dimiss()
{
    if (m_closing)
        return;
    // Set before the animation starts, so further taps during the slide neither restart it nor
    // reach the callback.
    m_closing = true;
    const qreal h = QVUserToolView::mainScreenSize().height();
    // The completion runs later, when the sheet may already have gone with its host, so it goes
    // through a guarded pointer.
    QPointer<ZRActionSheet> self(this);
    Animation::animate(
        kAnimationSeconds,
        [this, h] {
            if (m_actionView) {
                QRectF frame = m_actionView->frame();
                // moveTop keeps the size and left edge, so the panel slides straight down to where
                // it started.
                frame.moveTop(h);
                m_actionView->setFrame(frame);
            }
            setBackgroundColor(Qt::transparent);
        },
        [self](bool) {
            if (!self)
                return;
            // A sheet without a parent has no superview to leave, so it deletes itself through the
            // event loop.
            if (self->parentWidget())
                self->removeFromSuperview();
            else
                self->deleteLater();
        });
}

QList<Button *> ZRActionSheet::rowButtons() const
{
    QList<Button *> rows;
    // Before the sheet has been built there is no panel, and the result is an empty list.
    if (!m_actionView)
        return rows;
    for (QWidget *child : m_actionView->subviews()) {
        // The cast drops the message label but keeps cancel, which is a Button as well: two titles
        // give three buttons.
        if (auto *button = qobject_cast<Button *>(child))
            rows << button;
    }
    return rows;
}
