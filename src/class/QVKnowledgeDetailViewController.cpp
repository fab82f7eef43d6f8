/*
 * Shows one record, fetched by id, under a fixed header with a scrolling body. viewDidLoad()
 * builds all the views and then calls requestData(), which passes first the cached record and then
 * the server's answer to dealBaseViewWithData(). The id has to be set before the view loads,
 * because it names both the cache entry and the request path. Deleting goes from
 * deleteButtonPressed() through a confirming alert to sureDelete(), which leaves the screen only
 * on success.
 */
#include "class/QVKnowledgeDetailViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/class/QVKnowledgeTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
QString knowledgeDetailText(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QVKnowledgeDetailViewController::QVKnowledgeDetailViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVKnowledgeDetailViewController::~QVKnowledgeDetailViewController() = default;

void QVKnowledgeDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const QRectF bounds = view()->bounds();
    const qreal width = bounds.width();
    view()->setBackgroundColor(Qt::white);
    setNaviBarTitle(knowledgeDetailText(QVKnowledgeTool::kDetailTitle));

    // The container starts below the navigation bar, so the header frames that follow count from
    // the bar's lower edge.
    auto *container = new View(
        QRectF(0, QVLook::kNavigationBarHeight, width, bounds.height() - QVLook::kNavigationBarHeight));
    container->setTag(kContainerTag);
    container->setBackgroundColor(Qt::white);
    view()->addSubview(container);

    // The text runs from 10 to width - 70, which leaves 10 points before the delete button at
    // width - 60.
    m_titleLabel = new Label(QRectF(10, 8, width - 80, 24));
    m_titleLabel->setFont(QVLook::actionFont(true));
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    container->addSubview(m_titleLabel);
    m_timeLabel = new Label(QRectF(10, 34, width - 80, 18));
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(QVLook::mutedColor());
    container->addSubview(m_timeLabel);
    m_deleteButton = new Button(QRectF(width - 60, 15, 50, 30));
    m_deleteButton->setTitle(QStringLiteral("删除"));
    m_deleteButton->setTitleColor(QVLook::tintColor());
    m_deleteButton->titleLabel()->setFont(QVLook::textFont());
    m_deleteButton->addTarget(
        this, [this] { deleteButtonPressed(); }, Control::TouchUpInside);
    container->addSubview(m_deleteButton);
    // Added before it is shown: a view shown without a superview opens a window of its own, whose size
    // the window system adjusts, and the button kept that size.
    m_deleteButton->setHidden(!QVKnowledgeTool::canEdit(QVUserTool::currentUserType()));
    // The line covers 59.5 to 60, so it ends exactly where the scroll view begins at
    // kHeaderHeight.
    container->addSubview(
        QVUserToolView::createLineWithFrame(QRectF(8, 59.5, width - 16, 0.5), QVLook::strongLineColor()));

    m_contentScrollView =
        new ScrollView(QRectF(0, kHeaderHeight, width, container->height() - kHeaderHeight));
    container->addSubview(m_contentScrollView);
    m_contentImageView = new QVPreviewImageView(
        QRectF(10, QVKnowledgeTool::kTextTop, width - 20, QVKnowledgeTool::kPictureHeight));
    m_contentImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // Hidden until a record with a picture arrives; dealBaseViewWithData() decides.
    m_contentImageView->setHidden(true);
    m_contentScrollView->addSubview(m_contentImageView);
    // The height stays 0 until dealBaseViewWithData() has a text to measure. The left edge and
    // width set here are kept from then on.
    m_contentLabel = new Label(QRectF(10, QVKnowledgeTool::kTextTop, width - 20, 0));
    m_contentLabel->setFont(QVLook::textFont());
    m_contentLabel->setTextColor(QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentScrollView->addSubview(m_contentLabel);

    // Has to come last: a cached record is laid out within this call, and dealBaseViewWithData()
    // uses the labels, the picture and the scroll view without null checks.
    requestData();
}

// May fill the screen twice, from the cache at once and from the server later. Both go through the
// same method, so the later record simply replaces the earlier one.
void QVKnowledgeDetailViewController::requestData()
{
    const QString cacheName = QVKnowledgeTool::detailCacheName(m_dataId);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    if (cached.typeId() == QMetaType::QVariantMap)
        dealBaseViewWithData(cached);
    // The loading indicator is asked for only when no cached record could be drawn, so that it
    // does not cover content that is already readable.
    HSHttpClient *client = httpClientshowHUD(cached.typeId() != QMetaType::QVariantMap,
                                             knowledgeDetailText(QVListRequest::kLoadingText));
    // cacheName is captured by value because the answer may arrive after this method has returned.
    client->httpResqustSessionWithUrlString(
        QVKnowledgeTool::itemPath(m_dataId), QStringLiteral("GET"), {},
        [this, cacheName](const QVariant &answer) {
            // An answer that is not a map counts as a record that no longer exists. The early
            // return keeps it out of the cache, and a cached record already drawn stays as it is.
            if (answer.typeId() != QMetaType::QVariantMap) {
                UIViewController_ZRPOP::popAlertWithTitle(this, QStringLiteral(""),
                                                          knowledgeDetailText(QVKnowledgeTool::kMissingText),
                                                          kMissingAlertTag);
                return;
            }
            dealBaseViewWithData(answer);
            // Stored under the name read at the top, so the next opening can draw this record
            // before the server answers.
            creatCache(answer, cacheName);
        },
        [this](const platform::HttpError &) {
            // Only the message is shown; neither the views nor the cache change.
            showErrorMsgWithMessage(knowledgeDetailText(QVListRequest::kLoadFailedText));
        });
}

// Needs the views from viewDidLoad(). Data that is not a map is ignored, and the record shown
// before stays.
void QVKnowledgeDetailViewController::dealBaseViewWithData(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantMap)
        return;
    m_currentContentInfo = data.toMap();
    const qreal width = view()->bounds().width();
    m_titleLabel->setText(VariantValue::textValue(m_currentContentInfo.value(QStringLiteral("name"))));
    m_timeLabel->setText(TimeSeparate::timeAllWithTimeIntervalSince1970(
        VariantValue::doubleValue(m_currentContentInfo.value(QStringLiteral("createTime")))));
    // Both branches set the hidden state, because the answer can differ from the cached record: a
    // picture removed since then has to disappear again.
    if (QVKnowledgeTool::hasPicture(m_currentContentInfo)) {
        const QString root = QVConfigrationTool::schoolRoot();
        const qint64 schoolId = QVUserTool::currentSchoolId();
        m_contentImageView->setUrl(QVKnowledgeTool::pictureUrl(root, schoolId, m_currentContentInfo));
        m_contentImageView->setPreUrl(QVKnowledgeTool::largePictureUrl(root, schoolId, m_currentContentInfo));
        m_contentImageView->setPViewController(this);
        m_contentImageView->setHidden(false);
    } else {
        m_contentImageView->setHidden(true);
    }
    const QString text = VariantValue::textValue(m_currentContentInfo.value(QStringLiteral("description")));
    m_contentLabel->setText(text);
    // Only the top and the height change. The text is measured at width - 20, the label's own
    // width; another width would break the lines elsewhere and give a wrong height.
    QRectF frame = m_contentLabel->frame();
    frame.moveTop(QVKnowledgeTool::textTop(m_currentContentInfo));
    frame.setHeight(QVTextMeasurer::current().heightOfText(text, m_contentLabel->font(), width - 20,
                                                           QVTextMeasurer::Wrap::Characters));
    m_contentLabel->setFrame(frame);
    // QRectF's bottom is top plus height, so a text at 12 with a height of 300 gives a content
    // height of 332, the last 20 being a margin.
    m_contentScrollView->setContentSize(QSizeF(width, frame.bottom() + 20));
}

// Only asks for confirmation. Index 0, the first title in the list, goes on to sureDelete();
// another index leaves everything unchanged.
void QVKnowledgeDetailViewController::deleteButtonPressed()
{
    // The alert may be answered after this screen is gone. QPointer turns null when the object is
    // destroyed, and the block then does nothing.
    QPointer<QVKnowledgeDetailViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self](int index) {
            if (self && index == 0)
                self->sureDelete();
        },
        knowledgeDetailText(QVKnowledgeTool::kDeleteTitle), knowledgeDetailText(QVKnowledgeTool::kDeleteText),
        QString(), {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVKnowledgeDetailViewController::sureDelete()
{
    m_delete.send(view(), knowledgeDetailText(QVKnowledgeTool::kDeletingText),
                  QVKnowledgeTool::itemPath(m_dataId), QStringLiteral("DELETE"), {},
                  knowledgeDetailText(QVKnowledgeTool::kDeleteFailedText),
                  [this](const std::optional<QString> &problem) {
                      // An empty optional means the delete succeeded. A filled one carries the
                      // text to show, and the screen stays open so that the user can try again.
                      if (problem)
                          UIViewController_ZRPOP::popAlertWithInfo(this, *problem);
                      else
                          refreshAndGoBack();
                  });
}
