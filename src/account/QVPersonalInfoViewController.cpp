/*
 * Builds a grouped table from one list of titles, and those titles also decide each row's height,
 * content and tap action. Values are not kept here: cells read the stored user record through
 * QVUserTool each time they are built. An accepted change or photo upload therefore ends in
 * requestCurrentUserInfo, which replaces the stored record, tells the opener and reloads the
 * table. Server callbacks hold the page through a QPointer, because an answer may arrive after the
 * page is gone.
 */
#include "account/QVPersonalInfoViewController.h"

#include <QPointer>
#include <QUrl>

#include "account/QVEditUserInfoView.h"
#include "account/QVVirivPhotoUpload.h"
#include "core/HSHttpClient.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVAccountChange.h"
#include "core/account/QVUserInfoEdit.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/QVAppNavigation.h"
#include "widgets/QVLook.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
const QString kPersonalInfoCellIdentifier = QStringLiteral("UserInfoCell");
// The four titles are shown to the user and also compared to tell rows apart, so a row's text and
// its behaviour change together only while both use these constants.
const QString kAvatarRowTitle = QStringLiteral("头像");
const QString kNameRowTitle = QStringLiteral("姓名");
const QString kPhoneRowTitle = QStringLiteral("电话");
const QString kPasswordRowTitle = QStringLiteral("更改密码");
// Marks the avatar inside a cell's content view so that a reused cell can find it and take it out.
constexpr int kPersonalInfoAvatarTag = 77;
constexpr qreal kExitButtonHeight = 44;
} // namespace

QVPersonalInfoViewController::QVPersonalInfoViewController(QObject *parent) : ZRMyViewController(parent) {}

QVPersonalInfoViewController::~QVPersonalInfoViewController()
{
    // The QPointer does not own the card; it reads null if the card has already been destroyed,
    // and then nothing is removed.
    if (m_editUserInfoView)
        m_editUserInfoView->removeFromSuperview();
}

// The order matters: setView uses the sign-out button without a null check, so the button must
// exist first, and the request goes last so that the rows already show the stored record while the
// new one loads.
void QVPersonalInfoViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("个人资料"));
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Grouped);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table beneath the page's other subviews instead of covering them.
    view()->insertSubviewAtIndex(m_myTableView, 0);

    // The sign-out button lies under the rows, in the table's footer.
    auto *footer = new View(QRectF(0, 0, bounds.width(), 30 + kExitButtonHeight + 20));
    footer->setBackgroundColor(Qt::transparent);
    // The footer is 94 high: 30 above the button, 44 for the button and 20 below. With 15 on each
    // side, a page 320 wide gets a button 290 wide.
    m_exitButton = new Button(QRectF(15, 30, bounds.width() - 30, kExitButtonHeight));
    m_exitButton->setAutoresizingMask(View::FlexibleWidth);
    m_exitButton->setTitle(QStringLiteral("退出登录"));
    m_exitButton->titleLabel()->setFont(QVLook::buttonFont());
    m_exitButton->setTitleColor(Qt::white);
    m_exitButton->setTitleColor(QVLook::pressedTitleOnTintColor(), Control::StateHighlighted);
    m_exitButton->setBackgroundColor(QVLook::alertRedColor());
    m_exitButton->addTarget(
        this, [this] { exitButtonClick(); }, Control::TouchUpInside);
    footer->addSubview(m_exitButton);
    m_myTableView->setTableFooterView(footer);

    setView();
    setSourceData();
    requestCurrentUserInfo();
}

// Call it only once viewDidLoad has made the button.
void QVPersonalInfoViewController::setView()
{
    m_exitButton->setCornerRadius(5);
    m_exitButton->setClipsToBounds(true);
}

void QVPersonalInfoViewController::setSourceData()
{
    m_titleArr = {{kAvatarRowTitle, kNameRowTitle, kPhoneRowTitle}, {kPasswordRowTitle}};
    if (m_myTableView)
        m_myTableView->reloadData();
}

// QList::value gives a default value for an index out of range, so section 1, row 0 yields the
// password title, while section 1, row 1 yields an empty string that matches no row title.
QString QVPersonalInfoViewController::titleAt(const IndexPath &indexPath) const
{
    return m_titleArr.value(indexPath.section()).value(indexPath.row());
}

// A failed request shows the load error and leaves the rows as they are.
void QVPersonalInfoViewController::requestCurrentUserInfo()
{
    const QPointer<QVPersonalInfoViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("加载..."))
        ->httpResqustSessionWithUrlString(
            QVUserInfoEdit::userRecordPath(), QStringLiteral("GET"), {},
            [self](const QVariant &answer) {
                // The checks run in this order because replaceUserRecord has an effect: it is
                // reached only with a living page and an answer that is a map. If it returns
                // false, neither the opener nor the table is refreshed.
                if (!self || answer.typeId() != QMetaType::QVariantMap ||
                    !QVSession::replaceUserRecord(answer.toMap()))
                    return;
                // The callback is held in a local and may be empty. It runs the opener's code,
                // which could destroy this page, so self is tested again before the table is
                // touched.
                if (const std::function<void()> refresh = self->needRefresh())
                    refresh();
                if (self && self->m_myTableView)
                    self->m_myTableView->reloadData();
            },
            [self](const platform::HttpError &) {
                if (self)
                    self->showErrorMsgWithMessage(QString::fromUtf8(kLoadFailedText));
            });
}

void QVPersonalInfoViewController::editInfoWithType(int type)
{
    // A card left from an earlier tap is removed first, since the pointer is about to be
    // overwritten and could no longer reach it.
    if (m_editUserInfoView)
        m_editUserInfoView->removeFromSuperview();
    m_editUserInfoView = new QVEditUserInfoView();
    m_editUserInfoView->showWithUserInfo(QVUserTool::currentUserInfo(), type);
    const QPointer<QVPersonalInfoViewController> self(this);
    m_editUserInfoView->setSuccessPostWithResult(
        [self](const QString &first, const QString &second, const QString &third, int mode) {
            if (self)
                self->editUserInfoWithNew(first, second, third, mode);
        });
    // The card stays with what was typed until the server accepted the change.
    m_editUserInfoView->setClosesOnConfirm(false);
}

// The texts and the type go to QVAccountChange as the card delivered them. Only the success path
// dismisses the card; a failure shows the message and leaves the card open for another try.
void QVPersonalInfoViewController::editUserInfoWithNew(const QString &newText, const QString &textSpace,
                                                       const QString &thirdText, int type)
{
    const QPointer<QVPersonalInfoViewController> self(this);
    QVAccountChange::send(
        httpClientshowHUD(true, QStringLiteral("提交...")), type, newText, textSpace, thirdText,
        [self] {
            if (!self)
                return;
            if (self->m_editUserInfoView)
                self->m_editUserInfoView->disMiss();
            UIViewController_ZRPOP::popAlertWithInfo(self, QString::fromUtf8(QVAccountChange::kChangedText));
            // The phone row changes only when this reload has stored the new record.
            self->requestCurrentUserInfo();
        },
        [self](const QString &message) {
            if (self)
                UIViewController_ZRPOP::popAlertWithInfo(self, message);
        });
}

// The uploaded image handed to the callback is ignored; the new avatar appears once the record is
// reloaded and the cell reads its photo path again.
void QVPersonalInfoViewController::changeHeaderImage()
{
    const QPointer<QVPersonalInfoViewController> self(this);
    QVVirivPhotoUpload::chooseAndUploadTo(
        this, QVUserInfoEdit::avatarPath(),
        [self](const QImage &) {
            if (!self)
                return;
            UIViewController_ZRPOP::popAlertWithInfo(self, QString::fromUtf8(kUploadedText));
            self->requestCurrentUserInfo();
        },
        [self](const QString &message) {
            if (self)
                UIViewController_ZRPOP::popAlertWithInfo(self, message);
        });
}

void QVPersonalInfoViewController::exitButtonClick()
{
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [](int index) {
            // The index follows the button list below: 0 is "退出" and 1 is "取消", so reordering the
            // buttons would swap their meaning. The lambda captures nothing and so does not depend
            // on this page still existing.
            if (index != 0)
                return;
            if (QVAppNavigation *navigation = QVAppNavigation::installed())
                navigation->logoutAndPopLoginView();
        },
        QString(), QString::fromUtf8(kSignOutQuestion), QString(),
        {QStringLiteral("退出"), QStringLiteral("取消")});
}

int QVPersonalInfoViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_titleArr.size());
}

int QVPersonalInfoViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return int(m_titleArr.value(section).size());
}

std::optional<qreal>
QVPersonalInfoViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The avatar row's 74 is the 54 of the picture plus 10 above and 10 below.
    return titleAt(indexPath) == kAvatarRowTitle ? kAvatarRowHeight : kRowHeight;
}

TableViewCell *QVPersonalInfoViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCellWithIdentifier(kPersonalInfoCellIdentifier);
    // Only looks shared by all rows are set here; whatever differs by row is set below on each
    // use, because a cell may come back for another row.
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, kPersonalInfoCellIdentifier);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    // The avatar of an earlier use of the row goes.
    if (QWidget *avatar = cell->contentView()->viewWithTag(kPersonalInfoAvatarTag))
        if (auto *view = qobject_cast<View *>(avatar))
            view->removeFromSuperview();
    const QString title = titleAt(indexPath);
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(QVLook::bodyFont());
    cell->textLabel()->setTextColor(Appearance::darkGrayColor());
    cell->detailTextLabel()->setFont(Label::systemFont(11));
    // The name row has no arrow because tapping it does nothing.
    cell->setAccessoryType(title == kNameRowTitle ? TableViewCell::AccessoryType::None
                                                  : TableViewCell::AccessoryType::DisclosureIndicator);
    // Stays empty for the avatar and password rows and is still assigned at the end, which clears
    // text left by a reused cell's earlier row.
    QString detail;
    if (title == kAvatarRowTitle) {
        const qreal width = tableView->width();
        // In a table 320 wide the picture starts at 320 - 54 - 35 = 231 and ends at 285, leaving
        // 35 for the arrow. The flexible left margin keeps that right-hand gap when the width
        // changes.
        auto *avatar = new ImageView(QRectF(width - kAvatarSide - 35, 10, kAvatarSide, kAvatarSide));
        avatar->setTag(kPersonalInfoAvatarTag);
        avatar->setAutoresizingMask(View::FlexibleLeftMargin);
        // A radius of 27 on a side of 54 makes a circle, and clipping cuts the image to it.
        avatar->setCornerRadius(kAvatarSide / 2);
        avatar->setClipsToBounds(true);
        avatar->setImageWithUrl(QUrl(QVUserTool::currentUserPhotoPath()),
                                Image::named(QStringLiteral("defaultUserImage")));
        cell->contentView()->addSubview(avatar);
    } else if (title == kNameRowTitle) {
        detail = VariantValue::textValue(QVUserTool::currentUserNickName());
    } else if (title == kPhoneRowTitle) {
        detail = VariantValue::textValue(QVUserTool::currentUserInfo().value(QStringLiteral("mobile")));
    }
    cell->detailTextLabel()->setText(detail);
    return cell;
}

void QVPersonalInfoViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                    const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Dispatch goes by title, not by row number, so rows can be moved in setSourceData without
    // touching this method. The name row matches no branch.
    const QString title = titleAt(indexPath);
    if (title == kAvatarRowTitle)
        changeHeaderImage();
    else if (title == kPhoneRowTitle)
        editInfoWithType(QVUserInfoEdit::kModeMobile);
    else if (title == kPasswordRowTitle)
        editInfoWithType(QVUserInfoEdit::kModePassword);
}
