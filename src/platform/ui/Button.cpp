/*
 * Keeps titles, colours, images and background images per control state and shows the ones that
 * fit the current state. A setter stores its value and calls refresh, which resolves the values,
 * fills the title label and image view, then runs layoutSubviews and a redraw. Pictures from a URL
 * take the same path when they arrive, with one load per state and kind. Both parts get their
 * frames from one calculation, layoutFor, while the background picture is painted by the button
 * itself beneath them.
 */
#include "platform/ui/Button.h"

#include <cmath>
#include <optional>

#include <QChildEvent>
#include <QPainter>

#include "platform/ui/Appearance.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {
// Added to a state to form the load key of its background picture, so that it and the state's
// foreground picture can load side by side.
const int kBackgroundKey = 0x100;

// The value for `state`, falling back through the simpler states; with the state it was found under.
template <typename T>
std::optional<std::pair<int, T>> resolve(const std::map<int, T> &values, Control::State state)
{
    const int exact = int(state);
    // The exact combination comes first, then disabled, selected, highlighted and normal. For
    // selected plus highlighted with values under selected and normal, the selected one is found.
    // A simple state is listed twice, which does no harm. The key returned with the value lets
    // callers tell a state's own value from a fallback.
    QList<int> order{exact};
    if (state & Control::StateDisabled)
        order << int(Control::StateDisabled);
    if (state & Control::StateSelected)
        order << int(Control::StateSelected);
    if (state & Control::StateHighlighted)
        order << int(Control::StateHighlighted);
    order << int(Control::StateNormal);
    for (int key : order) {
        const auto found = values.find(key);
        if (found != values.end())
            return std::make_pair(key, found->second);
    }
    return std::nullopt;
}

bool isEmptyValue(const QString &value)
{
    // Null, not empty, is the test: an empty title that is not null is stored and gives the state
    // a blank title, while a null one brings back the fallback.
    return value.isNull();
}
bool isEmptyValue(const QColor &value)
{
    return !value.isValid();
}
bool isEmptyValue(const QImage &value)
{
    return value.isNull();
}

template <typename T> void store(std::map<int, T> &values, Control::State state, const T &value)
{
    // Setting an empty value takes the state back to its fallback.
    if (isEmptyValue(value))
        values.erase(int(state));
    else
        values[int(state)] = value;
}

QSizeF fitWithin(const QSizeF &size, const QSizeF &room)
{
    if (size.isEmpty())
        return QSizeF(0, 0);
    if (size.width() <= room.width() && size.height() <= room.height())
        return size;
    if (room.width() <= 0 || room.height() <= 0)
        return QSizeF(0, 0);
    // The smaller ratio keeps the proportions and fits both sides: 100 x 50 in a room of 40 x 40
    // gives min(0.4, 0.8) = 0.4, so 40 x 20. A size that already fits was returned above, so
    // nothing is enlarged.
    const qreal scale = qMin(room.width() / size.width(), room.height() / size.height());
    return QSizeF(size.width() * scale, size.height() * scale);
}

// Where a title's text sits in its frame for the button's content alignment.
Qt::Alignment titleSide(Control::ContentHorizontalAlignment alignment)
{
    if (alignment == Control::ContentHorizontalAlignment::Left)
        return Qt::AlignLeft;
    if (alignment == Control::ContentHorizontalAlignment::Right)
        return Qt::AlignRight;
    return Qt::AlignHCenter;
}
} // namespace

Button::Button(QWidget *parent) : Button(QRectF(), parent) {}

Button::Button(Type type, QWidget *parent) : Button(QRectF(), parent)
{
    m_type = type;
    // The delegated constructor has already refreshed with the default type; title colour and
    // pressed image depend on the type, so they are worked out again.
    refresh();
}

Button::Button(const QRectF &frame, QWidget *parent) : Control(frame, parent)
{
    m_imageView = new ImageView(this);
    m_imageView->hide();
    m_titleLabel = new Label(this);
    m_titleLabel->setUserInteractionEnabled(false);
    m_titleLabel->setFont(Label::systemFont(15));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setLineBreakMode(Label::LineBreakMode::TruncateMiddle);
    m_titleLabel->hide();
    // Code may change the label or the image view directly, a new font for instance, and the
    // layout must follow. During refresh these signals are ignored, because refresh lays out once
    // at its end.
    connect(m_titleLabel, &Label::contentChanged, this, [this] {
        if (!m_refreshing)
            layoutSubviews();
    });
    connect(m_imageView, &ImageView::imageChanged, this, [this] {
        if (!m_refreshing)
            layoutSubviews();
    });
    refresh();
}

Button::~Button()
{
    // The load callbacks capture this button, so they must not be left to run after it is gone.
    for (auto &[key, load] : m_loads)
        load.cancel();
}

void Button::setTitle(const QString &title, State state)
{
    store(m_titles, state, title.isNull() ? QString() : title);
    refresh();
}

QString Button::title(State state) const
{
    // Answers just what was set for this very state; the fallback through simpler states is the
    // work of currentTitle.
    const auto found = m_titles.find(int(state));
    return found == m_titles.end() ? QString() : found->second;
}

QString Button::currentTitle() const
{
    const auto found = resolve(m_titles, state());
    return found ? found->second : QString();
}

void Button::setTitleColor(const QColor &color, State state)
{
    store(m_titleColors, state, color);
    refresh();
}

QColor Button::titleColor(State state) const
{
    const auto found = m_titleColors.find(int(state));
    return found == m_titleColors.end() ? QColor() : found->second;
}

QColor Button::currentTitleColor() const
{
    const State now = state();
    const auto found = resolve(m_titleColors, now);
    if (m_type == Type::System) {
        QColor color = found ? found->second : Appearance::tintColor();
        // A system button changes its colour only where the state has none of its own: disabled
        // becomes black at 64/255, about a quarter opaque, and pressed keeps the hue at 20
        // percent. Disabled wins when both hold. A colour found under another state than normal is
        // used as it stands.
        if (!found || found->first == int(StateNormal)) {
            if (now & StateDisabled)
                color = QColor(0, 0, 0, 64);
            else if (now & StateHighlighted)
                color.setAlphaF(0.2f);
        }
        return color;
    }
    return found ? found->second : QColor(Qt::white);
}

void Button::storeImage(bool background, State state, const QImage &image)
{
    store(background ? m_backgroundImages : m_images, state, image);
    refresh();
}

void Button::setImage(const QImage &image, State state)
{
    // The running load for this state is stopped first, or its picture could arrive later and
    // replace the one set here.
    cancelLoad(int(state));
    storeImage(false, state, image);
}

QImage Button::image(State state) const
{
    const auto found = m_images.find(int(state));
    return found == m_images.end() ? QImage() : found->second;
}

void Button::setBackgroundImage(const QImage &image, State state)
{
    // Only the background load of this state is stopped; a foreground load for the same state goes
    // on.
    cancelLoad(int(state) | kBackgroundKey);
    storeImage(true, state, image);
}

QImage Button::backgroundImage(State state) const
{
    const auto found = m_backgroundImages.find(int(state));
    return found == m_backgroundImages.end() ? QImage() : found->second;
}

// The image as shown now: a fallback image is darkened while pressed and lightened while disabled.
static QImage adjusted(const std::optional<std::pair<int, QImage>> &found, Control::State state,
                       Button::Type type, bool whenHighlighted, bool whenDisabled)
{
    if (!found)
        return QImage();
    // The key tells which state the picture was given for. With highlighted plus selected and a
    // picture under selected only, the key lacks the highlighted bit and the picture is altered;
    // one stored under highlighted is shown untouched.
    const bool ownDisabled = found->first & Control::StateDisabled;
    const bool ownHighlighted = found->first & Control::StateHighlighted;
    if ((state & Control::StateDisabled) && !ownDisabled && whenDisabled)
        return Image::dimmed(found->second);
    // Reached for a disabled button too when its own adjustment is off or not needed, so a state
    // with both bits can still get the pressed look.
    if ((state & Control::StateHighlighted) && !ownHighlighted && whenHighlighted)
        return type == Button::Type::System ? Image::dimmed(found->second)
                                            : Image::highlighted(found->second);
    return found->second;
}

QImage Button::currentImage() const
{
    return adjusted(resolve(m_images, state()), state(), m_type, m_adjustsWhenHighlighted,
                    m_adjustsWhenDisabled);
}

QImage Button::currentBackgroundImage() const
{
    return adjusted(resolve(m_backgroundImages, state()), state(), m_type, m_adjustsWhenHighlighted,
                    m_adjustsWhenDisabled);
}

void Button::setImageWithUrl(const QUrl &url, State state, const QImage &placeholder)
{
    loadUrl(false, url, state, placeholder);
}

void Button::setImageWithUrl(const QUrl &url, State state, const QImage &placeholder, const QSizeF &cover)
{
    loadUrl(false, url, state, placeholder, cover);
}

void Button::setBackgroundImageWithUrl(const QUrl &url, State state, const QImage &placeholder)
{
    loadUrl(true, url, state, placeholder);
}

void Button::loadUrl(bool background, const QUrl &url, State state, const QImage &placeholder,
                     const QSizeF &cover)
{
    const int key = int(state) | (background ? kBackgroundKey : 0);
    cancelLoad(key);
    // The placeholder goes in before the load starts, so the loaded picture replaces it and not
    // the reverse. A null placeholder clears the state's picture, and the fallback shows until the
    // load answers.
    storeImage(background, state, placeholder);
    const qreal ratio = devicePixelRatioF();
    // The cover size is in points and the loader is given pixels, rounded up so that the picture
    // is not short of the area: 33.3 points at ratio 1.5 is 49.95, so 50 pixels. Without a cover
    // an empty size is passed.
    const QSize pixels = cover.isEmpty() ? QSize()
                                         : QSize(int(std::ceil(cover.width() * ratio)),
                                                 int(std::ceil(cover.height() * ratio)));
    m_loads[key].start(
        url,
        [this, background, state](const QImage &image) {
            // A null image leaves the placeholder standing.
            if (!image.isNull())
                storeImage(background, state, image);
        },
        pixels);
}

void Button::cancelLoad(int key)
{
    const auto found = m_loads.find(key);
    // The entry stays in the map after the cancel and is used again by the next load with this
    // key.
    if (found != m_loads.end())
        found->second.cancel();
}

void Button::setContentEdgeInsets(const EdgeInsets &insets)
{
    m_contentInsets = insets;
    layoutSubviews();
}

void Button::setTitleEdgeInsets(const EdgeInsets &insets)
{
    m_titleInsets = insets;
    layoutSubviews();
}

void Button::setImageEdgeInsets(const EdgeInsets &insets)
{
    m_imageInsets = insets;
    layoutSubviews();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsWhenHighlighted = adjusts;
    refresh();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts)
{
    m_adjustsWhenDisabled = adjusts;
    refresh();
}

void Button::stateDidChange()
{
    // A title cut short ("…") is narrower than the frame it was measured for: it keeps to the side the
    // content is aligned to, so that it starts where an uncut title would. Set on a change of alignment
    // only, not at every press.
    if (m_titleLabel && contentHorizontalAlignment() != m_titleAlignedFor) {
        m_titleAlignedFor = contentHorizontalAlignment();
        m_titleLabel->setTextAlignment(titleSide(m_titleAlignedFor));
    }
    refresh();
}

void Button::refresh()
{
    if (!m_titleLabel)
        return;
    // Filling the label and the image view would trigger a layout at each step, with one part new
    // and the other old; the flag holds that back until both are set.
    m_refreshing = true;
    const QString title = currentTitle();
    m_titleLabel->setText(title);
    m_titleLabel->setTextColor(currentTitleColor());
    m_imageView->setImage(currentImage());
    m_refreshing = false;
    layoutSubviews();
    redraw();
}

QImage Button::layoutImage() const
{
    QImage image = m_imageView->image();
    // An image view with only animation frames has no still image, so the first frame stands in
    // for the size.
    if (image.isNull() && !m_imageView->animationImages().isEmpty())
        image = m_imageView->animationImages().first();
    return image;
}

QRectF Button::contentRectForBounds(const QRectF &bounds) const
{
    return m_contentInsets.inset(bounds);
}

Button::Layout Button::layoutFor(const QRectF &content) const
{
    // Sizes: the image at its own size, shrunk to fit its room; the title as wide as its text, within what
    // the image leaves.
    const QSizeF imageRoom = m_imageInsets.inset(content).size().expandedTo(QSizeF(0, 0));
    QSizeF imageSize = fitWithin(Image::pointSize(layoutImage()), imageRoom);
    QSizeF titleSize(0, 0);
    const bool fill = contentHorizontalAlignment() == ContentHorizontalAlignment::Fill;
    // An image alone in a filling button spreads over the whole width, as a picture tile wants: its
    // image view's content mode then decides how the picture covers it.
    if (fill && m_titleLabel->text().isEmpty())
        imageSize.setWidth(imageRoom.width());
    if (!m_titleLabel->text().isEmpty()) {
        // The title gets what the image and its own insets leave: 200 wide with a 20 image and 10
        // of insets leaves 170. The image is sized first, so in a tight button it is the title
        // that gives way.
        const qreal room = qMax<qreal>(0, content.width() - imageSize.width() - m_titleInsets.horizontal());
        // One line is measured at its full width (a narrower label then shrinks or cuts it); more lines
        // wrap within the room.
        const QSizeF natural =
            m_titleLabel->sizeThatFits(QSizeF(m_titleLabel->numberOfLines() == 1 ? 0 : room, 0));
        const qreal height =
            qMin(natural.height(), qMax<qreal>(0, content.height() - m_titleInsets.vertical()));
        // A filling title takes the whole room; otherwise it is no wider than its text, so that
        // the alignment below has something to move.
        titleSize = QSizeF(fill ? room : qMin(natural.width(), room), height);
    }

    Layout layout;
    // Image and title are placed as one group. In a 200 x 44 content with a 20 x 20 image, a 60 x
    // 18 title and no insets, the total is 80: centred, the image starts at x 60 and the title at
    // 80, with y at 12 and 13.
    const qreal total = imageSize.width() + titleSize.width();
    qreal imageX = 0;
    qreal titleX = 0;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Center: {
        const qreal start = content.x() + (content.width() - total) / 2;
        // Centred parts move by half the difference of their insets: left 10 and right 0 shift by
        // 5, and equal insets shift nothing.
        imageX = start + (m_imageInsets.left - m_imageInsets.right) / 2;
        titleX = start + imageSize.width() + (m_titleInsets.left - m_titleInsets.right) / 2;
        break;
    }
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill:
        // At an edge the inset counts in full. Each part is moved by its own insets alone, so an
        // image inset does not push the title along.
        imageX = content.x() + m_imageInsets.left;
        titleX = content.x() + imageSize.width() + m_titleInsets.left;
        break;
    case ContentHorizontalAlignment::Right:
        // Built from the right edge inwards: the title ends there and the image ends where the
        // title's width begins, each less its own right inset.
        titleX = content.right() - m_titleInsets.right - titleSize.width();
        imageX = content.right() - titleSize.width() - m_imageInsets.right - imageSize.width();
        break;
    }
    // Gives the top and the height of a part. Fill alone changes the height, stretching the part
    // over the content less its insets; the other alignments keep the height and move the part.
    auto vertical = [&](qreal height, const EdgeInsets &insets) -> std::pair<qreal, qreal> {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top:
            return {content.y() + insets.top, height};
        case ContentVerticalAlignment::Bottom:
            return {content.bottom() - insets.bottom - height, height};
        case ContentVerticalAlignment::Fill:
            return {content.y() + insets.top, qMax<qreal>(0, content.height() - insets.vertical())};
        case ContentVerticalAlignment::Center:
            break;
        }
        return {content.y() + (content.height() - height) / 2 + (insets.top - insets.bottom) / 2, height};
    };
    const auto [imageY, imageHeight] = vertical(imageSize.height(), m_imageInsets);
    const auto [titleY, titleHeight] = vertical(titleSize.height(), m_titleInsets);
    layout.image = QRectF(imageX, imageY, imageSize.width(), imageHeight);
    layout.title = QRectF(titleX, titleY, titleSize.width(), titleHeight);
    return layout;
}

QRectF Button::titleRectForContentRect(const QRectF &contentRect) const
{
    // The title and image rects both come from the full calculation, since the place of one
    // depends on the size of the other.
    return layoutFor(contentRect).title;
}

QRectF Button::imageRectForContentRect(const QRectF &contentRect) const
{
    return layoutFor(contentRect).image;
}

void Button::layoutSubviews()
{
    if (!m_titleLabel)
        return;
    // The frames are derived in steps, from bounds to content rect to the rect of each part. A
    // part with nothing to show gets an empty frame and is hidden.
    const QRectF content = contentRectForBounds(bounds());
    const bool hasImage = !layoutImage().isNull();
    const bool hasTitle = !m_titleLabel->text().isEmpty();
    m_imageView->setFrame(hasImage ? imageRectForContentRect(content) : QRectF());
    // A part the button draws itself (inside its smooth rounded clip) is shown as it is.
    if (!hasImage || !m_imageView->isDrawnBySuperview())
        m_imageView->setVisible(hasImage);
    m_titleLabel->setFrame(hasTitle ? titleRectForContentRect(content) : QRectF());
    if (!hasTitle || !m_titleLabel->isDrawnBySuperview())
        m_titleLabel->setVisible(hasTitle);
    // Comes last because needsRoundedClipMask compares the frames set above with the rounded
    // corners.
    updateRoundedClip();
}

QSizeF Button::sizeThatFits(const QSizeF &) const
{
    const QSizeF imageSize = Image::pointSize(layoutImage());
    QSizeF titleSize(0, 0);
    if (!m_titleLabel->text().isEmpty())
        titleSize = m_titleLabel->sizeThatFits(QSizeF(0, 0));
    // The proposed size is ignored and the title is measured unbounded. Content insets count,
    // title and image insets do not: a 20 x 20 image, a 60 x 18 title and content insets of 10 at
    // the sides and 5 above and below give 100 x 30.
    QSizeF size(imageSize.width() + titleSize.width() + m_contentInsets.horizontal(),
                qMax(imageSize.height(), titleSize.height()) + m_contentInsets.vertical());
    // A button with only a background image is as big as that image.
    const QSizeF background = Image::pointSize(currentBackgroundImage());
    // A resizable background asks for no size of its own and leaves it to the title and image.
    if (!Image::isResizable(currentBackgroundImage()))
        size = size.expandedTo(background);
    return QSizeF(std::ceil(size.width()), std::ceil(size.height()));
}

bool Button::needsRoundedClipMask() const
{
    // Title and image inside the corners' reach are cut by the smooth background clip alone.
    const qreal reach = cornerRadius() * (1 - M_SQRT1_2);
    const QRectF safe = QRectF(rect()).adjusted(reach, reach, -reach, -reach);
    // The label may still be null here, since adding a child can ask for the clip while the button
    // is being built.
    for (const View *child :
         {static_cast<const View *>(m_imageView), static_cast<const View *>(m_titleLabel)})
        if (child && child->isVisibleTo(this) && !safe.contains(child->frame()))
            return true;
    // Other subviews call for the mask wherever they lie, unless the button draws them itself.
    for (QWidget *child : subviews())
        if (child != m_imageView && child != m_titleLabel && !isDrawnBySuperview(child))
            return true;
    return false;
}

void Button::childEvent(QChildEvent *event)
{
    Control::childEvent(event);
    // A subview added by a screen (a badge) may reach the corners.
    if (m_imageView && (event->added() || event->removed()))
        updateRoundedClip();
}

void Button::paintEvent(QPaintEvent *event)
{
    // With a background picture the button paints everything here in order: the picture first,
    // then the subviews it draws itself, so that title and image end up on top.
    if (currentBackgroundImage().isNull()) {
        Control::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawPicture(painter);
    drawSubviewsDrawnHere(painter);
}

void Button::drawPicture(QPainter &painter)
{
    // The base goes first and the background covers it, so the border is drawn once more over the
    // picture.
    Control::drawPicture(painter);
    const QImage background = currentBackgroundImage();
    if (background.isNull())
        return;
    // The clip and hints are undone at the end because paintEvent goes on to draw the subviews
    // with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    clipToRoundedShape(painter);
    Image::draw(painter, background, QRectF(rect()));
    drawBorderOver(painter);
    painter.restore();
}

} // namespace platform::ui
