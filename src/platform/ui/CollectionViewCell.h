#pragma once

#include <QColor>
#include <QString>

#include "platform/ui/View.h"

namespace platform::ui {

// One item of a collection view: a content view for the caller's views and a background that turns
// to the selection colour while highlighted or selected. Made by the collection view from the class
// registered for its reuse identifier, and handed out again after prepareForReuse().
class CollectionViewCell : public View
{
    Q_OBJECT

public:
    explicit CollectionViewCell(QWidget *parent = nullptr);
    ~CollectionViewCell() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    View *contentView() const { return m_contentView; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    // Shown behind the content while highlighted or selected; transparent (no change) by default.
    QColor selectedBackgroundColor() const { return m_selectedBackgroundColor; }
    void setSelectedBackgroundColor(const QColor &color);

    virtual void prepareForReuse();

    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class CollectionView;

    QString m_reuseIdentifier;
    View *m_contentView = nullptr;
    bool m_selected = false;
    bool m_highlighted = false;
    QColor m_selectedBackgroundColor = Qt::transparent;
};

} // namespace platform::ui
