/*
 * Lays out one button per menu entry in the constructor, with frames and font sizes from
 * QVSchoolMenuLayout and texts from the entry's map. The entry's index ties the parts together: it
 * is the button's tag, its place in the three lists of views and the key to the entry when the
 * button is tapped. A tap goes through schoolMenuButtonPressed to the delegate, which receives the
 * entry's map.
 */
#include "school/QVSchoolMenuView.h"

#include <QPointer>
#include <QUrl>

#include "core/QVNewsPictureUrl.h"
#include "core/VariantValue.h"
#include "core/school/QVSchoolMenuLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "school/QVSchoolMenuViewDelegate.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVSchoolMenuView::QVSchoolMenuView(const QRectF &frame, const QVariantList &menus, QWidget *parent)
    : ScrollView(frame, parent), m_menuData(menus)
{
    setBackgroundColor(Qt::white);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    const qreal screenWidth = UtilityFunc::mainScreenSize().width();
    addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, screenWidth, 0.5)));

    const int screenKind = UtilityFunc::currentScreenType();
    const QVSchoolMenuLayout layout(screenWidth, int(menus.size()));
    const QImage defaultIcon = Image::named(QString::fromLatin1(kDefaultIcon));
    for (int i = 0; i < menus.size(); ++i) {
        const QVariantMap entry = menus.at(i).toMap();
        auto *button = new Button(layout.buttonFrame(i));
        button->setBackgroundColor(QColor(249, 250, 251));
        button->setTag(i);
        // The icon has to stay below the texts: the caption covers y 4 to 29 and the description
        // 25 to 46, so an inset of 47 starts it just under both.
        button->setImageEdgeInsets(EdgeInsets{47, 0, 5, 0});
        button->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        const QUrl iconUrl(QVNewsPictureUrl::menuIcon(entry));
        if (i == 0) {
            // The first entry stands for the school itself: once its own icon has loaded (or failed),
            // the school's logo takes its place, with the icon shown meanwhile.
            button->setImage(defaultIcon);
            // The icon arrives later, so the handler watches the button through a QPointer and
            // does nothing once the button is gone.
            const QPointer<Button> first(button);
            m_firstIconLoad.start(iconUrl, [first, defaultIcon](const QImage &icon) {
                if (first)
                    first->setImageWithUrl(QUrl(QVNewsPictureUrl::schoolLogo()), Control::StateNormal,
                                           icon.isNull() ? defaultIcon : icon);
            });
        } else {
            button->setImageWithUrl(iconUrl, Control::StateNormal, defaultIcon);
        }
        button->addTarget(
            this, [this](Button *sender) { schoolMenuButtonPressed(sender); }, Control::TouchUpInside);

        auto *caption = new Label(QRectF(0, 4, layout.buttonWidth(), 25));
        caption->setFont(Label::systemFont(QVSchoolMenuLayout::captionFontSize(screenKind)));
        caption->setTextAlignment(Qt::AlignCenter);
        caption->setTextColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
        caption->setText(VariantValue::textValue(entry.value(QStringLiteral("name"))));
        button->addSubview(caption);

        auto *description = new Label(QRectF(0, 25, layout.buttonWidth(), 21));
        description->setFont(Label::systemFont(QVSchoolMenuLayout::descriptionFontSize(screenKind)));
        description->setTextAlignment(Qt::AlignCenter);
        description->setTextColor(Qt::lightGray);
        // One line: a long description shrinks a little before it is cut.
        description->setAdjustsFontSizeToFitWidth(true);
        description->setMinimumScaleFactor(0.8);
        const QString text = VariantValue::textValue(entry.value(QStringLiteral("description")));
        // An empty description is replaced by the default text, so the line is not left blank.
        description->setText(text.isEmpty() ? QString::fromUtf8(kDefaultDescription) : text);
        button->addSubview(description);

        addSubview(button);
        // The three lists grow together, once per entry, which makes an index mean the same entry
        // in each.
        m_buttons << button;
        m_captions << caption;
        m_descriptions << description;
    }
    // The content is as tall as the view, which leaves nothing to scroll vertically.
    setContentSize(QSizeF(layout.contentWidth(), frame.height()));
}

QVSchoolMenuView::~QVSchoolMenuView() = default;

Label *QVSchoolMenuView::captionLabel(int index) const
{
    // QList::value gives a null pointer for an index outside the list, so callers have to check
    // the result.
    return m_captions.value(index);
}

Label *QVSchoolMenuView::descriptionLabel(int index) const
{
    return m_descriptions.value(index);
}

void QVSchoolMenuView::schoolMenuButtonPressed(Button *button)
{
    // A missing sender becomes index -1, which fails the range check and reports nothing.
    const int index = button ? button->tag() : -1;
    if (m_menuDelegate && index >= 0 && index < m_menuData.size())
        m_menuDelegate->schoolMenuViewDidClickedAtData(this, m_menuData.at(index).toMap());
}
