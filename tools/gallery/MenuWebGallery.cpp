// The sub-menu with its choice buttons, and the web-page screen, as phone screens of the chosen size.
#include "Gallery.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "widgets/QVSubMenuView.h"
#include "widgets/QVWrongSelectButton.h"

using namespace platform::ui;

namespace {

View *plainBar(View *screen, const QString &text)
{
    const qreal w = screen->width();
    auto *bar = new View(QRectF(0, 0, w, 64));
    bar->setBackgroundColor(QColor(248, 248, 248));
    auto *title = new Label(QRectF((w - 190) / 2, 22, 190, 40));
    title->setFont(Label::systemFont(19));
    title->setTextColor(Appearance::tintColor());
    title->setTextAlignment(Qt::AlignHCenter);
    title->setText(text);
    bar->addSubview(title);
    auto *hairline = new View(QRectF(0, 63.5, w, 0.5));
    hairline->setBackgroundColor(QColor(204, 204, 204));
    bar->addSubview(hairline);
    screen->addSubview(bar);
    return bar;
}

Label *sectionTitle(View *screen, const QString &text, qreal y)
{
    auto *label = new Label(QRectF(15, y, screen->width() - 30, 18));
    label->setFont(Label::systemFont(13));
    label->setTextColor(QColor(109, 109, 114));
    label->setText(text);
    screen->addSubview(label);
    return label;
}

QVariantList items(const QStringList &names)
{
    QVariantList list;
    for (int i = 0; i < names.size(); ++i)
        list << QVariantMap{{"name", names[i]}, {"id", i}};
    return list;
}

// A menu under a section title on a white band; returns the y below it.
qreal addMenu(View *screen, const QString &title, const QStringList &names, qreal y, int current,
              int direction = 0, bool average = true)
{
    // A small screen tightens the gaps to keep every section in view.
    const bool compact = screen->height() < 600;
    sectionTitle(screen, title, y);
    y += compact ? 20 : 22;
    auto *band = new View(QRectF(0, y, screen->width(), 10));
    band->setBackgroundColor(Qt::white);
    screen->addSubview(band);
    auto *menu = new QVSubMenuView(QRectF(0, y, screen->width(), 0), items(names));
    menu->setCurrentIndex(current);
    menu->setDirectiontype(direction);
    menu->setIsAverage(average);
    if (compact)
        menu->setValuesForKeysWithDictionary({{"topDistanceH", 10}, {"menuDistanceH", 10}});
    menu->showInView(screen);
    band->setFrame(menu->frame());
    return menu->maxY() + (compact ? 4 : 10);
}

std::unique_ptr<QWidget> subMenuScreen(const QSize &size)
{
    auto screen = std::make_unique<View>(QRectF(0, 0, size.width(), size.height()));
    screen->setBackgroundColor(QColor(239, 239, 244));
    plainBar(screen.get(), QStringLiteral("筛选"));

    qreal y = 64 + 10;
    y = addMenu(screen.get(), QStringLiteral("资源标签"),
                {QStringLiteral("全部"), QStringLiteral("微课"), QStringLiteral("课件"), QStringLiteral("教案"),
                 QStringLiteral("习题"), QStringLiteral("素材"), QStringLiteral("试卷")},
                y, 1, 1, false);
    y = addMenu(screen.get(), QStringLiteral("年级"),
                {QStringLiteral("全部"), QStringLiteral("一年级"), QStringLiteral("二年级"),
                 QStringLiteral("三年级"), QStringLiteral("四年级"), QStringLiteral("五年级"),
                 QStringLiteral("六年级"), QStringLiteral("七年级")},
                y, 2);
    y = addMenu(screen.get(), QStringLiteral("学科"),
                {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"), QStringLiteral("物理"),
                 QStringLiteral("化学"), QStringLiteral("道德与法治")},
                y, 0);
    y = addMenu(screen.get(), QStringLiteral("考试"),
                {QStringLiteral("不限"),
                 QStringLiteral("二〇二四学年第一学期期末全区统一质量检测"), QStringLiteral("期中考试")},
                y, 5, 0, false);

    sectionTitle(screen.get(), QStringLiteral("单独使用"), y);
    auto *typical = new QVWrongSelectButton(QRectF(15, y + 24, 0, 0));
    typical->setTitle(QStringLiteral("典型题"));
    typical->setSelectedOppositionState();
    screen->addSubview(typical);
    auto *plain = new QVWrongSelectButton(QRectF(typical->maxX() + 10, y + 24, 0, 0));
    plain->setTitle(QStringLiteral("非典型题"));
    screen->addSubview(plain);
    return screen;
}

} // namespace

GALLERY_ENTRY("submenu", subMenuScreen);
