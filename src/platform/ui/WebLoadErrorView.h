#pragma once

#include <functional>

#include "platform/ui/View.h"

namespace platform::ui {

class Button;
class Label;

// What a web view shows in place of a page that failed to load: a short message and a button that
// loads the page again. The engine's own error page (in English, with its own look) never shows.
class WebLoadErrorView : public View
{
    Q_OBJECT

public:
    static constexpr const char16_t *kMessageText = u"网络连接错误，请检查网络连接！";
    static constexpr const char16_t *kRetryTitle = u"重新加载";

    explicit WebLoadErrorView(const QRectF &frame, QWidget *parent = nullptr);
    // Lies over `covered` (in its superview, following its size) until the retry button is tapped,
    // then goes and calls `retry`.
    static WebLoadErrorView *cover(View *covered, std::function<void()> retry);

    // Called when the user taps the retry button.
    void setRetryHandler(std::function<void()> handler) { m_retry = std::move(handler); }

    Label *messageLabel() const { return m_message; }
    Button *retryButton() const { return m_retryButton; }

protected:
    void layoutSubviews() override;

private:
    Label *m_message = nullptr;
    Button *m_retryButton = nullptr;
    std::function<void()> m_retry;
};

} // namespace platform::ui
