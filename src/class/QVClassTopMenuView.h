#pragma once

#include <functional>

#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/View.h"

class QVClassTopMenuButton;

namespace platform::ui {
class Button;
class GestureRecognizer;
class ScrollView;
class TapGestureRecognizer;
} // namespace platform::ui

// The class (or child) switcher the class tab lays over the whole screen from its title: a panel of
// rounded buttons under the bar, three to a row and at most five rows before it scrolls, the current
// entry marked, over a dimmed layer. A button closes it and reports its entry and index; a tap below
// the panel closes it without a choice. Made anew at each opening from the stored list and index.
class QVClassTopMenuView : public platform::ui::View
{
    Q_OBJECT

public:
    using SelectBlock = std::function<void(const QVariantMap &info, int index)>;
    static constexpr double kAnimationSeconds = 0.15;

    explicit QVClassTopMenuView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVClassTopMenuView() override;

    void setDidSelectWithInfo(SelectBlock block) { m_didSelectWithInfo = std::move(block); }
    void show();
    void dismissView();

    const QVariantList &classesInfo() const { return m_classesInfo; }
    platform::ui::ScrollView *contentScrollView() const { return m_contentScrollView; }
    platform::ui::View *backgroundUsedToShowGrayView() const { return m_backgroundUsedToShowGrayView; }
    qreal maxContentHeight() const { return m_maxContentHeight; }
    const QList<QVClassTopMenuButton *> &buttons() const { return m_buttons; }

    void menuButtonPressed(platform::ui::Button *button);
    void tapDisView(platform::ui::TapGestureRecognizer *recognizer);
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer *recognizer) const;

private:
    void setContentView();

    QVariantList m_classesInfo;
    platform::ui::ScrollView *m_contentScrollView = nullptr;
    platform::ui::View *m_backgroundUsedToShowGrayView = nullptr;
    QList<QVClassTopMenuButton *> m_buttons;
    qreal m_maxContentHeight = 0;
    bool m_dismissing = false;
    SelectBlock m_didSelectWithInfo;
};
