// The toolkit's controls in their states, as a phone screen of the chosen size.
#include <QPainter>

#include "Gallery.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

using namespace platform::ui;

namespace {

// Draws one static screen of toolkit controls and registers it as a gallery entry. The builder
// works downwards with a running y: each section puts its title at y, steps past it, lays out its
// controls and moves y on by their height plus a gap. Widths derive from the requested size, so
// the rows fill the space between two side margins. Two helpers supply the repeated parts, the
// stretchable button background and the section heading. The states shown are set directly on the
// controls, with no server or user input involved.
const char *const kIconFont =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// A small rounded plate that stretches to any button size.
QImage plate(const QColor &fill, const QColor &stroke = QColor())
{
    // The bitmap is allocated in device pixels, but everything below is measured in logical units.
    // At a scale of 2 it holds 48 by 48 pixels and still counts as 24 by 24.
    const qreal scale = Image::renderScale();
    QImage image(QSize(24, 24) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // This has to come before the painter is created, because the painter takes its coordinate
    // scale from the image. Without it the plate would fill only a corner of a scaled bitmap.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // An omitted stroke is an invalid colour, which means no outline at all rather than a black
    // one.
    painter.setPen(stroke.isValid() ? QPen(stroke, 1) : Qt::NoPen);
    painter.setBrush(fill);
    // The half-unit offset keeps a 1-wide outline whole: the path runs from 0.5 to 23.5, so the
    // stroke covers 0 to 24 and isn't cut at the edge.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 5, 5);
    // Painting must be finished before the image is passed on, as the painter still refers to it
    // until then.
    painter.end();
    // The rounded corners end 5.5 units from each edge, inside the 8-unit borders, so only the
    // plain 8 by 8 middle has to stretch and the corners keep their shape.
    return Image::resizable(image, EdgeInsets{8, 8, 8, 8});
}

// The heading spans the screen less 15 on both sides. It is 18 high while callers step y by 22,
// which leaves 4 units above the controls. The caller moves y itself; nothing here changes it.
Label *sectionTitle(View *screen, const QString &text, qreal y)
{
    auto *label = new Label(QRectF(15, y, screen->width() - 30, 18));
    label->setFont(Label::systemFont(13));
    label->setTextColor(QColor(109, 109, 114));
    label->setText(text);
    screen->addSubview(label);
    return label;
}

std::unique_ptr<QWidget> controlsScreen(const QSize &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    auto screen = std::make_unique<View>(QRectF(0, 0, w, h));
    screen->setBackgroundColor(QColor(239, 239, 244));

    auto *bar = new View(QRectF(0, 0, w, 64));
    bar->setBackgroundColor(QColor(248, 248, 248));
    // Centred by hand: on a 320-wide screen the 190-wide title starts at 65 and ends at 255.
    auto *title = new Label(QRectF((w - 190) / 2, 22, 190, 40));
    title->setFont(Label::systemFont(19));
    title->setTextColor(Appearance::tintColor());
    title->setTextAlignment(Qt::AlignHCenter);
    title->setText(QStringLiteral("控件一览"));
    bar->addSubview(title);
    // Half a unit high and placed at 63.5, so it ends exactly on the bar's lower edge at 64.
    auto *hairline = new View(QRectF(0, 63.5, w, 0.5));
    hairline->setBackgroundColor(QColor(204, 204, 204));
    bar->addSubview(hairline);
    screen->addSubview(bar);

    const qreal margin = 15;
    const qreal inner = w - 2 * margin;
    // What the sections need at the least; the rest of the height spreads between them.
    const qreal gap = qBound<qreal>(8, (h - 64 - 470) / 6, 22);
    // The gap is a sixth of the spare height, held between 8 and 22. A height of 568 gives 34 / 6,
    // about 5.7, raised to 8; 667 gives about 22.2, lowered to 22. Five gaps are used on the way
    // down, so the remaining share stays free below the last section. Adding a row means raising
    // the 470 as well.
    qreal y = 64 + gap;

    // Buttons in each state, on stretched plates.
    sectionTitle(screen.get(), QStringLiteral("按钮"), y);
    y += 22;
    const QStringList states = {QStringLiteral("正常"), QStringLiteral("按下"), QStringLiteral("选中"),
                                QStringLiteral("不可用")};
    const qreal spacing = 8;
    // Four buttons and three spaces fill the inner width: at 320 wide, (290 - 24) / 4 = 66.5 each.
    const qreal buttonWidth = (inner - 3 * spacing) / 4;
    // The index ties each name to the state set at the end of the loop body, so the order of the
    // names and the checks on i must change together.
    for (int i = 0; i < states.size(); ++i) {
        auto *button = new Button(QRectF(margin + i * (buttonWidth + spacing), y, buttonWidth, 34));
        button->setTitle(states.at(i));
        // All four buttons get the full set of titles, colours and plates; they differ only in the
        // state switched on below. The third one therefore shows this title instead of its name
        // from the list.
        button->setTitle(QStringLiteral("已选"), Control::StateSelected);
        button->setTitleColor(Qt::white);
        button->setTitleColor(Appearance::tintColor(), Control::StateSelected);
        button->setTitleColor(QColor(255, 255, 255, 200), Control::StateDisabled);
        button->titleLabel()->setFont(Label::systemFont(15));
        button->setBackgroundImage(plate(Appearance::tintColor()));
        button->setBackgroundImage(plate(Appearance::tintColor().darker(125)), Control::StateHighlighted);
        button->setBackgroundImage(plate(Qt::white, Appearance::tintColor()), Control::StateSelected);
        button->setBackgroundImage(plate(QColor(200, 200, 205)), Control::StateDisabled);
        if (i == 1)
            button->setHighlighted(true);
        if (i == 2)
            button->setSelected(true);
        if (i == 3)
            button->setEnabled(false);
        screen->addSubview(button);
    }
    y += 34 + spacing;

    // An icon with a title, a system button, an image right of its title, and a round picture button.
    const QImage send =
        Image::fromIconFontGlyph(QString::fromLatin1(kIconFont), 0xE163, 18, Appearance::tintColor());
    auto *compose = new Button(QRectF(margin, y, buttonWidth * 1.25, 34));
    compose->setImage(send);
    compose->setTitle(QStringLiteral("发布"));
    compose->setTitleColor(Appearance::tintColor());
    compose->titleLabel()->setFont(Label::systemFont(15));
    // Moves the title away from the icon, which would otherwise touch it.
    compose->setTitleEdgeInsets(EdgeInsets{0, 6, 0, 0});
    compose->setBorderWidth(1);
    compose->setBorderColor(Appearance::tintColor());
    compose->setCornerRadius(5);
    screen->addSubview(compose);

    auto *system = new Button(Button::Type::System);
    system->setTitle(QStringLiteral("系统按钮"));
    system->titleLabel()->setFont(Label::systemFont(15));
    // The fitted width is read on the next line, so the title and font must be set before this
    // call. The frame then keeps that width plus 8 and takes the row's height of 34.
    system->sizeToFit();
    system->setFrame(QRectF(compose->maxX() + spacing, y, system->width() + 8, 34));
    screen->addSubview(system);

    const QImage arrow =
        Image::fromIconFontGlyph(QString::fromLatin1(kIconFont), 0xE5C5, 20, QColor(85, 85, 85));
    // Takes what is left between the system button and the avatar, with 8 free on both sides. At
    // 320 wide the avatar starts at 271, so this button ends at 263 whatever the system button's
    // width.
    auto *menu =
        new Button(QRectF(system->maxX() + spacing, y, w - margin - 34 - 2 * spacing - system->maxX(), 34));
    menu->setTitle(QStringLiteral("三年级二班"));
    menu->setTitleColor(QColor(85, 85, 85));
    menu->titleLabel()->setFont(Label::systemFont(14));
    menu->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    // The room depends on the neighbouring texts, so the title may shrink from 14 to 10.5 before
    // it no longer fits.
    menu->titleLabel()->setMinimumScaleFactor(0.75);
    menu->setImage(arrow);
    // Image to the right of the title.
    const qreal iw = menu->imageView()->width();
    // Both widths are read after the title, font and image are set and before the insets change
    // the layout.
    const qreal tw = menu->titleLabel()->width();
    // Each pair of side insets nearly cancels out, so the parts move sideways instead of being
    // squeezed. With an icon 20 wide and a title 70 wide, the title gets -21 and 20, the image 71
    // and -70; the extra 1 separates them.
    menu->setTitleEdgeInsets(EdgeInsets{0, -(iw + 1), 0, iw});
    menu->setImageEdgeInsets(EdgeInsets{0, tw + 1, 0, -tw});
    screen->addSubview(menu);

    auto *avatar = new Button(QRectF(w - margin - 34, y, 34, 34));
    avatar->setBackgroundImage(Image::named(QStringLiteral("gallery_sample")));
    // Half of the side of 34 makes a circle, and clipping is what cuts the square picture to it.
    avatar->setCornerRadius(17);
    avatar->setClipsToBounds(true);
    screen->addSubview(avatar);
    y += 34 + gap;

    // Text fields: a placeholder with a left label, and secure entry.
    sectionTitle(screen.get(), QStringLiteral("输入框"), y);
    y += 22;
    auto *phone = new TextField(QRectF(margin, y, inner, 36));
    phone->setBorderStyle(TextField::BorderStyle::RoundedRect);
    phone->setFont(Label::systemFont(14));
    phone->setTextColor(QColor(85, 85, 85));
    phone->setPlaceholder(QStringLiteral("请输入手机号"));
    phone->setKeyboardType(KeyboardType::PhonePad);
    // The left view sits at the field's edge: the label keeps clear of the rounded border inside it.
    auto *phoneLabelRoom = new View(QRectF(0, 0, 70, 36));
    // Starts 8 in and is 62 wide, which uses up the 70 of its container exactly.
    auto *phoneLabel = new Label(QRectF(8, 0, 62, 36));
    phoneLabelRoom->addSubview(phoneLabel);
    phoneLabel->setFont(Label::systemFont(14));
    phoneLabel->setTextColor(QColor(85, 85, 85));
    phoneLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    phoneLabel->setText(QStringLiteral("手机号:"));
    phone->setLeftView(phoneLabelRoom);
    phone->setLeftViewMode(TextField::ViewMode::Always);
    screen->addSubview(phone);
    y += 36 + spacing;
    auto *password = new TextField(QRectF(margin, y, inner, 36));
    password->setBorderStyle(TextField::BorderStyle::RoundedRect);
    password->setFont(Label::systemFont(14));
    password->setTextColor(QColor(85, 85, 85));
    password->setPlaceholder(QStringLiteral("请输入密码"));
    password->setSecureTextEntry(true);
    // Filled in so that the field shows masked characters; left empty it would show its
    // placeholder.
    password->setText(QStringLiteral("mima2026"));
    auto *passwordLabelRoom = new View(QRectF(0, 0, 70, 36));
    auto *passwordLabel = new Label(QRectF(8, 0, 62, 36));
    passwordLabelRoom->addSubview(passwordLabel);
    passwordLabel->setFont(Label::systemFont(14));
    passwordLabel->setTextColor(QColor(85, 85, 85));
    passwordLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    passwordLabel->setText(QStringLiteral("密码:"));
    password->setLeftView(passwordLabelRoom);
    password->setLeftViewMode(TextField::ViewMode::Always);
    screen->addSubview(password);
    y += 36 + gap;

    // Text views: an empty one with its placeholder, one with text.
    sectionTitle(screen.get(), QStringLiteral("多行文本"), y);
    y += 22;
    // Two halves and the space between them make up the inner width: 141 + 8 + 141 = 290 on a
    // 320-wide screen.
    const qreal half = (inner - spacing) / 2;
    for (int i = 0; i < 2; ++i) {
        auto *text = new TextView(QRectF(margin + i * (half + spacing), y, half, 64));
        text->setBackgroundColor(Qt::white);
        text->setCornerRadius(4);
        text->setBorderWidth(0.5);
        text->setBorderColor(Appearance::lightGrayColor());
        text->setFont(Label::systemFont(14));
        text->setTextColor(QColor(51, 51, 51));
        text->setPlaceholder(QStringLiteral("说点什么吧……"));
        if (i == 1)
            text->setText(QStringLiteral("今天的作业：背诵课文第三段。"));
        screen->addSubview(text);
    }
    y += 64 + gap;

    // Switches, a spinner, page dots and a progress bar.
    sectionTitle(screen.get(), QStringLiteral("开关与指示"), y);
    y += 22;
    auto *on = new Switch(QRectF(margin, y, 51, 31));
    on->setOn(true);
    screen->addSubview(on);
    auto *off = new Switch(QRectF(on->maxX() + 12, y, 51, 31));
    screen->addSubview(off);
    auto *spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray);
    // The spinner is placed by its centre, 15.5 being half of the switches' height of 31, so its
    // own size doesn't matter for the alignment.
    spinner->setCenter(QPointF(off->maxX() + 28, y + 15.5));
    spinner->startAnimating();
    screen->addSubview(spinner);
    // Starts 16 right of the spinner's centre and runs to the right margin: at 320 wide, from 173
    // to 305.
    auto *dots = new PageControl(QRectF(off->maxX() + 44, y, w - margin - off->maxX() - 44, 31));
    dots->setNumberOfPages(5);
    dots->setCurrentPage(1);
    dots->setPageIndicatorTintColor(QColor(0, 0, 0, 50));
    dots->setCurrentPageIndicatorTintColor(Appearance::tintColor());
    screen->addSubview(dots);
    y += 31 + spacing;
    auto *uploading = new Label(QRectF(margin, y, 80, 16));
    uploading->setFont(Label::systemFont(12));
    uploading->setTextColor(QColor(109, 109, 114));
    uploading->setText(QStringLiteral("上传中 60%"));
    screen->addSubview(uploading);
    auto *progress = new ProgressView(QRectF(margin + 80, y, inner - 80, 16));
    // The label's percentage is a fixed text, so the two values have to be changed together.
    progress->setProgress(0.6f);
    screen->addSubview(progress);
    y += 16 + gap;

    // One picture in five content modes.
    sectionTitle(screen.get(), QStringLiteral("图片显示方式"), y);
    y += 22;
    const QImage sample = Image::named(QStringLiteral("gallery_sample"));
    const QList<std::pair<QString, ImageView::ContentMode>> modes = {
        {QStringLiteral("拉伸"), ImageView::ContentMode::ScaleToFill},
        {QStringLiteral("适应"), ImageView::ContentMode::ScaleAspectFit},
        {QStringLiteral("填充"), ImageView::ContentMode::ScaleAspectFill},
        {QStringLiteral("居中"), ImageView::ContentMode::Center},
        {QStringLiteral("左上"), ImageView::ContentMode::TopLeft},
    };
    // Five tiles and four spaces: (290 - 32) / 5 = 51.6 each on a 320-wide screen.
    const qreal tile = (inner - 4 * spacing) / 5;
    for (int i = 0; i < modes.size(); ++i) {
        const qreal x = margin + i * (tile + spacing);
        auto *picture = new ImageView(QRectF(x, y, tile, 56));
        picture->setBackgroundColor(Qt::white);
        picture->setImage(sample);
        picture->setContentMode(modes.at(i).second);
        // Filling and unscaled modes can draw beyond the tile, and without clipping the picture
        // would run over its neighbours and the caption.
        picture->setClipsToBounds(true);
        picture->setBorderWidth(0.5);
        picture->setBorderColor(Appearance::lightGrayColor());
        screen->addSubview(picture);
        // Sits 2 below the 56-high tile and ends 74 below y, the lowest point of the screen's
        // content.
        auto *caption = new Label(QRectF(x, y + 58, tile, 16));
        caption->setFont(Label::systemFont(11));
        caption->setTextColor(QColor(109, 109, 114));
        caption->setTextAlignment(Qt::AlignHCenter);
        caption->setText(modes.at(i).first);
        screen->addSubview(caption);
    }
    return screen;
}

} // namespace

GALLERY_ENTRY("controls", controlsScreen);
