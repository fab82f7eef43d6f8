#pragma once

#include <map>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QUrl>

#include "platform/ui/Control.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PendingImageLoad.h"

namespace platform::ui {

class Label;

// A push button with a title, an image and a background image per state. A state without its own value
// shows the value of the nearest simpler state: an exact match first, then disabled, selected and
// highlighted in that order, then normal. A custom button darkens an image that has no highlighted form
// while pressed and lightens one that has no disabled form; a system button fades its tint instead.
//
// The title and image are laid out side by side in the content rectangle (the bounds less the content
// insets) by the content alignment; the title and image insets then move each one, by half their
// difference when centred, as the classic layout does. titleLabel() and imageView() carry the frames
// that layout gives them.
class Button : public Control
{
    Q_OBJECT

public:
    enum class Type { Custom, System };

    explicit Button(QWidget *parent = nullptr);
    explicit Button(const QRectF &frame, QWidget *parent = nullptr);
    explicit Button(Type type, QWidget *parent = nullptr);
    ~Button() override;

    Type buttonType() const { return m_type; }

    template <typename F> ActionId addTarget(QObject *owner, F &&action, ControlEvents events)
    {
        return addTargetAs<Button>(owner, std::forward<F>(action), events);
    }

    void setTitle(const QString &title, State state = StateNormal);
    QString title(State state) const;
    QString currentTitle() const;
    void setTitleColor(const QColor &color, State state = StateNormal);
    QColor titleColor(State state) const;
    QColor currentTitleColor() const;
    void setImage(const QImage &image, State state = StateNormal);
    QImage image(State state) const;
    QImage currentImage() const;
    void setBackgroundImage(const QImage &image, State state = StateNormal);
    QImage backgroundImage(State state) const;
    QImage currentBackgroundImage() const;

    // Pictures from an address (through ImageView's loader); the placeholder shows meanwhile. A new
    // address for the same state or the button's end cancels the load.
    void setImageWithUrl(const QUrl &url, State state, const QImage &placeholder = QImage());
    // As above, for a picture the button never draws larger than `cover` points (a thumbnail that fills
    // its tile): the picture may come decoded just large enough to cover that size on this screen.
    void setImageWithUrl(const QUrl &url, State state, const QImage &placeholder, const QSizeF &cover);
    void setBackgroundImageWithUrl(const QUrl &url, State state, const QImage &placeholder = QImage());

    // The label the title is drawn with: set its font, line breaking or shrinking here.
    Label *titleLabel() const { return m_titleLabel; }
    // The image view the image is drawn with; its animation images play over the image.
    ImageView *imageView() const { return m_imageView; }

    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets &insets);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets &insets);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets &insets);

    bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts);

    // The layout, in the button's points; subclasses may move things.
    virtual QRectF contentRectForBounds(const QRectF &bounds) const;
    virtual QRectF titleRectForContentRect(const QRectF &contentRect) const;
    virtual QRectF imageRectForContentRect(const QRectF &contentRect) const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;

protected:
    void stateDidChange() override;
    void paintEvent(QPaintEvent *event) override;
    void drawPicture(QPainter &painter) override;
    bool needsRoundedClipMask() const override;
    void childEvent(QChildEvent *event) override;

private:
    struct Layout
    {
        QRectF title;
        QRectF image;
    };
    Layout layoutFor(const QRectF &contentRect) const;
    QImage layoutImage() const;
    void refresh();
    void storeImage(bool background, State state, const QImage &image);
    void loadUrl(bool background, const QUrl &url, State state, const QImage &placeholder,
                 const QSizeF &cover = QSizeF());
    void cancelLoad(int key);

    Type m_type = Type::Custom;
    std::map<int, QString> m_titles;
    std::map<int, QColor> m_titleColors;
    std::map<int, QImage> m_images;
    std::map<int, QImage> m_backgroundImages;
    // Keyed by state, with kBackgroundKey set for background images.
    std::map<int, PendingImageLoad> m_loads;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
    bool m_refreshing = false;
    // The content alignment the title label's text alignment follows.
    ContentHorizontalAlignment m_titleAlignedFor = ContentHorizontalAlignment::Center;
    Label *m_titleLabel = nullptr;
    ImageView *m_imageView = nullptr;
};

} // namespace platform::ui
