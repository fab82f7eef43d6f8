/*
 * Lays out one 60-point row and keeps its text and button in step with the upload queue. The
 * button holds the row's state: state() reads it back from there, so code that changes the state
 * sets the button first and then calls setProgressView(), which draws from it. setViewWithData()
 * fills the row and offers it to the queue as listener; from then on setProgress() moves it along,
 * and uploadBtnPressed() turns a press into a queue call for the entry kept in m_dic.
 */
#include "resources/QVUploadListTableViewCell.h"

#include "core/QVOutsideText.h"
#include "core/VariantValue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "resources/QVDownloadButton.h"
#include "resources/QVUploadHndler.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kUploadCellTextX = 60;
constexpr qreal kUploadCellButtonWidth = 44;
} // namespace

QVUploadListTableViewCell::QVUploadListTableViewCell(qreal width, QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    View *content = contentView();
    m_imageView = new ImageView(QRectF(10, 10, 40, 40));
    content->addSubview(m_imageView);
    // The text column is what the icon, the button and a 10-point gap leave. A 320-point row gives
    // 320 - 60 - 44 - 10 = 206, of which the date takes 55 %, about 113, and the state text the
    // other 45 %.
    const qreal textWidth = width - kUploadCellTextX - kUploadCellButtonWidth - 10;
    m_name = new Label(QRectF(kUploadCellTextX, 8, textWidth, 20));
    m_name->setFont(Label::systemFont(14));
    m_name->setTextColor(Qt::black);
    content->addSubview(m_name);
    m_time = new Label(QRectF(kUploadCellTextX, 33, textWidth * 0.55, 18));
    m_time->setFont(Label::systemFont(11));
    m_time->setTextColor(Qt::gray);
    content->addSubview(m_time);
    m_progress = new Label(QRectF(kUploadCellTextX + textWidth * 0.55, 33, textWidth * 0.45, 18));
    m_progress->setFont(Label::systemFont(11));
    m_progress->setTextColor(QVLook::tintColor());
    m_progress->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    content->addSubview(m_progress);
    m_uploadButton =
        new QVDownloadButton(QRectF(width - kUploadCellButtonWidth - 4, 8, kUploadCellButtonWidth, 44));
    // The positions follow the State values: pause for Uploading (1), start for Paused (2),
    // restart for Failed (4). Finishing (0) and Finished (3) have no image, so a new state number
    // needs a change here too.
    m_uploadButton->setImageNameArr({QString(), QStringLiteral("up_pause"), QStringLiteral("up_start"),
                                     QString(), QStringLiteral("up_reStart")});
    m_uploadButton->addTarget(
        this, [this] { uploadBtnPressed(); }, Control::TouchUpInside);
    content->addSubview(m_uploadButton);
    auto *line = new View(QRectF(kUploadCellTextX, kRowHeight - 0.5, width - kUploadCellTextX, 0.5));
    line->setBackgroundColor(QVLook::lineColor());
    content->addSubview(line);
}

QVUploadListTableViewCell::~QVUploadListTableViewCell() = default;

unsigned QVUploadListTableViewCell::state() const
{
    return m_uploadButton->buttonState();
}

void QVUploadListTableViewCell::setViewWithData(const QVariantMap &entry)
{
    m_dic = entry;
    // A reused cell still carries the progress of the entry it showed before.
    m_newValue = 0;
    m_iconName = QStringLiteral("source_%1")
                     .arg(VariantValue::textValue(entry.value(QStringLiteral("attachmentType"))));
    QImage icon = Image::named(m_iconName);
    // An entry without a type takes the default picture whatever name was built for it above, and
    // so does a type whose picture cannot be loaded.
    if (!entry.contains(QStringLiteral("attachmentType")) || icon.isNull()) {
        m_iconName = QStringLiteral("defaultImageRect100");
        icon = Image::named(m_iconName);
    }
    m_imageView->setImage(icon);
    m_name->setText(
        QVOutsideText::isolated(VariantValue::textValue(entry.value(QStringLiteral("attachmentName")))));
    m_time->setText(VariantValue::textValue(entry.value(QStringLiteral("date"))));

    QVUploadHndler &queue = QVUploadHndler::sharedUploadHndler();
    unsigned state = Finished;
    // This call does two jobs: it offers the row as listener for the entry's transfer and tells
    // whether that worked. Only when it returns false does the queue's record of the entry decide
    // the state.
    if (queue.setCurUploadProgressDelegate(this, entry)) {
        state = Uploading;
    } else {
        switch (queue.stateOfEntry(entry)) {
        case QVUploadHndler::EntryState::Uploading:
            // The file is on the server; its resource is being made.
            m_newValue = 1;
            state = Uploading;
            break;
        case QVUploadHndler::EntryState::Paused:
            state = Paused;
            break;
        case QVUploadHndler::EntryState::Failed:
            state = Failed;
            break;
        case QVUploadHndler::EntryState::Finished:
            state = Finished;
            break;
        }
    }
    m_uploadButton->setButtonState(state);
    setProgressView();
}

// Progress of the row's transfer. Only the whole file counts as done: a transfer that has sent nothing
// yet is uploading at 0 %, with its pause button.
void QVUploadListTableViewCell::setProgress(float progress)
{
    m_newValue = progress;
    // At 0.4 the button stays in Uploading with its pause image; at 1 it becomes Finished, and the
    // redraw below then hides it.
    m_uploadButton->setButtonState(progress >= 1 ? Finished : Uploading);
    setProgressView();
}

void QVUploadListTableViewCell::setProgressView()
{
    // Shown again first, because a finished entry may have hidden the button of this reused row.
    m_uploadButton->setHidden(false);
    switch (state()) {
    case Uploading:
        // The share is rounded to a whole percent: 0.424 shows 42, and 0.996 shows 100 although
        // the state is still Uploading.
        m_progress->setText(QStringLiteral("上传中 %1％").arg(qRound(m_newValue * 100)));
        break;
    case Paused:
        m_progress->setText(QStringLiteral("已中断上传"));
        break;
    case Failed:
        m_progress->setText(QStringLiteral("上传失败"));
        break;
    default:
        m_progress->setText(QStringLiteral("已完成100％"));
        m_uploadButton->setHidden(true);
        break;
    }
}

void QVUploadListTableViewCell::uploadBtnPressed()
{
    QVUploadHndler &queue = QVUploadHndler::sharedUploadHndler();
    switch (state()) {
    case Paused:
    case Failed:
        // Only the row's own copy of the entry is marked as started; the map the list handed over
        // stays as it was. The marked copy goes to the queue with this row as its listener.
        m_dic.insert(QStringLiteral("requestType"), QVUploadHndler::kRequestStarted);
        queue.addUploadRequestWithData(m_dic, this);
        m_newValue = 0;
        m_uploadButton->setButtonState(Uploading);
        break;
    case Uploading:
        // The queue is asked for the state after the call, since the call may leave the entry
        // uploading.
        queue.clearCurUploadTaskWithUserInfo(m_dic);
        // A record whose file is on the server already cannot be paused: its resource is being made.
        m_uploadButton->setButtonState(
            queue.stateOfEntry(m_dic) == QVUploadHndler::EntryState::Uploading ? Uploading : Paused);
        break;
    default:
        break;
    }
    setProgressView();
}
