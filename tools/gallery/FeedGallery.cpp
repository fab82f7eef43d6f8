// The class feed against the simulated bureau server running inside the gallery: the feed of the class
// with pictures, likes, comments and replies (a parent's and the administrator's), the reply bar open
// over it, and the composer with text and pictures.
#include <QPainter>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "core/QVUserTool.h"
#include "feed/QVAddWeiboViewController.h"
#include "feed/QVClassWeiboViewController.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "feed/QVWeiBoCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {

std::unique_ptr<QWidget> classFeed(const QSize &size, bool teacher, int firstRow)
{
    gallery::signIn(teacher ? sim::demo::kTeacherAccount : sim::demo::kParentAccount,
                    teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent);
    auto *screen = new QVClassWeiboViewController();
    screen->setTitle(QStringLiteral("班级圈"));
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    QVSchoolWeiBoViewController *list = screen->weiBoViewController();
    gallery::settle([list] { return list->feed() && list->feed()->posts().size() >= 20; }, 4000);
    if (firstRow > 0)
        list->contentTableView()->scrollToRowAtIndexPath(IndexPath(0, firstRow),
                                                         TableView::ScrollPosition::Top, false);
    // The pictures arrive from the server after the rows.
    gallery::settle([] { return false; }, 1500);
    return window;
}

std::unique_ptr<QWidget> replyBar(const QSize &size)
{
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    auto *screen = new QVClassWeiboViewController();
    screen->setTitle(QStringLiteral("班级圈"));
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    QVSchoolWeiBoViewController *list = screen->weiBoViewController();
    gallery::settle([list] { return list->feed() && list->feed()->posts().size() >= 20; }, 4000);
    list->contentTableView()->scrollToRowAtIndexPath(IndexPath(0, 1), TableView::ScrollPosition::Top, false);
    gallery::settle([] { return false; }, 500);
    auto *cell =
        qobject_cast<QVWeiBoCell *>(list->contentTableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
    if (cell && !cell->commentRows().isEmpty()) {
        // The teacher's reply row: the bar offers to answer its writer.
        cell->commentRows().last()->sendActions(Control::TouchUpInside);
        gallery::settle([] { return false; }, 800);
        if (QVInputBarView *bar = list->inputBarView()) {
            bar->textView()->setText(QStringLiteral("好的，谢谢老师"));
            QRectF frame = bar->frame();
            frame.moveTop(size.height() - frame.height());
            bar->setFrame(frame);
        }
    }
    gallery::settle([] { return false; }, 1000);
    return window;
}

QImage feedPicture(int index)
{
    static const QColor colours[] = {QColor(120, 190, 240), QColor(240, 180, 90), QColor(130, 200, 120),
                                     QColor(220, 120, 150)};
    QImage image(600, 450, QImage::Format_RGB32);
    image.fill(colours[index % 4]);
    QPainter painter(&image);
    painter.setBrush(QColor(255, 255, 255, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(150 + 40 * index, 100, 260, 260));
    return image;
}

std::unique_ptr<QWidget> composer(const QSize &size)
{
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    auto *screen = new QVAddWeiboViewController();
    screen->setWeiboType(0);
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    screen->contentTextView()->setText(
        QStringLiteral("今天带孩子去植物园写生，认识了好多春天的花，孩子说最喜欢紫色的二月兰。"));
    auto pictures = std::make_shared<QList<QImage>>();
    for (int i = 0; i < 4; ++i)
        pictures->append(feedPicture(i));
    screen->imagesScrollView()->setImages(pictures);
    gallery::settle([] { return false; }, 500);
    return window;
}

} // namespace

GALLERY_ENTRY("class-feed-parent", [](const QSize &size) { return classFeed(size, false, 0); });
GALLERY_ENTRY("class-feed-teacher-comments", [](const QSize &size) { return classFeed(size, true, 1); });
GALLERY_ENTRY("class-feed-reply-bar", [](const QSize &size) { return replyBar(size); });
GALLERY_ENTRY("class-feed-composer", [](const QSize &size) { return composer(size); });
