#pragma once

#include <functional>

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
} // namespace platform::ui

// The content of a screen whose real pages come later: a picture, a headline, a line of detail and
// an optional action button, centred in the view. Text changes lay it out again.
class QVPlaceholderView : public platform::ui::View
{
    Q_OBJECT

public:
    explicit QVPlaceholderView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVPlaceholderView() override;

    void setImageName(const QString &name);
    void setTitle(const QString &title);
    QString title() const;
    void setDetail(const QString &detail);
    QString detail() const;
    // An empty title hides the button.
    void setAction(const QString &title, std::function<void()> action);
    QString actionTitle() const;

    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *detailLabel() const { return m_detailLabel; }
    platform::ui::Button *actionButton() const { return m_actionButton; }

    void layoutSubviews() override;

private:
    platform::ui::ImageView *m_imageView;
    platform::ui::Label *m_titleLabel;
    platform::ui::Label *m_detailLabel;
    platform::ui::Button *m_actionButton;
    std::function<void()> m_action;
};
