#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace platform::ui {

// The base of every view: a QWidget placed by a frame in points in its superview, with the look a
// phone toolkit gives every view (background colour, alpha, corner radius, border), a tag to find it
// by, and the autoresizing mask that moves and stretches it when its superview changes size.
class View : public QWidget
{
    Q_OBJECT

public:
    enum AutoresizingFlag {
        AutoresizingNone = 0,
        FlexibleLeftMargin = 1 << 0,
        FlexibleWidth = 1 << 1,
        FlexibleRightMargin = 1 << 2,
        FlexibleTopMargin = 1 << 3,
        FlexibleHeight = 1 << 4,
        FlexibleBottomMargin = 1 << 5,
    };
    Q_DECLARE_FLAGS(AutoresizingMask, AutoresizingFlag)

    explicit View(QWidget *parent = nullptr);
    explicit View(const QRectF &frame, QWidget *parent = nullptr);
    ~View() override;

    // Geometry, in points of the superview (frame) and of the view itself (bounds).
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    // The bounds' origin is the point of this view's own space shown at its top-left corner; subviews sit
    // at their frame less this origin. It is zero except in views that scroll their content.
    QRectF bounds() const { return QRectF(m_boundsOrigin, m_frame.size()); }
    QPointF boundsOrigin() const { return m_boundsOrigin; }
    void setBoundsOrigin(const QPointF &origin);
    QPointF center() const { return m_frame.center(); }
    void setCenter(const QPointF &center);
    // Shorthands many screens use.
    qreal x() const { return m_frame.x(); }
    qreal y() const { return m_frame.y(); }
    qreal width() const { return m_frame.width(); }
    qreal height() const { return m_frame.height(); }
    qreal maxX() const { return m_frame.right(); }
    qreal maxY() const { return m_frame.bottom(); }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    QWidget *viewWithTag(int tag) const;
    static int tagOf(const QWidget *widget);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    // The layer's shadow, cast by the view's opaque pixels beside and below it: shown while its
    // opacity is above 0 (0 at first), in its colour (black), moved by its offset (0, -3) and softened
    // over its radius (3), as a phone's layer draws it.
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    QPointF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QPointF &offset);
    qreal shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(qreal opacity);
    qreal shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(qreal radius);

    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }

    // The view tree. A subview is any QWidget child; its order is the stacking order (last on top).
    void addSubview(QWidget *view);
    void insertSubviewAtIndex(QWidget *view, int index);
    void insertSubviewBelowSubview(QWidget *view, QWidget *sibling);
    void insertSubviewAboveSubview(QWidget *view, QWidget *sibling);
    void bringSubviewToFront(QWidget *view);
    void sendSubviewToBack(QWidget *view);
    QList<QWidget *> subviews() const;
    View *superview() const;
    // Takes the view out of its superview and deletes it later; the usual end of a view's life. A view
    // owned outside the view tree (a view controller's view) is only taken out: its owner deletes it.
    void removeFromSuperview();
    bool isOwnedOutsideTree() const { return m_ownedOutsideTree; }
    void setOwnedOutsideTree(bool owned) { m_ownedOutsideTree = owned; }
    // Marks a child that a view draws for itself (scroll indicators, pull controls): it stays out of
    // subviews() and tag searches, so code that walks or clears a view's subviews leaves it alone.
    static void markAsDecoration(QWidget *widget);
    static bool isDecoration(const QWidget *widget);
    // A subview its superview paints into its own picture, above the superview's background and below
    // its other subviews, instead of as a widget of its own: it stays hidden to Qt, so showing and painting
    // it costs no widget (a table cell's standard labels, ten or more a screen). It keeps its frame, its
    // look and its place in the tree; a change to its look repaints the superview. Showing or hiding it,
    // and a look the superview cannot draw (alpha, shadow, a rounded clip), make it a widget of its own.
    bool isDrawnBySuperview() const { return m_drawnBySuperview; }
    static bool isDrawnBySuperview(const QObject *object);
    // Refused (the view stays a widget) while a widget of its own lies below it among its siblings.
    void setDrawnBySuperview(bool drawn);
    // Whether the view's whole look is its picture (a text, an image: nothing it takes a touch for, no
    // widget of its own inside), so that a rounded superview may draw it, cut smoothly to its corners.
    virtual bool canBeDrawnBySuperview() const { return false; }
    void setVisible(bool visible) override;

    // Lays out the subviews; runs when the size changes and after setNeedsLayout, before painting.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    // The size that fits the content within `size`; the default is the current size.
    virtual QSizeF sizeThatFits(const QSizeF &size) const;
    void sizeToFit();

    // Whether the view is in a shown window (a phone's "window" property is set).
    bool isInWindow() const;

    // Whether all drawPicture() draws stays inside the view's rectangle, so that a superview drawing it
    // need not cut it there. A cut is dear where text is drawn under it: the raster engine builds its
    // clip anew, a line of spans for every row of the device, for the first glyphs drawn under each new
    // cut, which outweighs the glyphs of a short label. Unknown, and so false, unless a view says.
    virtual bool drawsInsideBounds() const { return false; }

    // Moves a child from its old superview size to a new one under its autoresizing mask.
    static QRectF autoresizedFrame(const QRectF &frame, AutoresizingMask mask, const QSizeF &oldSuperSize,
                                   const QSizeF &newSuperSize);

Q_SIGNALS:
    // Emitted when the view enters or leaves a window (shown top-level ancestor).
    void windowChanged(bool inWindow);

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool event(QEvent *event) override;
    // Hooks for the appear/disappear steps of views that own timers or observers.
    virtual void didMoveToWindow() {}
    // A rounded view that clips cuts its children with a widget mask, which cannot smooth its edge. A view
    // that paints its own content clipped to the smooth rounded shape, with no child reaching the corners,
    // answers false and keeps its antialiased edge; it calls updateRoundedClip() when its answer changes.
    virtual bool needsRoundedClipMask() const { return hasWidgetChildren(); }
    void updateRoundedClip() { updateMask(); }
    // Whether a child is a widget of its own (not a window, not drawn by this view).
    bool hasWidgetChildren() const;
    // Whether a gesture recognizer watches this view: it takes touches, so it stays a widget.
    bool hasGestureRecognizers() const;
    // For views that paint their own picture: cut it smoothly to the rounded shape when the view clips,
    // then draw the border over it, as on a phone.
    void clipToRoundedShape(QPainter &painter) const;
    void drawBorderOver(QPainter &painter) const;
    // Fills the background and draws the border, as paintEvent does, with a painter the caller already has.
    void drawBackground(QPainter &painter) const;
    // For a view whose painting always starts with its background: while that is an opaque colour over the
    // whole rectangle (no rounded corners, no border), Qt is told the view covers what lies under it, and
    // paints nothing of its superview there (a list's white under its white rows, every frame).
    void setCoversWhenOpaque(bool covers);
    // The view's own picture, without its subviews, in its coordinates, as its superview draws it when it
    // is drawn there: the background and border. A view that paints more in its paint event draws the
    // same here.
    virtual void drawPicture(QPainter &painter);
    // Draws the subviews drawn by this view (see isDrawnBySuperview) over what `painter` holds; a view
    // whose paintEvent draws its picture with a painter of its own calls it last.
    void drawSubviewsDrawnHere(QPainter &painter);
    // Draws `subview`, one drawn by this view, at its place moved by `offset`.
    static void drawSubview(QPainter &painter, View *subview, QPoint offset = QPoint());
    // Told when a subview it drew becomes a widget of its own, before it is shown.
    virtual void subviewBecameWidget(View *subview) { Q_UNUSED(subview); }
    // Where a frame lands in whole pixels, as views are placed.
    static QRect pixelsOf(const QRectF &frame);
    // Repaints the view's picture: the view itself, or where the superview draws it.
    void redraw();

private:
    void applyGeometry();
    void sizeChanged(const QSizeF &oldSize);
    void applyOpacity(qreal opacity);
    // The alpha and the shadow go through one effect, since a widget takes only one.
    void applyLayerEffect();
    void updateMask();
    void updateCovering();
    // A subview drawn by this view that a widget of its own was put under becomes a widget of its own.
    void keepDrawnSubviewsBelow();
    // A child comes or goes while the rounded clip is on: the clip is worked out again once the child
    // is whole (a child is announced from its constructor, before it knows what it is).
    void roundedClipChildChanged();

    QRectF m_frame;
    QPointF m_boundsOrigin;
    int m_tag = 0;
    QColor m_backgroundColor = Qt::transparent;
    qreal m_alpha = 1.0;
    bool m_userInteractionEnabled = true;
    bool m_clipsToBounds = false;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    QColor m_shadowColor = Qt::black;
    QPointF m_shadowOffset = QPointF(0, -3);
    qreal m_shadowOpacity = 0;
    qreal m_shadowRadius = 3;
    qreal m_shownOpacity = 1.0;
    AutoresizingMask m_autoresizingMask = AutoresizingNone;
    bool m_autoresizesSubviews = true;
    bool m_layoutPending = false;
    bool m_inWindow = false;
    bool m_settingGeometry = false;
    bool m_ownedOutsideTree = false;
    bool m_coversWhenOpaque = false;
    bool m_drawnBySuperview = false;
    // Hidden by the code that holds it (setVisible(false), hide()), rather than not shown yet.
    bool m_hiddenByCode = false;
    bool m_roundedClipPending = false;
    // Whether a subview was ever drawn by this view: paint events look for them only then.
    bool m_drawsSubviews = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(View::AutoresizingMask)

// Frame helpers for any widget, so code that places plain Qt widgets reads the same.
QRectF frameOf(const QWidget *widget);
// Tags for plain Qt widgets placed among views.
void setTagOf(QWidget *widget, int tag);
void setFrameOf(QWidget *widget, const QRectF &frame);

// Colour from 0-255 components, as the design gives them.
inline QColor rgb(int r, int g, int b, qreal alpha = 1.0)
{
    QColor color(r, g, b);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace platform::ui
