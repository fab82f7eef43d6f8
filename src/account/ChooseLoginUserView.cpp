/*
 * Shows a card over the key window on which the user picks one of several login identities or
 * cancels. The constructor builds the title, the table and the cancel button, and the object
 * serves as data source and delegate of its own table; setData fills it with maps that hold
 * "type", "schoolName" and "name". show puts the card on a dimming layer. A tapped row stores its
 * index in the user defaults, passes its identity to the chosen block and then closes the card
 * through disMiss, as the cancel button does. The stored index is a position in the list, so it
 * fits only data in the same order.
 */
#include "account/ChooseLoginUserView.h"

#include "core/QVDefaultsKeys.h"
#include "core/VariantValue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {

const QString kCellIdentifier = QStringLiteral("CELL");

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

View *separator(const QRectF &frame, QWidget *parent)
{
    auto *line = new View(frame, parent);
    line->setBackgroundColor(Appearance::lightGrayColor());
    return line;
}

} // namespace

ChooseLoginUserView::ChooseLoginUserView(const QRectF &frame, const QString &title, bool markSelected,
                                         QWidget *parent)
    : View(frame, parent), m_markSelected(markSelected)
{
    build(title);
}

// The short form uses a fixed title and sets no check mark on the stored identity.
ChooseLoginUserView::ChooseLoginUserView(const QRectF &frame, QWidget *parent)
    : ChooseLoginUserView(frame, QStringLiteral("请选择登录身份"), false, parent)
{
}

ChooseLoginUserView::~ChooseLoginUserView()
{
    // The table outlives this object's own part briefly while QWidget tears the children down.
    if (m_contentTableView) {
        m_contentTableView->setDataSource(nullptr);
        m_contentTableView->setDelegate(nullptr);
    }
}

void ChooseLoginUserView::build(const QString &title)
{
    // The layout is worked out once from the size at construction: a title band, the table and a
    // cancel band as high as the title. With bands of 40, a card of 300 would leave 220 for the
    // table.
    const qreal w = width();
    const qreal h = height();
    setBackgroundColor(Qt::white);
    setCornerRadius(5);
    setClipsToBounds(true);

    m_titleLabel = new Label(QRectF(0, 0, w, kTitleHeight));
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(QVLook::buttonFont());
    m_titleLabel->setText(title);
    addSubview(m_titleLabel);

    addSubview(separator(QRectF(0, kTitleHeight - 1, w, 0.5), nullptr));

    m_contentTableView =
        new TableView(QRectF(0, kTitleHeight, w, h - 2 * kTitleHeight), TableView::Style::Plain);
    m_contentTableView->setRowHeight(kRowHeight);
    // The line over the cancel button ends the list: a last row with a line of its own stood over an
    // empty band with two lines round it whenever the identities did not fill the card.
    m_contentTableView->setLastSeparatorHidden(true);
    m_contentTableView->setDataSource(this);
    m_contentTableView->setDelegate(this);
    addSubview(m_contentTableView);

    addSubview(separator(QRectF(0, h - kTitleHeight - 1, w, 0.5), nullptr));

    m_cancelButton = new Button(QRectF(0, h - kTitleHeight, w, kTitleHeight));
    m_cancelButton->setTitle(QStringLiteral("取  消"));
    m_cancelButton->setTitleColor(Qt::black);
    m_cancelButton->setTitleColor(Appearance::grayColor(), Control::StateHighlighted);
    m_cancelButton->titleLabel()->setFont(QVLook::buttonFont());
    m_cancelButton->addTarget(
        this, [this] { cancelButtonPressed(); }, Control::TouchUpInside);
    addSubview(m_cancelButton);
}

// The table exists from the constructor on, so data may be set before show as well as later.
void ChooseLoginUserView::setData(const QVariantList &data)
{
    m_data = data;
    m_contentTableView->reloadData();
}

// Type 0 gives the teacher's label and 1 the parent's. A missing or other type leaves the role
// empty, and the line then ends in the space after the school name.
QString ChooseLoginUserView::schoolLineOfIdentity(const QVariantMap &identity)
{
    QString role;
    const QVariant type = identity.value(QStringLiteral("type"));
    if (type.isValid() && VariantValue::integerValue(type) == 0)
        role = QStringLiteral("教师");
    else if (type.isValid() && VariantValue::integerValue(type) == 1)
        role = QStringLiteral("家长");
    return VariantValue::textValue(identity.value(QStringLiteral("schoolName"))) + QLatin1Char(' ') + role;
}

int ChooseLoginUserView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_data.size());
}

TableViewCell *ChooseLoginUserView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                   const IndexPath &indexPath)
{
    // The labels are made once per cell and found again by their tags, so a reused cell does not
    // collect a second pair.
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Default, kCellIdentifier);
        auto *school = new Label(QRectF(15, 7, 200, 16));
        school->setTag(kSchoolLabelTag);
        school->setFont(QVLook::captionFont());
        school->setTextColor(Appearance::darkGrayColor());
        school->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        school->setBackgroundColor(Qt::transparent);
        cell->contentView()->addSubview(school);
        auto *name = new Label(QRectF(15, 28, 230, 20));
        name->setTag(kNameLabelTag);
        name->setFont(QVLook::bodyFont());
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        name->setBackgroundColor(Qt::transparent);
        cell->contentView()->addSubview(name);
    }
    // QList::value gives an invalid variant for a row outside the list, which becomes an empty map
    // and so a cell without a name.
    const QVariantMap identity = m_data.value(indexPath.row()).toMap();
    if (auto *school = qobject_cast<Label *>(cell->contentView()->viewWithTag(kSchoolLabelTag)))
        school->setText(schoolLineOfIdentity(identity));
    if (auto *name = qobject_cast<Label *>(cell->contentView()->viewWithTag(kNameLabelTag)))
        name->setText(VariantValue::textValue(identity.value(QStringLiteral("name"))));
    // Both outcomes are set explicitly, since a reused cell would otherwise keep the check mark of
    // the row it showed before.
    if (m_markSelected) {
        const qint64 stored = defaults().integerForKey(QVDefaultsKeys::kCurrentSchoolIndexKey);
        cell->setAccessoryType(stored == indexPath.row() ? TableViewCell::AccessoryType::Checkmark
                                                         : TableViewCell::AccessoryType::None);
    }
    return cell;
}

std::optional<qreal> ChooseLoginUserView::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

void ChooseLoginUserView::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // m_data.at requires a valid index, so a row that no longer fits the data is ignored before
    // anything is stored.
    if (indexPath.row() < 0 || indexPath.row() >= m_data.size())
        return;
    // Stored before the block runs, so the block already finds the new choice in the defaults.
    defaults().setInteger(indexPath.row(), QVDefaultsKeys::kCurrentSchoolIndexKey);
    defaults().synchronize();
    const QVariantMap identity = m_data.at(indexPath.row()).toMap();
    // The block may delete this card, for instance by replacing the screen. The guarded pointer
    // then turns null and disMiss is not called on a dead object.
    const QPointer<ChooseLoginUserView> alive(this);
    if (m_didChooseUser) {
        // A copy is called, so the function stays alive even if the block replaces m_didChooseUser
        // or destroys the card.
        const ChooseBlock block = m_didChooseUser;
        block(identity);
    }
    if (alive)
        disMiss();
}

void ChooseLoginUserView::cancelButtonPressed()
{
    disMiss();
}

void ChooseLoginUserView::show()
{
    Window *window = Window::keyWindow();
    // Without a key window there is nothing to cover, and while a layer is set a second call does
    // nothing.
    if (!window || m_bgView)
        return;
    m_dismissing = false;
    m_bgView = new View(window->bounds());
    m_bgView->setBackgroundColor(Qt::transparent);
    window->addOverlay(m_bgView);
    m_bgView->show();
    m_bgView->addSubview(this);
    const QPointF centre = m_bgView->bounds().center();
    // The card starts kTravel above the centre and partly transparent, then slides down and turns
    // opaque in 0.3 seconds while the layer darkens to black at alpha 128 of 255, about half.
    setCenter(centre - QPointF(0, kTravel));
    setAlpha(0.6);
    QWidget::show();
    const QPointer<View> layer = m_bgView;
    Animation::animate(0.3, [this, layer, centre] {
        setAlpha(1.0);
        if (layer)
            layer->setBackgroundColor(QColor(0, 0, 0, 128));
        setCenter(centre);
    });
}

void ChooseLoginUserView::disMiss()
{
    // Makes a second call harmless: a block that closes the card itself is followed by the call in
    // the row handler, which then returns here. show resets the flag.
    if (m_dismissing)
        return;
    m_dismissing = true;
    const QPointer<View> layer = m_bgView;
    // Without a layer there is nothing to fade, so the card is taken out at once.
    if (!layer) {
        removeFromSuperview();
        return;
    }
    const QPointF centre = layer->bounds().center();
    const QPointer<ChooseLoginUserView> card(this);
    Animation::animate(
        0.2,
        [this, layer, centre] {
            setAlpha(0.1);
            layer->setBackgroundColor(Qt::transparent);
            setCenter(centre - QPointF(0, kTravel));
        },
        [card, layer](bool) {
            // This runs after the animation, when either object may already be gone, so both are
            // tested. The card is taken out of the layer before the layer itself is removed.
            if (card)
                card->removeFromSuperview();
            if (layer)
                layer->removeFromSuperview();
        });
}
