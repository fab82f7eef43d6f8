// The pop-up containers, the name-list card and the date sheet, each over a sample screen.
#include "Gallery.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "widgets/QVBottomPopView.h"
#include "widgets/QVDatePickerView.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVTopSelectView.h"

using namespace platform::ui;

namespace {

// Builds five sample screens, each with one pop-up opened over it. Every entry function first has
// sampleScreen() make a key window with a titled bar and a white group of rows, then opens its
// pop-up and returns the window to the gallery as the widget to show. The order matters, because
// four of the five pop-ups are opened without being told which window they belong to; only the
// picker that drops from the top is added to the screen's view by hand. line() and label() make
// the small views that the bar, the rows, the bottom menu and SamplePicker are put together from.
const char *const kIconFont =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The frame alone decides what the line looks like: a height of 0.5 gives a hairline between rows,
// 3 by 24 the upright mark of the chosen region.
View *line(const QRectF &frame, const QColor &color = QColor(216, 216, 216))
{
    auto *view = new View(frame);
    view->setBackgroundColor(color);
    return view;
}

// The label comes back without a superview, so the caller has to add it to one. The default
// alignment suits captions at the left; titles and values pass their own.
Label *label(const QRectF &frame, const QString &text, qreal size, const QColor &color,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *view = new Label(frame);
    view->setFont(Label::systemFont(size));
    view->setTextColor(color);
    view->setTextAlignment(alignment);
    view->setText(text);
    return view;
}

// A key window of the screen's size whose root screen has the 64-point bar and grouped rows.
std::unique_ptr<Window> sampleScreen(const QSize &size, const QString &title, const QStringList &rows)
{
    auto window = std::make_unique<Window>(QSizeF(size));
    auto *root = new ViewController;
    window->setRootViewController(root);
    // The widths below are read from the root view and not from the size argument, so the bar and
    // the rows follow the view they are placed in.
    View *screen = root->view();
    const qreal w = screen->width();
    screen->setBackgroundColor(QColor(239, 239, 244));

    // The bar's 64 points are 20 at the top and 44 for the texts. The title is inset by 60 on both
    // sides, which keeps it centred on the screen, and the hairline at 63.5 ends exactly at the
    // bar's lower edge.
    auto *bar = new View(QRectF(0, 0, w, 64));
    bar->setBackgroundColor(QColor(248, 248, 248));
    bar->addSubview(label(QRectF(60, 20, w - 120, 44), title, 18, Appearance::tintColor(), Qt::AlignCenter));
    bar->addSubview(label(QRectF(12, 20, 60, 44), QStringLiteral("‹ 返回"), 16, Appearance::tintColor()));
    bar->addSubview(line(QRectF(0, 63.5, w, 0.5), QColor(204, 204, 204)));
    screen->addSubview(bar);

    // The group starts at 79, 15 points below the bar, and is 44 points high per row: three rows
    // make 132.
    qreal y = 64 + 15;
    auto *group = new View(QRectF(0, y, w, 44 * rows.size()));
    group->setBackgroundColor(Qt::white);
    for (int i = 0; i < rows.size(); ++i) {
        // A row is written as "caption|value". "来源|市教育局" gives a caption at the left and a value
        // at the right, a row without the bar gives a caption only, and "学生姓名|" gives an empty
        // value. Parts after the second are ignored.
        const QStringList parts = rows.at(i).split(QLatin1Char('|'));
        group->addSubview(label(QRectF(15, 44 * i, w / 2, 44), parts.value(0), 15, QColor(51, 51, 51)));
        if (parts.size() > 1)
            group->addSubview(label(QRectF(w / 2 - 15, 44 * i, w / 2, 44), parts.at(1), 14,
                                    Appearance::grayColor(), Qt::AlignRight | Qt::AlignVCenter));
        // The hairline lies on the top edge of a row, so the first row has none and nothing is
        // drawn under the last.
        if (i > 0)
            group->addSubview(line(QRectF(15, 44 * i, w - 15, 0.5)));
    }
    screen->addSubview(group);
    // Shown before it is returned, so callers open their pop-ups over a window that is already
    // visible and key.
    window->makeKeyAndVisible();
    return window;
}

// The news page's bottom menu: share targets and tools over a cancel row.
View *newsMenu(qreal w)
{
    // The menu is 118 + 8 + 50 = 176 points high. Nothing covers the 8 points in between, so the
    // menu's grey background shows there as the gap above the cancel row.
    const qreal toolsHeight = 118;
    const qreal cancelHeight = 50;
    auto *menu = new View(QRectF(0, 0, w, toolsHeight + 8 + cancelHeight));
    menu->setBackgroundColor(QColor(239, 239, 244));
    auto *tools = new View(QRectF(0, 0, w, toolsHeight));
    tools->setBackgroundColor(Qt::white);
    menu->addSubview(tools);

    const struct
    {
        // A code point in the font that kIconFont names.
        char32_t glyph;
        // UTF-8 bytes, hence the fromUtf8() where the caption is made.
        const char *title;
        QColor color;
    } items[] = {{0xE83A, "收藏", QColor(255, 170, 0)},
                 {0xE0B7, "微信好友", QColor(26, 173, 25)},
                 {0xE412, "朋友圈", QColor(70, 160, 90)},
                 {0xE89D, "浏览器打开", Appearance::tintColor()}};
    // The 4 here and the loop's bound both have to match the number of items above.
    const qreal cell = w / 4;
    for (int i = 0; i < 4; ++i) {
        // Centres the plate in its cell: at a width of 360 a cell is 90, so the plates start at
        // 20, 110, 200 and 290. Downwards a plate takes 16 to 66 and its caption 72 to 102, which
        // leaves 16 below as above.
        auto *plate = new View(QRectF(i * cell + (cell - 50) / 2, 16, 50, 50));
        plate->setBackgroundColor(QColor(245, 245, 247));
        // Half of the plate's 50 points, which turns the square into a circle.
        plate->setCornerRadius(25);
        auto *icon = new Button(QRectF(0, 0, 50, 50));
        icon->setImage(
            Image::fromIconFontGlyph(QString::fromLatin1(kIconFont), items[i].glyph, 26, items[i].color));
        plate->addSubview(icon);
        tools->addSubview(plate);
        tools->addSubview(label(QRectF(i * cell, 72, cell, 30), QString::fromUtf8(items[i].title), 12,
                                QColor(85, 85, 85), Qt::AlignCenter));
    }

    auto *cancel = new Button(QRectF(0, toolsHeight + 8, w, cancelHeight));
    cancel->setBackgroundColor(Qt::white);
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(QColor(51, 51, 51));
    cancel->titleLabel()->setFont(Label::systemFont(16));
    menu->addSubview(cancel);
    return menu;
}

// The menu is laid out for the window's width, so the window has to exist before newsMenu() is
// called.
std::unique_ptr<QWidget> bottomPop(const QSize &size)
{
    auto window =
        sampleScreen(size, QStringLiteral("新闻详情"),
                     {QStringLiteral("市教育局召开2025年秋季开学工作会议"),
                      QStringLiteral("发布时间|2025-08-28 09:30"), QStringLiteral("来源|市教育局")});
    QVBottomPopView::showWithContentView(newsMenu(window->width()));
    return window;
}

// A region and school picker as the registration screens fill the panel: two columns of rows.
class SamplePicker : public QVTopSelectView
{
public:
    // The columns take unfoldedHeight() and not the panel's present height, so they have their
    // full size before showFromTop() is called.
    explicit SamplePicker(const QRectF &frame) : QVTopSelectView(frame)
    {
        const qreal w = frame.width();
        const qreal h = unfoldedHeight();
        View *panel = contentView();
        // Two lists that scroll, as the app's region and school pickers fill the panel.
        auto *left = new ScrollView(QRectF(0, 0, w * 0.38, h));
        left->setBackgroundColor(QColor(244, 244, 246));
        panel->addSubview(left);
        // The right column takes what the left leaves, so the two meet without a gap: a width of
        // 400 is split into 152 and 248.
        auto *right = new ScrollView(QRectF(left->width(), 0, w - left->width(), h));
        right->setBackgroundColor(Qt::white);
        panel->addSubview(right);
        const QStringList regions = {QStringLiteral("市南区"), QStringLiteral("市北区"),
                                     QStringLiteral("李沧区"), QStringLiteral("崂山区"),
                                     QStringLiteral("城阳区"), QStringLiteral("黄岛区"),
                                     QStringLiteral("即墨区")};
        for (int i = 0; i < regions.size(); ++i) {
            // The second region is drawn as the chosen one. Its white row matches the right
            // column's background, so the two look joined, while the other rows let the grey of
            // the left column through.
            const bool chosen = i == 1;
            auto *row = new View(QRectF(0, i * 44, left->width(), 44));
            row->setBackgroundColor(chosen ? QColor(Qt::white) : QColor(Qt::transparent));
            row->addSubview(label(QRectF(15, 0, left->width() - 15, 44), regions.at(i), 15,
                                  chosen ? Appearance::tintColor() : QColor(51, 51, 51)));
            if (chosen)
                row->addSubview(line(QRectF(0, 10, 3, 24), Appearance::tintColor()));
            left->addSubview(row);
        }
        // Tells the list how far it can scroll: seven rows make 308 points, so a lower panel
        // scrolls.
        left->setContentSize(QSizeF(left->width(), regions.size() * 44));
        const QStringList schools = {
            QStringLiteral("青岛市实验小学"),    QStringLiteral("青岛榉园学校"),
            QStringLiteral("青岛大学路小学"),    QStringLiteral("青岛第二实验初级中学"),
            QStringLiteral("青岛第五十八中学"),  QStringLiteral("青岛宁夏路小学"),
            QStringLiteral("青岛洛阳路第一小学")};
        for (int i = 0; i < schools.size(); ++i) {
            auto *name =
                label(QRectF(15, i * 44, right->width() - 30, 44), schools.at(i), 15, QColor(51, 51, 51));
            // A long school name may shrink to 0.8 of its size, from 15 to 12 points, before it no
            // longer fits.
            name->setAdjustsFontSizeToFitWidth(true);
            name->setMinimumScaleFactor(0.8);
            right->addSubview(name);
            // Here the hairline is on the lower edge of a row, the first at 43.5, so the last row
            // has one too.
            right->addSubview(line(QRectF(15, (i + 1) * 44 - 0.5, right->width() - 15, 0.5)));
        }
        right->setContentSize(QSizeF(right->width(), schools.size() * 44));
    }
};

std::unique_ptr<QWidget> topSelect(const QSize &size)
{
    auto window = sampleScreen(size, QStringLiteral("家长注册"),
                               {QStringLiteral("所在地区|请选择"), QStringLiteral("学校|请选择"),
                                QStringLiteral("班级|请选择"), QStringLiteral("学生姓名|")});
    View *screen = window->rootViewController()->view();
    // The picker covers the whole screen, the bar included, and is in the view tree before it is
    // told to unfold.
    auto *picker = new SamplePicker(QRectF(0, 0, screen->width(), screen->height()));
    screen->addSubview(picker);
    picker->showFromTop();
    return window;
}

std::unique_ptr<QWidget> namesCard(const QSize &size)
{
    auto window = sampleScreen(size, QStringLiteral("作业检查"),
                               {QStringLiteral("语文：背诵《静夜思》|已完成 18/42"),
                                QStringLiteral("数学：口算练习第12页|已完成 30/42"),
                                QStringLiteral("英语：抄写Unit 3单词|已完成 25/42")});
    // Eighteen names, as the card's title and the 18/42 of the first row say. Nothing counts them,
    // so the three have to be changed together.
    const QString names = QStringLiteral(
        "王小明、李思雨、张子涵、刘一诺、陈浩然、杨梓萱、赵雨泽、黄欣怡、周子墨、吴思远、徐梦琪、孙嘉懿、"
        "马俊熙、朱诗涵、胡宇轩、郭可馨、何沐阳、高语桐");
    QVFinishedStudentsView::create()->showWithText(names, QStringLiteral("已完成（18）"));
    return window;
}

std::unique_ptr<QWidget> summaryCard(const QSize &size)
{
    auto window = sampleScreen(size, QStringLiteral("通知详情"),
                               {QStringLiteral("关于国庆节放假安排的通知"), QStringLiteral("发布人|李老师"),
                                QStringLiteral("签收情况|查看")});
    // The same card as in namesCard(), called without a title; the line break splits the text into
    // a line for teachers and one for parents.
    QVFinishedStudentsView::create()->showWithText(
        QStringLiteral("教师已签收3人（3/5）\n家长已签收28人（28/40）"));
    return window;
}

std::unique_ptr<QWidget> dateSheet(const QSize &size)
{
    auto window = sampleScreen(size, QStringLiteral("学生详情"),
                               {QStringLiteral("姓名|王小明"), QStringLiteral("性别|男"),
                                QStringLiteral("生日|2012-09-01"), QStringLiteral("班级|三年级二班")});
    // The sheet opens on the date that the birthday row behind it shows.
    QVDatePickerView *sheet = QVDatePickerView::initDatePickWithDate(
        QDateTime(QDate(2012, 9, 1), QTime(0, 0)), DatePickerView::Mode::Date);
    sheet->show();
    return window;
}

} // namespace

// These functions need nothing but the size, so they are registered directly, without a lambda to
// fix further arguments.
GALLERY_ENTRY("popups-bottom", bottomPop);
GALLERY_ENTRY("popups-top-select", topSelect);
GALLERY_ENTRY("popups-names", namesCard);
GALLERY_ENTRY("popups-summary", summaryCard);
GALLERY_ENTRY("popups-date", dateSheet);
