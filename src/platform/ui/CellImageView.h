#pragma once

#include <QImage>

#include "platform/ui/View.h"

namespace platform::ui {

// The picture at the leading edge of a list cell: draws its image scaled into its bounds with the
// aspect ratio kept. A stand-in kept small on purpose; the toolkit's image view takes its place.
class CellImageView : public View
{
    Q_OBJECT

public:
    explicit CellImageView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    QSizeF sizeThatFits(const QSizeF &size) const override;

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace platform::ui
