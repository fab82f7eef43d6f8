// The sub-menu with its choice buttons, and the web-page screen, as phone screens of the chosen size.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>

#include "Gallery.h"
#include "app/QVAppWiring.h"
#include "platform/foundation/SafeSave.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVMyWebView.h"
#include "widgets/QVMyWebviewController.h"
#include "widgets/QVSubMenuView.h"
#include "widgets/QVWrongSelectButton.h"
#include "widgets/ZRMyMainNavigationController.h"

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
                {QStringLiteral("全部"), QStringLiteral("微课"), QStringLiteral("课件"),
                 QStringLiteral("教案"), QStringLiteral("习题"), QStringLiteral("素材"),
                 QStringLiteral("试卷")},
                y, 1, 1, false);
    y = addMenu(screen.get(), QStringLiteral("年级"),
                {QStringLiteral("全部"), QStringLiteral("一年级"), QStringLiteral("二年级"),
                 QStringLiteral("三年级"), QStringLiteral("四年级"), QStringLiteral("五年级"),
                 QStringLiteral("六年级"), QStringLiteral("七年级")},
                y, 2);
    y = addMenu(screen.get(), QStringLiteral("学科"),
                {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"),
                 QStringLiteral("物理"), QStringLiteral("化学"), QStringLiteral("道德与法治")},
                y, 0);
    y = addMenu(screen.get(), QStringLiteral("考试"),
                {QStringLiteral("不限"), QStringLiteral("二〇二四学年第一学期期末全区统一质量检测"),
                 QStringLiteral("期中考试")},
                y, 5, 0, false);

    sectionTitle(screen.get(), QStringLiteral("单独使用"), y);
    // On a white band like the menus above.
    auto *band = new View(QRectF(0, y + 22, screen->width(), 42));
    band->setBackgroundColor(Qt::white);
    screen->addSubview(band);
    auto *typical = new QVWrongSelectButton(QRectF(15, y + 30, 0, 0));
    typical->setTitle(QStringLiteral("典型题"));
    typical->setSelectedOppositionState();
    screen->addSubview(typical);
    auto *plain = new QVWrongSelectButton(QRectF(typical->maxX() + 10, y + 30, 0, 0));
    plain->setTitle(QStringLiteral("非典型题"));
    screen->addSubview(plain);
    return screen;
}

// Web pages need these before the application object exists: software rendering (a headless machine
// has no GPU, and the engine warns when it finds no GL context) and, as root (in a container), no
// Chromium sandbox, which refuses to start there. Set at load time so the gallery's main stays as it
// is. The GL context the engine shares is made when the first page is shown, as in the app.
const bool kWebEngineReady = [] {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}();

// Runs the event loop until `done` holds or `limitMSecs` pass.
void pumpUntil(const std::function<bool()> &done, int limitMSecs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMSecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A school introduction as the school's web link shows it, with a picture of our own.
const char *const kArticle = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>学校简介</title>
<style>
body { margin: 0; font-family: "Noto Sans CJK SC", sans-serif; color: #333; background: #fff; }
h1 { font-size: 20px; margin: 16px 15px 6px; }
.meta { font-size: 12px; color: #999; margin: 0 15px 12px; }
p { font-size: 15px; line-height: 1.7; margin: 0 15px 12px; text-indent: 2em; }
img { display: block; width: calc(100% - 30px); margin: 0 15px 12px; border-radius: 4px; }
</style></head>
<body>
<h1>城南实验小学简介</h1>
<div class="meta">学校办公室 · 2026-03-12</div>
<img src="data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 345 160'%3E%3Crect width='345' height='160' fill='%23dff5f9'/%3E%3Crect y='118' width='345' height='42' fill='%2399d98c'/%3E%3Crect x='110' y='52' width='125' height='70' fill='%23ffffff' stroke='%2320c2db' stroke-width='3'/%3E%3Cpolygon points='100,56 172,18 245,56' fill='%2320c2db'/%3E%3Crect x='160' y='88' width='24' height='34' fill='%2320c2db'/%3E%3Ccircle cx='290' cy='36' r='16' fill='%23ffd24d'/%3E%3C/svg%3E">
<p>城南实验小学创办于1958年，现有教学班36个，在校学生1500余名，教职工120人。学校占地面积两万余平方米，拥有标准化运动场、图书馆、科学实验室和多功能报告厅。</p>
<p>学校秉承“让每一个孩子健康快乐地成长”的办学理念，坚持德育为先、全面发展，开设书法、围棋、合唱、机器人等三十余门校本课程。</p>
<p>近年来，学校先后被评为市文明校园、省绿色学校、全国青少年校园足球特色学校。</p>
</body></html>
)";

// The web-view screen pushed over a plain screen, its page loaded and titled.
std::unique_ptr<QWidget> webPageScreen(const QSize &size)
{
    (void)kWebEngineReady;
    QVAppWiring::install();
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("qindra-gallery-article.html"));
    if (!platform::SafeSave::write(path, QByteArrayView(kArticle)))
        return nullptr;

    auto window = std::make_unique<Window>(QSizeF(size));
    window->makeKeyAndVisible();
    auto *navigation = new ZRMyMainNavigationController(new ZRMyViewController);
    window->setRootViewController(navigation);
    auto *screen = new QVMyWebviewController;
    screen->setUrl(QUrl::fromLocalFile(path));
    navigation->pushViewController(screen, false);
    pumpUntil([screen] { return screen->naviBar() && !screen->naviBar()->title().isEmpty(); }, 20000);
    // The engine paints its first frames a little after the load.
    pumpUntil([] { return false; }, 1000);
    return window;
}

// A page whose address nothing answers (a closed loopback port): the web view's own message with its
// retry button, in place of the engine's error page.
std::unique_ptr<QWidget> webLoadErrorScreen(const QSize &size)
{
    (void)kWebEngineReady;
    QVAppWiring::install();
    auto window = std::make_unique<Window>(QSizeF(size));
    window->makeKeyAndVisible();
    auto *navigation = new ZRMyMainNavigationController(new ZRMyViewController);
    window->setRootViewController(navigation);
    auto *screen = new QVMyWebviewController;
    screen->setUrl(QUrl(QStringLiteral("http://127.0.0.1:9/help.html")));
    navigation->pushViewController(screen, false);
    pumpUntil([screen] { return screen->myWebView() && screen->myWebView()->showsLoadError(); }, 20000);
    pumpUntil([] { return false; }, 500);
    return window;
}

} // namespace

GALLERY_ENTRY("submenu", subMenuScreen);
GALLERY_ENTRY("webpage", webPageScreen);
GALLERY_ENTRY("webpage-load-error", webLoadErrorScreen);
