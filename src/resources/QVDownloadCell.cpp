/*
 * Shows one file's transfer as a title on a button plus either a description line or a progress
 * bar. setViewWithInfo stores the record and resets the texts, then progress reports pass through
 * setProgressValue, which turns a number into one of the states 0, 1 and 3. State 2 comes only
 * from the failure display or from a direct setButtonState call. A press on the button is handed
 * to the delegate; the cell itself starts or stops nothing.
 */
#include "resources/QVDownloadCell.h"

#include "core/QVOutsideText.h"
#include "core/VariantValue.h"
#include "core/resources/QVCloudFile.h"
#include "core/resources/QVResourceTool.h"
#include "platform/ui/Label.h"
#include "resources/QVDownloadButton.h"
#include "resources/QVDownloadCellDelegate.h"
#include "resources/QVProgressView.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
// The button's title in each transfer state.
const QStringList kDownloadCellTitles = {QStringLiteral("下载"), QStringLiteral("暂停"),
                                         QStringLiteral("继续"), QStringLiteral("打开")};
constexpr qreal kDownloadCellButtonWidth = 56;
} // namespace

QVDownloadCell::QVDownloadCell(qreal width, QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    setBackgroundColor(Qt::white);
    contentView()->setBackgroundColor(Qt::white);
    View *content = contentView();
    // At width 320 the text is 224 wide and ends at x 239, while the button starts at 249, which
    // leaves a gap of 10.
    const qreal textWidth = width - 15 - kDownloadCellButtonWidth - 25;
    m_nameLabel = new Label(QRectF(15, 8, textWidth, 22));
    m_nameLabel->setFont(Label::systemFont(15));
    m_nameLabel->setTextColor(Qt::black);
    content->addSubview(m_nameLabel);
    m_descLabel = new Label(QRectF(15, 34, textWidth, 16));
    m_descLabel->setFont(Label::systemFont(12));
    m_descLabel->setTextColor(Qt::gray);
    m_descLabel->setAdjustsFontSizeToFitWidth(true);
    m_descLabel->setMinimumScaleFactor(0.8);
    content->addSubview(m_descLabel);
    // The bar (y 38 to 58) overlaps the description (y 34 to 50), so the code that shows one has
    // to hide the other.
    m_progressView = new QVProgressView(QRectF(15, 38, textWidth, 20));
    m_progressView->hiddenSpeedAndTimeView();
    m_progressView->setHidden(true);
    content->addSubview(m_progressView);
    m_rightButton =
        new QVDownloadButton(QRectF(width - kDownloadCellButtonWidth - 15, 15, kDownloadCellButtonWidth, 30));
    m_rightButton->setTitle(kDownloadCellTitles.first());
    m_rightButton->setTitleColor(QVLook::tintColor());
    m_rightButton->titleLabel()->setFont(Label::systemFont(14));
    m_rightButton->setClipsToBounds(true);
    m_rightButton->setCornerRadius(4);
    m_rightButton->setBorderWidth(0.5);
    m_rightButton->setBorderColor(QVLook::tintColor());
    m_rightButton->addTarget(
        this, [this] { rightButtonPressed(); }, Control::TouchUpInside);
    content->addSubview(m_rightButton);
}

QVDownloadCell::~QVDownloadCell() = default;

void QVDownloadCell::setViewWithInfo(const QVariantMap &record, int row)
{
    // The record is kept because setProgressValue rebuilds the description from it. The button's
    // state and the description's visibility are not reset here; they keep their earlier values
    // until setProgressValue is called.
    m_record = record;
    m_row = row;
    m_progressView->setHidden(true);
    m_nameLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(record.value(QStringLiteral("name")))));
    m_descLabel->setText(QVCloudFile::descriptionText(record));
    m_descLabel->setTextColor(Qt::gray);
    m_rightButton->setTitle(kDownloadCellTitles.first());
}

unsigned QVDownloadCell::buttonState() const
{
    return m_rightButton->buttonState();
}

void QVDownloadCell::setButtonState(unsigned state)
{
    m_rightButton->setButtonState(state);
    // A state with no title of its own, such as 4, falls back to the first one, "下载".
    m_rightButton->setTitle(kDownloadCellTitles.value(int(state), kDownloadCellTitles.first()));
}

void QVDownloadCell::setProgressValue(double value, bool animation)
{
    // Text and colour are restored first, in every case, because showDownloadFailed may have
    // replaced both.
    m_descLabel->setText(QVCloudFile::descriptionText(m_record));
    m_descLabel->setTextColor(Qt::gray);
    // For example, 0.4 shows the bar and "暂停", and 1.0 hides it and shows "打开". Only an exact 0.0
    // counts as not downloaded; a tiny positive value already shows the bar.
    if (value >= 1.0) {
        m_progressView->setHidden(true);
        m_descLabel->setHidden(false);
        setButtonState(3);
    } else if (value == 0.0) {
        m_progressView->setHidden(true);
        m_descLabel->setHidden(false);
        setButtonState(0);
    } else {
        m_progressView->setHidden(false);
        m_progressView->setValue(value, animation);
        m_progressView->hiddenSpeedAndTimeView();
        m_descLabel->setHidden(true);
        setButtonState(1);
    }
}

void QVDownloadCell::setProgress(double progress)
{
    setProgressValue(progress);
}

void QVDownloadCell::downloadStopped(double progress)
{
    // The order matters: progress 0.4 first sets state 1 and shows the bar, then the failure
    // display hides the bar and sets state 2. The other way round, the row would look as if it
    // were still downloading.
    setProgressValue(progress, false);
    showDownloadFailed();
}

void QVDownloadCell::showDownloadFailed()
{
    m_progressView->setHidden(true);
    m_descLabel->setHidden(false);
    m_descLabel->setText(QString::fromUtf8(QVResourceTool::kDownloadFailedText));
    m_descLabel->setTextColor(QVLook::alertRedColor());
    setButtonState(2);
}

void QVDownloadCell::rightButtonPressed()
{
    // The delegate is a plain pointer the cell does not own, so it has to outlive the cell or be
    // cleared; with none set, a press does nothing.
    if (m_delegate)
        m_delegate->downCell(this);
}
