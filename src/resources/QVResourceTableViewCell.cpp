/*
 * Lays out one resource row and switches its controls as a download moves through its states. The
 * constructor builds every view once; setViewValueWith then fills in an item and keeps its index,
 * type and dictionary for later calls. Progress reaches the row through setProgress or
 * setProgressValue, failure through downloadStopped, and all of them end in setTransferState, the
 * one place that decides which transfer views show. Button presses are passed to the delegate with
 * the stored index, except copying the link, which the row does itself.
 */
#include "resources/QVResourceTableViewCell.h"

#include <cmath>

#include <QFileInfo>
#include <QFontMetricsF>

#include "core/QVConfigrationTool.h"
#include "core/QVOutsideText.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/resources/QVResourceTool.h"
#include "platform/net/TransferBandwidth.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "resources/QVDownloadButton.h"
#include "resources/QVProgressView.h"
#include "resources/ResourceDownloadCellDelegate.h"
#include "widgets/QVLook.h"
#include "widgets/UILabel_QVAlign.h"

using namespace platform::ui;

namespace {
// The icon spans 15 to 60, which leaves a gap of 10 before the text column.
constexpr qreal kResourceCellTextX = 70;
constexpr double kResourceCopyTipSeconds = 1.0;
constexpr qreal kPinnedMarkSide = 12;
constexpr qreal kPinnedMarkGap = 2;

// A pinned name starts with four spaces, and the mark goes in the room they leave: it ends a small gap
// before the first character and is centred on the first of the name's two top-aligned lines. The
// spaces are narrower than the mark in the CJK font, so the mark starts a little left of the text.
QRectF pinnedMarkFrame(const Label *title)
{
    // Worked example for a title frame at (70, 10) and 36 high: with a line spacing of 17, the two
    // lines take 34, so the first line's centre is 10 + 1 + 8.5 = 19.5 and the mark's top is 13.5,
    // rounded to 14. If the four spaces measure 12, the right edge is 70 + 12 - 2 = 80 and the
    // mark starts at 68.
    const QFontMetricsF metrics(title->font());
    const QRectF frame = title->frame();
    const qreal lineHeight = metrics.lineSpacing();
    const qreal firstLineCentre = frame.y() + (frame.height() - 2 * lineHeight) / 2 + lineHeight / 2;
    const qreal right = frame.x() + metrics.horizontalAdvance(QStringLiteral("    ")) - kPinnedMarkGap;
    return QRectF(right - kPinnedMarkSide, std::round(firstLineCentre - kPinnedMarkSide / 2), kPinnedMarkSide,
                  kPinnedMarkSide);
}

Label *resourceCellLabel(const QRectF &frame, qreal fontSize, const QColor &color)
{
    auto *label = new Label(frame);
    label->setFont(Label::systemFont(fontSize));
    label->setTextColor(color);
    return label;
}
} // namespace

// All positions derive from `width` at construction. The closing setTransferState call touches the
// bar, the buttons, the check and both labels, so it must stay after they have all been created.
QVResourceTableViewCell::QVResourceTableViewCell(qreal width, QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    setSelectionStyle(SelectionStyle::None);
    View *content = contentView();
    // Leaves 100 points on the right for the download count and link buttons. At a width of 320
    // the text is 150 wide and ends at 220, just before the count button at 224.
    const qreal textWidth = width - kResourceCellTextX - 100;
    m_imgView = new ImageView(QRectF(15, 15, 45, 45));
    content->addSubview(m_imgView);
    m_titleLab = resourceCellLabel(QRectF(kResourceCellTextX, 10, textWidth, 36), 14, Qt::black);
    m_titleLab->setNumberOfLines(2);
    content->addSubview(m_titleLab);
    // Measured from the title's font and frame, so the title label must be fully set up first. The
    // mark is placed only here and does not follow later changes to either.
    m_topView = new ImageView(pinnedMarkFrame(m_titleLab));
    m_topView->setImage(Image::named(QStringLiteral("source_top")));
    m_topView->setBackgroundColor(QColor(255, 120, 60));
    m_topView->setCornerRadius(3);
    m_topView->setClipsToBounds(true);
    content->addSubview(m_topView);
    m_timeLab =
        resourceCellLabel(QRectF(kResourceCellTextX, 50, width - kResourceCellTextX - 60, 15), 11, Qt::gray);
    content->addSubview(m_timeLab);
    // Shares the time label's frame because setTransferState never shows the two together.
    m_failedLab = resourceCellLabel(m_timeLab->frame(), 11, QVLook::alertRedColor());
    m_failedLab->setText(QString::fromUtf8(QVResourceTool::kDownloadFailedText));
    content->addSubview(m_failedLab);
    // Below the download's speed line, which ends at 70, with room to spare above the row's line.
    m_authorLab = resourceCellLabel(QRectF(kResourceCellTextX, 71, textWidth, 15), 11, Qt::gray);
    content->addSubview(m_authorLab);

    // The bar sits under the title's two lines and its speed and time above the source line, in the place
    // of the time line it hides.
    // In the place of the time line it stands for, clear of the name's descenders above.
    m_progressView = new QVProgressView(QRectF(kResourceCellTextX, 50, width - 170, 20));
    content->addSubview(m_progressView);
    m_downToolButton = new QVDownloadButton(QRectF(width - 92, 44, 30, 30));
    // setTransferState hands this button the row state as a number, so the order of these names
    // has to stay in step with the RowState values.
    m_downToolButton->setImageNameArr({QString(), QStringLiteral("source_pause"),
                                       QStringLiteral("source_goOn"), QString(),
                                       QStringLiteral("source_goOn")});
    // This button and the download count button share one handler, so the delegate has to work out
    // from the item's own state whether to start, pause or resume.
    m_downToolButton->addTarget(
        this, [this] { videoDownloadButtonPressed(); }, Control::TouchUpInside);
    content->addSubview(m_downToolButton);
    m_deleteDownButton = new Button(QRectF(width - 58, 44, 30, 30));
    m_deleteDownButton->setImage(Image::named(QStringLiteral("source_delete")));
    m_deleteDownButton->addTarget(
        this, [this] { deleteCurrentDownButtonPressed(); }, Control::TouchUpInside);
    content->addSubview(m_deleteDownButton);
    m_checkView = new ImageView(QRectF(width - 40, 48, 20, 20));
    m_checkView->setImage(Image::named(QStringLiteral("source_check")));
    m_checkView->setHidden(true);
    content->addSubview(m_checkView);

    m_videoDownBtn = new Button(QRectF(width - 96, 10, 56, 28));
    m_videoDownBtn->setImage(Image::named(QStringLiteral("source_download")));
    m_videoDownBtn->setTitleColor(Qt::gray);
    m_videoDownBtn->titleLabel()->setFont(Label::systemFont(11));
    // The picture keeps one place from row to row and the count grows to its right: centred together,
    // the pictures of a column stood a point or three apart with the counts' widths.
    m_videoDownBtn->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Left);
    m_videoDownBtn->setContentEdgeInsets(EdgeInsets{0, 6, 0, 0});
    m_videoDownBtn->addTarget(
        this, [this] { videoDownloadButtonPressed(); }, Control::TouchUpInside);
    content->addSubview(m_videoDownBtn);
    m_copyLinkButton = new Button(QRectF(width - 38, 10, 28, 28));
    m_copyLinkButton->setImage(Image::named(QStringLiteral("source_link")));
    m_copyLinkButton->addTarget(
        this, [this] { copyUrlButtonClick(); }, Control::TouchUpInside);
    content->addSubview(m_copyLinkButton);
    content->addSubview(new View(QRectF(0, kRowHeight - 0.5, width, 0.5)));
    // Colours the separator added on the line above by taking the last subview, so nothing may be
    // added between the two statements.
    qobject_cast<View *>(content->subviews().last())->setBackgroundColor(QVLook::lineColor());
    // Until a screen sets a transfer state (the downloaded files never do), no transfer control shows.
    setTransferState(QVResourceTool::NotDownloaded, 0);
}

QVResourceTableViewCell::~QVResourceTableViewCell() = default;

// Leaves the transfer state untouched. A reused cell therefore keeps the previous row's bar and
// buttons until setTransferState or setProgressValue is called for the new item.
void QVResourceTableViewCell::setViewValueWith(const QVariantMap &item, int index, int type, bool isLocal)
{
    m_currentIndex = index;
    m_type = type;
    m_infoDic = item;
    const QVariantMap attachment = item.value(QStringLiteral("attachment")).toMap();
    m_iconName = QStringLiteral("source_%1")
                     .arg(VariantValue::textValue(attachment.value(QStringLiteral("attachmentContentType"))));
    QImage icon = Image::named(m_iconName);
    // A content type with no picture of its own falls back to the default, and m_iconName is
    // changed along with it so that iconName() reports the image really shown.
    if (icon.isNull()) {
        m_iconName = QStringLiteral("defaultImageRect100");
        icon = Image::named(m_iconName);
    }
    m_imgView->setImage(icon);
    const QString name =
        QVOutsideText::isolated(VariantValue::textValue(attachment.value(QStringLiteral("attachmentName"))));
    const bool pinned = QVResourceTool::isPinned(item);
    m_topView->setHidden(!pinned);
    // These four spaces are the same four that pinnedMarkFrame measures; changing one without the
    // other would put the mark over the name or away from it.
    m_titleLab->setText(pinned ? QStringLiteral("    %1").arg(name) : name);
    UILabel_QVAlign::alignTop(m_titleLab);
    m_timeLab->setText(QStringLiteral("%1    %2")
                           .arg(TimeSeparate::timeAllWithTimeIntervalSince1970(
                                    VariantValue::doubleValue(item.value(QStringLiteral("pushDate")))),
                                calculateFileSizeWithDada(VariantValue::doubleValue(
                                    attachment.value(QStringLiteral("attachmentSize"))))));
    m_authorLab->setText(
        QVOutsideText::isolated(VariantValue::textValue(item.value(QStringLiteral("from")))));
    m_videoDownBtn->setTitle(VariantValue::textValue(item.value(QStringLiteral("downloadCount"))));
    m_videoDownBtn->setHidden(isLocal);
}

void QVResourceTableViewCell::setProgressValue(double value, bool animation)
{
    // The raw value goes along as the fraction, which is why a paused value of -1 keeps the bar in
    // place, while 0.4 both selects the downloading state and sets the bar to 0.4.
    setTransferState(QVResourceTool::rowStateForProgress(value), value, animation);
}

// Sets the visibility of every transfer view on each call, so a row can go from any state to any
// other. The bar, the time line and the failure text take the same place, and exactly one of them
// is visible.
void QVResourceTableViewCell::setTransferState(QVResourceTool::RowState state, double fraction,
                                               bool animation)
{
    const bool failed = state == QVResourceTool::Failed;
    const bool transferring = state == QVResourceTool::Downloading || state == QVResourceTool::Paused;
    m_progressView->setHidden(!transferring);
    m_downToolButton->setHidden(!transferring && !failed);
    m_deleteDownButton->setHidden(!transferring && !failed);
    m_checkView->setHidden(state != QVResourceTool::Downloaded);
    m_timeLab->setHidden(transferring || failed);
    m_failedLab->setHidden(!failed);
    // Emptying the bar stops a reused row from showing an earlier download's progress when its
    // next one begins. Failed and Downloaded leave the hidden bar's value alone.
    if (state == QVResourceTool::NotDownloaded)
        m_progressView->setValue(0, false);
    else if (state == QVResourceTool::Downloading)
        m_progressView->setValue(qBound(0.0, fraction, 1.0), animation);
    if (state == QVResourceTool::Paused) {
        // A part's fraction moves the bar; the value -1 leaves it where it was.
        if (fraction >= 0)
            m_progressView->setValue(qMin(fraction, 1.0), false);
        m_progressView->hiddenSpeedAndTimeView();
    }
    m_downToolButton->setButtonState(unsigned(state));
}

void QVResourceTableViewCell::setProgress(double fraction)
{
    setProgressValue(fraction);
    // A measure set on this row wins over the shared one. With neither, the speed is taken as 0.
    const platform::BandwidthMeasure *measure =
        m_bandwidth ? m_bandwidth : platform::TransferBandwidth::shared();
    const qint64 bandwidth = measure ? measure->averageBytesPerSecond() : 0;
    const QVariantMap attachment = m_infoDic.value(QStringLiteral("attachment")).toMap();
    const QString fileName =
        QStringLiteral("%1_%2.%3")
            .arg(m_type)
            .arg(VariantValue::textValue(m_infoDic.value(QStringLiteral("resourceId"))),
                 VariantValue::textValue(attachment.value(QStringLiteral("attachmentSuffix"))));
    const QFileInfo temporary(QVResourceTool::getResourceTempPathWithFileName(fileName));
    // Without a temporary file there is nothing to measure, and the speed line keeps its last
    // text.
    if (temporary.exists()) {
        const qint64 remaining =
            VariantValue::integerValue(attachment.value(QStringLiteral("attachmentSize"))) - temporary.size();
        // With 10,000,000 bytes in all, 4,000,000 on disk and 500,000 a second, 12 seconds remain,
        // passed on as 12000 milliseconds. A speed of 0 gives 0 seconds instead of a division by
        // zero.
        const qint64 seconds = bandwidth > 0 ? remaining / bandwidth : 0;
        m_progressView->setDownSpeed(calculateFileSizeWithDada(double(bandwidth)),
                                     TimeSeparate::timeHMSWithTimeIntervalSince1970(double(seconds) * 1000));
    }
    // The cast drops the fraction, so 0.99 does not count as finished and neither does the paused
    // value -1. The delegate is told last, once the row itself is up to date, and again on each
    // further call with a finished fraction.
    if (int(fraction) == 1 && m_delegate)
        m_delegate->downloadFinishWithIndex(m_currentIndex);
}

void QVResourceTableViewCell::downloadStopped(double progress)
{
    // The failed state never reads the fraction, so `progress` does not alter the bar.
    setTransferState(QVResourceTool::Failed, progress);
}

QString QVResourceTableViewCell::calculateFileSizeWithDada(double bytes)
{
    return QVResourceTool::calculateFileSize(bytes);
}

// Changes nothing in the row itself; its views stay as they are until a new state is set.
void QVResourceTableViewCell::deleteCurrentDownButtonPressed()
{
    if (m_delegate)
        m_delegate->deleteCurrentDownWithCell(this, m_currentIndex);
}

void QVResourceTableViewCell::videoDownloadButtonPressed()
{
    if (m_delegate)
        m_delegate->videoDownloadWithCell(this, m_currentIndex);
}

void QVResourceTableViewCell::copyUrlButtonClick()
{
    const QVariantMap attachment = m_infoDic.value(QStringLiteral("attachment")).toMap();
    // Both parts are filled in by one call, so an escape such as "%20" in the first is not
    // mistaken for a placeholder. The text is copied before the window check, so the link is on
    // the pasteboard even when no tip can be shown.
    Pasteboard::general().setString(
        QStringLiteral("%1file%2")
            .arg(QVConfigrationTool::schoolRoot(),
                 VariantValue::textValue(attachment.value(QStringLiteral("attachmentWebAddr")))));
    Window *window = Window::keyWindow();
    if (!window)
        return;
    auto *tip = new ProgressHUD(window);
    tip->setMode(ProgressHUD::Mode::Text);
    tip->setText(QString::fromUtf8(kCopiedText));
    tip->show(true);
    tip->hideAfterDelay(kResourceCopyTipSeconds);
}
