#pragma once

#include <QImage>
#include <QList>
#include <QPointer>

#include "platform/ui/View.h"

namespace platform::ui {

class ImageView;
class Label;

namespace internal {
class SpinnerView;
}

// A progress indicator laid over a host view: it covers the host's bounds (keeping touches from the
// host) and shows a dark rounded box in the middle with a spinner and a text, or the text alone.
//
// Ownership: the indicator is a child widget of its host and deletes itself when it has hidden, so a
// host never keeps a dead indicator and an indicator never outlives its host. Hold it with a QPointer.
class ProgressHUD : public View
{
    Q_OBJECT

public:
    // CustomView shows the custom image in the spinner's place.
    enum class Mode { Indeterminate, Text, CustomView };

    static constexpr double kFadeSeconds = 0.3;

    // A hidden indicator over `host`; call show().
    explicit ProgressHUD(QWidget *host);
    ~ProgressHUD() override;

    // Makes an indicator with the spinner and the text over `host` and shows it.
    static ProgressHUD *showOn(QWidget *host, const QString &text, bool animated = true);
    // Hides the indicator shown last over `host`; false when there is none.
    static bool hideFor(QWidget *host, bool animated = true);
    // The indicators shown over `host` and not yet hiding, oldest first.
    static QList<ProgressHUD *> hudsOn(const QWidget *host);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString text() const;
    void setText(const QString &text);

    QImage customImage() const { return m_customImage; }
    void setCustomImage(const QImage &image);

    // Moves the box down from the middle by `offset` points (up when negative).
    qreal yOffset() const { return m_yOffset; }
    void setYOffset(qreal offset);
    // The space between the box's edge and its content; a negative value keeps the default.
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);

    void show(bool animated);
    // Fades out, then deletes itself.
    void hide(bool animated);
    // Hides (animated) after the delay, counted on the app's clock.
    void hideAfterDelay(double seconds);
    bool isHiding() const { return m_hiding; }
    // The dark box (for tests and pictures).
    View *box() const { return m_box; }

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void placeBox();

    Mode m_mode = Mode::Indeterminate;
    bool m_shown = false;
    qreal m_yOffset = 0;
    qreal m_margin = -1;
    QImage m_customImage;
    bool m_hiding = false;
    View *m_box;
    internal::SpinnerView *m_spinner;
    Label *m_label;
    ImageView *m_customView;
};

} // namespace platform::ui
