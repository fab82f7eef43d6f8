#include "platform/ui/TableViewCell.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Animation.h"

namespace platform::ui {

namespace {
constexpr qreal kCellMargin = 15;
constexpr qreal kEditingIndent = 38;
constexpr qreal kDeleteButtonMinWidth = 74;
constexpr qreal kValue2LabelWidth = 67;
constexpr qreal kSubtitleGap = 3;

const QColor kSelectionGrey = rgb(217, 217, 217);
const QColor kDetailGrey = rgb(142, 142, 147);
const QColor kChevronGrey = rgb(199, 199, 204);
const QColor kDeleteRed = rgb(255, 59, 48);

// The red button that a swipe reveals; a tap on it deletes the row.
class DeleteConfirmationButton : public View
{
public:
    explicit DeleteConfirmationButton(QWidget *parent) : View(parent)
    {
        setObjectName(QStringLiteral("deleteConfirmationButton"));
        setBackgroundColor(kDeleteRed);
    }

    QString title;
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        View::paintEvent(event);
        QPainter painter(this);
        painter.setFont(Label::systemFont(17));
        painter.setPen(Qt::white);
        // The title stays at the leading edge of the revealed width, as the button grows when over-swiped.
        painter.drawText(QRectF(0, 0, qMin(width(), widthForTitle()), height()), Qt::AlignCenter, title);
    }

    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }

public:
    qreal widthForTitle() const
    {
        return qMax(kDeleteButtonMinWidth,
                    QFontMetricsF(Label::systemFont(17)).horizontalAdvance(title) + 30);
    }
};
} // namespace

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : View(QRectF(0, 0, 320, 44), parent), m_style(style), m_reuseIdentifier(reuseIdentifier),
      m_tintColor(rgb(0, 122, 255)), m_selectedBackgroundColor(kSelectionGrey),
      m_separatorColor(rgb(200, 199, 204)), m_deleteTitle(QStringLiteral("Delete"))
{
    setBackgroundColor(Qt::white);
    // The cell fills its rectangle before anything else is drawn: the table's white under it is not painted.
    setCoversWhenOpaque(true);
    layoutSubviews();
}

TableViewCell::~TableViewCell() = default;

View *TableViewCell::contentView() const
{
    // Asking for it is what makes it; the cell is no different to its owner before or after.
    return m_contentView ? m_contentView : const_cast<TableViewCell *>(this)->makeContentView();
}

View *TableViewCell::makeContentView()
{
    m_contentView = new View(m_contentRect, this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // Below the accessory view and the delete button, as if made first.
    m_contentView->lower();
    m_contentView->show();
    // The standard labels the cell drew move in, and the content view draws them from now on.
    for (Label *label : {m_textLabel.data(), m_detailTextLabel.data()})
        if (label)
            label->setParent(m_contentView);
    update();
    return m_contentView;
}

void TableViewCell::subviewBecameWidget(View *subview)
{
    // A standard label the cell drew goes where it lies as a widget: in the content view.
    if (subview == m_textLabel || subview == m_detailTextLabel)
        subview->setParent(contentView());
}

Label *TableViewCell::newStandardLabel()
{
    // The cell, or its content view once made, draws the label: a row of a plain list then costs a widget
    // for the row alone. Views of the cell's own in the content view already, below where the label goes,
    // leave it a widget of its own.
    auto *label = new Label(m_contentView ? static_cast<QWidget *>(m_contentView) : this);
    // In the cell it stands for the content view, which lies under everything else in the row.
    if (!m_contentView)
        label->lower();
    label->setDrawnBySuperview(true);
    if (!label->isDrawnBySuperview())
        contentView()->addSubview(label);
    return label;
}

Label *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = newStandardLabel();
        m_textLabel->setFont(Label::systemFont(m_style == Style::Value2 ? 15 : 17));
        if (m_style == Style::Value2) {
            m_textLabel->setTextColor(m_tintColor);
            m_textLabel->setTextAlignment(Qt::AlignRight);
        }
        // The labels share the row by what they hold: a new text lays the row out again. The row is laid
        // out once it is placed (or asked to), not as each part is made: a table's new row would be laid
        // out for every label its data source asks for.
        connect(m_textLabel, &Label::contentChanged, this, &TableViewCell::setNeedsLayout);
        setNeedsLayout();
    }
    return m_textLabel;
}

Label *TableViewCell::detailTextLabel()
{
    if (m_style == Style::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = newStandardLabel();
        switch (m_style) {
        case Style::Value1:
            m_detailTextLabel->setFont(Label::systemFont(17));
            m_detailTextLabel->setTextColor(kDetailGrey);
            m_detailTextLabel->setTextAlignment(Qt::AlignRight);
            break;
        case Style::Value2:
            m_detailTextLabel->setFont(Label::systemFont(15));
            break;
        default:
            m_detailTextLabel->setFont(Label::systemFont(12));
            m_detailTextLabel->setTextColor(kDetailGrey);
            break;
        }
        connect(m_detailTextLabel, &Label::contentChanged, this, &TableViewCell::setNeedsLayout);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

CellImageView *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new CellImageView;
        contentView()->addSubview(m_imageView);
        connect(m_imageView, &CellImageView::imageChanged, this, [this] {
            setNeedsLayout();
            layoutIfNeeded();
        });
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(QWidget *view)
{
    if (view == m_accessoryView)
        return;
    if (m_accessoryView && m_accessoryView->parentWidget() == this)
        m_accessoryView->deleteLater();
    m_accessoryView = view;
    if (view)
        addSubview(view);
    layoutSubviews();
    update();
}

void TableViewCell::setTintColor(const QColor &color)
{
    m_tintColor = color;
    if (m_style == Style::Value2 && m_textLabel)
        m_textLabel->setTextColor(color);
    update();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    update();
}

void TableViewCell::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedBackgroundColor = color;
    update();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    Q_UNUSED(animated);
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

bool TableViewCell::showsSelection() const
{
    return (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
}

void TableViewCell::prepareForReuse()
{
    m_selected = false;
    m_highlighted = false;
    setSwipeOffset(0);
    update();
}

void TableViewCell::setEditing(bool editing, bool showsDeleteControl, bool showsSelectionMark)
{
    if (editing == m_editing && showsDeleteControl == m_showsDeleteControl &&
        showsSelectionMark == m_showsSelectionMark)
        return;
    m_editing = editing;
    m_showsDeleteControl = editing && showsDeleteControl;
    m_showsSelectionMark = editing && showsSelectionMark && !m_showsDeleteControl;
    layoutSubviews();
    update();
}

void TableViewCell::setSeparator(bool visible, const QColor &color, qreal leftInset, qreal rightInset,
                                 bool topLine)
{
    // A full-width line (the last row of a group) stays full width whatever the cell's own inset.
    const qreal left = m_customSeparatorInset && leftInset > 0 ? m_customSeparatorInset->left() : leftInset;
    const qreal right = m_customSeparatorInset ? m_customSeparatorInset->right() : rightInset;
    if (visible == m_separatorVisible && color == m_separatorColor && left == m_separatorLeft &&
        right == m_separatorRight && topLine == m_topSeparator)
        return;
    const bool relayout = visible != m_separatorVisible || topLine != m_topSeparator;
    m_separatorVisible = visible;
    m_separatorColor = color;
    m_separatorLeft = left;
    m_separatorRight = right;
    m_topSeparator = topLine;
    if (relayout)
        layoutSubviews();
    update();
}

void TableViewCell::setSeparatorInset(const QMarginsF &inset)
{
    m_customSeparatorInset = inset;
    m_separatorLeft = inset.left();
    m_separatorRight = inset.right();
    update();
}

void TableViewCell::setTrailingReserve(qreal reserve)
{
    if (reserve == m_trailingReserve)
        return;
    m_trailingReserve = reserve;
    layoutSubviews();
    update();
}

void TableViewCell::setDeleteTitle(const QString &title)
{
    m_deleteTitle = title;
    if (auto *button = static_cast<DeleteConfirmationButton *>(m_deleteButton)) {
        button->title = title;
        button->update();
    }
}

qreal TableViewCell::deleteButtonWidth() const
{
    return qMax(kDeleteButtonMinWidth,
                QFontMetricsF(Label::systemFont(17)).horizontalAdvance(m_deleteTitle) + 30);
}

void TableViewCell::setSwipeOffset(qreal offset)
{
    offset = qMax<qreal>(0, offset);
    if (offset == m_swipeOffset)
        return;
    m_swipeOffset = offset;
    if (offset > 0 && !m_deleteButton) {
        auto *button = new DeleteConfirmationButton(this);
        button->title = m_deleteTitle;
        button->onTap = [this] {
            if (auto handler = m_deleteHandler)
                handler();
        };
        m_deleteButton = button;
        addSubview(button);
    }
    if (m_deleteButton)
        m_deleteButton->setVisible(offset > 0);
    layoutSubviews();
    update();
}

QRectF TableViewCell::separatorRect() const
{
    if (!m_separatorVisible)
        return QRectF();
    const qreal left = m_separatorLeft + (m_showsDeleteControl && m_separatorLeft > 0 ? kEditingIndent : 0);
    // The column a section index keeps at the right is the index's alone: the line stops where the row's
    // content stops.
    const qreal right = width() - m_separatorRight - m_trailingReserve;
    if (right <= left)
        return QRectF();
    return QRectF(left, height() - hairline(), right - left, hairline());
}

QRectF TableViewCell::topSeparatorRect() const
{
    if (!m_topSeparator || separatorRect().isEmpty())
        return QRectF();
    return QRectF(0, 0, width(), hairline());
}

namespace {

// The chevron's stroke around its point, with room for the square caps and the mitred tip.
constexpr int kChevronMargin = 12;
const QSize kChevronPictureSize(kChevronMargin + 4, 2 * kChevronMargin);

void strokeChevron(QPainter &painter, QPointF point)
{
    painter.drawPolyline(
        QPolygonF{point + QPointF(-7, -6.5), point + QPointF(-1, 0), point + QPointF(-7, 6.5)});
}

// The chevron stroked once into a picture of its own for each place of its point within a pixel (and
// smoothing on or off). Every row of a list draws one; laid over the row, the picture gives the pixels
// the stroke itself gives there: the stroke covers the same share of each pixel when moved by whole
// pixels, and a covered share is laid over what lies below in the same way for a stroke and a picture.
QImage chevronPicture(QPointF withinPixel, bool antialiased)
{
    struct Picture
    {
        QPointF withinPixel;
        bool antialiased;
        QImage image;
    };
    // Per thread: a picture for an icon may be drawn away from the screen's thread.
    thread_local QList<Picture> pictures;
    for (const Picture &picture : std::as_const(pictures))
        if (picture.withinPixel == withinPixel && picture.antialiased == antialiased)
            return picture.image;
    QImage image(kChevronPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setPen(QPen(kChevronGrey, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    strokeChevron(painter, withinPixel + QPointF(kChevronMargin, kChevronMargin));
    painter.end();
    // Points fall on few places within a pixel (whole and half points); a handful of pictures serve.
    if (pictures.size() >= 8)
        pictures.removeFirst();
    pictures.append(Picture{withinPixel, antialiased, image});
    return image;
}

} // namespace

void TableViewCell::drawDisclosureChevron(QPainter &painter, qreal rightEdge, qreal centreY)
{
    painter.setPen(QPen(kChevronGrey, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const QTransform device = painter.deviceTransform();
    // Only a picture moved by whole pixels looks the same as the stroke: not scaled, not faded, not mixed
    // in another way.
    if (device.type() > QTransform::TxTranslate || painter.opacity() < 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        strokeChevron(painter, QPointF(rightEdge, centreY));
        return;
    }
    const QPointF point = device.map(QPointF(rightEdge, centreY));
    const QPointF pixel(std::floor(point.x()), std::floor(point.y()));
    const QImage picture = chevronPicture(point - pixel, painter.testRenderHint(QPainter::Antialiasing));
    // Where the picture's corner lands on the device, in the painter's coordinates.
    const QPointF corner =
        pixel - QPointF(kChevronMargin, kChevronMargin) - QPointF(device.dx(), device.dy());
    painter.drawImage(corner, picture);
}

qreal TableViewCell::hairline() const
{
    return 1.0 / qMax<qreal>(1, devicePixelRatioF());
}

qreal TableViewCell::accessoryWidth() const
{
    if (m_editing)
        return 0;
    if (m_accessoryView)
        return frameOf(m_accessoryView).width() + kCellMargin + 10;
    switch (m_accessoryType) {
    case AccessoryType::DisclosureIndicator:
        return 33;
    case AccessoryType::Checkmark:
        return 39;
    case AccessoryType::DetailButton:
        return 47;
    case AccessoryType::DetailDisclosureButton:
        return 67;
    case AccessoryType::None:
        break;
    }
    return 0;
}

QRectF TableViewCell::accessoryRect() const
{
    const qreal right = width() - m_trailingReserve - kCellMargin - m_swipeOffset;
    const qreal w = accessoryWidth() - kCellMargin - 10;
    return QRectF(right - w, 0, w, height());
}

QRectF TableViewCell::deleteControlRect() const
{
    if (!m_showsDeleteControl)
        return QRectF();
    return QRectF(8, (height() - 22) / 2, 22, 22);
}

QRectF TableViewCell::selectionMarkRect() const
{
    if (!m_showsSelectionMark)
        return QRectF();
    return QRectF(10, (height() - 22) / 2, 22, 22);
}

void TableViewCell::layoutSubviews()
{
    const qreal indent = m_showsDeleteControl || m_showsSelectionMark ? kEditingIndent : 0;
    const qreal separator = m_separatorVisible ? hairline() : 0;
    // A group's first row draws a line on its top edge too: the content starts below it.
    const qreal topLine = m_separatorVisible && m_topSeparator ? hairline() : 0;
    const qreal contentWidth = qMax<qreal>(0, width() - indent - accessoryWidth() - m_trailingReserve);
    const QRectF content(indent - m_swipeOffset, topLine, contentWidth,
                         qMax<qreal>(0, height() - separator - topLine));
    // A content view that moves is a widget, so that it slides as the rest of the row does.
    if (!m_contentView && content.topLeft() != m_contentRect.topLeft() && (indent > 0 || m_swipeOffset > 0))
        makeContentView();
    if (m_contentView)
        m_contentView->setFrame(content);
    else if (content != m_contentRect)
        update();
    m_contentRect = content;
    if (m_accessoryView) {
        const QRectF area = accessoryRect();
        const QRectF frame = frameOf(m_accessoryView);
        m_accessoryView->setVisible(!m_editing);
        setFrameOf(m_accessoryView,
                   QRectF(area.right() - frame.width(), std::round((height() - frame.height()) / 2),
                          frame.width(), frame.height()));
    }
    if (m_deleteButton) {
        const qreal buttonWidth = qMax(deleteButtonWidth(), m_swipeOffset);
        m_deleteButton->setFrame(
            QRectF(width() - m_swipeOffset, 0, buttonWidth, qMax<qreal>(0, height() - separator)));
        m_deleteButton->raise();
    }

    // The standard labels and picture, in the content view's coordinates.
    const qreal w = content.width();
    const qreal h = content.height();
    const bool hasAccessory = accessoryWidth() > 0;
    const qreal right = w - (hasAccessory ? 0 : kCellMargin);
    qreal left = kCellMargin;
    if (m_imageView && !m_imageView->image().isNull()) {
        QSizeF size = m_imageView->sizeThatFits(QSizeF());
        if (size.height() > h)
            size = size.scaled(QSizeF(h, h), Qt::KeepAspectRatio);
        m_imageView->setFrame(
            QRectF(kCellMargin, std::round((h - size.height()) / 2), size.width(), size.height()));
        m_imageView->show();
        left = kCellMargin + size.width() + kCellMargin;
    } else if (m_imageView) {
        m_imageView->hide();
    }
    const qreal available = qMax<qreal>(0, right - left);
    Label *text = m_textLabel;
    Label *detail = m_detailTextLabel;
    // CJK fonts carry generous leading; two lines in a standard row are set a little tighter.
    auto lineHeight = [](Label *label) {
        const QFontMetricsF metrics(label->font());
        return std::ceil(qMin(metrics.lineSpacing(), metrics.ascent() + metrics.descent() * 0.5));
    };
    switch (m_style) {
    case Style::Default:
        if (text)
            text->setFrame(QRectF(left, 0, available, h));
        break;
    case Style::Value1: {
        const qreal gap = 10;
        const qreal detailFit = detail ? detail->sizeThatFits(QSizeF(1e6, 0)).width() : 0;
        qreal detailWidth = detailFit;
        // A detail within 40% of the row keeps its whole width whatever the title's: the title is measured
        // only for a wider one, so that a title about to be cut is not shaped whole just to be measured.
        if (detailFit > available * 0.4) {
            const qreal textFit = text ? text->sizeThatFits(QSizeF(1e6, 0)).width() : 0;
            if (textFit + gap + detailFit > available)
                detailWidth = qMin(detailFit, qMax(available - textFit - gap, available * 0.4));
        }
        if (text)
            text->setFrame(QRectF(left, 0, qMax<qreal>(0, available - (detail ? detailWidth + gap : 0)), h));
        if (detail)
            detail->setFrame(QRectF(right - detailWidth, 0, detailWidth, h));
        break;
    }
    case Style::Value2: {
        if (text)
            text->setFrame(QRectF(left, 0, kValue2LabelWidth, h));
        const qreal detailLeft = left + kValue2LabelWidth + 6;
        if (detail)
            detail->setFrame(QRectF(detailLeft, 0, qMax<qreal>(0, right - detailLeft), h));
        break;
    }
    case Style::Subtitle: {
        const bool hasDetail = detail && !detail->text().isEmpty();
        const qreal textHeight = text ? lineHeight(text) : 0;
        const qreal detailHeight = hasDetail ? lineHeight(detail) : 0;
        // Set that tight, the two lines need a little air between them or their ink touches.
        const qreal gap = text && hasDetail ? kSubtitleGap : 0;
        const qreal top = std::round((h - textHeight - gap - detailHeight) / 2);
        if (text)
            text->setFrame(QRectF(left, top, available, textHeight));
        if (detail)
            detail->setFrame(QRectF(left, top + textHeight + gap, available, detailHeight));
        break;
    }
    }
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    // One painter for the background and all the cell draws over it.
    QPainter painter(this);
    drawBackground(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    if (showsSelection())
        painter.fillRect(QRectF(-m_swipeOffset, 0, width(), height()), m_selectedBackgroundColor);

    if (m_showsDeleteControl) {
        // The red circle with a white bar that starts a deletion in editing mode.
        const QRectF circle = deleteControlRect().translated(-m_swipeOffset, 0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDeleteRed);
        painter.drawEllipse(circle);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(circle.center().x() - 6, circle.center().y() - 1, 12, 2));
    }

    if (m_showsSelectionMark) {
        // An empty grey ring, or a filled circle in the tint colour with a white tick when chosen.
        const QRectF circle = selectionMarkRect().translated(-m_swipeOffset, 0);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_tintColor);
            painter.drawEllipse(circle);
            painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            const QPointF c = circle.center();
            painter.drawPolyline(
                QPolygonF({c + QPointF(-5, 0), c + QPointF(-1.5, 3.5), c + QPointF(5, -3.5)}));
        } else {
            painter.setPen(QPen(kChevronGrey, 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle.adjusted(0.6, 0.6, -0.6, -0.6));
        }
    }

    if (!m_accessoryView && !m_editing && m_accessoryType != AccessoryType::None) {
        const QRectF area = accessoryRect();
        const qreal cy = height() / 2;
        auto chevron = [&](qreal rightEdge) { drawDisclosureChevron(painter, rightEdge, cy); };
        auto detailButton = [&](qreal rightEdge) {
            const QRectF circle(rightEdge - 22, cy - 11, 22, 22);
            painter.setPen(QPen(m_tintColor, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
            QFont font = Label::systemFont(15, true);
            font.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("serif")});
            font.setItalic(false);
            painter.setFont(font);
            painter.setPen(m_tintColor);
            painter.drawText(circle, Qt::AlignCenter, QStringLiteral("i"));
        };
        switch (m_accessoryType) {
        case AccessoryType::DisclosureIndicator:
            chevron(area.right());
            break;
        case AccessoryType::Checkmark:
            painter.setPen(QPen(m_tintColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(QPolygonF{QPointF(area.right() - 14, cy), QPointF(area.right() - 9, cy + 5),
                                           QPointF(area.right(), cy - 6)});
            break;
        case AccessoryType::DetailButton:
            detailButton(area.right());
            break;
        case AccessoryType::DetailDisclosureButton:
            chevron(area.right());
            detailButton(area.right() - 8 - 15);
            break;
        case AccessoryType::None:
            break;
        }
    }

    if (const QRectF separator = separatorRect(); !separator.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(separator, m_separatorColor);
        if (const QRectF top = topSeparatorRect(); !top.isEmpty())
            painter.fillRect(top, m_separatorColor);
    }

    // The standard labels the cell draws while it has no content view, where that view would show them.
    // Cut to that place only where a label would draw beyond it (see View::drawsInsideBounds).
    if (!m_contentView) {
        const QRect content = pixelsOf(m_contentRect);
        QList<Label *> drawnHere;
        bool cut = false;
        for (Label *label : {m_textLabel.data(), m_detailTextLabel.data()})
            if (label && label->isDrawnBySuperview() && label->parentWidget() == this) {
                drawnHere << label;
                cut = cut || !content.contains(label->geometry().translated(content.topLeft())) ||
                      !label->drawsInsideBounds();
            }
        if (cut)
            painter.setClipRect(content);
        for (Label *label : std::as_const(drawnHere))
            drawSubview(painter, label, content.topLeft());
    }
}

} // namespace platform::ui
