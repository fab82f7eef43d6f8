// The chat building blocks: the emoji board under a chat input row, name labels and head buttons with
// and without a cached user, a hint, the block alert and the placeholder text view.
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Gallery.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "chatViews/IMAlertView.h"
#include "chatViews/IMTextView.h"
#include "chatViews/QVFaceView.h"
#include "chatViews/UIViewController_HUD.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/messages/QVChatUserManager.h"
#include "messages/QVCNameLabel.h"
#include "messages/QVCUserHeadButton.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

using namespace platform::ui;

namespace {

// Lets queued network answers and layout run until `done` holds or two seconds pass.
void settle(const std::function<bool()> &done)
{
    // Two stages: poll until the condition holds or 2000 ms have gone, then up to twenty more
    // short rounds, so that layout and repaints set off by the last answer also run. A timeout is
    // not reported, so the caller goes on with whatever the screen shows. A condition that returns
    // false waits out the full two seconds.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A fresh scratch home signed in as the seed parent 3001 at school 101, against a server in this
// process, with an empty chat-user cache.
void signInParent()
{
    // Both outlive the call because the screens returned later still read files under the home and
    // ask the server. The home is replaced on each call, while the server is started once and
    // shared by the screens built in the same process.
    static std::unique_ptr<QTemporaryDir> home;
    static std::unique_ptr<sim::SimServer> server;
    QVAppWiring::install();
    home = std::make_unique<QTemporaryDir>();
    // The root has to point at the new folder before the reload; otherwise the defaults would be
    // read again from the previous home, with the settings of the screen built before.
    platform::AppHome::setRoot(home->path());
    platform::UserDefaults::standardUserDefaults().reload();
    if (!server) {
        server = sim::SimServer::withDemoSeed();
        // Port 0 lets the system pick a free port, so the address is known only after this call
        // and is taken from baseUrl() below.
        server->listen(0);
    }
    // Set on each call, not just when the server starts, since the settings were reloaded from an
    // empty home above.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    const std::optional<QJsonObject> answer =
        sim::openSession(*server, QStringLiteral("13800000002"), QVUserTool::kUserTypeParent, 101);
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(QVUserTool::kUserTypeParent, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    // If no session could be opened, the user type and school are still set but no user info is
    // saved, and the caller builds its screen all the same.
    if (answer)
        QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(),
                                                  QVUserTool::kUserTypeParent);
}

// A window whose root screen has a white bar titled `title` and a light grey page.
std::unique_ptr<Window> chatWindow(const QSize &size, const QString &title, ViewController **screenOut)
{
    // Returns the window and hands the bare screen out through screenOut, which must point at a
    // variable of the caller. The title label starts at 20 and is 44 high, so it ends with the bar
    // at 64; callers place their own content from there down.
    auto window = std::make_unique<Window>(QSizeF(size));
    auto *screen = new ViewController;
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    View *root = screen->view();
    root->setBackgroundColor(QColor(235, 235, 235));
    auto *bar = new View(QRectF(0, 0, size.width(), 64));
    bar->setBackgroundColor(QColor(248, 248, 248));
    auto *name = new Label(QRectF(60, 20, size.width() - 120, 44));
    name->setText(title);
    name->setFont(Label::systemFont(17, true));
    name->setTextColor(QColor(32, 194, 219));
    name->setTextAlignment(Qt::AlignCenter);
    bar->addSubview(name);
    root->addSubview(bar);
    *screenOut = screen;
    return window;
}

// Builds the input row and the emoji board by hand in one toolbar at the bottom of the page,
// without a chat screen behind them.
std::unique_ptr<QWidget> emojiBoardScreen(const QSize &size)
{
    signInParent();
    ViewController *screen = nullptr;
    auto window = chatWindow(size, QStringLiteral("陈志强"), &screen);
    const qreal w = size.width();
    const qreal h = size.height();
    // 246 is the 46 of the input row plus the 200 of the board, so the board ends exactly at the
    // lower edge: on a page 667 high the toolbar starts at 421 and the board at 467. Change the
    // three numbers together.
    auto *toolbar = new View(QRectF(0, h - 246, w, 246));
    toolbar->setBackgroundColor(QColor(240, 242, 247));
    auto *input = new IMTextView(QRectF(44, 6, w - 88, 34));
    input->setCornerRadius(5);
    input->setBorderWidth(0.5);
    input->setBorderColor(Appearance::lightGrayColor());
    // The emoji lie beyond the 16-bit range, so they are given as UTF-32 and become surrogate
    // pairs in the string, two units for each of them.
    input->setText(QStringLiteral("你好") + QString::fromUcs4(U"\U0001F603\U0001F44D"));
    toolbar->addSubview(input);
    auto *board = new QVFaceView(QRectF(0, 46, w, 200));
    board->setBackgroundColor(QColor(230, 230, 230));
    toolbar->addSubview(board);
    screen->view()->addSubview(toolbar);
    // There is no single sign that the board is complete, so this waits the full two seconds.
    settle([] { return false; });
    return window;
}

// Two rows with a cached user (name and photo from the cache), one that is looked up, and one whose
// lookup fails (an unknown id): empty name, the placeholder head.
std::unique_ptr<QWidget> chatUserScreen(const QSize &size)
{
    signInParent();
    // The two users must be in the cache before the rows below ask for them, and after
    // signInParent(), which starts from an empty one. The ids 2102 and 999999 are left out on
    // purpose, so those rows depend on the server.
    QVChatUserManager::sharedInstance().addChatUser(
        {{"name", "陈志强"}, {"id", "2002"}, {"type", 0}, {"updateTime", "1735862400000"}},
        QStringLiteral("2002"));
    QVChatUserManager::sharedInstance().addChatUser(
        {{"name", "李娜"}, {"id", "3002"}, {"type", 1}, {"updateTime", "1736640000000"}},
        QStringLiteral("3002"));
    ViewController *screen = nullptr;
    auto window = chatWindow(size, QStringLiteral("消息"), &screen);
    const QStringList users = {QStringLiteral("2002"), QStringLiteral("3002"), QStringLiteral("2102"),
                               QStringLiteral("999999")};
    // Runs parallel to users: the loop reads both lists with the same index, so an entry added to
    // one needs its partner in the other.
    const QStringList notes = {QStringLiteral("已缓存"), QStringLiteral("已缓存"), QStringLiteral("查询"),
                               QStringLiteral("查无此人")};
    QList<QVCNameLabel *> labels;
    qreal y = 64;
    for (int i = 0; i < users.size(); ++i) {
        // Rows are 68 high, the head's 48 with 10 above and below, and stand at 64, 132, 200 and
        // 268. The step added to y at the end of the loop has to match this height.
        auto *row = new View(QRectF(0, y, size.width(), 68));
        row->setBackgroundColor(Qt::white);
        auto *head = new QVCUserHeadButton(QRectF(12, 10, 48, 48));
        // The placeholder is set before the user's picture is asked for, so the button has
        // something to show while the answer is on its way.
        head->setImage(Image::named(QString::fromLatin1(QVCUserHeadButton::kPlaceholderImageName)));
        head->setCornerRadius(4);
        head->setClipsToBounds(true);
        head->setHeadImageWithUserId(users.at(i));
        row->addSubview(head);
        auto *name = new QVCNameLabel(QRectF(72, 12, size.width() - 140, 22));
        name->setFont(Label::systemFont(16));
        name->setUserNameWithUserId(users.at(i));
        labels << name;
        row->addSubview(name);
        auto *note = new Label(QRectF(72, 38, size.width() - 100, 18));
        note->setFont(Label::systemFont(13));
        note->setTextColor(Appearance::grayColor());
        note->setText(notes.at(i) + QStringLiteral(" · ") + users.at(i));
        row->addSubview(note);
        // At 67.5 with a height of 0.5 the line ends on the row's lower edge, and it starts at 72
        // like the name and the note.
        auto *line = new View(QRectF(72, 67.5, size.width() - 72, 0.5));
        line->setBackgroundColor(QColor(216, 216, 216));
        row->addSubview(line);
        screen->view()->addSubview(row);
        y += 68;
    }
    // Index 2 is user 2102, whose name has to come from the server; the cached rows need no wait.
    // The label pointers are copied into the condition and stay valid because the window is still
    // held here. If the name does not come, the screen is returned after two seconds without it.
    settle([labels] { return labels.at(2)->text() == QStringLiteral("刘芳"); });
    return window;
}

// The hint is raised after chatWindow() has made its window key, as showHint() is not told where
// to appear. settle() is not used here: with no condition to meet it would take two seconds, as
// long as the hint stays. The twenty rounds below take about 200 ms at most.
std::unique_ptr<QWidget> hintScreen(const QSize &size)
{
    signInParent();
    ViewController *screen = nullptr;
    auto window = chatWindow(size, QStringLiteral("陈志强"), &screen);
    UIViewController_HUD::showHint(QStringLiteral("录音时间太短"));
    // Shortly after it shows: the hint goes by itself after two seconds.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window;
}

// Like the hint, the alert is given no window, so the page is created and made key first. It stays
// up until answered, which is why the full two seconds of settle() can pass before the window is
// returned.
std::unique_ptr<QWidget> alertScreen(const QSize &size)
{
    signInParent();
    ViewController *screen = nullptr;
    auto window = chatWindow(size, QStringLiteral("陈志强"), &screen);
    IMAlertView::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("确定删除全部聊天记录吗？"), {},
                                    QStringLiteral("取消"), {QStringLiteral("确定")});
    settle([] { return false; });
    return window;
}

// Two text views with the same font and placeholder, one left empty and one given text, to compare
// both states. They span 80 to 180 and 196 to 296, which leaves 16 under the bar and 16 between
// them.
std::unique_ptr<QWidget> textViewScreen(const QSize &size)
{
    signInParent();
    ViewController *screen = nullptr;
    auto window = chatWindow(size, QStringLiteral("意见反馈"), &screen);
    const qreal w = size.width();
    auto *empty = new IMTextView(QRectF(12, 80, w - 24, 100));
    empty->setFont(Label::systemFont(15));
    empty->setBackgroundColor(Qt::white);
    empty->setPlaceholder(QStringLiteral("请输入您的意见和建议"));
    screen->view()->addSubview(empty);
    auto *filled = new IMTextView(QRectF(12, 196, w - 24, 100));
    filled->setFont(Label::systemFont(15));
    filled->setBackgroundColor(Qt::white);
    filled->setPlaceholder(QStringLiteral("请输入您的意见和建议"));
    filled->setText(QStringLiteral("希望聊天里能发送更多表情。"));
    screen->view()->addSubview(filled);
    settle([] { return false; });
    return window;
}

} // namespace

// The functions already have the shape an entry needs, a size in and a widget out, so they are
// passed as they are, without a lambda to bind further arguments.
GALLERY_ENTRY("chat-emoji-board", emojiBoardScreen);
GALLERY_ENTRY("chat-user-views", chatUserScreen);
GALLERY_ENTRY("chat-hint", hintScreen);
GALLERY_ENTRY("chat-alert", alertScreen);
GALLERY_ENTRY("chat-text-view", textViewScreen);
