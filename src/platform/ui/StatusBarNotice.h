#pragma once

#include <QPointer>

#include "platform/ui/View.h"

namespace platform::ui {

class Label;

// A one-line notice that slides down over the status bar of the key window, stays for a while and
// slides back up; a tap closes it early. One notice at a time: a new one replaces the one up.
//
// Ownership: the notice belongs to the window and deletes itself after it has slid away.
class StatusBarNotice : public View
{
    Q_OBJECT

public:
    enum class Style { Plain, Error };
    // The status bar's 20 points, or the 64 points of status bar and navigation bar together.
    enum class Size { StatusBar, NavigationBar };

    static constexpr double kSlideSeconds = 0.25;

    // Shows `text` in the key window for `durationSeconds` (on the app's clock); none without a window.
    static StatusBarNotice *showMessage(const QString &text, double durationSeconds,
                                        Style style = Style::Plain, Size size = Size::StatusBar);
    // The notice up now (not yet sliding away), if any.
    static StatusBarNotice *current();

    static QColor colorForStyle(Style style);

    QString text() const;
    Style style() const { return m_style; }
    Size size() const { return m_size; }
    void dismiss(bool animated = true);
    bool isDismissing() const { return m_dismissing; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void layoutSubviews() override;

private:
    StatusBarNotice(const QString &text, Style style, Size size, QWidget *parent);
    ~StatusBarNotice() override;

    Style m_style;
    Size m_size;
    bool m_dismissing = false;
    Label *m_label;
};

} // namespace platform::ui
