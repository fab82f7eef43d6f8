#pragma once

#include <functional>

#include <QImage>
#include <QPointer>

#include "platform/ui/View.h"

namespace platform::ui {

class ImageView;
class Label;

// A notification shown inside the app while it is in use: a banner with an image, a title and a line of
// detail that slides down over the top of the key window, stays for a while and slides back up. A tap
// closes it and runs its tap handler; left alone it goes by itself and nothing runs. One banner at a time:
// a new one replaces the one up.
//
// Ownership: the banner belongs to the window and deletes itself after it has slid away.
class NotificationBanner : public View
{
    Q_OBJECT

public:
    using TapHandler = std::function<void()>;

    static constexpr double kSlideSeconds = 0.25;
    // The status bar's 20 points and the 44 of a navigation bar: the banner covers both.
    static constexpr qreal kHeight = 64;

    // Shows the banner in the key window for `durationSeconds` (on the app's clock); none without a
    // window.
    static NotificationBanner *notify(const QImage &image, const QString &title, const QString &detail,
                                      double durationSeconds, TapHandler onTap = {});
    // The banner up now (not yet sliding away), if any.
    static NotificationBanner *current();

    QString title() const;
    QString detail() const;
    QImage image() const;
    double durationSeconds() const { return m_durationSeconds; }
    void dismiss(bool animated = true);
    bool isDismissing() const { return m_dismissing; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void layoutSubviews() override;

private:
    NotificationBanner(const QImage &image, const QString &title, const QString &detail,
                       double durationSeconds, TapHandler onTap, QWidget *parent);
    ~NotificationBanner() override;

    double m_durationSeconds;
    TapHandler m_onTap;
    bool m_dismissing = false;
    ImageView *m_imageView;
    Label *m_titleLabel;
    Label *m_detailLabel;
};

} // namespace platform::ui
