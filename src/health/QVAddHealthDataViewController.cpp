/*
 * Shows a form with date, height and weight rows, checks the input and posts it as one health
 * record for the current student. The date is picked in a sheet and the two measures are typed,
 * and the code closes one kind of input before it opens the other. The chosen date is held both as
 * a value and as the date field's text: the check reads both, the request sends the text. A
 * successful post tells the owner through a callback and leaves the screen.
 */
#include "health/QVAddHealthDataViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/health/QVHealthTool.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePickerView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVTimeSheet.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVAddHealthDataViewController::QVAddHealthDataViewController(QObject *parent) : ZRMyViewController(parent)
{
    setTitle(QStringLiteral("添加数据"));
}

QVAddHealthDataViewController::~QVAddHealthDataViewController() = default;

// Builds one row, adds it to the view and returns its text field for the caller to keep. A tap on
// the row reports its tag to subViewPressed, so the title works as a target as well as the field.
TextField *QVAddHealthDataViewController::addRow(int tag, qreal y, const QString &title,
                                                 const QString &placeholder)
{
    const qreal width = view()->bounds().width();
    auto *row = new View(QRectF(0, y, width, kRowHeight));
    row->setTag(tag);
    row->setBackgroundColor(Qt::white);
    auto *label = new Label(QRectF(15, 0, 90, kRowHeight - 0.5));
    label->setFont(QVLook::textFont());
    label->setTextColor(QVLook::titleTextColor());
    label->setText(title);
    row->addSubview(label);
    // On a view 375 wide the field is 250 wide and ends at 360, leaving the same 15 points at the
    // right as the title has at the left.
    auto *field = new TextField(QRectF(110, 0, width - 125, kRowHeight - 0.5));
    field->setFont(QVLook::textFont());
    field->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setPlaceholder(placeholder);
    row->addSubview(field);
    // The line sits at the row's bottom edge for a row height of 50, in the half point that the
    // title and field leave free. A change of kRowHeight must move it too.
    auto *line = new View(QRectF(0, 49.5, width, 0.5));
    line->setBackgroundColor(QVLook::lineColor());
    row->addSubview(line);
    auto *tap = new TapGestureRecognizer(this);
    tap->addTarget(this, [this, tag] { subViewPressed(tag); });
    addGestureRecognizer(row, tap);
    view()->addSubview(row);
    return field;
}

void QVAddHealthDataViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    setNaviBarRightBtnWithTitle(QStringLiteral("完成"), this, [this] { saveButtonPressed(); });
    view()->setBackgroundColor(QColor(245, 245, 245));
    const qreal top = QVLook::kNavigationBarHeight + 10;
    m_timeTextField = addRow(kDateRowTag, top, QStringLiteral("日期"), QStringLiteral("请选择日期"));
    // The date comes from the sheet only.
    m_timeTextField->setUserInteractionEnabled(false);
    m_heightTextField =
        addRow(kHeightRowTag, top + kRowHeight, QStringLiteral("身高(CM)"), QStringLiteral("请输入身高"));
    m_weightTextField =
        addRow(kWeightRowTag, top + 2 * kRowHeight, QStringLiteral("体重(KG)"), QStringLiteral("请输入体重"));
    for (TextField *field : {m_heightTextField, m_weightTextField}) {
        field->setKeyboardType(KeyboardType::DecimalPad);
        field->addTarget(
            this, [this](TextField *sender) { textFieldEditChanged(sender); }, Control::EditingChanged);
    }
    // Comes after the rows are built because it writes into the date field. The form thus starts
    // with today filled in.
    setSelectDate(platform::Clock::now());
}

// The one place that sets the date, so that the stored value and the text shown cannot drift
// apart.
void QVAddHealthDataViewController::setSelectDate(const QDateTime &date)
{
    m_selectDate = date;
    m_timeTextField->setText(TimeSeparate::getTimeYearMonthDay(date));
}

void QVAddHealthDataViewController::subViewPressed(int rowTag)
{
    // The date row returns early: its tap opens the sheet and must not reach the close call below.
    if (rowTag == kDateRowTag) {
        showTimePickerView();
        return;
    }
    // A field that starts editing closes the sheet first, keeping its date.
    cancelDatePickerViewPressed();
    if (rowTag == kHeightRowTag)
        m_heightTextField->becomeFirstResponder();
    else if (rowTag == kWeightRowTag)
        m_weightTextField->becomeFirstResponder();
}

void QVAddHealthDataViewController::showTimePickerView()
{
    // A second tap on the date row leaves the open sheet, and the date being picked in it, as it
    // is.
    if (m_timeSheet.isOpen())
        return;
    Keyboard::endEditing(view());
    m_timeSheet.open(
        view(),
        [](DatePickerView &picker) {
            // Today, and nothing later: a record is of a day that has been.
            const QDateTime now = platform::Clock::now();
            // One reading of the clock serves as both limit and start, so the start date cannot
            // lie past the limit. Each opening begins at today again, not at the date picked
            // before.
            picker.setMode(DatePickerView::Mode::Date);
            picker.setMaximumDate(now);
            picker.setDate(now);
        },
        [this](const QDateTime &date) { datePickerButtonPressed(date); });
}

void QVAddHealthDataViewController::cancelDatePickerViewPressed()
{
    m_timeSheet.close();
}

void QVAddHealthDataViewController::datePickerButtonPressed(const QDateTime &date)
{
    setSelectDate(date);
}

void QVAddHealthDataViewController::textFieldEditChanged(TextField *field)
{
    const QString limited = QVHealthTool::limitedMeasureText(field->text());
    // The field is written to only when the limit changed something, so acceptable text is left
    // alone while the user types.
    if (limited != field->text())
        field->setText(limited);
}

void QVAddHealthDataViewController::saveButtonPressed()
{
    // An empty result means the form may be sent; otherwise it holds the message to show, and
    // nothing is posted. The clock is read afresh, so the date is checked against the moment of
    // saving, not of opening.
    const std::optional<QString> refusal =
        QVHealthTool::addFormRefusal(m_timeTextField->text(), m_heightTextField->text(),
                                     m_weightTextField->text(), m_selectDate, platform::Clock::now());
    if (refusal) {
        UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
        return;
    }
    requestHealthData();
}

void QVAddHealthDataViewController::requestHealthData()
{
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("提交..."));
    // Height, weight and date go out as the texts in the fields, the same ones that addFormRefusal
    // has just checked.
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/health"), QStringLiteral("POST"),
        {{QStringLiteral("studentId"), QVUserTool::currentStudentId()},
         {QStringLiteral("height"), m_heightTextField->text()},
         {QStringLiteral("weight"), m_weightTextField->text()},
         {QStringLiteral("date"), m_timeTextField->text()}},
        [this](const QVariant &) {
            // The callback is optional and runs before the pop, while this controller is still on
            // the navigation stack.
            if (m_didSuccessPost)
                m_didSuccessPost();
            // The answer arrives later, when the controller may no longer be in a navigation
            // stack.
            if (navigationController())
                navigationController()->popViewControllerAnimated(true);
        },
        [this](const platform::HttpError &) {
            // A failure neither clears the fields nor leaves the screen, so the user can press the
            // button again with the same input.
            showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}
