#pragma once

#include <functional>

#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class TextField;
class View;
} // namespace platform::ui
class ZRTextView;

// The form on which a signed-in user asks the current bureau a question: a title and the question's
// text, sent with "发布". The title is checked first ("请输入标题"), then the text ("请输入内容");
// only an answer saying success shows "发布成功", whose "确定" tells the opener and closes the form.
// A refusal shows its own message, a failure "发布失败，请检查网络连接！"; the form keeps its input.
// Return in the title, and a line break typed into the text (which stays in it), close the keyboard.
class QVAddEdcQuestionView : public ZRMyViewController
{
    Q_OBJECT

public:
    static constexpr const char *kTitle = "发布咨询";
    static constexpr const char *kPostTitle = "发布";
    static constexpr const char *kContentPlaceholder = "请输入咨询详细内容";
    static constexpr const char *kSendingText = "发送...";
    static constexpr int kSuccessAlertTag = -100;
    static constexpr int kSeparatorHolderTag = -1000;

    explicit QVAddEdcQuestionView(QObject *parent = nullptr);
    ~QVAddEdcQuestionView() override;

    platform::ui::TextField *titleTextField() const { return m_titleTextField; }
    ZRTextView *contentTextView() const { return m_contentTextView; }
    void setDidSuccessPost(std::function<void()> block) { m_didSuccessPost = std::move(block); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void postQuestion();
    void showKeyboard();

    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;

private:
    platform::ui::TextField *m_titleTextField = nullptr;
    ZRTextView *m_contentTextView = nullptr;
    std::function<void()> m_didSuccessPost;
};
