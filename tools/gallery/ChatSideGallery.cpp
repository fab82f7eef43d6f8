// The chat's side screens: the location view in both modes, the choice list of a class with its index,
// in choosing mode and while searching, and the sample rows with remark pictures.
#include <memory>
#include <optional>

#include <QImage>
#include <QPainter>

#include "Gallery.h"
#include "GallerySim.h"
#include "chatViews/BaseTableViewCell.h"
#include "chatViews/BaseViewController.h"
#include "chatViews/IMChooseViewController.h"
#include "chatViews/IMChooseViewDelegate.h"
#include "chatViews/IMRemarkImageView.h"
#include "chatViews/IMSearchBar.h"
#include "chatViews/IMSearchDisplayController.h"
#include "chatViews/LocationViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "platform/services/ConfiguredLocationService.h"
#include "platform/services/LocationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/CellImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using platform::ui::IndexPath;
using platform::ui::TableView;

// The place is handed to the configured location service, so the sending screen does not depend on
// where the machine is or whether it can find its position. The viewing screen does not use it and
// gets its own literal coordinate.
const platform::LocationService::Place kChatSideGalleryPlace{{30.274085, 120.15507},
                                                             QStringLiteral("青川市教育局")};

// Passing a coordinate to the constructor selects the mode that shows a given place; the sending
// mode is the constructor without arguments. The caller owns the returned window.
std::unique_ptr<QWidget> chatSideLocationShow(const QSize &size)
{
    gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    auto *screen = new LocationViewController(platform::LocationCoordinate{30.2741, 120.1551});
    std::unique_ptr<platform::ui::Window> window = gallery::windowWith(screen, size);
    gallery::settle();
    return window;
}

std::unique_ptr<QWidget> chatSideLocationSend(const QSize &size)
{
    gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    // The service is put in place before the controller exists, so whichever moment the screen
    // first asks for a location, it already gets the fixed place.
    platform::LocationService::setInstance(
        std::make_unique<platform::ConfiguredLocationService>(kChatSideGalleryPlace));
    auto *screen = new LocationViewController;
    std::unique_ptr<platform::ui::Window> window = gallery::windowWith(screen, size);
    // The button is tested for null first because the condition may run before the screen has
    // built it. Waiting for it to be enabled keeps the picture from being taken while the place is
    // still being looked up.
    gallery::settle([screen] { return screen->sendButton() && screen->sendButton()->isEnabled(); });
    return window;
}

// Class 1011's teachers and pupils, fetched from the server.
QVariantList chatSideClassPeople()
{
    // The two requests run one after the other, teachers first. A failed request adds nothing but
    // still ends its wait, so the result may hold one group alone or be empty, and the callers get
    // no error.
    QVariantList people;
    for (const QString &path : {QStringLiteral("rest/teacher"), QStringLiteral("rest/student")}) {
        HSHttpClient client;
        bool done = false;
        // Each request asks for a single page of 100 rows, and no further page is requested.
        client.httpResqustSessionWithUrlString(
            path, QStringLiteral("GET"),
            {{QStringLiteral("classesId"), 1011}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), 100}},
            [&](const QVariant &answer) {
                // An answer that is not a list turns into an empty list here, so it adds no
                // people.
                people += answer.toList();
                done = true;
            },
            [&](const platform::HttpError &) { done = true; });
        // Both callbacks hold references to locals of this function, and the client lives for one
        // turn of the loop, so the answer has to arrive within this wait. It also keeps the
        // teachers ahead of the pupils.
        gallery::settle([&done] { return done; });
    }
    return people;
}

// A record that is not a map, or has no name, gives an empty string instead of an error. The
// index, the sorting, the cells and the search all read names through this function, so they agree
// with each other.
QString chatSideNameOf(const QVariant &record)
{
    return record.toMap().value(QStringLiteral("name")).toString();
}

// Supplies the choice list with records fetched beforehand. The list must be filled before the
// controller asks for it, because the answer is whatever is stored at that moment.
class ChatSideGalleryPeople : public IMChooseViewDelegate
{
public:
    QVariantList people;
    QVariantList viewControllerLoadDataSource(IMChooseViewController *) override { return people; }
};

// All three states build the same list; Index leaves it as loaded, and the other two act on it
// after it has settled.
enum class ChatSideListState { Index, Choosing, Searching };

std::unique_ptr<QWidget> chatSideChooseList(const QSize &size, ChatSideListState state)
{
    gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    // The controller is given a pointer to this object and is still on screen after the function
    // returns, so the object is static. The entries share it, and each call replaces its people
    // with freshly fetched ones.
    static ChatSideGalleryPeople people;
    people.people = chatSideClassPeople();
    auto *list = new IMChooseViewController;
    list->setTitle(QStringLiteral("选择联系人"));
    list->setDelegate(&people);
    // The callbacks are set before the window is made, so they are ready when the view loads and
    // asks for its rows.
    list->objectComparisonStringBlock = chatSideNameOf;
    // Names are compared by character code, not by pronunciation: 王 (U+738B) comes before 陈
    // (U+9648), although "chen" precedes "wang" in the alphabet.
    list->comparisonObjectSelector = [](const QVariant &a, const QVariant &b) {
        return chatSideNameOf(a) < chatSideNameOf(b);
    };
    list->cellForRowAtIndexPath = [list](TableView *table, const IndexPath &indexPath) {
        // The cast relies on this block filling the identifier "p" with BaseTableViewCell objects;
        // another cell class under the same identifier would break it.
        auto *cell =
            static_cast<BaseTableViewCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("p")));
        if (!cell)
            cell = new BaseTableViewCell(platform::ui::TableViewCell::Style::Default, QStringLiteral("p"));
        // The record is looked up through the list because sections and sorting give rows another
        // order than the fetched people have.
        const QVariantMap record = list->recordAtIndexPath(indexPath).toMap();
        cell->setUsername(chatSideNameOf(record));
        cell->imageView()->setImage(platform::ui::Image::named(QStringLiteral("chatListCellHead")));
        return cell;
    };
    IMSearchDisplayController *search = nullptr;
    // The block writes to a local variable by reference, so the view must load before this
    // function returns. If it has not loaded by the time the state is handled, the pointer is
    // still null and the searching branch is skipped.
    list->viewDidLoadBlock = [&search](IMChooseViewController *screen) {
        // The bar takes its width from the screen's view, which exists by the time this block
        // runs.
        auto *bar = new IMSearchBar(QRectF(0, 0, screen->view()->width(), 44));
        bar->setPlaceholder(QStringLiteral("搜索姓名"));
        screen->tableView()->setTableHeaderView(bar);
        search = new IMSearchDisplayController(bar, screen);
    };
    std::unique_ptr<platform::ui::Window> window = gallery::windowWith(list, size);
    gallery::settle();
    list->setNaviBarTitle(QStringLiteral("选择联系人"));
    if (state == ChatSideListState::Choosing) {
        // Choosing mode is entered through the button's own action, and before the rows are
        // picked, so that the picks are handled as choices.
        list->chooseAction(list->chooseButton());
        TableView *table = list->tableView();
        // Picks the first row of the first two sections that have any. With section sizes 0, 3, 2
        // and 4 it picks (1, 0) and (2, 0) and then stops; with a single filled section it picks
        // one row.
        for (int section = 0, picked = 0; section < list->dataSource().size() && picked < 2; ++section)
            if (!list->dataSource().at(section).isEmpty()) {
                // The table's selection and the controller's handling are two separate steps: this
                // call marks the row, the next one tells the controller about it.
                table->selectRowAtIndexPath(IndexPath(section, 0), false);
                list->tableViewDidSelectRowAtIndexPath(table, IndexPath(section, 0));
                ++picked;
            }
    } else if (state == ChatSideListState::Searching && search) {
        search->setActive(true, false);
        const QString text = QStringLiteral("王");
        // The matches are gathered here by hand, and the text may stand anywhere in the name, so
        // 王丽 and 小王 would both match. std::as_const keeps the loop from detaching the shared list.
        for (const QVariant &record : std::as_const(people.people))
            if (chatSideNameOf(record).contains(text))
                search->resultsSource << record;
        // Each call makes a new cell without asking the table for a used one. Reading with value()
        // gives an empty name for a row past the end of the results.
        search->cellForRowAtIndexPathCompletion = [search](TableView *table, const IndexPath &indexPath) {
            auto *cell = new BaseTableViewCell(platform::ui::TableViewCell::Style::Default);
            cell->setUsername(chatSideNameOf(search->resultsSource.value(indexPath.row())));
            cell->imageView()->setImage(platform::ui::Image::named(QStringLiteral("chatListCellHead")));
            Q_UNUSED(table)
            return cell;
        };
        // The text is set before the signal is sent, so that listeners read the new text. The
        // results and the cell block are already in place by then, ready for a table that reloads
        // on the signal.
        search->imSearchBar()->textField()->setText(text);
        Q_EMIT search->imSearchBar()->textField()->editingChanged();
    }
    gallery::settle();
    return window;
}

// Three sample rows and a row of remark pictures on the sample base screen.
std::unique_ptr<QWidget> chatSideSamples(const QSize &size)
{
    gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    auto *screen = new BaseViewController;
    std::unique_ptr<platform::ui::Window> window = gallery::windowWith(screen, size);
    gallery::settle();
    screen->setNaviBarTitle(QStringLiteral("示例行与备注图片"));
    platform::ui::View *page = screen->view();
    page->setBackgroundColor(QColor(240, 242, 247));
    const QStringList names = {QStringLiteral("王丽"), QStringLiteral("陈志强（数学、科学）"),
                               QStringLiteral("欧阳明月·三年级一班家长委员会")};
    for (int i = 0; i < names.size(); ++i) {
        auto *cell = new BaseTableViewCell(platform::ui::TableViewCell::Style::Default);
        // The rows start at 74, 124 and 174, and the last one ends at 224, clear of the pictures
        // that begin at 250.
        cell->setFrame(QRectF(0, 74 + i * 50, size.width(), 50));
        // The app's lists of these rows draw no separators: the row's own line is its only one.
        cell->setSeparatorInset(QMarginsF(size.width(), 0, 0, 0));
        cell->imageView()->setImage(platform::ui::Image::named(QStringLiteral("chatListCellHead")));
        cell->setUsername(names.at(i));
        page->addSubview(cell);
    }
    const QStringList remarks = {QStringLiteral("春游合影"), QStringLiteral("运动会"),
                                 QStringLiteral("三年级一班的手工作品展览")};
    // Three pictures share the width between margins of 10. At a width of 320 each is 100 wide and
    // 90 high, and they start at 10, 110 and 210.
    const qreal width = (size.width() - 20) / 3.0;
    for (int i = 0; i < remarks.size(); ++i) {
        auto *remark = new IMRemarkImageView(QRectF(10 + i * width, 250, width, width * 0.9));
        QImage picture(160, 120, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is filled before anything is drawn. The hues
        // are 40, 110 and 180, which makes the three pictures easy to tell apart.
        picture.fill(QColor::fromHsv(40 + i * 70, 90, 220));
        QPainter painter(&picture);
        painter.setBrush(QColor::fromHsv(40 + i * 70, 160, 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(50, 20, 60, 60));
        // Painting is ended before the picture is handed on, so the view does not receive an image
        // with an active painter.
        painter.end();
        remark->setImage(picture);
        remark->setRemark(remarks.at(i));
        page->addSubview(remark);
    }
    gallery::settle();
    return window;
}

} // namespace

GALLERY_ENTRY("chat-location-show", [](const QSize &size) { return chatSideLocationShow(size); });
GALLERY_ENTRY("chat-location-send", [](const QSize &size) { return chatSideLocationSend(size); });
// This entry and the next two differ in the state alone. Each signs in and fetches the people
// again, so they do not depend on the order in which they are run.
GALLERY_ENTRY("chat-choose-list",
              [](const QSize &size) { return chatSideChooseList(size, ChatSideListState::Index); });
GALLERY_ENTRY("chat-choose-choosing",
              [](const QSize &size) { return chatSideChooseList(size, ChatSideListState::Choosing); });
GALLERY_ENTRY("chat-choose-search",
              [](const QSize &size) { return chatSideChooseList(size, ChatSideListState::Searching); });
GALLERY_ENTRY("chat-side-samples", [](const QSize &size) { return chatSideSamples(size); });
