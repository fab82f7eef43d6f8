// A child's growth timeline grown by load-more from the simulated server to 2,000 records, then to three and
// ten times as many, in a phone-sized window, offscreen: the screen's own work per page at each size (its
// asking, and from the server's answer, made beforehand and held, to the page grouped by month and painted;
// the server's own time is no part of it) and per scroll frame (a screen further, layout and painting
// forced), with the number of live rows; then, on a fresh screen grown to one and then to three times the
// first size, a user's scroll from near its end through ten more pages that load on the way, its pictures
// loading too, and the longest gap between two frames on the way.
//
// Beside it, the fair floor: what a Qt engineer would write for the same content. A QListView with a model of
// the same pages, fetched from the same server with QNetworkAccessManager and parsed with QJsonDocument,
// grouped under the same month tips, each record measured once as it arrives (the same fonts, widths and
// folding), and a delegate drawing the same lines over the timeline's background picture: the child's header
// with its photo, the tips, and each record's dot on the time line and its card (time, summary mark, folded
// text between its lines, pictures fetched from the same addresses, decoded at the size drawn and kept, label
// chips). Its page time, scroll and longest frame gap are measured the same way. The server answers on a
// thread of its own for both, as a real one is another machine. The ratios to the floor are the goal lines; a
// bare TableView of plain rows is printed for comparison, as before.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QAbstractListModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QWindow>
#include <qdrawutil.h>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "GoalLine.h"
#include "LoadAverage.h"
#include "PagedScreenRuns.h"
#include "PagingFloor.h"
#include "SimServer.h"
#include "TableBench.h"
#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVGrowContnetViewController.h"
#include "feed/QVGrowTreeCell.h"
#include "feed/QVGrowTreeViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

using bench::pumpUntil;

namespace {

const QSizeF kScreen(375, 667);
const bench::PagedBench kBench("growth timeline", "timeline", "records",
                               QStringLiteral("brell_spring/rest/grow/summary"), bench::pick<int>(2000, 100),
                               QVGrowTimeline::kRows, kScreen, 120, QStringLiteral("第%1条成长记录"));

// The app's timeline of one child on a fresh screen in a phone-sized window, its first page shown.
struct TimelineScreen : bench::PhoneScreen
{
    TimelineScreen() : TimelineScreen(new QVGrowTreeViewController()) {}
    explicit TimelineScreen(QVGrowTreeViewController *page)
        : PhoneScreen(kScreen, withStudent(page), QStringLiteral("成长记录")),
          timeline(page->currentGrowContentViewController())
    {
        pumpUntil([this] { return loaded() == kBench.page; });
    }

    static QVGrowTreeViewController *withStudent(QVGrowTreeViewController *page)
    {
        page->setStudentId(4002);
        return page;
    }

    TableView *table() const { return timeline->myTableView(); }
    int records() const { return timeline->timeline().recordCount(); }
    int loaded() const { return timeline->timeline().loadedElementCount(); }
    void askMore() { timeline->requestWeiboDataWhenPullBottom(); }

    QVGrowContnetViewController *timeline;
};

// ---- The floor: the same pages and rows in a QListView, as a Qt engineer would write them.

// One line of the floor's list: the child's header, a month's tip, or a record with its measures, made
// once as its page arrives.
struct FloorLine
{
    enum Kind { Header, Month, Record };
    Kind kind = Record;
    QString tip;
    QString time;
    QString text;
    qreal textHeight = 0;
    bool summary = false;
    QStringList pictures;
    QStringList chips;
    QList<qreal> chipWidths;
    qreal height = 0;
};

class FloorGrowLook
{
public:
    FloorGrowLook()
        : textFont(Label::systemFont(14)), timeFont(Label::systemFont(12)), chipFont(Label::systemFont(11)),
          card(QPixmap::fromImage(Image::named(QStringLiteral("kuang")))),
          mark(Image::namedPixmap(QStringLiteral("grow_summary_mark"))),
          placeholder(Image::namedPixmap(QStringLiteral("defaultImageRect100"))),
          photoPlaceholder(Image::namedPixmap(QStringLiteral("user_default")))
    {
    }

    QFont textFont, timeFont, chipFont;
    QPixmap card, mark, placeholder, photoPlaceholder;
};

using FloorLines = bench::FloorRows<FloorLine>;

// Draws the child's header, a month's tip or a record's card on the time line, as the timeline shows them.
class FloorGrowDelegate : public QAbstractItemDelegate
{
public:
    FloorGrowDelegate(const FloorLines &lines, const FloorGrowLook &look, bench::FloorPictures &pictures,
                      QString photo)
        : m_lines(lines), m_look(look), m_pictures(pictures), m_photo(std::move(photo))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return index.data(Qt::SizeHintRole).toSize();
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const FloorLine &line = m_lines.rows.at(index.row());
        const QRectF row = option.rect;
        const qreal width = row.width();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        if (line.kind != FloorLine::Header)
            painter->fillRect(QRectF(row.left() + 63.5, row.top(), 1, row.height()), Qt::white);
        if (line.kind == FloorLine::Header) {
            const QRectF photo(row.left() + 64 - 30, row.top() + 12, 60, 60);
            QPainterPath round;
            round.addEllipse(photo);
            painter->save();
            painter->setClipPath(round);
            const QPixmap picture = m_pictures.picture(m_photo, QSize(60, 60));
            painter->drawPixmap(photo, picture.isNull() ? m_look.photoPlaceholder : picture, QRectF());
            painter->restore();
            painter->setPen(QPen(Qt::white, 2));
            painter->drawEllipse(photo.adjusted(1, 1, -1, -1));
            painter->setFont(QVLook::headingFont(true));
            painter->setPen(QVLook::titleTextColor());
            painter->drawText(QRectF(row.left() + 100, row.top() + 20, width - 190, 24),
                              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("张子轩"));
            painter->setFont(QVLook::bodyFont());
            painter->setPen(QVLook::mutedColor());
            painter->drawText(QRectF(row.left() + 100, row.top() + 48, 30, 20),
                              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("男"));
            painter->drawText(QRectF(row.left() + 134, row.top() + 48, 80, 20),
                              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("9岁"));
            const QRectF share(row.left() + width - 86, row.top() + 30, 74, 28);
            painter->setPen(QPen(QVLook::tintColor(), 0.5));
            painter->setBrush(QColor(255, 255, 255, 220));
            painter->drawRoundedRect(share, 14, 14);
            painter->setFont(QVLook::captionFont());
            painter->setPen(QVLook::tintColor());
            painter->drawText(share, Qt::AlignCenter, QStringLiteral("分享链接"));
            return;
        }
        if (line.kind == FloorLine::Month) {
            const qreal tipWidth = QFontMetricsF(m_look.chipFont).horizontalAdvance(line.tip) + 10;
            const QRectF tip(row.left() + 56 - tipWidth, row.top() + 2, tipWidth, 18);
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::white);
            painter->drawRoundedRect(tip, 9, 9);
            painter->setFont(m_look.chipFont);
            painter->setPen(Qt::black);
            painter->drawText(tip, Qt::AlignCenter, line.tip);
            return;
        }
        const QRectF dot(row.left() + 64 - 5, row.top() + 22, 10, 10);
        painter->setPen(QPen(QVLook::tintColor(), 1));
        painter->setBrush(line.summary ? QColor(243, 0, 0) : QColor(Qt::white));
        painter->drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));

        const qreal cardWidth = width - 107, cardHeight = line.height - 20;
        const QRectF card(row.left() + 80, row.top() + 10, cardWidth, cardHeight);
        drawStretched(painter, card);
        painter->setFont(m_look.timeFont);
        painter->setPen(QVLook::mutedColor());
        painter->drawText(QRectF(card.left() + 20, card.top() + 6, 160, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          line.time);
        if (line.summary)
            painter->drawPixmap(QRectF(card.left() + 182, card.top() + 7, 16, 16), m_look.mark, QRectF());

        const qreal lineWidth = width - 116;
        const QRectF block(card.left() + 10, card.top() + 30, lineWidth, line.textHeight + 12);
        painter->fillRect(QRectF(block.left(), block.top(), lineWidth, 0.5), QVLook::lineColor());
        painter->fillRect(QRectF(block.left(), block.bottom() - 0.5, lineWidth, 0.5), QVLook::lineColor());
        painter->save();
        const QRectF textRect(block.left() + 10, block.top(), width - 136, block.height());
        painter->setClipRect(textRect);
        painter->setFont(m_look.textFont);
        painter->setPen(Qt::darkGray);
        painter->drawText(textRect, Qt::TextWordWrap | Qt::AlignVCenter, line.text);
        painter->restore();

        qreal y = block.bottom();
        if (!line.pictures.isEmpty()) {
            const qreal side = (width - 156) / 3;
            for (int i = 0; i < line.pictures.size(); ++i) {
                const QRectF tile(block.left() + (i % 3) * (side + 10) + 10, y + (i / 3) * (side + 10) + 10,
                                  side, side);
                const QPixmap picture = m_pictures.picture(line.pictures.at(i), tile.size().toSize());
                if (picture.isNull()) {
                    const QSizeF fit =
                        m_look.placeholder.deviceIndependentSize().scaled(tile.size(), Qt::KeepAspectRatio);
                    painter->drawPixmap(QRectF(tile.center() - QPointF(fit.width(), fit.height()) / 2, fit),
                                        m_look.placeholder, QRectF());
                } else {
                    painter->drawPixmap(tile.topLeft(), picture);
                }
            }
            y += ((line.pictures.size() - 1) / 3 + 1) * (side + 10) + 10;
            painter->fillRect(QRectF(block.left(), y - 0.5, lineWidth, 0.5), QVLook::lineColor());
        }
        painter->setFont(m_look.chipFont);
        qreal x = card.left() + 10;
        for (int i = 0; i < line.chips.size(); ++i) {
            const QRectF chip(x, card.bottom() - 25 + 3.5, line.chipWidths.at(i), 18);
            painter->setPen(QPen(QVLook::lineColor(), 0.5));
            painter->setBrush(Qt::white);
            painter->drawRoundedRect(chip, 9, 9);
            painter->setPen(Qt::black);
            painter->drawText(chip, Qt::AlignCenter, line.chips.at(i));
            x += chip.width() + 10;
        }
    }

private:
    // The card's picture stretched to `frame`, its corners kept (the middle row and column stretch).
    void drawStretched(QPainter *painter, const QRectF &frame) const
    {
        const QSizeF size = m_look.card.deviceIndependentSize();
        qDrawBorderPixmap(painter, frame.toRect(),
                          QMargins(25, 25, int(size.width()) - 26, int(size.height()) - 26), m_look.card);
    }

    const FloorLines &m_lines;
    const FloorGrowLook &m_look;
    bench::FloorPictures &m_pictures;
    QString m_photo;
};

// The floor's screen: a bar and the list under it in a phone-sized window, its pages from the server.
class FloorGrow : public bench::FloorList
{
public:
    FloorGrow(const QString &base, const QString &photo)
        : FloorList(kScreen, QStringLiteral("成长记录"), base, kBench.pagePath,
                    QStringLiteral("studentId=4002&page=%1&rows=%2"), kBench.page),
          m_delegate(m_lines, m_look, pictures(), photo)
    {
        // The timeline's picture behind the rows, filled to the list once, painted under them each frame.
        const QSize area = list()->viewport()->size();
        const QImage filled = Image::named(QStringLiteral("grow_bg"))
                                  .scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QPalette palette = list()->palette();
        palette.setBrush(
            QPalette::Base,
            QPixmap::fromImage(filled.copy(QRect(
                QPoint((filled.width() - area.width()) / 2, (filled.height() - area.height()) / 2), area))));
        list()->setPalette(palette);
        FloorLine header;
        header.kind = FloorLine::Header;
        header.height = 95;
        m_lines.append({header});
        show(m_lines, m_delegate);
    }

private:
    // Groups the page's records under month tips as the timeline does, each measured once.
    int appendPage(const QJsonArray &page) override
    {
        const qreal width = list()->viewport()->width();
        const QFontMetricsF textMetrics(m_look.textFont), chipMetrics(m_look.chipFont);
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM"));
        QList<FloorLine> lines;
        int records = 0;
        for (const QJsonValue value : page) {
            const QJsonObject record = value.toObject();
            if (record.value("type").toInt() == 1)
                continue;
            const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(record.value("time").toDouble()));
            const QString month = time.toString(QStringLiteral("yyyy-MM"));
            if (month != m_month) {
                m_month = month;
                FloorLine tip;
                tip.kind = FloorLine::Month;
                tip.height = 20;
                if (month == now)
                    tip.tip = QStringLiteral("现在");
                else if (month.left(4) != m_year)
                    tip.tip = QStringLiteral("%1年").arg(month.left(4));
                else
                    tip.tip = QStringLiteral("%1月").arg(month.mid(5).toInt());
                m_year = month.left(4);
                lines << tip;
            }
            FloorLine line;
            line.time = time.toString(QStringLiteral("yyyy年MM月dd日 HH:mm"));
            line.text = record.value("description").toString();
            const qreal full = std::ceil(
                textMetrics.boundingRect(QRectF(0, 0, width - 136, 1e6), Qt::TextWordWrap, line.text)
                    .height());
            line.textHeight = std::min<qreal>(full, 34);
            line.summary = record.value("summary").toBool();
            for (int i = 0; i < record.value("pic").toInt(); ++i)
                line.pictures << QStringLiteral("%1/brell_spring/file/%2/student/%3/grow/%4/%5.jpg")
                                     .arg(base(), bench::recordText(record, "schoolId"),
                                          bench::recordText(record, "studentId"),
                                          bench::recordText(record, "id"))
                                     .arg(i);
            for (const QJsonValue chip : record.value("labelNames").toArray()) {
                line.chips << chip.toString();
                line.chipWidths << chipMetrics.horizontalAdvance(chip.toString()) + 10;
            }
            const qreal side = (width - 156) / 3;
            const qreal grid =
                line.pictures.isEmpty() ? 0 : ((line.pictures.size() - 1) / 3 + 1) * (side + 10) + 10;
            line.height = 30 + line.textHeight + 12 + grid + 25 + 20;
            lines << line;
            ++records;
        }
        m_lines.append(lines);
        return records;
    }

    FloorGrowLook m_look;
    FloorLines m_lines{int(kScreen.width())};
    FloorGrowDelegate m_delegate;
    QString m_month, m_year;
};

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    // One child's records, two a day going back from the start of 2026, some with pictures and labels.
    // The seed's summary entries ("type" 1) are no records of the timeline.
    const QList<QJsonObject> seed = server->data().recordsWhere("grow", "studentId", 4002);
    const int seeded = int(std::count_if(seed.cbegin(), seed.cend(), [](const QJsonObject &record) {
        return record.value(QStringLiteral("type")).toInt() != 1;
    }));
    // As many as the largest data size takes.
    const std::vector<int> scales = bench::dataScales();
    const int records = kBench.records * *std::max_element(scales.cbegin(), scales.cend());
    {
        bench::BulkInsert grow(server->data(), QStringLiteral("grow"));
        for (int i = 0; i < records - seeded; ++i)
            grow.add(QJsonObject{{"studentId", 4002},
                                 {"schoolId", 101},
                                 {"type", 0},
                                 {"time", 1767200000000.0 - i * 43200000.0},
                                 {"description", QStringLiteral("第%1条成长记录：今天在学校学会了新本领，"
                                                                "回家后主动讲给爸爸妈妈听。")
                                                     .arg(i + 1)},
                                 {"pic", i % 4},
                                 {"summary", i % 50 == 0},
                                 {"labelNames", QJsonArray{"学习", "生活"}}});
    }
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000002"), 1))
        return 1;
    // The app's own picture loader: its memory and disk caches, from the same server.
    QVAppWiring::install();
    const QString base = server->baseUrl();
    const std::optional<QJsonObject> student = server->data().record(QStringLiteral("students"), 4002);
    const QString photo =
        QStringLiteral("%1/brell_spring/file/101/student/4002.jpg?time=%2")
            .arg(base,
                 student ? student->value(QStringLiteral("updateTime")).toVariant().toString() : QString());
    bench::ServerThread serverThread(*server);

    const bench::PagedFigures timeline = bench::measureScreen<TimelineScreen>(serverThread, kBench);
    const bench::PagedFigures floor =
        bench::measureFloor(serverThread, kBench, [&] { return std::make_unique<FloorGrow>(base, photo); });
    bench::printPagedFigures(kBench, timeline, floor, bench::measureReference(kBench));
    return bench::exitCode();
}
