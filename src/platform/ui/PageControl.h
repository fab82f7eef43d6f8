#pragma once

#include <QColor>

#include "platform/ui/Control.h"

namespace platform::ui {

// A row of page dots, centred in the view. A tap left or right of the current dot moves one page that way
// and sends ValueChanged. With hidesForSinglePage and at most one page it draws nothing and takes no taps.
class PageControl : public Control
{
    Q_OBJECT

public:
    explicit PageControl(QWidget *parent = nullptr);
    explicit PageControl(const QRectF &frame, QWidget *parent = nullptr);

    template <typename F> ActionId addTarget(QObject *owner, F &&action, ControlEvents events)
    {
        return addTargetAs<PageControl>(owner, std::forward<F>(action), events);
    }

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    // Kept within 0 .. numberOfPages - 1.
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    QColor pageIndicatorTintColor() const { return m_pageColor; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentColor; }
    void setCurrentPageIndicatorTintColor(const QColor &color);

    // Whether the dots are drawn now.
    bool isShowingDots() const;
    // The rectangle of dot `page` in the view's points.
    QRectF dotRect(int page) const;
    static QSizeF sizeForNumberOfPages(int pages);
    QSizeF sizeThatFits(const QSizeF &size) const override;

protected:
    bool beginTracking(const QPointF &point) override;
    void endTracking(const QPointF &point, bool inside) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_numberOfPages = 0;
    int m_currentPage = 0;
    bool m_hidesForSinglePage = false;
    QColor m_pageColor;
    QColor m_currentColor = Qt::white;
};

} // namespace platform::ui
