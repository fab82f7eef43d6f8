/*
 * Builds a scrolling profile page from fixed-height blocks: user rows with an avatar, region and
 * school choices, a message box and, for users who are not teachers, a list of children with an
 * add button. viewDidLoad lays the blocks out from top to bottom and then asks the server for the
 * user record; its answer fills the labels and, for non-teachers, starts the request for the
 * children, whose count sets the height of the list and the place of the button. A successful edit
 * or photo upload runs that same chain again instead of patching the labels. Region, school and
 * class are held in three maps on the page, and the school picker needs the region first. Server
 * and picker callbacks hold a QPointer to the page, because they can arrive after it is gone.
 */
#include "account/QVUserInfoViewController.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>

#include "account/QVAddNewStudentViewController.h"
#include "account/QVEditUserInfoView.h"
#include "account/QVStudentsInfoCell.h"
#include "account/QVTopSelectRegionView.h"
#include "account/QVVirivPhotoUpload.h"
#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVAccountChange.h"
#include "core/account/QVUserInfoEdit.h"
#include "core/account/QVVirivTool.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
// The page is stacked from these heights: the user block is three rows, 147, and the choice block
// two rows, 82. initView writes the choice block's line positions as plain numbers, 41 and 81.5,
// so a new choice row height has to be carried over there by hand.
constexpr qreal kProfileRowHeight = 49;
constexpr qreal kProfileChoiceRowHeight = 41;
constexpr qreal kProfileGap = 10;
constexpr qreal kProfileMessageHeight = 80;
constexpr qreal kProfileChildrenTitleHeight = 30;
constexpr qreal kProfileButtonHeight = 44;
const QString kProfileUploadedText = QStringLiteral("上传成功！");

// The tag is how initView finds the block again to draw its lines. The block has no parent yet;
// the caller adds it to the scroll view.
View *profileBlock(const QRectF &frame, int tag)
{
    auto *block = new View(frame);
    block->setTag(tag);
    block->setBackgroundColor(Qt::white);
    block->setAutoresizingMask(View::FlexibleWidth);
    return block;
}

Label *profileLabel(const QRectF &frame, const QFont &font, const QColor &color)
{
    auto *label = new Label(frame);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

Button *profileRowButton(const QRectF &frame, const QString &title)
{
    auto *button = new Button(frame);
    button->setTitle(title);
    button->setTitleColor(QVLook::tintColor());
    button->setTitleColor(Appearance::lightGrayColor(), Control::StateHighlighted);
    button->titleLabel()->setFont(QVLook::bodyFont());
    // A flexible left margin keeps the button at the right edge when the row gets wider.
    button->setAutoresizingMask(View::FlexibleLeftMargin);
    return button;
}
} // namespace

QVUserInfoViewController::QVUserInfoViewController(QObject *parent) : ZRMyViewController(parent) {}

QVUserInfoViewController::~QVUserInfoViewController()
{
    // The edit card is shown through its own showWithUserInfo and not added to this page's view
    // here, so the page takes it down itself when it goes.
    if (m_editUserInfoView)
        m_editUserInfoView->removeFromSuperview();
}

bool QVUserInfoViewController::isTeacher() const
{
    return QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher;
}

// Finds a row's edit button by its mode, which buildUserBlock stored as the tag. Entries whose
// button has been destroyed are skipped, and an unknown tag gives null.
Button *QVUserInfoViewController::editButton(int tag) const
{
    for (const QPointer<Button> &button : m_editButtons)
        if (button && button->tag() == tag)
            return button;
    return nullptr;
}

// The order matters: each build step creates views that later steps read. initView touches the
// send button, the text view and the avatar, updateContentSize reads whether the send button is
// hidden, and the request comes last because its answer writes into the labels.
void QVUserInfoViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("个人资料"));
    view()->setBackgroundColor(QVLook::fieldColor());
    const QRectF bounds = view()->bounds();
    m_myScrollView = new ScrollView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                           bounds.height() - QVLook::kNavigationBarHeight));
    m_myScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Index 0 puts the scroll view beneath whatever the base class has already placed in the view.
    view()->insertSubviewAtIndex(m_myScrollView, 0);

    // With the constants above, the user block starts at 10, the choice block at 10 + 147 + 10 =
    // 167, the message box at 167 + 82 + 10 = 259 and the children's title at 259 + 80 + 10 = 349.
    qreal top = kProfileGap;
    buildUserBlock(top);
    top += 3 * kProfileRowHeight + kProfileGap;
    buildChoiceBlock(top);
    top += 2 * kProfileChoiceRowHeight + kProfileGap;

    m_messageTextView =
        new ZRTextView(QRectF(kProfileGap, top, bounds.width() - 2 * kProfileGap, kProfileMessageHeight));
    m_messageTextView->setAutoresizingMask(View::FlexibleWidth);
    m_messageTextView->setFont(QVLook::bodyFont());
    m_messageTextView->setBackgroundColor(Qt::white);
    m_messageTextView->setPlaceholder(QStringLiteral("留言"));
    // A typed line break ends editing and is still taken.
    m_messageTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        if (replacement == QLatin1String("\n"))
            m_messageTextView->resignFirstResponder();
        // Returning true lets the text change go through, the line break included.
        return true;
    });
    // Passing the page as the context object ends the connection when the page is destroyed, so
    // the captured pointer is not used after that.
    connect(m_messageTextView, &TextView::didBeginEditing, this, [this] {
        const QRectF box = m_messageTextView->frame();
        // Aims to bring the box towards the top while typing: the rectangle starts at the box and
        // is taller than the scroll view by kMessageBoxScroll, the same extra that
        // updateContentSize adds to the content so there is room to scroll.
        m_myScrollView->scrollRectToVisible(
            QRectF(0, box.y(), view()->bounds().width(), m_myScrollView->height() + kMessageBoxScroll), true);
    });
    m_myScrollView->addSubview(m_messageTextView);
    top += kProfileMessageHeight + kProfileGap;

    // The children's part is built for teachers too and then hidden, because initView and the size
    // calculation use the send button without regard to the user's type.
    buildChildrenBlock(top);
    if (isTeacher()) {
        m_sendButton->setHidden(true);
        m_studentTableView->setHidden(true);
        m_childrenBlock->setHidden(true);
    } else {
        m_studentTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    }
    initView();
    layoutRegionSchoolClassView();
    updateContentSize();
    requestCurrentUserInfo();
}

// Builds the avatar and the three rows for number, name and password. The labels start with bare
// captions; setUserDataView later rewrites the first two, while the password row keeps its fixed
// stars.
void QVUserInfoViewController::buildUserBlock(qreal top)
{
    const qreal width = view()->bounds().width();
    View *block = profileBlock(QRectF(0, top, width, 3 * kProfileRowHeight), kUserBlockTag);
    m_myScrollView->addSubview(block);

    // Centred in the three rows: (147 - 60) / 2 puts the avatar at 43.5 from the block's top.
    m_userImageView = new ImageView(QRectF(10, (3 * kProfileRowHeight - 60) / 2, 60, 60));
    m_userImageView->setImage(Image::named(QStringLiteral("defaultUserImage")));
    block->addSubview(m_userImageView);
    // One button over the avatar, attached once: a reload never adds another tap.
    m_userImageButton = new Button(m_userImageView->frame());
    m_userImageButton->addTarget(
        this, [this] { userImageButtonPressed(); }, Control::TouchUpInside);
    block->addSubview(m_userImageButton);

    const QFont font = QVLook::bodyFont();
    const QColor color = QVLook::titleTextColor();
    // Leaves 90 on the left for the avatar and 70 on the right for the row's button; a page 375
    // wide gives labels of 215.
    const qreal labelWidth = width - 90 - 70;
    m_userPhoneLabel = profileLabel(QRectF(90, 0, labelWidth, kProfileRowHeight), font, color);
    m_userPhoneLabel->setText(QStringLiteral("手机号："));
    m_userNameLabel = profileLabel(QRectF(90, kProfileRowHeight, labelWidth, kProfileRowHeight), font, color);
    m_userNameLabel->setText(QStringLiteral("姓名："));
    auto *password =
        profileLabel(QRectF(90, 2 * kProfileRowHeight, labelWidth, kProfileRowHeight), font, color);
    password->setText(QStringLiteral("密码：******"));
    for (Label *label : {m_userPhoneLabel.data(), m_userNameLabel.data(), password}) {
        label->setAutoresizingMask(View::FlexibleWidth);
        block->addSubview(label);
    }
    // Rows in the order of the card's modes' places: number, name, password.
    const QList<QPair<int, qreal>> rows{{QVUserInfoEdit::kModeMobile, 0},
                                        {QVUserInfoEdit::kModeName, kProfileRowHeight},
                                        {QVUserInfoEdit::kModePassword, 2 * kProfileRowHeight}};
    for (const auto &[tag, y] : rows) {
        Button *button = profileRowButton(QRectF(width - 70, y, 60, kProfileRowHeight),
                                          tag == QVUserInfoEdit::kModeMobile ? QStringLiteral("更换")
                                                                             : QStringLiteral("修改"));
        // The tag carries the edit mode: phoneButtonPressed hands it to the card, which returns a
        // mode with the typed texts, and that mode decides what is sent to the server.
        button->setTag(tag);
        button->addTarget(
            this, [this](Button *sender) { phoneButtonPressed(sender); }, Control::TouchUpInside);
        block->addSubview(button);
        m_editButtons << button;
    }
}

// Builds the region and school rows. Both values stay blank until layoutRegionSchoolClassView,
// which viewDidLoad calls after this, writes the prompts.
void QVUserInfoViewController::buildChoiceBlock(qreal top)
{
    const qreal width = view()->bounds().width();
    View *block = profileBlock(QRectF(0, top, width, 2 * kProfileChoiceRowHeight), kChoiceBlockTag);
    m_myScrollView->addSubview(block);
    const QFont font = QVLook::bodyFont();
    // Adds one row and hands its value label back through the reference. The clear button covers
    // the full row and is added after the labels, so a tap anywhere on the row reaches it.
    const auto addRow = [&](int row, const QString &title, Label *&value, auto action) {
        const qreal y = row * kProfileChoiceRowHeight;
        Label *caption =
            profileLabel(QRectF(10, y, 60, kProfileChoiceRowHeight), font, QVLook::titleTextColor());
        caption->setText(title);
        block->addSubview(caption);
        value =
            profileLabel(QRectF(70, y, width - 100, kProfileChoiceRowHeight), font, Appearance::grayColor());
        value->setAutoresizingMask(View::FlexibleWidth);
        block->addSubview(value);
        auto *button = new Button(QRectF(0, y, width, kProfileChoiceRowHeight));
        button->setAutoresizingMask(View::FlexibleWidth);
        button->addTarget(this, action, Control::TouchUpInside);
        block->addSubview(button);
    };
    // The reference parameter needs plain pointers, so the labels go through these locals before
    // they are stored in the members.
    Label *region = nullptr;
    Label *school = nullptr;
    addRow(0, QStringLiteral("区域"), region, [this] { regionButtonPressed(); });
    addRow(1, QStringLiteral("学校"), school, [this] { schoolButtonPressed(); });
    m_regionLabel = region;
    m_schoolLabel = school;
}

// Creates the title, the list and the add button. The list starts with height 0, so with top at
// 349 it sits at 379 and the button at 399; layoutChildren moves the button once the children are
// known.
void QVUserInfoViewController::buildChildrenBlock(qreal top)
{
    const qreal width = view()->bounds().width();
    m_childrenBlock = profileBlock(QRectF(0, top, width, kProfileChildrenTitleHeight), kChildrenBlockTag);
    m_childrenBlock->setBackgroundColor(Qt::transparent);
    m_myScrollView->addSubview(m_childrenBlock);
    Label *title = profileLabel(QRectF(10, 0, width - 20, kProfileChildrenTitleHeight), QVLook::captionFont(),
                                Appearance::grayColor());
    title->setText(QStringLiteral("我的孩子"));
    m_childrenBlock->addSubview(title);

    m_studentTableView =
        new TableView(QRectF(0, top + kProfileChildrenTitleHeight, width, 0), TableView::Style::Plain);
    m_studentTableView->setAutoresizingMask(View::FlexibleWidth);
    m_studentTableView->setRowHeight(QVStudentsInfoCell::kRowHeight);
    // The list does not scroll by itself; layoutChildren makes it tall enough for all its rows and
    // the page's scroll view does the scrolling.
    m_studentTableView->setScrollEnabled(false);
    m_studentTableView->setDataSource(this);
    m_studentTableView->setDelegate(this);
    m_myScrollView->addSubview(m_studentTableView);

    m_sendButton = new Button(QRectF(35, m_studentTableView->maxY() + 20, width - 70, kProfileButtonHeight));
    m_sendButton->setAutoresizingMask(View::FlexibleWidth);
    m_sendButton->setTitle(QStringLiteral("添加孩子"));
    m_sendButton->titleLabel()->setFont(QVLook::buttonFont());
    m_sendButton->setTitleColor(Qt::white);
    m_sendButton->setTitleColor(QVLook::pressedTitleOnTintColor(), Control::StateHighlighted);
    m_sendButton->setBackgroundColor(QVLook::tintColor());
    m_sendButton->addTarget(
        this, [this] { bottomButtonPressed(); }, Control::TouchUpInside);
    m_myScrollView->addSubview(m_sendButton);
}

// Draws the separators and rounds the corners. It runs once, from viewDidLoad after the blocks
// exist; a second call would add another set of lines.
void QVUserInfoViewController::initView()
{
    const qreal width = view()->bounds().width();
    // The edit buttons under the same scroll view carry tags as well, so the block tags have to
    // differ from the edit modes for this lookup to find the block.
    if (auto *block = qobject_cast<View *>(m_myScrollView->viewWithTag(kUserBlockTag)))
        for (qreal y : {0.0, kProfileRowHeight, 2 * kProfileRowHeight})
            block->addSubview(QVUserToolView::createLine216WithFrame(QRectF(80, y, width, 0.5)));
    if (auto *block = qobject_cast<View *>(m_myScrollView->viewWithTag(kChoiceBlockTag)))
        for (const QPointF &origin : {QPointF(0, 0), QPointF(10, 41), QPointF(0, 81.5)})
            block->addSubview(QVUserToolView::createLine216WithFrame(QRectF(origin, QSizeF(width, 0.5))));
    m_messageTextView->setBorderWidth(0.5);
    m_messageTextView->setBorderColor(QVLook::lineColor());
    m_sendButton->setCornerRadius(5);
    m_sendButton->setClipsToBounds(true);
    m_userImageView->setCornerRadius(3);
    m_userImageView->setClipsToBounds(true);
}

void QVUserInfoViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    updateContentSize();
}

// Call this after anything that moves or hides the send button. The content is at least
// kMessageBoxScroll taller than the scroll view and grows further when the button, plus a margin
// of 20, reaches lower. With no children the button ends at 399 + 44 = 443, so it asks for 463.
void QVUserInfoViewController::updateContentSize()
{
    // Does nothing until viewDidLoad has created the scroll view.
    if (!m_myScrollView)
        return;
    // For teachers the button is hidden and counts as 0, which leaves the minimum height to
    // decide.
    const qreal bottom = m_sendButton && !m_sendButton->isHidden() ? m_sendButton->maxY() + 20 : 0;
    m_myScrollView->setContentSize(
        QSizeF(view()->bounds().width(), std::max(m_myScrollView->height() + kMessageBoxScroll, bottom)));
}

// Loads the user record and, once it has arrived, the children for non-teachers. It is also the
// refresh after an edit or an upload, so a changed child's photo is picked up by the second
// request.
void QVUserInfoViewController::requestCurrentUserInfo()
{
    const QPointer<QVUserInfoViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("加载..."))
        ->httpResqustSessionWithUrlString(
            QVUserInfoEdit::userRecordPath(), QStringLiteral("GET"), {},
            [self](const QVariant &answer) {
                // An answer that is not a map is dropped without a message, and the page keeps
                // showing what it had.
                if (!self || answer.typeId() != QMetaType::QVariantMap)
                    return;
                self->m_userInfo = answer.toMap();
                self->setUserDataView();
                if (!self->isTeacher())
                    self->requestCurrentStudentsInfo();
            },
            [self](const platform::HttpError &) {
                if (self)
                    self->showErrorMsgWithMessage(QString::fromUtf8(kLoadFailedText));
            });
}

// Writes the loaded record into the avatar, number and name. The photo's address is built from the
// school id, the user id, a time and whether the user is a teacher.
void QVUserInfoViewController::setUserDataView()
{
    QString time = VariantValue::textValue(m_userInfo.value(QStringLiteral("updateTime")));
    if (time.isEmpty())
        time = VariantValue::textValue(m_userInfo.value(QStringLiteral("createTime")));
    // With neither an update nor a creation time on the record, a random number from 0 to 999
    // stands in, so the time handed on is not empty.
    if (time.isEmpty())
        time = QString::number(QRandomGenerator::global()->bounded(1000));
    const QString url = QVUserTool::userPhotoUrlWithSchoolId(
        VariantValue::integerValue(m_userInfo.value(QStringLiteral("schoolId"))),
        VariantValue::integerValue(m_userInfo.value(QStringLiteral("id"))), time, isTeacher());
    m_userImageView->setImageWithUrl(QUrl(url), Image::named(QStringLiteral("defaultUserImage")));
    m_userPhoneLabel->setText(QStringLiteral("手机号：%1")
                                  .arg(VariantValue::textValue(m_userInfo.value(QStringLiteral("mobile")))));
    m_userNameLabel->setText(
        QStringLiteral("姓名：%1").arg(VariantValue::textValue(m_userInfo.value(QStringLiteral("name")))));
}

// Loads a single page of children, page 0 with kChildrenPageRows rows, and replaces the whole list
// with it. It runs again after a child has been added.
void QVUserInfoViewController::requestCurrentStudentsInfo()
{
    const QPointer<QVUserInfoViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("加载..."))
        ->httpResqustSessionWithUrlString(
            QVVirivTool::childrenPath(), QStringLiteral("GET"),
            {{QStringLiteral("page"), 0}, {QStringLiteral("rows"), QVVirivTool::kChildrenPageRows}},
            [self](const QVariant &answer) {
                if (!self || answer.typeId() != QMetaType::QVariantList)
                    return;
                self->m_studentsData = answer.toList();
                self->layoutChildren();
            },
            [self](const platform::HttpError &) {
                if (self)
                    self->showErrorMsgWithMessage(QString::fromUtf8(kLoadFailedText));
            });
}

// Fits the list to its rows and puts the button 20 below it: with the list at 379 and two
// children, the button's top is 379 + 2 * kRowHeight + 20. The content size comes last because it
// reads the button's new place.
void QVUserInfoViewController::layoutChildren()
{
    QRectF table = m_studentTableView->frame();
    table.setHeight(QVStudentsInfoCell::kRowHeight * m_studentsData.size());
    m_studentTableView->setFrame(table);
    m_studentTableView->reloadData();
    QRectF button = m_sendButton->frame();
    button.moveTop(table.bottom() + 20);
    m_sendButton->setFrame(button);
    updateContentSize();
}

void QVUserInfoViewController::phoneButtonPressed(Button *sender)
{
    // The record is empty until the first answer has arrived, and the card is filled from it, so
    // earlier taps do nothing.
    if (!sender || m_userInfo.isEmpty())
        return;
    // Takes down an earlier card first, so that the pointer, which can hold just one, refers to
    // the card on screen.
    if (m_editUserInfoView)
        m_editUserInfoView->removeFromSuperview();
    m_editUserInfoView = new QVEditUserInfoView();
    m_editUserInfoView->showWithUserInfo(m_userInfo, sender->tag());
    const QPointer<QVUserInfoViewController> self(this);
    m_editUserInfoView->setSuccessPostWithResult(
        [self](const QString &first, const QString &second, const QString &third, int mode) {
            if (self)
                self->editUserInfoWithNew(first, second, third, mode);
        });
    // The card stays with what was typed until the server accepted the change.
    m_editUserInfoView->setClosesOnConfirm(false);
}

// Sends what the card returned. On success the card closes and the record is fetched again, so the
// labels show the server's values; on failure only the message appears and the card stays open for
// another try.
void QVUserInfoViewController::editUserInfoWithNew(const QString &newText, const QString &textSpace,
                                                   const QString &thirdText, int type)
{
    const QPointer<QVUserInfoViewController> self(this);
    QVAccountChange::send(
        httpClientshowHUD(true, QStringLiteral("提交...")), type, newText, textSpace, thirdText,
        [self] {
            if (!self)
                return;
            if (self->m_editUserInfoView)
                self->m_editUserInfoView->disMiss();
            UIViewController_ZRPOP::popAlertWithInfo(self, QString::fromUtf8(QVAccountChange::kChangedText));
            self->requestCurrentUserInfo();
        },
        [self](const QString &message) {
            if (self)
                UIViewController_ZRPOP::popAlertWithInfo(self, message);
        });
}

void QVUserInfoViewController::userImageButtonPressed()
{
    changeHeadImageWithType(0);
}

// Type 1 changes the photo of the child in m_selectedStudentInfo, which must be set before the
// call; other values change the user's own photo. Both share the same callbacks.
void QVUserInfoViewController::changeHeadImageWithType(int type)
{
    m_changeHeadImageType = type;
    const QPointer<QVUserInfoViewController> self(this);
    // The uploaded image itself is not used; the reload fetches the photos again.
    const auto done = [self](const QImage &) {
        if (!self)
            return;
        UIViewController_ZRPOP::popAlertWithInfo(self, kProfileUploadedText);
        self->requestCurrentUserInfo();
    };
    const auto failed = [self](const QString &message) {
        if (self)
            UIViewController_ZRPOP::popAlertWithInfo(self, message);
    };
    if (type == 1)
        QVVirivPhotoUpload::chooseAndUpload(this, m_selectedStudentInfo.value(QStringLiteral("id")), done,
                                            failed);
    else
        QVVirivPhotoUpload::chooseAndUploadTo(this, QVUserInfoEdit::avatarPath(), done, failed);
}

void QVUserInfoViewController::studentCell(QVStudentsInfoCell *cell, int)
{
    // The row is looked up from the cell at the time of the tap, since cells are reused for other
    // rows. The range check covers a cell that no longer matches a child in the list.
    const IndexPath indexPath = m_studentTableView->indexPathForCell(cell);
    if (indexPath.row() < 0 || indexPath.row() >= m_studentsData.size())
        return;
    m_selectedStudentInfo = m_studentsData.at(indexPath.row()).toMap();
    changeHeadImageWithType(1);
}

void QVUserInfoViewController::bottomButtonPressed()
{
    auto *add = new QVAddNewStudentViewController();
    const QPointer<QVUserInfoViewController> self(this);
    add->setDidSuccessPost([self] {
        if (self)
            self->requestCurrentStudentsInfo();
    });
    // The navigation controller takes the new screen over when it is pushed; without one nobody
    // would own it, so it is deleted here.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(add, true);
    else
        delete add;
}

// Opens the region or the school picker over the whole page, replacing one that is still there.
// Editing ends first, so the keyboard does not stay up over the picker.
void QVUserInfoViewController::openPicker(int type)
{
    if (m_topSelectRegionView)
        m_topSelectRegionView->removeFromSuperview();
    Keyboard::endEditing(view());
    auto *picker = new QVTopSelectRegionView(QRectF(QPointF(0, 0), view()->bounds().size()), type);
    view()->addSubview(picker);
    m_topSelectRegionView = picker;
    const QPointer<QVUserInfoViewController> self(this);
    if (type == QVTopSelectRegionView::kRegionType) {
        picker->showFromTop();
        // The region picker's result is taken from the third map alone; the school picker below
        // uses the first two, for school and class.
        picker->setDidSelectWithInfo(
            [self](const QVariantMap &, const QVariantMap &, const QVariantMap &third) {
                if (self)
                    self->setRegionInfoWith(third);
            });
        return;
    }
    // The schools offered depend on the chosen region's code, which is why schoolButtonPressed
    // insists on a region before coming here.
    picker->showFromTopWithDataId(
        VariantValue::integerValue(m_selectRegionInfo.value(QStringLiteral("code"))));
    picker->setDidSelectWithInfo(
        [self](const QVariantMap &school, const QVariantMap &schoolClass, const QVariantMap &) {
            if (self)
                self->setSchoolInfoWith(school, schoolClass);
        });
}

void QVUserInfoViewController::regionButtonPressed()
{
    openPicker(QVTopSelectRegionView::kRegionType);
}

void QVUserInfoViewController::schoolButtonPressed()
{
    if (m_selectRegionInfo.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("请先选择区域！"));
        return;
    }
    openPicker(QVTopSelectRegionView::kSchoolType);
}

// A school and class belong to the region they were picked in, so a new choice clears both and the
// school row falls back to its prompt. This happens even when the same region is picked again.
void QVUserInfoViewController::setRegionInfoWith(const QVariantMap &region)
{
    m_selectRegionInfo = region;
    m_selectSchoolInfo.clear();
    m_selectClassInfo.clear();
    layoutRegionSchoolClassView();
}

void QVUserInfoViewController::setSchoolInfoWith(const QVariantMap &school, const QVariantMap &schoolClass)
{
    m_selectSchoolInfo = school;
    m_selectClassInfo = schoolClass;
    layoutRegionSchoolClassView();
}

void QVUserInfoViewController::layoutRegionSchoolClassView()
{
    m_regionLabel->setText(m_selectRegionInfo.isEmpty()
                               ? QStringLiteral("请选择区域")
                               : VariantValue::textValue(m_selectRegionInfo.value(QStringLiteral("name"))));
    // The school row needs both maps: a school without a class still shows the prompt.
    if (!m_selectSchoolInfo.isEmpty() && !m_selectClassInfo.isEmpty())
        m_schoolLabel->setText(QStringLiteral("%1 %2").arg(
            VariantValue::textValue(m_selectSchoolInfo.value(QStringLiteral("name"))),
            VariantValue::textValue(m_selectClassInfo.value(QStringLiteral("name")))));
    else
        m_schoolLabel->setText(QStringLiteral("请选择学校"));
}

int QVUserInfoViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_studentsData.size());
}

TableViewCell *QVUserInfoViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                        const IndexPath &indexPath)
{
    // The cast is unchecked, so only QVStudentsInfoCell objects may be queued under this
    // identifier.
    auto *cell = static_cast<QVStudentsInfoCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVStudentsInfoCell")));
    if (!cell) {
        // Look and delegate are set once, when the cell is made; a reused cell keeps them and gets
        // only new content below.
        cell = new QVStudentsInfoCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->setDelegate(this);
    }
    // value() gives an empty entry for a row outside the list, so the cell is then filled from an
    // empty map instead of reading past the end.
    cell->setViewWithInfo(m_studentsData.value(indexPath.row()).toMap());
    return cell;
}
