// A region's school list given an answer of 1,000 schools in a phone-sized window, offscreen: the time
// from the answer's bytes to the painted list (parsed by the app's answer parser as its requests parse
// them, null elements dropped, the list cached, the table reloaded and painted). No server answers
// here: the page's own request fails unheard.
//
// The fair floor is the same page as a Qt engineer would write it: the same bytes parsed with
// QJsonDocument, the null elements dropped, the list kept on disk as JSON (QSaveFile), the names in a
// QListView drawn by a delegate with QPainter (the name cut to fit, the chevron, the separator) under
// the same bar, search field and status strip. Both run in this process, a round of each in turn;
// parsing the bytes alone is kept for comparison.
//
//   bench_regionschoollistbench [--smoke] [--rounds N] [--png DIR]   (DIR: the painted list of each side)
#include <cstdio>
#include <vector>

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "FloorSupport.h"
#include "app/QVAppWiring.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/region/QVRegionIntroTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "region/QVIntroCommonViewController.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const int kSchoolCount = bench::pick<int>(1000, 50);
const int kSchoolRounds = bench::pick(11, 1);
const QSizeF kSchoolScreen(375, 667);

QByteArray schoolsBytes()
{
    QJsonArray schools;
    for (int i = 0; i < kSchoolCount; ++i)
        schools.append(QJsonObject{{"id", 20000 + i},
                                   {"name", QStringLiteral("南京市秦淮区第%1实验小学").arg(i + 1)},
                                   {"years", 6},
                                   {"region", 320104}});
    return QJsonDocument(schools).toJson(QJsonDocument::Compact);
}

// The answer as the page's request hands it over: read by the app's own answer parser.
QVariantList parse(const QByteArray &bytes)
{
    return HSHttpClient::parseDocument(bytes).value_or(QVariant()).toList();
}

double measureParse(const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    const QVariantList parsed = parse(bytes);
    const double msecs = double(timer.nsecsElapsed()) / 1e6;
    bench::check(parsed.size() == kSchoolCount, "%d schools parsed, not %d", int(parsed.size()),
                 kSchoolCount);
    return msecs;
}

// One round of the page: the answer's bytes to the painted list.
double measureList(const QByteArray &bytes, int &rowsShown, const QString &pictures)
{
    Window window(kSchoolScreen);
    auto *page = new QVIntroCommonViewController();
    page->setAType(1);
    page->setRegionCode(320104);
    auto *navigation = new NavigationController(page);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    showAndExpose(window);
    window.repaint();
    QElapsedTimer timer;
    timer.start();
    page->showSchoolAnswer(parse(bytes), QStringLiteral("get_region_schools_320104"));
    page->myTableView()->layoutIfNeeded();
    window.repaint();
    const double msecs = double(timer.nsecsElapsed()) / 1e6;
    rowsShown = page->myTableView()->numberOfRowsInSection(0);
    if (!QFile::exists(CustomViewController::cacheFilePath(QStringLiteral("get_region_schools_320104"))))
        rowsShown = -1;
    bench::savePicture(window, pictures, QStringLiteral("region-schools-app"));
    return msecs;
}

// ---- The fair floor ----

class FloorSchools : public QAbstractListModel
{
public:
    void setNames(QStringList names)
    {
        beginResetModel();
        m_names = std::move(names);
        endResetModel();
    }
    const QString &name(int row) const { return m_names.at(row); }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_names.size());
    }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }

private:
    QStringList m_names;
};

// Draws a school row as the page's cell does: the name cut to fit, the chevron, the separator.
class FloorSchoolDelegate : public QAbstractItemDelegate
{
public:
    explicit FloorSchoolDelegate(const FloorSchools &schools)
        : m_schools(schools), m_font(Label::systemFont(15)), m_metrics(m_font)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRectF row(option.rect);
        const QRectF text(row.left() + 15, row.top(), row.width() - 15 - 33, row.height());
        painter->setFont(m_font);
        painter->setPen(Qt::black);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          m_metrics.elidedText(m_schools.name(index.row()), Qt::ElideRight, text.width()));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal edge = row.right() - 15;
        const qreal cy = row.center().y();
        painter->setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->drawPolyline(
            QPolygonF{QPointF(edge - 7, cy - 6.5), QPointF(edge - 1, cy), QPointF(edge - 7, cy + 6.5)});
        painter->restore();
        painter->fillRect(QRect(option.rect.left() + 15, option.rect.bottom(), option.rect.width() - 15, 1),
                          QColor(200, 199, 204));
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(int(kSchoolScreen.width()), int(QVRegionIntroTool::kGridRowHeight));
    }

private:
    const FloorSchools &m_schools;
    QFont m_font;
    QFontMetricsF m_metrics;
};

// The page's bar: a light band with the back chevron and the line under it (the page has no title).
class FloorBar : public QWidget
{
public:
    explicit FloorBar(QWidget *parent) : QWidget(parent) { setGeometry(0, 0, parent->width(), 64); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(247, 247, 247));
        painter.fillRect(QRect(0, height() - 1, width(), 1), QVLook::lineColor());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QVLook::tintColor(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{QPointF(19, 34), QPointF(12, 42), QPointF(19, 50)});
    }
};

double measureFloor(const QByteArray &bytes, int &rowsShown, const QString &pictures)
{
    FloorSchools schools;
    FloorSchoolDelegate delegate(schools);
    QWidget window;
    window.resize(kSchoolScreen.toSize());
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    new FloorBar(&window);
    new bench::FloorStatusStrip(&window);
    auto *field = new QLineEdit(&window);
    field->setGeometry(8, 64 + 5, int(kSchoolScreen.width()) - 16, 30);
    field->setPlaceholderText(QString::fromUtf8(QVRegionIntroTool::kSearchPlaceholder));
    field->setClearButtonEnabled(true);
    field->addAction(QIcon(QPixmap::fromImage(Image::named(QStringLiteral("search_bar_icon")))),
                     QLineEdit::LeadingPosition);
    auto *list = new QListView(&window);
    list->setGeometry(0, 108, int(kSchoolScreen.width()), int(kSchoolScreen.height()) - 108);
    bench::drawEdgeToEdge(*list);
    list->setUniformItemSizes(true);
    list->setItemDelegate(&delegate);
    list->setModel(&schools);
    showAndExpose(window);
    window.repaint();

    QElapsedTimer timer;
    timer.start();
    // The answer parsed, its null elements dropped, kept on disk as it came, the names shown.
    const QJsonArray answer = QJsonDocument::fromJson(bytes).array();
    QJsonArray kept;
    QStringList names;
    names.reserve(answer.size());
    for (const QJsonValue &school : answer) {
        if (school.isNull())
            continue;
        kept.append(school);
        names << school.toObject().value(QStringLiteral("name")).toString();
    }
    QSaveFile cache(CustomViewController::cacheFolderPath() +
                    QStringLiteral("/floor_region_schools_320104.json"));
    if (cache.open(QIODevice::WriteOnly)) {
        cache.write(QJsonDocument(kept).toJson(QJsonDocument::Compact));
        cache.commit();
    }
    schools.setNames(std::move(names));
    list->doItemsLayout();
    window.repaint();
    const double msecs = double(timer.nsecsElapsed()) / 1e6;
    rowsShown = schools.rowCount(QModelIndex());
    bench::savePicture(window, pictures, QStringLiteral("region-schools-floor"));
    return msecs;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    // The app's pictures, as its start installs them.
    QVAppWiring::install();
    const QString pictures = bench::pngFolder(argc, argv);
    const int rounds = bench::roundsFrom(argc, argv, kSchoolRounds);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    platform::UserDefaults::standardUserDefaults().reload();
    // No server listens there: the page's own request fails and changes nothing.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:9"));
    // The start-up makes the response cache's folder; without it nothing would be written.
    QDir().mkpath(CustomViewController::cacheFolderPath());

    const QByteArray bytes = schoolsBytes();
    int rowsShown = 0;
    int floorRows = 0;
    // A round of each untimed first: fonts and glyphs loaded, as in a running app.
    measureList(bytes, rowsShown, pictures);
    measureFloor(bytes, floorRows, pictures);
    std::vector<double> lists;
    std::vector<double> floors;
    std::vector<double> parses;
    for (int round = 0; round < rounds; ++round) {
        lists.push_back(measureList(bytes, rowsShown, QString()));
        floors.push_back(measureFloor(bytes, floorRows, QString()));
        parses.push_back(measureParse(bytes));
    }
    const double list = median(lists);
    const double floor = median(floors);
    const double parsing = median(parses);
    std::printf("school list, %d schools (%lld bytes) in %gx%g: answer to painted list %.2f ms (%d rows)\n",
                kSchoolCount, qint64(bytes.size()), kSchoolScreen.width(), kSchoolScreen.height(), list,
                rowsShown);
    std::printf(
        "fair floor (parsed, nulls dropped, kept on disk, a QListView drawing the same rows): %.2f ms "
        "(%d rows)\n",
        floor, floorRows);
    std::printf("parsing the answer alone: %.2f ms\n", parsing);
    std::printf("answer-to-list ratio (shown and cached / parsed): %.2f\n", list / parsing);
    bench::printLoadAverage();
    bench::printGoal("region school list answer to painted list / fair floor", list / floor, {2});
    bench::check(rowsShown == kSchoolCount, "the page shows %d schools, not %d", rowsShown, kSchoolCount);
    bench::check(floorRows == kSchoolCount, "the floor shows %d schools, not %d", floorRows, kSchoolCount);
    return bench::exitCode();
}
