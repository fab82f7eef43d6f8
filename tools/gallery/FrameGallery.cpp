// The app's frame: a tab screen with its bar and a list above the four-tab bar, and a pushed screen with
// the back button, a title and a right button.
#include "Gallery.h"
#include "app/QVAppWiring.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "widgets/ZRMyMainNavigationController.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTabItem.h"
#include "widgets/ZRTabViewController.h"

using namespace platform::ui;

namespace {

struct Row
{
    QString title;
    QString detail;
};

// A list screen of the kind most tabs and pages are: the bar, then a table below it.
class SampleListScreen : public ZRMyViewController, public TableViewDataSource
{
public:
    SampleListScreen(const QString &title, bool tabRoot, QList<Row> rows)
        : m_title(title), m_tabRoot(tabRoot), m_rows(std::move(rows))
    {
    }

    void viewDidLoad() override
    {
        ZRMyViewController::viewDidLoad();
        view()->setBackgroundColor(rgb(239, 239, 244));
        setNaviBarTitle(m_title);
        if (m_tabRoot) {
            setNaviBarLeftBtn(nullptr);
            setNaviBarRightBtnWithTitle(QStringLiteral("发布"), this, [] {});
        } else {
            setNaviBarRightBtnWithTitle(QStringLiteral("收藏"), this, [] {});
        }
        const qreal top = CustomNaviBarView::kBarHeight;
        auto *table =
            new TableView(QRectF(0, top, view()->width(), view()->height() - top), TableView::Style::Plain);
        table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        table->setRowHeight(60);
        table->setSeparatorInset(QMarginsF(15, 0, 0, 0));
        table->setDataSource(this);
        view()->addSubview(table);
        table->reloadData();
    }

    int tableViewNumberOfRowsInSection(TableView *, int) override { return int(m_rows.size()); }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        const QString identifier = QStringLiteral("row");
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Subtitle, identifier);
        const Row &row = m_rows.at(indexPath.row());
        cell->textLabel()->setText(row.title);
        cell->textLabel()->setFont(Label::systemFont(16));
        cell->detailTextLabel()->setText(row.detail);
        cell->detailTextLabel()->setFont(Label::systemFont(12));
        cell->detailTextLabel()->setTextColor(rgb(153, 153, 153));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }

private:
    QString m_title;
    bool m_tabRoot;
    QList<Row> m_rows;
};

QList<Row> classRows()
{
    return {{QStringLiteral("三年级二班期中考试安排"), QStringLiteral("王老师 · 今天 09:30")},
            {QStringLiteral("本周五下午家长会通知"), QStringLiteral("班主任 · 今天 08:12")},
            {QStringLiteral("春季运动会报名开始啦"), QStringLiteral("体育组 · 昨天 16:45")},
            {QStringLiteral("语文：背诵《春晓》并默写"), QStringLiteral("李老师 · 03-13 17:20")},
            {QStringLiteral("数学练习册第 24 页至第 26 页"), QStringLiteral("张老师 · 03-13 15:02")},
            {QStringLiteral("关于清明节放假的通知"), QStringLiteral("学校办公室 · 03-12 10:00")},
            {QStringLiteral("班级图书角新书上架"), QStringLiteral("王老师 · 03-11 12:36")},
            {QStringLiteral("请家长督促孩子按时作息"), QStringLiteral("班主任 · 03-10 20:05")},
            {QStringLiteral("英语听力材料已上传"), QStringLiteral("陈老师 · 03-10 18:40")},
            {QStringLiteral("下周一升旗仪式着装要求"), QStringLiteral("德育处 · 03-09 09:00")}};
}

// The window with the app's frame; the tab of `selected` shows the sample list.
std::unique_ptr<Window> frameWindow(const QSize &size, int selected, ZRTabViewController **tabsOut)
{
    QVAppWiring::install();
    auto window = std::make_unique<Window>(QSizeF(size));
    window->makeKeyAndVisible();
    auto *tabs = new ZRTabViewController;
    window->setRootViewController(new ZRMyMainNavigationController(tabs));
    const QStringList titles = {QStringLiteral("区域"), QStringLiteral("学校"), QStringLiteral("班级"),
                                QStringLiteral("我")};
    QList<ZRTabItem *> items;
    for (int i = 0; i < titles.size(); ++i) {
        auto *screen = new SampleListScreen(titles.at(i), true, i == selected ? classRows() : QList<Row>{});
        screen->setTabViewController(tabs);
        auto *item = new ZRTabItem;
        item->setItemInfoWithTitle(titles.at(i), QStringLiteral("tab_item_%1").arg(i + 1),
                                   QStringLiteral("tab_item_%1_s").arg(i + 1), screen);
        items << item;
    }
    tabs->setTabrItems(items);
    tabs->tabBarSelectAtIndex(selected);
    *tabsOut = tabs;
    return window;
}

std::unique_ptr<QWidget> tabsScreen(const QSize &size)
{
    ZRTabViewController *tabs = nullptr;
    return frameWindow(size, 2, &tabs);
}

std::unique_ptr<QWidget> pushedScreen(const QSize &size)
{
    ZRTabViewController *tabs = nullptr;
    std::unique_ptr<Window> window = frameWindow(size, 2, &tabs);
    auto *root = static_cast<ZRMyViewController *>(tabs->currentViewController());
    root->tabPushViewController(new SampleListScreen(QStringLiteral("班级通知"), false, classRows()));
    return window;
}

} // namespace

GALLERY_ENTRY("frame_tabs", tabsScreen);
GALLERY_ENTRY("frame_pushed", pushedScreen);
