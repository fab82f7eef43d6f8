#include "account/QVAddParentsViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVVirivTool.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UILabel_QVAlign.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
const QString kAddParentNetworkErrorText = QStringLiteral("网络连接错误，请检查网络连接！");

Label *rowTitle(const QString &text)
{
    auto *label = new Label(QRectF(15, 0, 60, QVAddParentsViewController::kRowHeight));
    label->setBackgroundColor(Qt::transparent);
    label->setFont(QVLook::bodyFont());
    label->setTextColor(QVLook::titleTextColor());
    label->setText(text);
    return label;
}

// The values start at 80, the relation label's at its edge; a field starts left of it by its editor's
// inset, so that the three values stand in one column.
QRectF valueFieldFrame(qreal width)
{
    return QRectF(80 - TextField::kEditorTextInset, 0, width - 95 + TextField::kEditorTextInset,
                  QVAddParentsViewController::kRowHeight);
}
} // namespace

QVAddParentsViewController::QVAddParentsViewController(QObject *parent) : ZRMyViewController(parent) {}

QVAddParentsViewController::~QVAddParentsViewController() = default;

void QVAddParentsViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("添加家长"));
    const qreal w = view()->width();
    setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(QStringLiteral("下一步"), this,
                                                                        [this] { nextButtonPressed(); }),
                       QRectF(w - 60, 22, 60, 40));
    auto *tap = new TapGestureRecognizer(this);
    tap->addTarget(this, [this] { endEditing(); });
    addGestureRecognizer(view(), tap);
    initView();
}

void QVAddParentsViewController::initView()
{
    m_relationCode = QVVirivTool::kDefaultRelationCode;
    View *root = view();
    const qreal w = root->width();
    root->setBackgroundColor(QColor(239, 239, 244));

    m_contentBand = new View(QRectF(0, kBandTop, w, kRowHeight));
    m_contentBand->setBackgroundColor(Qt::white);
    m_contentBand->setClipsToBounds(true);
    root->addSubview(m_contentBand);
    m_contentBand->addSubview(rowTitle(QStringLiteral("手机号")));
    m_mobileField = new TextField(valueFieldFrame(w));
    m_mobileField->setFont(QVLook::bodyFont());
    m_mobileField->setPlaceholder(QStringLiteral("请输入家长手机号"));
    m_mobileField->setKeyboardType(KeyboardType::NumbersAndPunctuation);
    m_mobileField->setReturnKeyAction([this](TextField *) { endEditing(); });
    m_contentBand->addSubview(m_mobileField);
    m_contentBand->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, w, 0.5)));
    View *lowerLine = QVUserToolView::createLine216WithFrame(QRectF(0, kRowHeight - 0.5, w, 0.5));
    lowerLine->setTag(kMovingLineTag);
    m_contentBand->addSubview(lowerLine);

    m_subContentView = new View(QRectF(0, kRowHeight, w, 2 * kRowHeight));
    m_subContentView->setBackgroundColor(Qt::white);
    m_subContentView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(15, 0, w - 30, 0.5)));
    m_subContentView->addSubview(
        QVUserToolView::createLine216WithFrame(QRectF(15, kRowHeight - 0.5, w - 30, 0.5)));
    m_subContentView->addSubview(rowTitle(QStringLiteral("姓名")));
    m_nameField = new TextField(valueFieldFrame(w));
    m_nameField->setFont(QVLook::bodyFont());
    m_nameField->setPlaceholder(QStringLiteral("请输入家长姓名"));
    m_nameField->setReturnKeyAction([this](TextField *) { endEditing(); });
    m_nameField->setShouldChangeCharacters([](const TextRange &, const QString &replacement) {
        return QVUserTool::isValidStringWithString(replacement);
    });
    m_subContentView->addSubview(m_nameField);
    Label *relationTitle = rowTitle(QStringLiteral("关系"));
    relationTitle->setFrame(QRectF(15, kRowHeight, 60, kRowHeight));
    m_subContentView->addSubview(relationTitle);
    m_relationLabel = new Label(QRectF(80, kRowHeight, w - 95, kRowHeight));
    m_relationLabel->setFont(QVLook::bodyFont());
    m_relationLabel->setTextColor(Appearance::darkGrayColor());
    m_relationLabel->setText(QVVirivTool::relationTitle(m_relationCode));
    m_subContentView->addSubview(m_relationLabel);
    auto *relationButton = new Button(QRectF(0, kRowHeight, w, kRowHeight));
    relationButton->setTitle(QStringLiteral("›"));
    relationButton->setTitleColor(Appearance::lightGrayColor());
    relationButton->titleLabel()->setFont(QVLook::headingFont());
    relationButton->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Right);
    relationButton->setContentEdgeInsets(EdgeInsets{0, 0, 0, 15});
    relationButton->addTarget(
        this, [this] { selectedRelationClick(); }, Control::TouchUpInside);
    m_subContentView->addSubview(relationButton);
    m_subContentView->setHidden(true);
    m_contentBand->addSubview(m_subContentView);

    m_descriptionLabel = new Label(QRectF(15, 0, w - 30, 60));
    m_descriptionLabel->setBackgroundColor(Qt::transparent);
    m_descriptionLabel->setFont(QVLook::captionFont());
    m_descriptionLabel->setTextColor(QVLook::mutedColor());
    m_descriptionLabel->setNumberOfLines(0);
    root->addSubview(m_descriptionLabel);
    setDescription(QStringLiteral("请输入您要添加的家长手机号\n输入后点击右上角下一步继续"));
}

void QVAddParentsViewController::setDescription(const QString &text)
{
    const QRectF band = m_contentBand->frame();
    const QRectF frame = m_descriptionLabel->frame();
    m_descriptionLabel->setFrame(QRectF(frame.x(), band.bottom() + 8, frame.width(), frame.height()));
    m_descriptionLabel->setText(text);
    UILabel_QVAlign::alignTop(m_descriptionLabel);
}

void QVAddParentsViewController::endEditing()
{
    Keyboard::endEditing(view());
}

bool QVAddParentsViewController::judgeMobile()
{
    const QString mobile = m_mobileField->text();
    if (mobile.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("电话号码不能为空"));
        return true;
    }
    if (!QVUserTool::isRightPhoneNumber(mobile)) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("请输入正确的手机号码"));
        return true;
    }
    return false;
}

void QVAddParentsViewController::nextButtonPressed()
{
    if (judgeMobile())
        return;
    endEditing();
    findParentsByMobile();
}

void QVAddParentsViewController::findParentsByMobile()
{
    const QPointer<QVAddParentsViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("加载..."))
        ->httpResqustSessionWithUrlString(
            QVVirivTool::parentsByMobilePath(), QStringLiteral("GET"),
            {{QStringLiteral("mobile"), m_mobileField->text()}, {QStringLiteral("studentId"), m_studentId}},
            [self](const QVariant &answer) {
                if (self && answer.typeId() == QMetaType::QVariantList)
                    self->lookupAnswered(answer.toList());
            },
            [self](const platform::HttpError &error) {
                // Step two waits for the look-up: without it the add could not name a known parent.
                if (self)
                    self->showErrorMsgWithMessage(
                        QVChangeAnswer::failureText(error, kAddParentNetworkErrorText));
            });
}

void QVAddParentsViewController::lookupAnswered(const QVariantList &parents)
{
    m_mobileField->setEnabled(false);
    setSubView();
    if (parents.isEmpty()) {
        m_parentData.clear();
        setDescription(QStringLiteral("请输入家长姓名和该学生关系"));
        m_nameField->becomeFirstResponder();
        return;
    }
    setDescription(QStringLiteral("系统中已存在该用户\n请确认家长姓名和该学生关系"));
    m_parentData = parents.first().toMap();
    m_nameField->setText(VariantValue::textValue(m_parentData.value(QStringLiteral("name"))));
    m_nameField->setEnabled(false);
    const QString relation = VariantValue::textValue(m_parentData.value(QStringLiteral("typeName")));
    m_relationLabel->setText(relation);
    // The relation shown is the one sent.
    if (const std::optional<int> code = QVVirivTool::relationCode(relation))
        m_relationCode = *code;
}

void QVAddParentsViewController::setSubView()
{
    if (m_stepTwo)
        return;
    m_stepTwo = true;
    setNaviBarRightBtnWithTitle(QStringLiteral("确认"), this, [this] { addButtonPressed(); });
    const QRectF band = m_contentBand->frame();
    m_contentBand->setFrame(QRectF(band.x(), band.y(), band.width(), kStepTwoBandHeight));
    if (auto *line = qobject_cast<View *>(m_contentBand->viewWithTag(kMovingLineTag)))
        line->setFrame(QRectF(0, kStepTwoBandHeight - 0.5, band.width(), 0.5));
    m_subContentView->setFrame(QRectF(0, kRowHeight, view()->width(), 2 * kRowHeight));
    m_subContentView->setHidden(false);
    const QRectF frame = m_descriptionLabel->frame();
    m_descriptionLabel->setFrame(
        QRectF(frame.x(), kBandTop + kStepTwoBandHeight + 8, frame.width(), frame.height()));
}

void QVAddParentsViewController::selectedRelationClick()
{
    endEditing();
    const QPointer<QVAddParentsViewController> self(this);
    ZRActionSheet::showWithTitles(QVVirivTool::relationTitles(), [self](int index) {
        if (!self)
            return;
        self->m_relationCode = index + 1;
        self->m_relationLabel->setText(QVVirivTool::relationTitle(index + 1));
    });
}

void QVAddParentsViewController::addButtonPressed()
{
    endEditing();
    if (judgeMobile())
        return;
    if (m_nameField->text().isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("请输入家长姓名"));
        return;
    }
    addParentToTheViriv();
}

void QVAddParentsViewController::addParentToTheViriv()
{
    const QPointer<QVAddParentsViewController> self(this);
    httpClientshowHUD(true, QString())
        ->httpResqustSessionWithUrlString(
            QVVirivTool::addParentPath(), QStringLiteral("POST"),
            QVVirivTool::addParentParameters(m_studentId, m_nameField->text(), m_mobileField->text(),
                                             m_relationCode, m_parentData),
            [self](const QVariant &answer) {
                if (!self || answer.typeId() != QMetaType::QVariantMap)
                    return;
                const QVariantMap map = answer.toMap();
                if (VariantValue::boolValue(map.value(QStringLiteral("success"))) && self->needRefresh()) {
                    const std::function<void()> block = self->needRefresh();
                    block();
                }
                UIAlertView_CallBackBlock::alertWithDefaultsActionsWithCallBackBlock(
                    [self](int) {
                        if (self && self->navigationController())
                            self->navigationController()->popViewControllerAnimated(true);
                    },
                    VariantValue::textValue(map.value(QStringLiteral("message"))));
            },
            [self](const platform::HttpError &error) {
                if (self)
                    self->showErrorMsgWithMessage(
                        QVChangeAnswer::failureText(error, kAddParentNetworkErrorText));
            });
}
