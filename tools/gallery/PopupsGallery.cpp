// The alerts, tips, action sheet and badges over a plain list screen, as a phone screen of the chosen size.
#include <QPainter>

#include "Gallery.h"
#include "core/QVUserTool.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "widgets/QVBadgeLabel.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIButton_Code.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/UIView_QVLayer.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {

// Builds five sample screens: an alert with a choice, an alert with a message, a short tip, an
// action sheet, and a message list with unread badges. Every entry function calls sampleWindow(),
// which shows a window with a SampleScreen as its root and hands the screen back through a
// pointer; the function then fills the body below the bar. The four pop-up screens share the rows
// of addNoticeRows() and open their pop-up last, over the finished list. The badge screen opens
// nothing: it lays out its own rows and a form whose button is counting down. Only the window is
// returned, so whatever should be seen has to be shown in it.
const QColor kTint(32, 194, 219);

// A screen with the app's bar and a body the entry fills in.
class SampleScreen : public ViewController
{
public:
    explicit SampleScreen(const QString &title) : m_title(title) {}

protected:
    // Builds the bar alone, from the title given to the constructor. The body stays empty below 64
    // points, where the entry functions start placing their rows.
    void viewDidLoad() override
    {
        View *root = view();
        root->setBackgroundColor(QColor(239, 239, 244));
        const qreal w = root->width();
        auto *bar = new View(QRectF(0, 0, w, 64));
        bar->setBackgroundColor(QColor(248, 248, 248));
        auto *title = new Label(QRectF(60, 20, w - 120, 44));
        title->setFont(Label::systemFont(18));
        title->setTextColor(kTint);
        title->setTextAlignment(Qt::AlignHCenter);
        title->setText(m_title);
        bar->addSubview(title);
        bar->addSubview(QVUserToolView::createLineWithFrame(QRectF(0, 63.5, w, 0.5)));
        root->addSubview(bar);
    }

private:
    // Read once, when the view is loaded; changing it later would not reach the label in the bar.
    QString m_title;
};

// Notice rows with the coloured left bar, as the school's notice list shows them, and the last-page footer.
void addNoticeRows(View *root)
{
    const qreal w = root->width();
    // Titles and dates belong together by index. The loop runs over the titles, so a title added
    // here needs a date at the same place below, or dates.at(i) runs past the end.
    const QStringList titles = {QStringLiteral("关于开展春季安全教育周活动的通知"),
                                QStringLiteral("三年级二班家长会安排"),
                                QStringLiteral("本周食谱：营养均衡，健康成长"),
                                QStringLiteral("期中考试时间及考场安排"),
                                QStringLiteral("校园开放日报名开始啦"),
                                QStringLiteral("寒假作业提交说明")};
    const QStringList dates = {QStringLiteral("今天 09:30"),  QStringLiteral("今天 08:12"),
                               QStringLiteral("03-13 16:40"), QStringLiteral("03-12 10:05"),
                               QStringLiteral("03-10 14:22"), QStringLiteral("03-08 11:00")};
    // The first row starts at the bar's lower edge. Six rows of 64 points end at 448, which is
    // where the footer is placed.
    qreal y = 64;
    for (int i = 0; i < titles.size(); ++i) {
        auto *row = new View(QRectF(0, y, w, 64));
        row->setBackgroundColor(Qt::white);
        // 40 points high with 12 above and 12 below, so the stripe is centred in the row.
        auto *stripe = new View(QRectF(0, 12, 4, 40));
        // The row's index picks the colour of the stripe.
        stripe->setBackgroundColor(QVUserTool::colorInLeftCellWithTag(i));
        row->addSubview(stripe);
        auto *title = new Label(QRectF(16, 10, w - 32, 24));
        title->setFont(Label::systemFont(16));
        title->setText(titles.at(i));
        row->addSubview(title);
        auto *date = new Label(QRectF(16, 36, w - 32, 18));
        date->setFont(Label::systemFont(12));
        date->setTextColor(Appearance::grayColor());
        date->setText(dates.at(i));
        row->addSubview(date);
        // The last row is closed by the footer's own line.
        if (i + 1 < titles.size())
            row->addSubview(QVUserToolView::createLine216WithFrame(QRectF(16, 63.5, w - 16, 0.5)));
        root->addSubview(row);
        y += 64;
    }
    // The footer gets the same grey as the screen's background, so it does not stand out as
    // another white row. Its frame is set afterwards because its place depends on where the rows
    // ended.
    View *footer = QVUserToolView::lastPageTipViewColor(QColor(239, 239, 244));
    footer->setFrame(QRectF(0, y, w, 50));
    root->addSubview(footer);
}

// A shown key window of the gallery's size with a sample screen as its root.
std::unique_ptr<Window> sampleWindow(const QSize &size, SampleScreen **screenOut, const QString &title)
{
    auto window = std::make_unique<Window>(QSizeF(size));
    // The title has to go in through the constructor, before the window can ask the screen for its
    // view.
    auto *screen = new SampleScreen(title);
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // A caller that does not need the screen may pass null. The window is returned separately and
    // has to be kept while the pointer is in use.
    if (screenOut)
        *screenOut = screen;
    return window;
}

std::unique_ptr<QWidget> alertScreen(const QSize &size)
{
    SampleScreen *screen = nullptr;
    auto window = sampleWindow(size, &screen, QStringLiteral("学校通知"));
    addNoticeRows(screen->view());
    // The callback does nothing, as the gallery only shows the alert and no notice is there to be
    // deleted. The call names no window or screen, unlike popAlertWithInfo() and popTipWithText(),
    // which are given the screen.
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [](int) {}, QStringLiteral("删除通知"),
        QStringLiteral("删除后家长将无法再查看这条通知，确定删除吗？"), QStringLiteral("取消"),
        {QStringLiteral("删除")});
    return window;
}

std::unique_ptr<QWidget> infoAlertScreen(const QSize &size)
{
    SampleScreen *screen = nullptr;
    auto window = sampleWindow(size, &screen, QStringLiteral("学校通知"));
    addNoticeRows(screen->view());
    UIViewController_ZRPOP::popAlertWithInfo(screen, QStringLiteral("网络连接错误，请检查网络连接！"));
    return window;
}

std::unique_ptr<QWidget> tipScreen(const QSize &size)
{
    SampleScreen *screen = nullptr;
    auto window = sampleWindow(size, &screen, QStringLiteral("通知详情"));
    addNoticeRows(screen->view());
    UIViewController_ZRPOP::popTipWithText(screen, QStringLiteral("收藏成功"));
    return window;
}

std::unique_ptr<QWidget> actionSheetScreen(const QSize &size)
{
    SampleScreen *screen = nullptr;
    auto window = sampleWindow(size, &screen, QStringLiteral("班级成员"));
    addNoticeRows(screen->view());
    // Opened like the alert, without naming a screen and with a callback that ignores the choice.
    ZRActionSheet::showWithTitles(
        {QStringLiteral("拍照"), QStringLiteral("从相册选择"), QStringLiteral("删除照片")},
        QStringLiteral("更换头像后，班级成员将看到新的头像"), 2, [](int) {});
    return window;
}

// A round avatar drawn for the gallery: a tinted square with the name's first character, cut round by
// the image view as the app's avatars are.
View *avatar(const QRectF &frame, const QString &name, const QColor &color)
{
    // The picture is made in device pixels: a frame of 48 by 48 at a scale of 2 becomes 96 by 96,
    // so the letter stays sharp.
    const qreal scale = Image::renderScale();
    QImage picture((frame.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Has to be set before the painter is opened. From then on the painter counts in points, which
    // is why the text is placed in a rectangle of the frame's size and not of the picture's.
    picture.setDevicePixelRatio(scale);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.setFont(Label::systemFont(18));
    // Takes one UTF-16 unit, which is a whole character for the names used here. An empty name
    // would leave a plain coloured disc.
    painter.drawText(QRectF(QPointF(0, 0), frame.size()), Qt::AlignCenter, name.left(1));
    // Ends the painting before the picture is handed on; otherwise the painter would stay active
    // on it until the function returns.
    painter.end();
    auto *face = new ImageView(frame);
    face->setImage(picture);
    // The picture itself is a filled square; the round shape comes from the view, and needs a
    // frame as wide as it is high.
    UIView_QVLayer::layerToCircle(face);
    return face;
}

std::unique_ptr<QWidget> badgeScreen(const QSize &size)
{
    SampleScreen *screen = nullptr;
    auto window = sampleWindow(size, &screen, QStringLiteral("消息"));
    View *root = screen->view();
    const qreal w = root->width();
    struct Row
    {
        QString name;
        QString text;
        QString time;
        // Zero means that the row gets no badge.
        qint64 unread;
    };
    // The counts run through the widths a badge can meet: one digit (1 and 8), two digits (23 and
    // 99), three digits (120), and zero for a row without a badge.
    const QList<Row> rows = {
        {QStringLiteral("王老师"), QStringLiteral("明天上午记得带美术课的材料"), QStringLiteral("10:21"), 1},
        {QStringLiteral("三年级二班"), QStringLiteral("李明妈妈：收到，谢谢老师！"), QStringLiteral("09:58"),
         8},
        {QStringLiteral("张校长"), QStringLiteral("本周五下午召开全体教师会议"), QStringLiteral("昨天"), 23},
        {QStringLiteral("家长委员会"), QStringLiteral("[图片]"), QStringLiteral("昨天"), 99},
        {QStringLiteral("学校广播"), QStringLiteral("春季运动会报名通知"), QStringLiteral("星期一"), 120},
        {QStringLiteral("陈老师"), QStringLiteral("作业已批改，请查看"), QStringLiteral("03-10"), 0},
    };
    qreal y = 64;
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        auto *cell = new View(QRectF(0, y, w, 68));
        cell->setBackgroundColor(Qt::white);
        // darker(115) divides the colour's brightness by 1.15, about 13 percent less, which sets
        // the white letter off better.
        cell->addSubview(
            avatar(QRectF(12, 10, 48, 48), r.name, QVUserTool::color4InLeftCellWithTag(i).darker(115)));
        // Name and text start at 72: the 12-point margin, the 48-point avatar and another 12
        // points.
        auto *name = new Label(QRectF(72, 12, w - 140, 22));
        name->setFont(Label::systemFont(16));
        name->setText(r.name);
        cell->addSubview(name);
        auto *text = new Label(QRectF(72, 38, w - 100, 18));
        text->setFont(Label::systemFont(13));
        text->setTextColor(Appearance::grayColor());
        text->setText(r.text);
        cell->addSubview(text);
        // Ends at w - 12, so the right margin equals the one left of the avatar.
        auto *time = new Label(QRectF(w - 80, 12, 68, 18));
        time->setFont(Label::systemFont(12));
        time->setTextColor(Appearance::lightGrayColor());
        time->setTextAlignment(Qt::AlignRight);
        time->setText(r.time);
        cell->addSubview(time);
        if (r.unread != 0) {
            // Only a position is given, with no size. The avatar spans 12 to 60 across and starts
            // at 10, so a badge at 48, 4 sits on its upper right corner; it is added after the
            // avatar to lie on top of it.
            auto *badge = new QVBadgeLabel(QRectF(48, 4, 0, 0), r.unread);
            cell->addSubview(badge);
        }
        // Starts at 72 so that it lines up with the name and leaves the space under the avatar
        // open.
        cell->addSubview(QVUserToolView::createLine216WithFrame(QRectF(72, 67.5, w - 72, 0.5)));
        root->addSubview(cell);
        y += 68;
    }

    // The verification-code button mid-countdown, as the registration form shows it.
    auto *form = new View(QRectF(0, y + 20, w, 50));
    form->setBackgroundColor(Qt::white);
    // A plain label in the placeholder colour and not a text field, so nothing can be typed here.
    auto *field = new Label(QRectF(15, 0, w - 150, 50));
    field->setFont(Label::systemFont(15));
    field->setTextColor(Appearance::placeholderColor());
    field->setText(QStringLiteral("请输入验证码"));
    form->addSubview(field);
    // The button ends 15 points before the edge, matching the label's margin at the left, and
    // starts 10 points after the label's end at w - 135.
    auto *code = new Button(QRectF(w - 125, 10, 110, 30));
    UIView_QVLayer::layerToCornerRadius(code, 4);
    code->setTitleColor(Qt::white);
    form->addSubview(code);
    root->addSubview(form);
    // Called last, once the button is in the shown window. No title has been set on it here, so
    // the text is left to the countdown.
    UIButton_Code::startTime(code);
    return window;
}

} // namespace

GALLERY_ENTRY("popups-alert", alertScreen);
GALLERY_ENTRY("popups-info-alert", infoAlertScreen);
GALLERY_ENTRY("popups-tip", tipScreen);
GALLERY_ENTRY("popups-action-sheet", actionSheetScreen);
GALLERY_ENTRY("popups-badges", badgeScreen);
