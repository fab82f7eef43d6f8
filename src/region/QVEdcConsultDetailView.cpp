/*
 * Loads one question with its answers and shows them as a table whose header holds the question
 * and whose rows hold the answers. loadView builds the views, viewDidLoad connects the table and
 * sends the request, and each record that arrives passes through showQuestion, which lays out the
 * header and reloads the rows. Heights are measured from the texts, so header and rows grow with
 * their content. Replies come from an optional input bar, which reports to this page as its
 * delegate.
 */
#include "region/QVEdcConsultDetailView.h"

#include "core/HSHttpClient.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/region/QVConsultTool.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "region/QVEdcConsultReplyCell.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_DismissKeyboard.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;

namespace {
constexpr qreal kConsultAskerHeight = 21;
// Used both as the title's top and in the header's total height, so the two change together.
constexpr qreal kConsultTopPadding = 10;
} // namespace

QVEdcConsultDetailView::QVEdcConsultDetailView(QObject *parent) : ZRMyViewController(parent) {}

// The guarded pointer is null if the view has already been destroyed, and a view with a parent is
// left to that parent, so the head is never deleted twice.
QVEdcConsultDetailView::~QVEdcConsultDetailView()
{
    // The question's head joins the table when the question arrives; until then it is ours.
    if (m_headQuestionView && !m_headQuestionView->parent())
        delete m_headQuestionView.data();
}

void QVEdcConsultDetailView::setInputBarView(QVInputBarView *bar)
{
    // The page only keeps a guarded pointer and does not take the bar over; null is accepted and
    // leaves the page without a bar.
    m_inputBarView = bar;
    if (bar)
        bar->setDelegate(this);
}

void QVEdcConsultDetailView::loadView()
{
    ZRMyViewController::loadView();
    View *root = view();
    const qreal width = root->width();
    m_myTableView = new TableView(
        QRectF(0, QVLook::kNavigationBarHeight, width, root->height() - QVLook::kNavigationBarHeight),
        TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    // Index 0 puts the table beneath whatever views the base class has already added to the root.
    root->insertSubviewAtIndex(m_myTableView, 0);

    // The head is built without a parent, and its frames are only starting values:
    // layoutTopQuestionView later sets the heights and moves everything below the title, while the
    // left edges and label widths set here stay.
    m_headQuestionView = new View(QRectF(0, 0, width, 100));
    m_headQuestionView->setBackgroundColor(Qt::white);
    m_questionTitleLabel = new Label(QRectF(15, kConsultTopPadding, width - 30, 20));
    m_questionTitleLabel->setFont(Label::systemFont(16, true));
    m_questionTitleLabel->setTextColor(QVLook::titleTextColor());
    // Zero lifts the limit on lines, which the wrapped height measured in layoutTopQuestionView
    // relies on.
    m_questionTitleLabel->setNumberOfLines(0);
    m_headQuestionView->addSubview(m_questionTitleLabel);
    m_questionCreateUserLabel = new Label(QRectF(15, 30, width - 30, kConsultAskerHeight));
    m_questionCreateUserLabel->setFont(Label::systemFont(13));
    m_questionCreateUserLabel->setTextColor(Qt::gray);
    m_headQuestionView->addSubview(m_questionCreateUserLabel);
    m_questionContentView = new View(QRectF(0, 52, width, 60));
    m_questionContentView->setBackgroundColor(QColor(248, 248, 248));
    m_headQuestionView->addSubview(m_questionContentView);
    m_questionContentLabel = new Label(QRectF(20, 20, width - 40, 20));
    m_questionContentLabel->setFont(Label::systemFont(14));
    m_questionContentLabel->setTextColor(QVLook::titleTextColor());
    m_questionContentLabel->setNumberOfLines(0);
    m_questionContentView->addSubview(m_questionContentLabel);
}

void QVEdcConsultDetailView::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(kTitle));
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // While the keyboard shows, a touch anywhere on the page closes it.
    UIViewController_DismissKeyboard::setupForDismissKeyboard(this);
    // The request goes last, so the table already has its data source and delegate when the first
    // record reloads it.
    requestRegionConsultDetailInfo();
}

void QVEdcConsultDetailView::requestRegionConsultDetailInfo()
{
    // The id goes into both the path and the cache name, so 42 asks for rest/question/42. It has
    // to be set before the view loads, since setQuestionId by itself requests nothing.
    QVListRequest::Request request{QStringLiteral("rest/question/%1").arg(m_questionId),
                                   {},
                                   QVConsultTool::detailCacheName(m_questionId),
                                   QVListRequest::Kind::Record};
    request.educationRoot = true;
    QVListRequest::load(
        this, request,
        [this](const QVariant &record, bool cached) {
            // This can run for a cached record and again for the server's, so showQuestion has to
            // be repeatable. The "no answer" tip waits for the server, because an empty cached
            // list may be out of date.
            showQuestion(record.toMap());
            if (cached)
                return;
            // Read after showQuestion, when the head has its final height. The head starts at 0,
            // so one 200 points tall puts the tip at 250 plus the navigation bar's height.
            const qreal tipY = m_headQuestionView->frame().bottom() + QVLook::kNavigationBarHeight + 50;
            UIView_QVLayer::noneDataTipShow(m_myTableView, m_answerList.isEmpty(),
                                            QString::fromUtf8(QVConsultTool::kNoAnswerText), tipY);
        },
        [this](bool) { ++m_finishedLoads; });
}

void QVEdcConsultDetailView::showQuestion(const QVariantMap &question)
{
    // The record is stored first because layoutTopQuestionView takes its texts from
    // m_questionData, not from an argument.
    m_questionData = question;
    layoutTopQuestionView();
    // A record without an answer list gives an empty list, which clears any earlier rows.
    m_answerList = question.value(QStringLiteral("answerList")).toList();
    m_myTableView->reloadData();
}

// Works from top to bottom, each part starting from the bottom of the one above, so the order of
// the steps matters. A title 40 points tall spans 10 to 50, the 21-point asker line follows from
// 50 to 71, and the separator is drawn at 71. It needs loadView to have run.
void QVEdcConsultDetailView::layoutTopQuestionView()
{
    const qreal screenWidth = QVUserToolView::mainScreenSize().width();
    const qreal width = QVConsultTool::textWidth(screenWidth);
    const QVTextMeasurer measurer = QVTextMeasurer::current();

    const QString title = VariantValue::textValue(m_questionData.value(QStringLiteral("title")));
    m_questionTitleLabel->setText(title);
    // Measured with the label's own font, so a change of font in loadView carries over to the
    // height.
    const qreal titleHeight =
        measurer.heightOfText(title, m_questionTitleLabel->font(), width, QVTextMeasurer::Wrap::Words);
    QRectF titleFrame = m_questionTitleLabel->frame();
    titleFrame.setHeight(titleHeight);
    m_questionTitleLabel->setFrame(titleFrame);

    m_questionCreateUserLabel->setText(
        QVConsultTool::askerLine(VariantValue::textValue(m_questionData.value(QStringLiteral("userName")))));
    QRectF askerFrame = m_questionCreateUserLabel->frame();
    askerFrame.moveTop(titleFrame.bottom());
    m_questionCreateUserLabel->setFrame(askerFrame);

    // The layout runs once for each record, so the former separator is found by its tag and
    // removed; otherwise a cached record followed by a fresh one would leave two lines.
    if (auto *old = qobject_cast<View *>(m_headQuestionView->viewWithTag(kSeparatorTag)))
        old->removeFromSuperview();
    View *line = QVUserToolView::createLine216WithFrame(QRectF(10, askerFrame.bottom(), screenWidth, 0.5));
    line->setTag(kSeparatorTag);
    m_headQuestionView->addSubview(line);

    const QString description = VariantValue::textValue(m_questionData.value(QStringLiteral("description")));
    m_questionContentLabel->setText(description);
    const qreal descriptionHeight = measurer.heightOfText(description, m_questionContentLabel->font(), width,
                                                          QVTextMeasurer::Wrap::Words);
    QRectF contentFrame = m_questionContentLabel->frame();
    contentFrame.setHeight(descriptionHeight);
    m_questionContentLabel->setFrame(contentFrame);
    QRectF contentViewFrame = m_questionContentView->frame();
    contentViewFrame.moveTop(askerFrame.bottom() + 1);
    // The 40 is the label's 20-point offset from the top plus the same space below the text.
    contentViewFrame.setHeight(descriptionHeight + 40);
    m_questionContentView->setFrame(contentViewFrame);

    // With a title of 40 and a description of 60, the content view is 100 tall and the head 40 +
    // 10 + 21 + 100 = 171.
    m_headQuestionView->setFrame(
        QRectF(0, 0, screenWidth,
               titleHeight + kConsultTopPadding + askerFrame.height() + contentViewFrame.height()));
    // Handed over only once its frame is final, and again after every layout so that the table
    // gets the new height. From the first handover the table holds the head, and the destructor
    // leaves it alone.
    m_myTableView->setTableHeaderView(m_headQuestionView);
}

int QVEdcConsultDetailView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_answerList.size());
}

std::optional<qreal> QVEdcConsultDetailView::tableViewHeightForRowAtIndexPath(TableView *,
                                                                              const IndexPath &indexPath)
{
    // The height is computed from the text alone, without a cell. It has to agree with
    // QVEdcConsultReplyCell, so the 14-point font and the screen width here must match the ones
    // used there.
    const QString text = VariantValue::textValue(
        m_answerList.value(indexPath.row()).toMap().value(QStringLiteral("description")));
    return QVConsultTool::answerRowHeight(
        text, Label::systemFont(14), QVUserToolView::mainScreenSize().width(), QVTextMeasurer::current());
}

TableViewCell *QVEdcConsultDetailView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                      const IndexPath &indexPath)
{
    // The cast relies on this identifier being used for reply cells alone, which is the default
    // their constructor passes on.
    auto *cell = static_cast<QVEdcConsultReplyCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVEdcConsultReplyCell")));
    if (!cell) {
        cell = new QVEdcConsultReplyCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        // The line is added once, when the cell is created, and reused with it; its top of 0 is
        // provisional because the row's height depends on the answer.
        View *line = QVUserToolView::createLine216WithFrame(
            QRectF(10, 0, QVUserToolView::mainScreenSize().width(), 0.5));
        line->setTag(QVEdcConsultReplyCell::kLineTag);
        cell->contentView()->addSubview(line);
    }
    // This must come before the line is placed, since it is what updates cellHeight for the new
    // text.
    cell->setViewWithContent(VariantValue::textValue(
        m_answerList.value(indexPath.row()).toMap().value(QStringLiteral("description"))));
    if (auto *line =
            qobject_cast<View *>(cell->contentView()->viewWithTag(QVEdcConsultReplyCell::kLineTag))) {
        QRectF frame = line->frame();
        // A text 30 points tall gives a cell height of 55, so the hairline moves to 54.5. A reused
        // cell needs this each time, as its previous answer may have had another height.
        frame.moveTop(cell->cellHeight() - 0.5);
        line->setFrame(frame);
    }
    return cell;
}

void QVEdcConsultDetailView::scrollViewWillBeginDragging(ScrollView *)
{
    Keyboard::endEditing(view());
}

void QVEdcConsultDetailView::inputBarView(QVInputBarView *, const QString &sendWithText)
{
    if (sendWithText.isEmpty())
        return;
    replyThisQuestionWithText(sendWithText);
}

void QVEdcConsultDetailView::replyThisQuestionWithText(const QString &text)
{
    // The reply is posted to the same path the question is loaded from, with the user's nickname
    // and id read at the moment of sending.
    const QVariantMap parameters = QVConsultTool::replyParameters(
        text, QVUserTool::currentUserNickName().toString(), QVUserTool::currentUserId());
    httpClientshowHUD(true, QString::fromUtf8(kSendingText))
        ->httpEdcResqustSessionWithUrlString(
            QStringLiteral("rest/question/%1").arg(m_questionId), QStringLiteral("POST"), parameters,
            [](const QVariant &) {},
            [this](const platform::HttpError &) {
                showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
            });
}
