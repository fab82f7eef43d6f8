/*
 * Lays out the module strip completely in the constructor and afterwards only reports taps. Each
 * entry's index becomes its button's position and tag, and mainMenuButtonPressed uses that tag to
 * find the entry in m_menuArray and pass it to the delegate. The delegate can be set after
 * construction, since it is read at the time of the tap.
 */
#include "region/QVHomeMenuView.h"

#include <QUrl>

#include "core/QVConfigrationTool.h"
#include "core/VariantValue.h"
#include "core/region/QVHomeMenuLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "region/QVHomeMenuViewDelegate.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVHomeMenuView::QVHomeMenuView(const QRectF &frame, const QVariantList &menus, QWidget *parent)
    : ScrollView(frame, parent), m_menuArray(menus)
{
    setBackgroundColor(Qt::white);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    const qreal screenWidth = UtilityFunc::mainScreenSize().width();
    addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, screenWidth, 0.5)));

    // Button sizes derive from the screen width, whereas the names below are placed from the
    // frame's height. The caller's frame should therefore be stripHeight tall for the names to sit
    // at the buttons' lower edge.
    const qreal width = QVHomeMenuLayout::stripButtonWidth(screenWidth, menus.size());
    const qreal height = QVHomeMenuLayout::stripHeight(screenWidth);
    const int screenType = UtilityFunc::currentScreenType();
    const qreal fontSize = screenType == 1 || screenType == 2 ? 10 : 12;
    const QImage placeholder = Image::named(QString::fromLatin1(kDefaultIcon));
    for (int i = 0; i < menus.size(); ++i) {
        const QVariantMap entry = menus.at(i).toMap();
        auto *button = new Button(QRectF(i * width, 0, width, height));
        button->setTag(i);
        // The icon is kept off the bottom 28 points, because the name occupies the band from 20 to
        // 5 points above the lower edge.
        button->setImageEdgeInsets(EdgeInsets{10, 0, 28, 0});
        button->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        button->setImageWithUrl(QUrl(iconUrl(entry)), Control::StateNormal, placeholder);
        button->addTarget(
            this, [this](Button *sender) { mainMenuButtonPressed(sender); }, Control::TouchUpInside);

        auto *label = new Label(QRectF(0, frame.height() - 20, width, 15));
        label->setTextAlignment(Qt::AlignCenter);
        label->setTextColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
        label->setBackgroundColor(Qt::transparent);
        label->setFont(Label::systemFont(fontSize));
        label->setText(VariantValue::textValue(entry.value(QStringLiteral("name"))));
        // The label lies on top of the button, so it must let touches through for a tap on the
        // name to count.
        label->setUserInteractionEnabled(false);
        button->addSubview(label);

        addSubview(button);
        m_buttons << button;
        m_labels << label;
    }
    // Six buttons of 75 points give a content width of 450, which scrolls on a screen 375 wide.
    setContentSize(QSizeF(qreal(menus.size()) * width, frame.height()));
}

QVHomeMenuView::~QVHomeMenuView() = default;

// No slash is inserted after the root, so the root has to end with one. A new updateTime gives a
// different address for the same icon name. All three values are filled in by one arg call, so a
// percent sign followed by a digit in an icon name is not taken for a placeholder.
QString QVHomeMenuView::iconUrl(const QVariantMap &entry)
{
    return QStringLiteral("%1file/%2?time=%3")
        .arg(QVConfigrationTool::educationRoot(),
             VariantValue::textValue(entry.value(QStringLiteral("icon"))),
             VariantValue::textValue(entry.value(QStringLiteral("updateTime"))));
}

void QVHomeMenuView::mainMenuButtonPressed(Button *button)
{
    // A null button becomes index -1 and is dropped by the range check, as is any tag outside the
    // menu.
    const int index = button ? button->tag() : -1;
    if (m_menuDelegate && index >= 0 && index < m_menuArray.size())
        m_menuDelegate->homeMenuViewDidClickedWithData(this, m_menuArray.at(index).toMap());
}
