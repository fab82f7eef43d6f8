/*
 * Presents one child's record as a table and sends changes to the server, updating the rows or the
 * photo once the server has accepted them. The table reads two parallel lists, m_titles and
 * m_values, indexed by section and row; they are built before the table exists, and the answer
 * handlers later patch or replace them and reload. Taps and swipes open a picker, sheet or alert,
 * whose callback starts the request. Request, sheet and alert callbacks hold the screen through a
 * QPointer, so one that arrives after its deletion does nothing.
 */
#include "account/QVMemberAndVirivManagerViewController.h"

#include <QPointer>
#include <QUrl>

#include "account/QVAddParentsViewController.h"
#include "account/QVVirivPhotoUpload.h"
#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/account/QVVirivTool.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/StyledLabel.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVDatePickerView.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
const QString kMemberNetworkErrorText = QStringLiteral("网络连接错误，请检查网络连接！");
// The birthday and gender titles also identify their rows: the tap handler compares the row's
// title with them.
const QString kBirthdayTitle = QStringLiteral("生日");
const QString kGenderTitle = QStringLiteral("性别");
const QColor kParentsHeaderColor(242, 242, 246);

QString text(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}
} // namespace

QVMemberAndVirivManagerViewController::QVMemberAndVirivManagerViewController(QObject *parent)
    : ZRMyViewController(parent)
{
}

QVMemberAndVirivManagerViewController::~QVMemberAndVirivManagerViewController() = default;

// Reads the mode and the record to shape the screen, so setAType and setData have to come first;
// setting them later adds no rows and no button.
void QVMemberAndVirivManagerViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("详细资料"));
    const qreal w = view()->width();
    if (m_aType == 1)
        setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(
                               QStringLiteral("添加家长"), this, [this] { addParentButtonPressed(); }),
                           QRectF(w - 70, 22, 70, 40));
    // The lists come before the table: initView attaches this object as data source and starts a
    // request whose handler calls m_titles.first(), which needs a non-empty list.
    setDataSource();
    initView();
}

// Fills both lists from m_data, row for row. Mode 0 gives one section of three rows: birthday,
// gender, relation. Mode 1 gives two rows in section 0 and an empty section 1, which the parents'
// answer fills later.
void QVMemberAndVirivManagerViewController::setDataSource()
{
    m_sexCode = int(VariantValue::integerValue(m_data.value(QStringLiteral("gender"))));
    QVariantList rowTitles{kBirthdayTitle, kGenderTitle};
    QStringList rowValues{text(m_data, "birthday"), QVVirivTool::genderText(m_sexCode)};
    if (m_aType == 0) {
        // The relation shows as "爸爸" until the server's answer replaces it.
        rowTitles << QStringLiteral("我是他的");
        rowValues << QStringLiteral("爸爸");
    }
    m_titles = {rowTitles};
    m_values = {rowValues};
    // The empty lists reserve index 1, so that requestParentsData can assign to it; its handler
    // drops the answer when that section does not exist.
    if (m_aType == 1) {
        m_titles << QVariantList();
        m_values << QStringList();
    }
}

// Attaches the header, and in mode 0 the footer, before asking for the relation or the parents, so
// the child shows while the request runs.
void QVMemberAndVirivManagerViewController::initView()
{
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QColor(239, 239, 244));
    m_table = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                   bounds.height() - QVLook::kNavigationBarHeight),
                            TableView::Style::Plain);
    m_table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_table->setBackgroundColor(QColor(239, 239, 244));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    view()->insertSubviewAtIndex(m_table, 0);
    setMyTableHeaderView();
    if (m_aType == 0) {
        setMyTableFooterView();
        requestRelationData();
    } else {
        requestParentsData();
    }
}

// With kHeaderHeight at 90 the header is 105 high: a white band of 90, then 15 transparent units
// that separate it from the first row. It needs m_table, which takes the finished header.
void QVMemberAndVirivManagerViewController::setMyTableHeaderView()
{
    const qreal w = view()->width();
    auto *header = new View(QRectF(0, 0, w, kHeaderHeight + 15));
    header->setBackgroundColor(Qt::transparent);
    auto *background = new View(QRectF(0, 0, w, kHeaderHeight));
    background->setBackgroundColor(Qt::white);
    background->setAutoresizingMask(View::FlexibleWidth);
    header->addSubview(background);
    // One hairline on each edge of the band: at y 0 and at 89.5, where its height of 0.5 ends
    // exactly at 90.
    for (const qreal y : {0.0, kHeaderHeight - 0.5}) {
        View *line = QVUserToolView::createLine216WithFrame(QRectF(0, y, w, 0.5));
        line->setAutoresizingMask(View::FlexibleWidth);
        background->addSubview(line);
    }
    m_headButton = new Button(QRectF(15, 10, 70, 70));
    m_headButton->setCornerRadius(35);
    m_headButton->setClipsToBounds(true);
    m_headButton->addTarget(
        this, [this] { headBtnClick(); }, Control::TouchUpInside);
    background->addSubview(m_headButton);
    const qreal left = 100;
    m_nameLabel = new Label(QRectF(left, 12, w - left - 15, 24));
    m_nameLabel->setFont(QVLook::actionFont(true));
    m_nameLabel->setTextColor(QVLook::titleTextColor());
    m_classLabel = new Label(QRectF(left, 38, w - left - 15, 20));
    m_schoolLabel = new Label(QRectF(left, 60, w - left - 15, 20));
    for (Label *label : {m_classLabel, m_schoolLabel}) {
        label->setFont(QVLook::captionFont());
        label->setTextColor(QVLook::mutedColor());
    }
    for (Label *label : {m_nameLabel, m_classLabel, m_schoolLabel}) {
        label->setAutoresizingMask(View::FlexibleWidth);
        background->addSubview(label);
    }
    m_table->setTableHeaderView(header);
    setHeaderViewData();
}

void QVMemberAndVirivManagerViewController::setHeaderViewData()
{
    if (m_data.isEmpty())
        return;
    m_headButton->setImageWithUrl(QUrl(QVVirivTool::photoUrl(m_data)), Control::StateNormal,
                                  Image::named(QStringLiteral("class_contact_default_big")));
    m_nameLabel->setText(text(m_data, "name"));
    m_classLabel->setText(text(m_data, "classesName"));
    m_schoolLabel->setText(text(m_data, "schoolName"));
}

// The label starts with no height because the height depends on its text. Font, text and line
// count are set before sizeThatFits measures them; a measured height of 30 gives a footer of 50.
void QVMemberAndVirivManagerViewController::setMyTableFooterView()
{
    auto *footer = new Label(QRectF(0, 0, view()->width(), 0));
    footer->setBackgroundColor(Qt::transparent);
    footer->setFont(Label::systemFont(12));
    footer->setTextColor(Appearance::lightGrayColor());
    footer->setTextAlignment(Qt::AlignHCenter);
    footer->setNumberOfLines(0);
    footer->setText(QStringLiteral("请设置您和孩子的关系\n设置完成后将显示在班级微博"));
    footer->setFrame(
        QRectF(0, 0, view()->width(), footer->sizeThatFits(QSizeF(view()->width(), 0)).height() + 20));
    m_table->setTableFooterView(footer);
}

// Handlers call this before touching the lists or m_isRefresh and return on true, so a refused
// change leaves the old values on display.
bool QVMemberAndVirivManagerViewController::showRefusal(const QVariant &answer)
{
    const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, kMemberNetworkErrorText);
    if (refusal)
        showErrorMsgWithMessage(*refusal);
    return refusal.has_value();
}

void QVMemberAndVirivManagerViewController::showFailure(const platform::HttpError &error)
{
    showErrorMsgWithMessage(QVChangeAnswer::failureText(error, kMemberNetworkErrorText));
}

// Fills the relation row of mode 0, on opening and again after the relation was changed. The title
// uses the gender code held when the answer arrives, so a gender saved in the meantime counts.
void QVMemberAndVirivManagerViewController::requestRelationData()
{
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("加载..."))
        ->httpResqustSessionWithUrlString(
            QVVirivTool::relationPath(m_data.value(QStringLiteral("id"))), QStringLiteral("GET"), {},
            [self](const QVariant &answer) {
                // Mode 0 alone has a third row; the size check keeps an answer from writing to an
                // index that does not exist.
                if (!self || answer.typeId() != QMetaType::QVariantMap || self->m_titles.first().size() < 3)
                    return;
                // An answer without a relation shows an empty value.
                self->m_titles[0][2] = QVVirivTool::relationRowTitle(self->m_sexCode);
                self->m_values[0][2] = text(answer.toMap(), "typeName");
                self->m_table->reloadData();
            },
            [self](const platform::HttpError &) {
                if (self)
                    self->showErrorMsgWithMessage(kMemberNetworkErrorText);
            });
}

// Asks for page 0 and requests no further page, so the answer stands for the whole list. It
// replaces section 1 completely, which is how approved, removed and added parents show up.
void QVMemberAndVirivManagerViewController::requestParentsData()
{
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("加载..."))
        ->httpResqustSessionWithUrlString(
            QVVirivTool::parentsPath(), QStringLiteral("GET"),
            {{QStringLiteral("studentId"), m_data.value(QStringLiteral("id"))},
             {QStringLiteral("page"), 0},
             {QStringLiteral("rows"), QVVirivTool::kParentsPageRows}},
            [self](const QVariant &answer) {
                if (!self || answer.typeId() != QMetaType::QVariantList || self->m_titles.size() < 2)
                    return;
                // Both lists change before the reload: the titles take the raw records, which taps
                // and deletion read back, and the values take the texts drawn beside them.
                self->m_titles[1] = answer.toList();
                self->dealValueWithData(answer.toList());
                self->m_table->reloadData();
            },
            [self](const platform::HttpError &) {
                if (self)
                    self->showErrorMsgWithMessage(kMemberNetworkErrorText);
            });
}

// Keeps the order of the records, so that row n of m_values[1] belongs to row n of m_titles[1]; an
// empty list clears the values.
void QVMemberAndVirivManagerViewController::dealValueWithData(const QVariantList &parents)
{
    QStringList values;
    for (const QVariant &parent : parents)
        values << QVVirivTool::parentRowValue(parent.toMap());
    m_values[1] = values;
}

// Saves the gender, the birthday or both, and patches the affected rows from the values sent
// instead of loading the record again. The gender sheet passes a code without a birthday; the date
// picker passes kNoGender with a date.
void QVMemberAndVirivManagerViewController::editStudentInfoWithSexCode(
    int sexCode, const std::optional<QDateTime> &birthday)
{
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    httpClientshowHUD(true, QString())
        ->httpResqustSessionWithUrlString(
            QVVirivTool::modifyPath(m_data.value(QStringLiteral("id"))), QStringLiteral("PUT"),
            QVVirivTool::modifyParameters(sexCode, birthday),
            [self, sexCode, birthday](const QVariant &answer) {
                if (!self || self->showRefusal(answer))
                    return;
                self->m_isRefresh = true;
                if (sexCode != QVVirivTool::kNoGender) {
                    self->m_sexCode = sexCode;
                    self->m_values[0][1] = QVVirivTool::genderText(sexCode);
                    // The title of the relation row depends on the child's gender, so in mode 0 it
                    // has to change along with it.
                    if (self->m_aType == 0 && self->m_titles.first().size() > 2)
                        self->m_titles[0][2] = QVVirivTool::relationRowTitle(sexCode);
                }
                // Row 0 is the birthday and row 1 the gender, as setDataSource lays them out. The
                // text stored here is also what the picker's next start date is parsed from.
                if (birthday)
                    self->m_values[0][0] = TimeSeparate::getTimeYearMonthDay(*birthday);
                self->m_table->reloadSections({0});
            },
            [self](const platform::HttpError &error) {
                if (self)
                    self->showFailure(error);
            });
}

// Parent, child and code travel in the path; the body holds just a fixed pair. Nothing is patched
// locally: an accepted change loads the relation or the parents again. m_isRefresh stays as it
// was, since the child's own record has not changed.
void QVMemberAndVirivManagerViewController::editStudentRelationWithCode(int code, const QVariant &parentId)
{
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    httpClientshowHUD(true, QString())
        ->httpResqustSessionWithUrlString(
            QVVirivTool::relationUpdatePath(parentId, m_data.value(QStringLiteral("id")), code),
            QStringLiteral("PUT"), {{QStringLiteral("xx"), QStringLiteral("xx")}},
            [self](const QVariant &answer) {
                if (!self || self->showRefusal(answer))
                    return;
                if (self->m_aType == 0)
                    self->requestRelationData();
                else
                    self->requestParentsData();
            },
            [self](const platform::HttpError &error) {
                if (self)
                    self->showFailure(error);
            });
}

// Approves a parent's link with PUT on the same path that deleteParentInfoWith uses with DELETE.
// Approval is read from a true "success" in the answer map, where the other changes go by
// showRefusal.
void QVMemberAndVirivManagerViewController::receiveParentJoinWith(const QVariantMap &parent)
{
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("提交..."))
        ->httpResqustSessionWithUrlString(
            QVVirivTool::parentLinkPath(parent.value(QStringLiteral("id")),
                                        m_data.value(QStringLiteral("id"))),
            QStringLiteral("PUT"), {{QStringLiteral("xx"), QStringLiteral("xx")}},
            [self](const QVariant &answer) {
                if (!self || answer.typeId() != QMetaType::QVariantMap ||
                    !VariantValue::boolValue(answer.toMap().value(QStringLiteral("success"))))
                    return;
                UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("操作成功"));
                self->requestParentsData();
            },
            [self](const platform::HttpError &error) {
                if (self)
                    self->showFailure(error);
            });
}

// Serves both to refuse a waiting parent and to remove a listed one, as either way the link
// between parent and child is deleted. The row goes when the list is loaded again, not before.
void QVMemberAndVirivManagerViewController::deleteParentInfoWith(const QVariantMap &parent)
{
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("提交..."))
        ->httpResqustSessionWithUrlString(
            QVVirivTool::parentLinkPath(parent.value(QStringLiteral("id")),
                                        m_data.value(QStringLiteral("id"))),
            QStringLiteral("DELETE"), {},
            [self](const QVariant &answer) {
                if (!self || self->showRefusal(answer))
                    return;
                UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("操作成功"));
                self->requestParentsData();
            },
            [self](const platform::HttpError &error) {
                if (self)
                    self->showFailure(error);
            });
}

void QVMemberAndVirivManagerViewController::addParentButtonPressed()
{
    auto *add = new QVAddParentsViewController();
    add->setStudentId(m_data.value(QStringLiteral("id")));
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    add->setNeedRefresh([self] {
        if (self)
            self->requestParentsData();
    });
    tabPushViewController(add);
}

// On success the image just sent goes straight onto the button, without a download, and the flag
// lets the opener refresh its own copy of the record.
void QVMemberAndVirivManagerViewController::headBtnClick()
{
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    QVVirivPhotoUpload::chooseAndUpload(
        this, m_data.value(QStringLiteral("id")),
        [self](const QImage &sent) {
            if (!self)
                return;
            self->m_isRefresh = true;
            UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("上传成功！"));
            self->m_headButton->setImage(sent, Control::StateNormal);
        },
        [self](const QString &message) {
            if (self)
                UIViewController_ZRPOP::popAlertWithInfo(self, message);
        });
}

void QVMemberAndVirivManagerViewController::viewDidDisappear(bool animated)
{
    ZRMyViewController::viewDidDisappear(animated);
    if (m_isRefresh && needRefresh()) {
        // The copy keeps the block alive while it runs, even if the stored one is replaced in the
        // meantime.
        const std::function<void()> block = needRefresh();
        block();
    }
}

void QVMemberAndVirivManagerViewController::datePickerView(QVDatePickerView *, const QDateTime &feedBackData)
{
    editStudentInfoWithSexCode(QVVirivTool::kNoGender, feedBackData);
}

int QVMemberAndVirivManagerViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_titles.size());
}

int QVMemberAndVirivManagerViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return section < m_titles.size() ? int(m_titles.at(section).size()) : 0;
}

TableViewCell *
QVMemberAndVirivManagerViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                      const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("cell"));
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("cell"));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->detailTextLabel()->setFont(Label::systemFont(13));
        // The row's title: a parent's mobile is drawn smaller and lighter than the name.
        auto *title = new StyledLabel(QRectF(15, 0, cell->contentView()->width() - 110, cell->height()));
        title->setTag(kRowTitleTag);
        title->setBackgroundColor(Qt::transparent);
        title->setFont(Label::systemFont(14));
        title->setTextColor(QVLook::titleTextColor());
        title->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        cell->contentView()->addSubview(title);
    }
    auto *titleLabel = qobject_cast<StyledLabel *>(cell->contentView()->viewWithTag(kRowTitleTag));
    // value() yields an empty list or an invalid QVariant for an index out of range, so a row
    // missing from either list is drawn blank instead of failing.
    const QVariant title = m_titles.value(indexPath.section()).value(indexPath.row());
    if (indexPath.section() == 0) {
        titleLabel->setText(title.toString());
    } else {
        // parentRowTitle reports through mobileStart where the mobile begins, and the style covers
        // as many characters as the mobile has. With a start of 5 and a mobile of 11 digits,
        // characters 5 to 15 are drawn lighter.
        int mobileStart = -1;
        const QVariantMap parent = title.toMap();
        const QString rowTitle = QVVirivTool::parentRowTitle(parent, &mobileStart);
        titleLabel->setStyledText(
            rowTitle, {{mobileStart, int(text(parent, "mobile").size()), Appearance::lightGrayColor(), 13}});
    }
    cell->detailTextLabel()->setText(m_values.value(indexPath.section()).value(indexPath.row()));
    return cell;
}

// Section 1 exists in mode 1 alone, so deletion is offered for parents and not for the child's own
// rows.
bool QVMemberAndVirivManagerViewController::tableViewCanEditRowAtIndexPath(TableView *,
                                                                           const IndexPath &indexPath)
{
    return indexPath.section() == 1;
}

void QVMemberAndVirivManagerViewController::tableViewCommitEditingStyle(TableView *,
                                                                        TableViewCell::EditingStyle style,
                                                                        const IndexPath &indexPath)
{
    if (style != TableViewCell::EditingStyle::Delete || indexPath.section() != 1 ||
        indexPath.row() >= m_titles.value(1).size())
        return;
    // The callback keeps the record instead of its row number: the list may be loaded again while
    // the question is open, and the row could then hold another parent.
    const QVariantMap parent = m_titles.at(1).at(indexPath.row()).toMap();
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [self, parent](int index) {
            if (self && index == 1)
                self->deleteParentInfoWith(parent);
        },
        QString(), QStringLiteral("确定删除该家长？"), QStringLiteral("取消"), {QStringLiteral("确定")});
}

std::optional<qreal> QVMemberAndVirivManagerViewController::tableViewHeightForHeaderInSection(TableView *,
                                                                                              int section)
{
    return section == 1 ? kParentsHeaderHeight : 0.1;
}

// Draws a line broken by a centred caption. The label is added after the line and has an opaque
// background, so it covers the middle: in a view 375 wide it starts at 160 and spans 55.
QWidget *QVMemberAndVirivManagerViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    if (section != 1)
        return nullptr;
    const qreal w = view()->width();
    auto *header = new View(QRectF(0, 0, w, kParentsHeaderHeight));
    header->setBackgroundColor(Qt::transparent);
    header->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 12, w, 0.5)));
    auto *label = new Label(QRectF((w - 55) / 2, 0, 55, kParentsHeaderHeight));
    label->setBackgroundColor(kParentsHeaderColor);
    label->setFont(Label::systemFont(12));
    label->setTextColor(Appearance::darkGrayColor());
    label->setTextAlignment(Qt::AlignHCenter);
    label->setText(QStringLiteral("家长列表"));
    header->addSubview(label);
    return header;
}

// The titles have to be in the order of the relation codes, which start at 1: picking the first
// title (index 0) sends code 1, the third sends 3.
void QVMemberAndVirivManagerViewController::showRelationSheet(const QVariant &parentId)
{
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    ZRActionSheet::showWithTitles(QVVirivTool::relationTitles(), [self, parentId](int index) {
        if (self)
            self->editStudentRelationWithCode(index + 1, parentId);
    });
}

void QVMemberAndVirivManagerViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                             const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariant title = m_titles.value(indexPath.section()).value(indexPath.row());
    const QPointer<QVMemberAndVirivManagerViewController> self(this);
    if (indexPath.section() == 0 && title.toString() == kBirthdayTitle) {
        // The start date is parsed from the text on display, so it follows a birthday saved on
        // this screen. Text that cannot be parsed hands the picker a null QDateTime.
        const std::optional<QDateTime> start = TimeSeparate::stringToTime(m_values.at(0).at(0));
        QVDatePickerView *picker =
            QVDatePickerView::initDatePickWithDate(start.value_or(QDateTime()), DatePickerView::Mode::Date);
        picker->setDelegate(this);
        picker->show();
        return;
    }
    if (indexPath.section() == 0 && title.toString() == kGenderTitle) {
        // The position in this list is the code that is sent: "女" sends 0 and "男" sends 1, so the
        // entries must not change places.
        ZRActionSheet::showWithTitles({QStringLiteral("女"), QStringLiteral("男")}, [self](int index) {
            if (self)
                self->editStudentInfoWithSexCode(index, std::nullopt);
        });
        return;
    }
    // The relation row is found by its number, as its title changes with the gender and with the
    // server's answer. The parent concerned is the signed-in user.
    if (indexPath.section() == 0 && indexPath.row() == 2) {
        showRelationSheet(QVUserTool::currentUserId());
        return;
    }
    if (indexPath.section() != 1)
        return;
    const QVariantMap parent = title.toMap();
    // A parent whose "audit" is not true still awaits a decision: index 0 approves the link, and
    // another index reported by the sheet deletes it. For an approved parent the tap sets the
    // relation instead.
    if (!VariantValue::boolValue(parent.value(QStringLiteral("audit")))) {
        ZRActionSheet::showWithTitles({QStringLiteral("通过"), QStringLiteral("拒绝")},
                                      QStringLiteral("%1：请求审核").arg(text(parent, "name")), 1,
                                      [self, parent](int index) {
                                          if (!self)
                                              return;
                                          if (index == 0)
                                              self->receiveParentJoinWith(parent);
                                          else
                                              self->deleteParentInfoWith(parent);
                                      });
        return;
    }
    showRelationSheet(parent.value(QStringLiteral("id")));
}
