#pragma once

#include <memory>

#include <QImage>
#include <QList>
#include <QPointer>
#include <QVariant>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVImageContentViewDelegate.h"
#include "widgets/QVInsetsTextField.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTextView.h"

// One form in two modes. Mode 0 ("意见反馈", the default) sends feedback on the app with a text, an
// optional contact and up to nine pictures; mode 1 ("我的意见") sends a reply to the public advice
// item `dataId` with a text, the check code the form shows typed back (in any letter case) and a
// required contact. Openers set `dataId` and then `feedbackType` as Qt properties before the push.
// "提交成功" and its "确定" take the screen away; a refusal of the server shows its message and the form
// keeps what was typed.
class QVFeedbackViewController : public ZRMyViewController, public QVImageContentViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int feedbackType READ feedbackType WRITE setFeedbackType)
    Q_PROPERTY(QVariant dataId READ dataId WRITE setDataId)

public:
    static constexpr qreal kContentHeight = 570;
    static constexpr int kSuccessAlertTag = -1000;

    explicit QVFeedbackViewController(QObject *parent = nullptr);
    ~QVFeedbackViewController() override;

    int feedbackType() const { return m_feedbackType; }
    void setFeedbackType(int type) { m_feedbackType = type; }
    QVariant dataId() const { return m_dataId; }
    void setDataId(const QVariant &dataId) { m_dataId = dataId; }

    platform::ui::ScrollView *myScrollView() const { return m_myScrollView; }
    ZRTextView *feedbackTextView() const { return m_feedbackTextView; }
    QVInsetsTextField *phoneTextField() const { return m_phoneTextField; }
    QVInsetsTextField *codeTextField() const { return m_codeTextField; }
    platform::ui::Label *checkCodeLabel() const { return m_checkCodeLabel; }
    platform::ui::Button *sendButton() const { return m_sendButton; }
    platform::ui::Label *tipLabel1() const { return m_tipLabel1; }
    platform::ui::Label *questionLab() const { return m_questionLab; }
    platform::ui::Label *contactLab() const { return m_contactLab; }
    QVImageContentView *imgScroContent() const { return m_imgScroContent; }
    platform::ui::View *developerInfoView() const { return m_developerInfoView; }
    const std::shared_ptr<QList<QImage>> &selectImages() const { return m_selectImages; }

    void initView();
    // Shows a new check code.
    void checkCodeLabelPress();
    void sendButtonPressed();

    void viewDidLoad() override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;
    void imageContentView(QVImageContentView *imageContentView,
                          const std::shared_ptr<QList<QImage>> &changeWithImages) override;

private:
    void build();
    void sent(const QVariant &answer);
    void failed(const QString &message);

    int m_feedbackType = 0;
    QVariant m_dataId;
    QPointer<platform::ui::ScrollView> m_myScrollView;
    QPointer<ZRTextView> m_feedbackTextView;
    QPointer<QVInsetsTextField> m_phoneTextField;
    QPointer<QVInsetsTextField> m_codeTextField;
    QPointer<platform::ui::Label> m_checkCodeLabel;
    QPointer<platform::ui::Button> m_sendButton;
    QPointer<platform::ui::Label> m_tipLabel1;
    QPointer<platform::ui::Label> m_questionLab;
    QPointer<platform::ui::Label> m_contactLab;
    QPointer<QVImageContentView> m_imgScroContent;
    QPointer<platform::ui::View> m_developerInfoView;
    std::shared_ptr<QList<QImage>> m_selectImages;
};
