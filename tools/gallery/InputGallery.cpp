// The shared input and picture controls in use: comment bars, text fields, the picture strip with
// preview pictures and the image carousel, on phone screens of the chosen size.
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "Gallery.h"
#include "KeyboardPicture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVInsetsTextField.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {

// Pictures drawn here: a sky, hills, a school building and trees, in one of a few moods.
QImage drawnPicture(int mood, const QSize &points)
{
    // Twice as many pixels as points: 375 x 180 points give a 750 x 360 image. With the ratio set
    // on the image before the painter starts, all coordinates below are in points.
    const qreal scale = 2;
    QImage image(points * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = points.width();
    const qreal h = points.height();
    struct Mood
    {
        // The rows of the table below are filled by position, so the order of these fields decides
        // which colour goes where.
        QColor skyTop, skyBottom, hillFar, hillNear, building, roof;
    };
    static const Mood moods[] = {
        {QColor(104, 190, 236), QColor(214, 240, 250), QColor(146, 203, 160), QColor(98, 173, 112),
         QColor(245, 236, 220), QColor(196, 82, 64)},
        {QColor(250, 160, 110), QColor(253, 222, 170), QColor(214, 160, 120), QColor(160, 110, 90),
         QColor(250, 240, 228), QColor(120, 90, 140)},
        {QColor(60, 110, 170), QColor(150, 200, 230), QColor(120, 170, 190), QColor(70, 130, 140),
         QColor(236, 240, 246), QColor(32, 150, 190)},
        {QColor(150, 210, 190), QColor(236, 248, 238), QColor(190, 220, 150), QColor(120, 180, 90),
         QColor(255, 248, 232), QColor(230, 140, 60)},
    };
    // Only the palette repeats after four. Mood 4 has the colours of mood 0, but the sun and the
    // far ridge depend on the number in other ways and still differ. The number must not be
    // negative, or the index would be too.
    const Mood &m = moods[mood % 4];
    // Painted from back to front: sky, sun, clouds, far hills, school, near hill, trees. Each
    // layer covers part of the one before, so the order cannot be changed freely.
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, m.skyTop);
    sky.setColorAt(1, m.skyBottom);
    p.fillRect(QRectF(0, 0, w, h), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 220, 230));
    // The sun stands at 18%, 38% or 58% of the width, by the mood's remainder of three. Its radius
    // follows the height, so it stays round in any shape of picture.
    p.drawEllipse(QPointF(w * (0.18 + 0.2 * (mood % 3)), h * 0.24), h * 0.09, h * 0.09);
    // Clouds.
    p.setBrush(QColor(255, 255, 255, 200));
    // Each cloud is two overlapping ellipses; the second cloud is further right and a little
    // lower.
    for (int i = 0; i < 2; ++i) {
        const QPointF at(w * (0.55 + 0.25 * i), h * (0.18 + 0.08 * i));
        p.drawEllipse(at, h * 0.09, h * 0.05);
        p.drawEllipse(at + QPointF(h * 0.07, h * 0.01), h * 0.07, h * 0.045);
    }
    // The ridge is 21 points on a sine wave, between 52% and 68% of the height. The mood shifts
    // the phase, so each picture has its own outline.
    QPainterPath far;
    far.moveTo(0, h * 0.62);
    for (int i = 0; i <= 20; ++i)
        far.lineTo(w * i / 20.0, h * (0.6 - 0.08 * std::sin(i * 0.7 + mood)));
    // Down to both bottom corners, so that the area under the ridge is filled and not just a strip
    // along the curve.
    far.lineTo(w, h);
    far.lineTo(0, h);
    p.setBrush(m.hillFar);
    p.drawPath(far);
    // The school: a wide block with windows and a roof band.
    const QRectF block(w * 0.34, h * 0.44, w * 0.36, h * 0.34);
    p.setBrush(m.building);
    p.drawRect(block);
    p.setBrush(m.roof);
    // Overhangs the block by 4 points on each side, and its lower 2 points lie over the wall,
    // which leaves no gap.
    p.drawRect(QRectF(block.left() - 4, block.top() - 6, block.width() + 8, 8));
    p.setBrush(QColor(120, 170, 210));
    // Six columns share the width left after 8 points of margin on each side. At 375 points the
    // block is 135 wide, a column 19.8 and a window 13.8, with 6 between windows.
    const int columns = 6;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < columns; ++col)
            p.drawRect(QRectF(block.left() + 8 + col * (block.width() - 16) / columns,
                              block.top() + 8 + row * 18, (block.width() - 16) / columns - 6, 10));
    p.setBrush(QColor(150, 110, 80));
    // Centred, and as high as its distance from the block's lower edge, so it stands on the ground
    // line.
    p.drawRect(QRectF(block.center().x() - 7, block.bottom() - 18, 14, 18));
    // Closed over the bottom corners like the far ridge, but drawn after the school and so in
    // front of it.
    QPainterPath near;
    near.moveTo(0, h * 0.8);
    near.cubicTo(w * 0.3, h * 0.7, w * 0.6, h * 0.9, w, h * 0.76);
    near.lineTo(w, h);
    near.lineTo(0, h);
    p.setBrush(m.hillNear);
    p.drawPath(near);
    // Trees.
    for (int i = 0; i < 4; ++i) {
        // Four trees a quarter of the width apart, from 8%, or from 12% for odd moods. Trunk and
        // crown have fixed sizes in points and so look larger in small pictures.
        const qreal tx = w * (0.08 + 0.25 * i + 0.04 * (mood % 2));
        const qreal ty = h * (0.8 + 0.03 * (i % 2));
        p.setBrush(QColor(110, 80, 60));
        p.drawRect(QRectF(tx - 2, ty - 10, 4, 12));
        // Derived from the near hill's colour, so a new palette needs no separate tree colour.
        p.setBrush(m.hillNear.darker(130));
        p.drawEllipse(QPointF(tx, ty - 16), 10, 12);
    }
    // The painter has to let go of the image before it is handed back.
    p.end();
    return image;
}

// Named pictures for the carousel, then the app's own images.
void registerDrawnPictures()
{
    // The provider is set for the whole process, so once is enough however often the carousel is
    // opened.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Takes over every lookup by name. Names with the banner prefix are drawn on the spot; all
    // others are passed on to the resources, without which the app's own images would be missing.
    Image::setNamedProvider([](const QString &name) -> QImage {
        // The prefix is 15 characters long, so mid(15) leaves the number: "gallery_banner_2" gives
        // mood 2. Text that is not a number gives 0. A longer or shorter prefix needs the 15
        // changed as well.
        if (name.startsWith(QStringLiteral("gallery_banner_")))
            return drawnPicture(name.mid(15).toInt(), QSize(375, 180));
        return Image::loadFromResources(name);
    });
}

// The window is owned here, while `view` is only borrowed from its root screen and must not be
// used after the window is gone.
struct Phone
{
    std::unique_ptr<Window> window;
    View *view = nullptr;
};

// Makes a window with a drawn navigation bar in place of a real one. Screens put their content
// below y = 64, where this bar ends.
Phone makePhone(const QSize &size, const QString &title, const QColor &background = QColor(239, 239, 244))
{
    Phone phone;
    phone.window = std::make_unique<Window>(QSizeF(size));
    auto *screen = new ViewController;
    phone.window->setRootViewController(screen);
    phone.window->makeKeyAndVisible();
    phone.view = screen->view();
    phone.view->setBackgroundColor(background);

    const qreal w = size.width();
    // 20 points of status bar plus 44 of title bar, which is why both labels start at 20.
    auto *bar = new View(QRectF(0, 0, w, 64));
    bar->setBackgroundColor(QColor(248, 248, 248));
    // 60 points stay free on both sides, so the title is centred on the screen and keeps clear of
    // the back label.
    auto *label = new Label(QRectF(60, 20, w - 120, 44));
    label->setFont(Label::systemFont(18));
    label->setTextColor(rgb(32, 194, 219));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setText(title);
    bar->addSubview(label);
    auto *back = new Label(QRectF(12, 20, 60, 44));
    back->setFont(Label::systemFont(16));
    back->setTextColor(rgb(32, 194, 219));
    back->setText(QStringLiteral("‹ 返回"));
    bar->addSubview(back);
    // Half a point high at 63, so it lies inside the bar and takes nothing from the content.
    auto *hairline = new View(QRectF(0, 63, w, 0.5));
    hairline->setBackgroundColor(QColor(204, 204, 204));
    bar->addSubview(hairline);
    phone.view->addSubview(bar);
    return phone;
}

// One line is cut at the end with an ellipsis; any other number of lines wraps. Callers that do
// not know the height pass 0 lines and a frame of height 0, then call sizeToFit() on the returned
// label.
Label *textLabel(View *parent, const QRectF &frame, const QString &text, qreal size, const QColor &color,
                 int lines = 1, bool bold = false)
{
    auto *label = new Label(frame);
    label->setFont(Label::systemFont(size, bold));
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    label->setLineBreakMode(lines == 1 ? Label::LineBreakMode::TruncateTail : Label::LineBreakMode::WordWrap);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

// A round avatar drawn from a name's first character.
View *avatar(View *parent, const QPointF &at, const QString &name, const QColor &color)
{
    auto *circle = new View(QRectF(at, QSizeF(36, 36)));
    circle->setBackgroundColor(color);
    // Half of the 36-point side, which turns the square into a circle. The two numbers must change
    // together.
    circle->setCornerRadius(18);
    parent->addSubview(circle);
    auto *letter = new Label(QRectF(0, 0, 36, 36));
    letter->setFont(Label::systemFont(16));
    letter->setTextColor(Qt::white);
    letter->setTextAlignment(Qt::AlignHCenter);
    // An empty name leaves a plain coloured circle.
    letter->setText(name.left(1));
    circle->addSubview(letter);
    return circle;
}

// A detail page with comments above the bar, as the homework-comment and class-star pages show them.
qreal commentList(View *view, qreal top, qreal w, int shown)
{
    // Returns the lower edge of the card in the parent's coordinates, so that a caller could place
    // something beneath it. At most four comments are shown, however many are asked for; with 0
    // the card is just its 12 points of top margin.
    struct Comment
    {
        const char *name;
        const char *time;
        const char *text;
        QColor color;
    };
    const Comment comments[] = {
        {"李老师", "今天 09:12", "本周作文整体完成得不错，注意段落之间的过渡。", QColor(255, 149, 0)},
        {"王小明家长", "今天 10:05", "收到，孩子周末会再改一遍，谢谢老师！", QColor(90, 200, 250)},
        {"张老师", "今天 11:30", "数学练习第3题请家长帮忙检查一下解题步骤。", QColor(76, 217, 100)},
        {"陈晓雨家长", "今天 12:02", "好的，已经检查过了。", QColor(255, 94, 98)},
    };
    // Added with no height, because that depends on how the texts wrap; the real frame is set
    // after the loop.
    auto *card = new View(QRectF(0, top, w, 0));
    card->setBackgroundColor(Qt::white);
    view->addSubview(card);
    // Measured inside the card, so `top` is added only in the result.
    qreal y = 12;
    for (int i = 0; i < shown && i < 4; ++i) {
        const Comment &c = comments[i];
        avatar(card, QPointF(15, y), QString::fromUtf8(c.name), c.color);
        textLabel(card, QRectF(60, y, w - 160, 18), QString::fromUtf8(c.name), 14, QColor(60, 60, 60));
        auto *time =
            textLabel(card, QRectF(w - 100, y, 85, 18), QString::fromUtf8(c.time), 12, QColor(160, 160, 165));
        time->setTextAlignment(Qt::AlignRight);
        // The width is fixed, 60 points from the left and 15 from the right, and the height is
        // found by fitting the wrapped text.
        auto *body = textLabel(card, QRectF(60, y + 22, w - 75, 0), QString::fromUtf8(c.text), 14,
                               QColor(34, 34, 34), 0);
        body->sizeToFit();
        // A row is the 22 points of the name line, the fitted text and a gap of 14. A text 34
        // points high makes a row of 70.
        y += 22 + body->height() + 14;
        // Lines go only between comments, in the middle of the 14-point gap; the same two limits
        // as in the loop keep one from following the last comment.
        if (i + 1 < shown && i + 1 < 4) {
            auto *line = new View(QRectF(60, y - 7, w - 60, 0.5));
            line->setBackgroundColor(QColor(220, 220, 224));
            card->addSubview(line);
        }
    }
    card->setFrame(QRectF(0, top, w, y));
    return top + y;
}

// Spans the full width of its parent, whose size must be set before. `y` is the bar's top edge, 44
// points above its bottom.
QVInputBarView *commentBar(View *view, qreal y, const QString &placeholder)
{
    auto *bar = new QVInputBarView(QRectF(0, y, view->width(), 44));
    bar->setPlaceholder(placeholder);
    bar->setBackgroundColor(QColor::fromRgbF(0.921f, 0.921f, 0.921f));
    view->addSubview(bar);
    return bar;
}

// A permanent comment bar resting on the bottom edge under a list of comments.
std::unique_ptr<QWidget> inputBarScreen(const QSize &size)
{
    Phone phone = makePhone(size, QStringLiteral("作业点评"));
    const qreal w = size.width();
    // Runs from 64 to 160; the heading at 168 and the comments at 192 rely on that height.
    auto *notice = new View(QRectF(0, 64, w, 96));
    notice->setBackgroundColor(Qt::white);
    textLabel(notice, QRectF(15, 12, w - 30, 20), QStringLiteral("语文 · 第三单元作文《我的周末》"), 16,
              QColor(34, 34, 34), 1, true);
    textLabel(notice, QRectF(15, 38, w - 30, 44),
              QStringLiteral("请同学们周五前提交作文，字数不少于400字，注意书写工整。"), 14,
              QColor(102, 102, 102), 2);
    phone.view->addSubview(notice);
    textLabel(phone.view, QRectF(15, 168, w - 30, 20), QStringLiteral("评论 (4)"), 13, QColor(109, 109, 114));
    // Screens of 600 points or less get three comments, so a 568-point screen shows three and a
    // 667-point one four, which leaves more room for the bar.
    commentList(phone.view, 192, w, size.height() > 600 ? 4 : 3);
    auto *bar = commentBar(phone.view, size.height() - 44, QStringLiteral("发表评论"));
    bar->setAutomaticClear(false);
    // The window is a member of a local struct, so it is not moved by a plain return and needs
    // std::move. The views stay with the window.
    return std::move(phone.window);
}

// A pop-up reply bar risen above the keyboard, grown to two lines by its reply text.
std::unique_ptr<QWidget> replyBarScreen(const QSize &size)
{
    Phone phone = makePhone(size, QStringLiteral("动态详情"));
    const qreal w = size.width();
    const qreal h = size.height();
    // Starts without height and gets its frame once the body text has been fitted.
    auto *post = new View(QRectF(0, 64, w, 0));
    post->setBackgroundColor(Qt::white);
    avatar(post, QPointF(15, 12), QStringLiteral("周"), QColor(88, 86, 214));
    textLabel(post, QRectF(60, 12, w - 75, 18), QStringLiteral("周老师"), 15, QColor(60, 60, 60));
    textLabel(post, QRectF(60, 31, w - 75, 16), QStringLiteral("二年级(3)班 · 昨天 16:40"), 12,
              QColor(160, 160, 165));
    auto *body =
        textLabel(post, QRectF(60, 56, w - 75, 0),
                  QStringLiteral(
                      "今天的春游活动圆满结束，孩子们在植物园认识了二十多种植物，回家记得让孩子讲讲见闻哦！"),
                  14, QColor(34, 34, 34), 0);
    // Must come before the next line, which reads the body's lower edge. The comments are placed
    // by the post's frame in turn, so a longer text pushes everything down.
    body->sizeToFit();
    post->setFrame(QRectF(0, 64, w, body->frame().bottom() + 14));
    phone.view->addSubview(post);
    commentList(phone.view, post->frame().bottom() + 8, w, 2);
    // Added before the bar, so the bar is stacked above the picture.
    gallery::keyboardPicture(phone.view, w, h);
    // Placed with its top at the screen's lower edge, just out of sight; the notification below is
    // what brings it up.
    auto *bar = commentBar(phone.view, h, QStringLiteral("回复周老师"));
    bar->setAutomaticHidden(true);
    // The frame where the keyboard comes to rest, with its top at h minus the keyboard's height.
    // It has to match the picture drawn above, or the bar would not sit on its edge.
    const QVariantMap info{{QString::fromLatin1(kKeyboardFrameEndUserInfoKey),
                            QRectF(0, h - Keyboard::kHeight, w, Keyboard::kHeight)}};
    // No keyboard really opens, so its notification is sent by hand. The bar has to exist by now:
    // observers that register later do not get a notification already posted.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(kKeyboardWillShowNotification), QVariant(), info);
    // Set once the bar is up; the text is long enough to need a second line.
    bar->setDefaultText(
        QStringLiteral("回复周老师：孩子回来说特别喜欢植物园，还画了一幅画，下次活动我们也想参加！"));
    return std::move(phone.window);
}

// A feedback form: a text view with its placeholder and two inset one-line fields.
std::unique_ptr<QWidget> textFieldsScreen(const QSize &size)
{
    Phone phone = makePhone(size, QStringLiteral("意见反馈"));
    const qreal w = size.width();
    textLabel(phone.view, QRectF(15, 76, w - 30, 18), QStringLiteral("反馈内容"), 13, QColor(109, 109, 114));
    // Left without text, so the placeholder is what shows.
    auto *text = new ZRTextView(QRectF(15, 100, w - 30, 150));
    text->setFont(Label::systemFont(15));
    text->setBackgroundColor(Qt::white);
    text->setCornerRadius(6);
    text->setBorderWidth(0.5);
    text->setBorderColor(QColor(208, 208, 212));
    text->setPlaceholder(QStringLiteral("请写下您对应用的意见和建议，我们会认真阅读每一条反馈（200字以内）"));
    phone.view->addSubview(text);

    textLabel(phone.view, QRectF(15, 266, w - 30, 18), QStringLiteral("联系方式"), 13, QColor(109, 109, 114));
    auto *phoneField = new QVInsetsTextField(QRectF(15, 290, w - 30, 44));
    phoneField->setBackgroundColor(Qt::white);
    phoneField->setCornerRadius(6);
    phoneField->setBorderWidth(0.5);
    phoneField->setBorderColor(QColor(208, 208, 212));
    phoneField->setFont(Label::systemFont(15));
    phoneField->setKeyboardType(KeyboardType::PhonePad);
    phoneField->setText(QStringLiteral("138 0013 8000"));
    phone.view->addSubview(phoneField);

    // The 112 points taken off are the button's 102 and a gap of 10: at 375 the field ends at 248
    // and the button starts at 258.
    auto *codeField = new QVInsetsTextField(QRectF(15, 346, w - 30 - 112, 44));
    codeField->setBackgroundColor(Qt::white);
    codeField->setCornerRadius(6);
    codeField->setBorderWidth(0.5);
    codeField->setBorderColor(QColor(208, 208, 212));
    codeField->setFont(Label::systemFont(15));
    codeField->setPlaceholder(QStringLiteral("请输入验证码"));
    phone.view->addSubview(codeField);
    // A plain view with a label, not a Button, so pressing it does nothing. The submit button
    // below is made the same way.
    auto *codeButton = new View(QRectF(w - 15 - 102, 346, 102, 44));
    codeButton->setBackgroundColor(QColor(254, 187, 77));
    codeButton->setCornerRadius(6);
    auto *codeLabel = new Label(QRectF(0, 0, 102, 44));
    codeLabel->setFont(Label::systemFont(14));
    codeLabel->setTextColor(Qt::white);
    codeLabel->setTextAlignment(Qt::AlignHCenter);
    codeLabel->setText(QStringLiteral("获取验证码"));
    codeButton->addSubview(codeLabel);
    phone.view->addSubview(codeButton);

    auto *submit = new View(QRectF(15, 414, w - 30, 44));
    submit->setBackgroundColor(rgb(32, 194, 219));
    submit->setCornerRadius(6);
    auto *submitLabel = new Label(QRectF(0, 0, w - 30, 44));
    submitLabel->setFont(Label::systemFont(17));
    submitLabel->setTextColor(Qt::white);
    submitLabel->setTextAlignment(Qt::AlignHCenter);
    submitLabel->setText(QStringLiteral("提交"));
    submit->addSubview(submitLabel);
    phone.view->addSubview(submit);
    return std::move(phone.window);
}

// A compose screen with its picture strip, and homework rows with preview pictures.
std::unique_ptr<QWidget> pictureStripScreen(const QSize &size)
{
    Phone phone = makePhone(size, QStringLiteral("发布动态"));
    const qreal w = size.width();
    // Its height is set after the strip has been added.
    auto *card = new View(QRectF(0, 64, w, 0));
    card->setBackgroundColor(Qt::white);
    phone.view->addSubview(card);
    auto *text = new ZRTextView(QRectF(10, 8, w - 20, 70));
    text->setFont(Label::systemFont(15));
    text->setPlaceholder(QStringLiteral("这一刻的想法…"));
    text->setText(QStringLiteral("春游归来，孩子们用画笔记录下了美丽的校园和植物园。"));
    card->addSubview(text);
    // The strip's three columns are 245 points wide; it sits centred on narrow and wide phones alike.
    const qreal stripWidth = 85 * 3 - 10;
    // The left edge is 65 on a 375-point phone and 37.5 on a 320-point one.
    auto *strip = new QVImageContentView(QRectF((w - stripWidth) / 2, 86, stripWidth, 160));
    // Five pictures for three columns, so a second row is filled in part. The fifth takes the
    // first palette again with another ridge.
    auto pictures = std::make_shared<QList<QImage>>();
    for (int i = 0; i < 5; ++i)
        *pictures << drawnPicture(i, QSize(160, 160));
    strip->setImages(pictures);
    card->addSubview(strip);
    // The strip ends at 246 of these 262 points, leaving 16 free below it. The line and the rows
    // beneath take their position from this frame, so it is set before them.
    card->setFrame(QRectF(0, 64, w, 86 + 170 + 6));
    auto *line = new View(QRectF(0, card->height() - 1, w, 0.5));
    line->setBackgroundColor(QColor(220, 220, 224));
    card->addSubview(line);

    qreal y = card->frame().bottom() + 10;
    textLabel(phone.view, QRectF(15, y, w - 30, 18), QStringLiteral("已完成的作业"), 13,
              QColor(109, 109, 114));
    y += 24;
    // `pictures` also decides how much room the texts get, and `loaded` is false for a row that
    // shows its previews still without a picture.
    struct Row
    {
        const char *subject;
        const char *work;
        const char *detail;
        int pictures;
        bool loaded;
    };
    const Row rows[] = {{"美术", "《我眼中的植物园》", "王小明 · 昨天 18:20", 2, true},
                        {"科学", "植物观察记录表", "王小明 · 今天 07:45", 1, false}};
    for (const Row &row : rows) {
        auto *cell = new View(QRectF(0, y, w, 92));
        cell->setBackgroundColor(Qt::white);
        // Every picture takes 78 points, 72 for itself and 6 for the gap. At 375 two pictures
        // leave 189 for the text, one leaves 267.
        const qreal textWidth = w - 30 - 78 * row.pictures;
        textLabel(cell, QRectF(15, 12, textWidth, 20), QString::fromUtf8(row.subject), 16, QColor(34, 34, 34),
                  1, true);
        textLabel(cell, QRectF(15, 38, textWidth, 18), QString::fromUtf8(row.work), 14, QColor(68, 68, 72));
        textLabel(cell, QRectF(15, 60, textWidth, 16), QString::fromUtf8(row.detail), 12,
                  QColor(150, 150, 155));
        for (int i = 0; i < row.pictures; ++i) {
            // Counted from the right edge: picture 0 starts at w - 87 and picture 1 at w - 165, so
            // the first is the rightmost.
            auto *preview = new QVPreviewImageView(QRectF(w - 15 - 72 * (i + 1) - 6 * i, 10, 72, 72));
            preview->setContentMode(ImageView::ContentMode::ScaleAspectFill);
            preview->setClipsToBounds(true);
            preview->setCornerRadius(4);
            preview->setTag(QVPreviewImageView::kFirstPhotoTag + i);
            // Both rows get an address, on the local machine, so no outside server is asked. Only
            // the loaded row is then given a picture directly.
            preview->setUrl(QStringLiteral("http://127.0.0.1:9/homework/%1.jpg").arg(i));
            if (row.loaded)
                preview->setImage(drawnPicture(i + 2, QSize(120, 120)));
            cell->addSubview(preview);
        }
        auto *separator = new View(QRectF(15, 91, w - 15, 0.5));
        separator->setBackgroundColor(QColor(220, 220, 224));
        cell->addSubview(separator);
        phone.view->addSubview(cell);
        // Equal to the cell's height; the separator at 91 lies in its last point.
        y += 92;
    }
    return std::move(phone.window);
}

// The school tab's banner with captions, and the class tab's banner without, over a short list.
std::unique_ptr<QWidget> carouselScreen(const QSize &size)
{
    // Has to run before the banners are made, as they refer to their pictures by name only.
    registerDrawnPictures();
    Phone phone = makePhone(size, QStringLiteral("学校"), Qt::white);
    const qreal w = size.width();
    const QStringList captions = {QStringLiteral("我校举行2026年春季运动会开幕式"),
                                  QStringLiteral("“书香校园”读书节活动圆满落幕"),
                                  QStringLiteral("区教育局领导莅临我校指导工作")};
    QVariantList news;
    for (int i = 0; i < captions.size(); ++i)
        news << QVariantMap{{QStringLiteral("title"), captions.at(i)},
                            {QStringLiteral("image"), QStringLiteral("gallery_banner_%1").arg(i)},
                            {QStringLiteral("tag"), i}};
    // At a width of 375 this is 180 high, the same shape as the drawn banners.
    auto *school = new QVFocusImageFrame(QRectF(0, 64, w, w * 0.48), nullptr, news, false);
    school->setTag(-1000);
    phone.view->addSubview(school);
    school->scrollToIndex(0);

    // Runs down the page from here; the heading and the class banner are placed by what the three
    // rows of 56 points leave.
    qreal y = school->frame().bottom();
    const QStringList titles = {QStringLiteral("学校通知"), QStringLiteral("校园动态"),
                                QStringLiteral("食谱公告")};
    const QStringList lines = {QStringLiteral("关于清明节放假安排的通知"),
                               QStringLiteral("三年级开展“小小科学家”实验周"),
                               QStringLiteral("本周午餐：番茄炒蛋、清炒时蔬、紫菜汤")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *row = new View(QRectF(0, y, w, 56));
        textLabel(row, QRectF(15, 9, 90, 18), titles.at(i), 15, QColor(34, 34, 34), 1, true);
        textLabel(row, QRectF(15, 30, w - 30, 18), lines.at(i), 13, QColor(120, 120, 125));
        auto *line = new View(QRectF(15, 55, w - 15, 0.5));
        line->setBackgroundColor(QColor(220, 220, 224));
        row->addSubview(line);
        phone.view->addSubview(row);
        y += 56;
    }
    y += 12;
    textLabel(phone.view, QRectF(15, y, w - 30, 18), QStringLiteral("班级相册"), 13, QColor(109, 109, 114));
    y += 24;
    // Without a title there is no caption. The pictures are taken in reverse, 3 down to 0, so the
    // two banners do not begin alike.
    QVariantList album;
    for (int i = 0; i < 4; ++i)
        album << QVariantMap{{QStringLiteral("image"), QStringLiteral("gallery_banner_%1").arg(3 - i)},
                             {QStringLiteral("tag"), i}};
    // The smaller of 42% of the width and the room left above a 10-point margin. On 375 x 667, y
    // is 448 and the height 157.5; on 320 x 480 only 48.4 points remain, and those are used.
    const qreal albumHeight = qMin<qreal>(w * 0.42, size.height() - y - 10);
    auto *classBanner = new QVFocusImageFrame(QRectF(0, y, w, albumHeight), nullptr, album, false);
    phone.view->addSubview(classBanner);
    // Index 1 is the entry with gallery_banner_2, so this banner is seen away from its first
    // picture.
    classBanner->scrollToIndex(1);
    return std::move(phone.window);
}

} // namespace

// These functions take only the size and already return a QWidget, so they are passed as they are,
// without a lambda. None of them signs in or needs the server.
GALLERY_ENTRY("input-bar", inputBarScreen);
GALLERY_ENTRY("input-bar-reply", replyBarScreen);
GALLERY_ENTRY("text-fields", textFieldsScreen);
GALLERY_ENTRY("picture-strip", pictureStripScreen);
GALLERY_ENTRY("carousel", carouselScreen);
