// The school address book with 5,000 contacts in a phone-sized window, offscreen: the time from the
// list's answer to its first painted frame (grouping by surname, the index, the table), and the time
// per search keystroke (the search over every name, the results table laid out and painted). The
// server holds its own answer back; the bench hands the screen the answer as its request would.
//
// The fair floor is the same book as a Qt engineer would write it, from the same answer: the records
// read into plain rows, grouped by the letter of the surname by the app's own rule (the same table of
// surname readings and pinyin initials), in one QListView of section and contact rows drawn by a
// delegate with QPainter (the grey section title, "name - department" on up to two lines, the phone
// and message pictures, the hairline), the side index painted beside it, the search field above; each
// keystroke compares the typed text with every name in the app's search form (made once, at the first
// keystroke, as the app does) and shows the found rows in a second QListView over the book. Both run
// in this process, a round of each in turn. The bare TableView of the names, filtered by a plain
// case-insensitive "contains", is kept for comparison.
//
//   bench_schooladdressbookbench [--smoke] [--rounds N] [--png DIR]   (DIR: the first frame and the last
//   keystroke)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "FloorSupport.h"
#include "SimFault.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "core/QVContactGroupTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "school/QVSchoolContactViewController.h"
#include "widgets/QVLook.h"
#include "widgets/QVMySearchDisplayController.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const int kContacts = bench::pick<int>(5000, 50);
const int kRounds = bench::pick(11, 1);
const QSizeF kScreen(375, 667);
// What a user types, one keystroke at a time: a surname, a given-name character, Latin letters.
const QStringList kKeystrokes{"王", "王小", "张", "l", "li", "lin", "E", "Em", "1", "李"};

struct Figures
{
    double firstFrameMSecs = 0;
    double keystrokeMSecs = 0;
    int lastResults = 0;
};

QVariantList addressAnswer()
{
    const QString surnames =
        QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董"
                       "袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白"
                       "邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤单区");
    const QString given =
        QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰小红建国海燕欣怡");
    const QStringList latin{"Emily", "David", "Lina", "Tom", "Zoë", "Anna", "Leo", "Mia"};
    const QStringList departments{"语文组", "数学组", "英语组", "教务处", "德育处", "总务处", "保卫处"};
    QVariantList records;
    for (int i = 0; i < kContacts; ++i) {
        QString name;
        if (i % 50 == 49)
            name = latin.at(i % latin.size()) + QStringLiteral(" %1").arg(i);
        else if (i % 97 == 96)
            name = QStringLiteral("%1号门卫").arg(i);
        else
            name = QString(surnames.at(i % surnames.size())) + given.at((i / 7) % given.size()) +
                   given.at((i / 3) % given.size());
        records << QVariantMap{{"id", 60000 + i},
                               {"name", name},
                               {"department", departments.at(i % departments.size())},
                               {"mobile", QStringLiteral("139%1").arg(10000000 + i)}};
    }
    return records;
}

QStringList namesOf(const QVariantList &records)
{
    QStringList names;
    for (const QVariant &record : records)
        names << record.toMap().value("name").toString();
    return names;
}

// One round of the screen: the answer to the first frame, then the keystrokes.
Figures measureAddressBook(const QVariantList &answer, const QString &pictures)
{
    Figures figures;
    auto *list = new QVSchoolContactViewController();
    Window window(kScreen);
    auto *navigation = new NavigationController(list);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    showAndExpose(window);
    TableView *table = list->myTableView();

    // What the request's success block does with a list answer, up to the painted frame.
    QElapsedTimer timer;
    timer.start();
    list->dealContactData(answer);
    table->reloadData();
    list->hideSearchBar();
    table->layoutIfNeeded();
    window.repaint();
    figures.firstFrameMSecs = double(timer.nsecsElapsed()) / 1e6;
    bench::savePicture(window, pictures, QStringLiteral("address-book-app"));

    list->searchController()->setActive(true, false);
    TableView *results = list->searchResultsTableView();
    timer.restart();
    for (const QString &text : kKeystrokes) {
        list->searchBar()->setText(text);
        Q_EMIT list->searchBar()->editingChanged();
        results->layoutIfNeeded();
        window.repaint();
    }
    figures.keystrokeMSecs = double(timer.nsecsElapsed()) / 1e6 / kKeystrokes.size();
    figures.lastResults = results->numberOfRowsInSection(0);
    bench::savePicture(window, pictures, QStringLiteral("address-book-search-app"));
    return figures;
}

// ---- The fair floor ----

struct FloorContact
{
    QString name;
    QString text; // "name - department", as the row shows it
};

// The book's rows: a section title (contact -1) or a contact of the section.
struct FloorBookRow
{
    int section = 0;
    int contact = -1;
};

class FloorBook : public QAbstractListModel
{
public:
    static constexpr qreal kSectionHeight = 25;
    static constexpr qreal kContactHeight = 44;

    // The answer read and grouped by the letter of the surname, A to Z then "其他", each group in the
    // answer's order.
    void setAnswer(const QVariantList &answer)
    {
        beginResetModel();
        m_contacts.clear();
        m_contacts.reserve(answer.size());
        std::array<std::vector<int>, 27> groups;
        for (const QVariant &entry : answer) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap record = entry.toMap();
            const QString name = record.value(QStringLiteral("name")).toString();
            const QString department = record.value(QStringLiteral("department")).toString();
            const QChar letter = QVContactGroupTool::upperLetterOfName(name).at(0);
            const int group = letter >= u'A' && letter <= u'Z' ? letter.unicode() - u'A' : 26;
            groups[size_t(group)].push_back(int(m_contacts.size()));
            m_contacts.push_back(FloorContact{name, name + QStringLiteral(" - ") + department});
        }
        m_rows.clear();
        m_titles.clear();
        for (int group = 0; group < 27; ++group) {
            if (groups[size_t(group)].empty())
                continue;
            const int section = int(m_titles.size());
            m_titles << (group < 26 ? QString(QChar(u'A' + group))
                                    : QString::fromUtf8(QVContactGroupTool::kOtherGroupTitle));
            m_rows.push_back(FloorBookRow{section, -1});
            for (const int contact : groups[size_t(group)])
                m_rows.push_back(FloorBookRow{section, contact});
        }
        endResetModel();
    }

    const std::vector<FloorContact> &contacts() const { return m_contacts; }
    const QStringList &titles() const { return m_titles; }
    const FloorBookRow &row(int at) const { return m_rows[size_t(at)]; }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }

private:
    std::vector<FloorContact> m_contacts;
    std::vector<FloorBookRow> m_rows;
    QStringList m_titles;
};

// The found contacts, by their place in the book's list.
class FloorFound : public QAbstractListModel
{
public:
    explicit FloorFound(const FloorBook &book) : m_book(book) {}

    // Compares `text` in the search form with every name; the names' forms are made at the first search.
    void search(const QString &text)
    {
        if (m_keys.size() != m_book.contacts().size()) {
            m_keys.clear();
            m_keys.reserve(m_book.contacts().size());
            for (const FloorContact &contact : m_book.contacts())
                m_keys.push_back(QVContactGroupTool::searchKey(contact.name));
        }
        beginResetModel();
        m_found.clear();
        const QString needle = QVContactGroupTool::searchKey(text);
        if (!needle.isEmpty())
            for (size_t i = 0; i < m_keys.size(); ++i)
                if (m_keys[i].contains(needle))
                    m_found.push_back(int(i));
        endResetModel();
    }
    int contactAt(int row) const { return m_found[size_t(row)]; }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_found.size());
    }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }

private:
    const FloorBook &m_book;
    std::vector<QString> m_keys;
    std::vector<int> m_found;
};

// Draws a contact row as the book's cell shows a school contact, and a section title.
class FloorContactDelegate : public QAbstractItemDelegate
{
public:
    FloorContactDelegate(const FloorBook &book, const FloorFound *found)
        : m_book(book), m_found(found), m_textFont(QVLook::textFont()), m_titleFont(QVLook::captionFont()),
          m_phone(QPixmap::fromImage(Image::named(QStringLiteral("contact_phone")))),
          m_message(QPixmap::fromImage(Image::named(QStringLiteral("contact_message"))))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRectF cell(option.rect);
        const int contact = m_found ? m_found->contactAt(index.row()) : m_book.row(index.row()).contact;
        if (contact < 0) {
            painter->fillRect(cell, QColor(240, 240, 240));
            painter->setFont(m_titleFont);
            painter->setPen(QVLook::tintColor());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("   ") + m_book.titles().at(m_book.row(index.row()).section));
            return;
        }
        painter->fillRect(cell, Qt::white);
        const qreal width = cell.width();
        const QRectF textRect(cell.left() + 15, cell.top(), width - 15 - 88, cell.height());
        painter->setFont(m_textFont);
        painter->setPen(QVLook::titleTextColor());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          m_book.contacts()[size_t(contact)].text);
        auto drawCentred = [&](const QPixmap &picture, qreal left) {
            const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio();
            painter->drawPixmap(
                QPointF(left + (44 - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2),
                picture);
        };
        drawCentred(m_phone, cell.right() - 88);
        drawCentred(m_message, cell.right() - 44);
        painter->fillRect(QRect(option.rect.left() + 15, option.rect.bottom(), option.rect.width() - 15, 1),
                          QVLook::lineColor());
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const bool title = !m_found && m_book.row(index.row()).contact < 0;
        return QSize(int(kScreen.width()),
                     int(title ? FloorBook::kSectionHeight : FloorBook::kContactHeight));
    }

private:
    const FloorBook &m_book;
    const FloorFound *m_found;
    QFont m_textFont;
    QFont m_titleFont;
    QPixmap m_phone;
    QPixmap m_message;
};

// The column of group titles at the right edge.
class FloorIndex : public QWidget
{
public:
    FloorIndex(const FloorBook &book, QWidget *parent) : QWidget(parent), m_book(book) {}

    // As wide as the widest title in the index's font, and a margin.
    int widthFor() const
    {
        const QFontMetricsF metrics(Label::systemFont(11, true));
        qreal widest = 0;
        for (const QString &title : m_book.titles())
            widest = qMax(widest, metrics.horizontalAdvance(title));
        return int(qMax<qreal>(15, std::ceil(widest) + 6));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(Label::systemFont(11, true));
        painter.setPen(QVLook::tintColor());
        const QStringList &titles = m_book.titles();
        const qreal line = qMin<qreal>(16, (height() - 16) / qMax<qsizetype>(1, titles.size()));
        const qreal top = (height() - titles.size() * line) / 2;
        for (int i = 0; i < titles.size(); ++i)
            painter.drawText(QRectF(0, top + i * line, width(), line), Qt::AlignCenter, titles.at(i));
    }

private:
    const FloorBook &m_book;
};

Figures measureFloor(const QVariantList &answer, const QString &pictures)
{
    Figures figures;
    FloorBook book;
    FloorFound found(book);
    FloorContactDelegate rows(book, nullptr);
    FloorContactDelegate foundRows(book, &found);
    QWidget window;
    window.resize(kScreen.toSize());
    window.setAutoFillBackground(true);
    auto *band = new QWidget(&window);
    band->setGeometry(0, 0, int(kScreen.width()), 44);
    band->setAutoFillBackground(true);
    band->setPalette(QPalette(QVLook::fieldColor()));
    auto *field = new QLineEdit(band);
    field->setGeometry(8, 8, int(kScreen.width()) - 16, 28);
    field->setFrame(false);
    field->setPlaceholderText(QString::fromUtf8(QVSchoolContactViewController::kSearchPlaceholder));
    field->addAction(QIcon(QPixmap::fromImage(Image::named(QStringLiteral("search_bar_icon")))),
                     QLineEdit::LeadingPosition);
    auto *cancel = new QPushButton(QStringLiteral("取消"), band);
    cancel->setFlat(true);
    cancel->setFont(QVLook::bodyFont());
    QPalette tinted = cancel->palette();
    tinted.setColor(QPalette::ButtonText, QVLook::tintColor());
    cancel->setPalette(tinted);
    cancel->setGeometry(int(kScreen.width()) - 50, 0, 50, 44);
    cancel->hide();
    auto *list = new QListView(&window);
    bench::drawEdgeToEdge(*list);
    list->setItemDelegate(&rows);
    list->setModel(&book);
    auto *index = new FloorIndex(book, &window);
    auto *results = new QListView(&window);
    bench::drawEdgeToEdge(*results);
    results->setUniformItemSizes(true);
    results->setItemDelegate(&foundRows);
    results->setModel(&found);
    results->setGeometry(0, 44, int(kScreen.width()), int(kScreen.height()) - 44);
    results->hide();
    new bench::FloorStatusStrip(&window);
    // The search field starts scrolled out of sight above the first row, as the app's does.
    band->hide();
    list->setGeometry(0, 0, int(kScreen.width()), int(kScreen.height()));
    showAndExpose(window);

    QElapsedTimer timer;
    timer.start();
    book.setAnswer(answer);
    const int indexWidth = index->widthFor();
    list->setGeometry(0, 0, int(kScreen.width()) - indexWidth, int(kScreen.height()));
    index->setGeometry(int(kScreen.width()) - indexWidth, 0, indexWidth, int(kScreen.height()));
    list->doItemsLayout();
    window.repaint();
    figures.firstFrameMSecs = double(timer.nsecsElapsed()) / 1e6;
    bench::savePicture(window, pictures, QStringLiteral("address-book-floor"));

    // The search brings the field back into view, the book below it.
    band->show();
    field->setGeometry(8, 8, int(kScreen.width()) - 16 - 50, 28);
    cancel->show();
    list->setGeometry(0, 44, int(kScreen.width()) - indexWidth, int(kScreen.height()) - 44);
    field->setFocus();
    timer.restart();
    for (const QString &text : kKeystrokes) {
        field->setText(text);
        found.search(text);
        results->doItemsLayout();
        results->setVisible(!text.isEmpty());
        results->raise();
        window.repaint();
    }
    figures.keystrokeMSecs = double(timer.nsecsElapsed()) / 1e6 / kKeystrokes.size();
    figures.lastResults = found.rowCount(QModelIndex());
    bench::savePicture(window, pictures, QStringLiteral("address-book-search-floor"));
    return figures;
}

// ---- The bare table, for comparison ----

class PlainNames : public TableViewDataSource
{
public:
    explicit PlainNames(const QStringList &names) : m_all(names), m_shown(names) {}
    void filter(const QString &text)
    {
        m_shown.clear();
        for (const QString &name : m_all)
            if (name.contains(text, Qt::CaseInsensitive))
                m_shown << name;
    }
    int tableViewNumberOfRowsInSection(TableView *, int) override { return int(m_shown.size()); }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->textLabel()->setText(m_shown.value(indexPath.row()));
        return cell;
    }

private:
    QStringList m_all;
    QStringList m_shown;
};

Figures measureReference(const QStringList &names)
{
    Figures figures;
    PlainNames rows(names);
    Window window(kScreen);
    auto *table =
        new TableView(QRectF(0, 64, kScreen.width(), kScreen.height() - 64), TableView::Style::Plain);
    window.addSubview(table);
    window.makeKeyAndVisible();
    showAndExpose(window);

    QElapsedTimer timer;
    timer.start();
    table->setDataSource(&rows);
    table->reloadData();
    table->layoutIfNeeded();
    window.repaint();
    figures.firstFrameMSecs = double(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    for (const QString &text : kKeystrokes) {
        rows.filter(text);
        table->reloadData();
        table->layoutIfNeeded();
        window.repaint();
    }
    figures.keystrokeMSecs = double(timer.nsecsElapsed()) / 1e6 / kKeystrokes.size();
    figures.lastResults = table->numberOfRowsInSection(0);
    table->setDataSource(nullptr);
    return figures;
}

// The medians of rounds.
struct Rounds
{
    std::vector<double> frames;
    std::vector<double> keystrokes;
    int lastResults = 0;

    void add(const Figures &figures)
    {
        frames.push_back(figures.firstFrameMSecs);
        keystrokes.push_back(figures.keystrokeMSecs);
        lastResults = figures.lastResults;
    }
    Figures medians() const { return Figures{median(frames), median(keystrokes), lastResults}; }
};

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    // The app's pictures (the rows' phone and message buttons), as its start installs them.
    QVAppWiring::install();
    const QString pictures = bench::pngFolder(argc, argv);
    const int rounds = bench::roundsFrom(argc, argv, kRounds);

    bench::ScratchHome home;
    bench::actAsDemoTeacher();

    // The server holds the book's own answer; the bench hands over its 5,000 contacts instead.
    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    server->listen(0);
    bench::holdAnswers(*server, QStringLiteral("brell_spring/rest/address"));
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());

    const QVariantList answer = addressAnswer();
    const QStringList names = namesOf(answer);
    // A round of each untimed first: fonts and glyphs loaded, as in a running app.
    measureAddressBook(answer, pictures);
    measureFloor(answer, pictures);
    Rounds books;
    Rounds floors;
    Rounds references;
    for (int round = 0; round < rounds; ++round) {
        books.add(measureAddressBook(answer, QString()));
        floors.add(measureFloor(answer, QString()));
        references.add(measureReference(names));
    }
    const Figures book = books.medians();
    const Figures floor = floors.medians();
    const Figures reference = references.medians();
    std::printf("school address book, %d contacts in %gx%g: first frame %.2f ms, %.2f ms per keystroke "
                "(%d results for \"%s\")\n",
                kContacts, kScreen.width(), kScreen.height(), book.firstFrameMSecs, book.keystrokeMSecs,
                book.lastResults, qPrintable(kKeystrokes.last()));
    std::printf("fair floor (QListView, a delegate drawing the same sections and rows, the index, the same "
                "grouping and search): first frame %.2f ms, %.2f ms per keystroke (%d results)\n",
                floor.firstFrameMSecs, floor.keystrokeMSecs, floor.lastResults);
    std::printf(
        "bare TableView reference, %d names: first frame %.2f ms, %.2f ms per keystroke (%d results)\n",
        kContacts, reference.firstFrameMSecs, reference.keystrokeMSecs, reference.lastResults);
    std::printf("first frame ratio (address book / bare TableView): %.2f\n",
                book.firstFrameMSecs / reference.firstFrameMSecs);
    std::printf("keystroke ratio (address book / bare TableView): %.2f\n",
                book.keystrokeMSecs / reference.keystrokeMSecs);
    bench::printLoadAverage();
    bench::printGoal("school address book first frame / fair floor",
                     book.firstFrameMSecs / floor.firstFrameMSecs, {2});
    bench::printGoal("school address book per keystroke / fair floor",
                     book.keystrokeMSecs / floor.keystrokeMSecs, {2});
    server->releaseHeld();
    // All three filtered the same names by the same keystrokes.
    bench::check(book.lastResults == reference.lastResults && book.lastResults == floor.lastResults &&
                     book.lastResults > 0,
                 "the address book found %d for \"%s\", the floor %d, the reference %d", book.lastResults,
                 qPrintable(kKeystrokes.last()), floor.lastResults, reference.lastResults);
    return bench::exitCode();
}
