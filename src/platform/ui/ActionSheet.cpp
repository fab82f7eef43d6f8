/*
 * Builds, lays out and runs a sheet of button rows that slides up from the bottom of its host and
 * deletes itself after sliding away. The constructor fixes the list of titles and build() turns it
 * into rows, so an index into the titles is also the index of the row and the number the callback
 * receives. Row taps and taps on the dimmed layer meet in clickButtonAtIndex(), which runs the
 * callback and then close(). The flags m_shown and m_closing steer both the layout and what counts
 * as shown. Neither is ever reset, so a sheet serves for one showing.
 */
#include "platform/ui/ActionSheet.h"

#include <QMouseEvent>

#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "platform/ui/TappableView.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
constexpr qreal kCornerRadius = 13;
constexpr qreal kTitlePadding = 14;
// One device pixel: half a point would round away on a screen of one pixel per point.
constexpr qreal kHairline = 1;

// Sheets join in showInView() and leave in their destructor, so one that is still sliding away is
// in the list too; visibleSheets() filters it out.
QList<QPointer<ActionSheet>> &sheetsUp()
{
    static QList<QPointer<ActionSheet>> sheets;
    return sheets;
}
} // namespace

ActionSheet *ActionSheet::create(const QString &title, const QString &cancelButtonTitle,
                                 const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
{
    return new ActionSheet(title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles,
                           Window::keyWindow());
}

ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles,
                         QWidget *parent)
    : View(parent), m_title(title), m_dim(new View), m_panel(new View), m_group(new View)
{
    // Qt shows a child along with its parent unless the child was hidden explicitly, so without
    // this the sheet could appear before show().
    QWidget::hide();
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveButtonIndex = 0;
        m_buttonTitles << destructiveButtonTitle;
    }
    m_buttonTitles << otherButtonTitles;
    if (!cancelButtonTitle.isEmpty()) {
        // The size is read before the title is appended, which makes it the cancel button's own
        // index: with a destructive title and two others it is 3.
        m_cancelButtonIndex = int(m_buttonTitles.size());
        m_buttonTitles << cancelButtonTitle;
    }
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_dim->setBackgroundColor(rgb(0, 0, 0, 0.4));
    addSubview(m_dim);
    addSubview(m_panel);
    build();
}

ActionSheet::~ActionSheet()
{
    sheetsUp().removeAll(this);
    sheetsUp().removeAll(nullptr);
}

// Gives -1 when the sheet has no other titles. With only a destructive and a cancel button the
// candidate is 1, which is the cancel index, so it is turned down.
int ActionSheet::firstOtherButtonIndex() const
{
    const int first = m_destructiveButtonIndex == 0 ? 1 : 0;
    return first < m_buttonTitles.size() && first != m_cancelButtonIndex ? first : -1;
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> sheets;
    for (const QPointer<ActionSheet> &sheet : sheetsUp())
        if (sheet && sheet->isShown())
            sheets << sheet;
    return sheets;
}

// QList::value() answers an index out of range with a null pointer instead of asserting.
QWidget *ActionSheet::buttonViewAtIndex(int buttonIndex) const
{
    return m_buttons.value(buttonIndex);
}

// Runs once, from the constructor, after the titles and both special indexes are set. It appends
// to m_buttons for every title, the cancel row included, so that list stays in step with
// m_buttonTitles.
void ActionSheet::build()
{
    m_group->setBackgroundColor(Qt::white);
    m_group->setCornerRadius(kCornerRadius);
    m_group->setClipsToBounds(true);
    m_panel->addSubview(m_group);
    if (!m_title.isEmpty()) {
        m_titleLabel = new Label;
        m_titleLabel->setFont(Label::systemFont(13));
        m_titleLabel->setTextColor(rgb(143, 142, 148));
        m_titleLabel->setTextAlignment(Qt::AlignHCenter);
        m_titleLabel->setNumberOfLines(0);
        m_titleLabel->setText(m_title);
        m_group->addSubview(m_titleLabel);
    }
    for (int index = 0; index < m_buttonTitles.size(); ++index) {
        auto *row = new internal::TappableView(m_buttonTitles.at(index));
        const bool cancel = index == m_cancelButtonIndex;
        row->setTitleFont(Label::systemFont(20, cancel));
        row->setTitleColor(index == m_destructiveButtonIndex ? rgb(255, 59, 48) : Appearance::tintColor());
        // The index is captured by value, so each row reports its own position.
        connect(row, &internal::TappableView::tapped, this, [this, index] { clickButtonAtIndex(index); });
        if (cancel) {
            m_cancelGroup = new View;
            m_cancelGroup->setBackgroundColor(Qt::white);
            m_cancelGroup->setCornerRadius(kCornerRadius);
            m_cancelGroup->setClipsToBounds(true);
            m_cancelGroup->addSubview(row);
            m_panel->addSubview(m_cancelGroup);
        } else {
            m_group->addSubview(row);
            auto *line = new View;
            line->setBackgroundColor(rgb(200, 199, 204));
            // The line lies over the top pixel of its row, so it must let touches through to the
            // row.
            line->setUserInteractionEnabled(false);
            m_group->addSubview(line);
            m_hairlines << line;
        }
        m_buttons << row;
    }
}

// Adds up the same heights that layoutSubviews() places, so a change to one needs the same change
// in the other. Three rows and a cancel button without a title give 3 * 57 + 8 + 57 = 236, plus 8
// for the margin under the panel: 244.
qreal ActionSheet::panelHeight() const
{
    const qreal width = this->width() - 2 * kMargin;
    qreal group = 0;
    if (m_titleLabel)
        group += qMax<qreal>(44, m_titleLabel->sizeThatFits(QSizeF(width - 2 * kTitlePadding, 0)).height() +
                                     2 * kTitlePadding);
    const int rows = int(m_buttonTitles.size()) - (m_cancelButtonIndex >= 0 ? 1 : 0);
    group += rows * kRowHeight;
    qreal height = group;
    if (m_cancelGroup)
        height += (group > 0 ? kMargin : 0) + kRowHeight;
    return height + kMargin;
}

void ActionSheet::layoutSubviews()
{
    const qreal width = this->width() - 2 * kMargin;
    m_dim->setFrame(bounds());
    qreal y = 0;
    if (m_titleLabel) {
        const qreal textHeight = m_titleLabel->sizeThatFits(QSizeF(width - 2 * kTitlePadding, 0)).height();
        const qreal area = qMax<qreal>(44, textHeight + 2 * kTitlePadding);
        m_titleLabel->setFrame(QRectF(kTitlePadding, 0, width - 2 * kTitlePadding, area));
        y = area;
    }
    // Rows in index order; each but the first in its group has a hairline on top.
    int row = 0;
    for (int index = 0; index < m_buttons.size(); ++index) {
        if (index == m_cancelButtonIndex)
            continue;
        // The cancel row has no hairline, so lines are counted by `row` and not by `index`.
        View *line = m_hairlines.at(row++);
        // At y 0 there is nothing above the row to divide it from; with a title, y starts at 44 or
        // more and the first row gets its line too.
        line->setVisible(y > 0);
        line->setFrame(QRectF(0, y, width, kHairline));
        line->raise();
        m_buttons.at(index)->setFrame(QRectF(0, y, width, kRowHeight));
        y += kRowHeight;
    }
    // With no title and no row besides cancel, the white group is hidden and the cancel group
    // moves up to the panel's top.
    m_group->setVisible(y > 0);
    m_group->setFrame(QRectF(0, 0, width, y));
    if (m_cancelGroup) {
        const qreal top = y > 0 ? y + kMargin : 0;
        m_cancelGroup->setFrame(QRectF(0, top, width, kRowHeight));
        m_buttons.at(m_cancelButtonIndex)->setFrame(QRectF(0, 0, width, kRowHeight));
    }
    const qreal height = panelHeight();
    // While closing, the panel's place is below the bottom edge, so a layout pass during the slide
    // does not bring it back up.
    const qreal top = m_shown && !m_closing ? this->height() - height : this->height();
    m_panel->setFrame(QRectF(kMargin, top, width, height));
}

void ActionSheet::show()
{
    showInView(Window::keyWindow());
}

// A null host leaves the sheet on the parent it already has; with no parent at all it takes the
// default window size.
void ActionSheet::showInView(QWidget *host)
{
    if (m_shown)
        return;
    if (host) {
        // A screen's sheet covers the whole window, as on a phone.
        if (auto *window = qobject_cast<Window *>(host->window()))
            host = window;
        if (parentWidget() != host)
            setParent(host);
    }
    m_shown = true;
    sheetsUp().append(this);
    QWidget *cover = parentWidget();
    setFrame(cover ? QRectF(cover->rect()) : QRectF(0, 0, Window::kDefaultWidth, Window::kDefaultHeight));
    if (auto *window = qobject_cast<Window *>(cover))
        window->addOverlay(this);
    // Start below the bottom edge, then slide up while the layer darkens.
    const qreal height = panelHeight();
    // This has to follow setFrame(): m_shown is already true, so layoutSubviews() would put the
    // panel at its final place and not at the start of the slide.
    m_panel->setFrame(QRectF(kMargin, this->height(), width() - 2 * kMargin, height));
    m_dim->setAlpha(0);
    QWidget::show();
    raise();
    Animation::animate(kSlideSeconds, [this, height] {
        m_panel->setFrame(QRectF(kMargin, this->height() - height, width() - 2 * kMargin, height));
        m_dim->setAlpha(1);
    });
}

void ActionSheet::clickButtonAtIndex(int buttonIndex)
{
    if (!isShown() || buttonIndex < 0 || buttonIndex >= m_buttonTitles.size())
        return;
    // The callback may delete the sheet, which the QPointer detects. It runs on a copy, so it may
    // also call setCallback() without destroying the function being executed.
    QPointer<ActionSheet> self(this);
    if (m_callback) {
        const Callback callback = m_callback;
        callback(buttonIndex);
    }
    if (self)
        close(true);
}

// The index is ignored and the callback does not run.
void ActionSheet::dismissWithClickedButtonIndex(int, bool animated)
{
    if (isShown())
        close(animated);
}

void ActionSheet::close(bool animated)
{
    m_closing = true;
    QPointer<ActionSheet> self(this);
    // Moves the panel by the distance from its top to the sheet's bottom edge: in a sheet 600
    // high, a panel at y 356 moves by 244 and ends at 600.
    const QRectF away = m_panel->frame().translated(0, height() - m_panel->y());
    Animation::animate(
        animated ? kSlideSeconds : 0,
        [this, away] {
            m_panel->setFrame(away);
            m_dim->setAlpha(0);
        },
        [self](bool) {
            // The sheet may be destroyed together with its host during the slide.
            if (!self)
                return;
            self->QWidget::hide();
            self->setParent(nullptr);
            self->deleteLater();
        });
}

// Accepting the press keeps it from the widgets underneath and makes this sheet receive the
// matching release.
void ActionSheet::mousePressEvent(QMouseEvent *event)
{
    m_pressOutside = !m_panel->geometry().contains(event->position().toPoint());
    event->accept();
}

void ActionSheet::mouseReleaseEvent(QMouseEvent *event)
{
    const bool outside = !m_panel->geometry().contains(event->position().toPoint());
    // Both ends of the touch must lie outside the panel, so a drag that starts on the panel and
    // ends on the dimmed layer does not close the sheet.
    if (!(m_pressOutside && outside))
        return;
    m_pressOutside = false;
    if (m_cancelButtonIndex >= 0)
        clickButtonAtIndex(m_cancelButtonIndex);
    else
        dismissWithClickedButtonIndex(-1, true);
}

} // namespace platform::ui
