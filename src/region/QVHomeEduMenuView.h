#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/View.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class ScrollView;
class TapGestureRecognizer;
} // namespace platform::ui

// The bureau chooser that drops down under the navigation bar: a dimmed layer holding a grey panel of
// bureau names in three columns (QVHomeMenuLayout), the current bureau outlined in the theme colour.
// It opens at 86 points with a spinning indicator until a list arrives; each list lays the buttons out
// anew and sizes the panel to them, at most 250 points. A button closes the chooser and hands its
// bureau record to the selection block; a tap in the bar's area or below the panel closes it without
// a choice.
class QVHomeEduMenuView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kBarHeight = 64;
    static constexpr double kCloseSeconds = 0.15;

    explicit QVHomeEduMenuView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVHomeEduMenuView() override;

    void setDidSelectWithData(std::function<void(const QVariantMap &bureau)> block)
    {
        m_didSelectWithData = std::move(block);
    }

    void showInView(platform::ui::View *view);
    void refreshViewWithData(const QVariantList &bureaus);
    void buttonPressed(platform::ui::Button *button);
    void dismiss();

    platform::ui::View *bgView() const { return m_bgView; }
    platform::ui::ScrollView *scrollView() const { return m_scrollView; }
    platform::ui::ActivityIndicatorView *loadingIndicator() const { return m_indicator; }
    QVariantList dataSource() const { return m_dataSource; }
    QList<platform::ui::Button *> bureauButtons() const { return m_buttons; }
    bool isClosing() const { return m_closing; }

private:
    void setButtonLayer(platform::ui::Button *button);
    void layerTapped(platform::ui::TapGestureRecognizer *tap);

    platform::ui::View *m_bgView = nullptr;
    platform::ui::ScrollView *m_scrollView = nullptr;
    platform::ui::ActivityIndicatorView *m_indicator = nullptr;
    QVariantList m_dataSource;
    QList<platform::ui::Button *> m_buttons;
    std::function<void(const QVariantMap &)> m_didSelectWithData;
    bool m_closing = false;
};
