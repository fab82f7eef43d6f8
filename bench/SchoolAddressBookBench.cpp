// The school address book with 5,000 contacts in a phone-sized window, offscreen: the time from the
// list's answer to its first painted frame (grouping by surname, the index, the table), and the time
// per search keystroke (the search over every name, the results table laid out and painted). The
// server holds its own answer back; the bench hands the screen the answer as its request would. The
// times are printed last as ratios to a bare TableView showing the same 5,000 names, filtered by a
// plain case-insensitive "contains" for the keystrokes.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimFault.h"
#include "SimServer.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "school/QVSchoolContactViewController.h"
#include "widgets/QVMySearchDisplayController.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const int kContacts = bench::pick<int>(5000, 50);
const int kRounds = bench::pick(5, 1);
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

Figures measureAddressBook(const QVariantList &answer)
{
    std::vector<double> frames;
    std::vector<double> keystrokes;
    Figures figures;
    for (int round = 0; round < kRounds; ++round) {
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
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);

        list->searchController()->setActive(true, false);
        TableView *results = list->searchResultsTableView();
        timer.restart();
        for (const QString &text : kKeystrokes) {
            list->searchBar()->setText(text);
            Q_EMIT list->searchBar()->editingChanged();
            results->layoutIfNeeded();
            window.repaint();
        }
        keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6 / kKeystrokes.size());
        figures.lastResults = results->numberOfRowsInSection(0);
    }
    figures.firstFrameMSecs = median(frames);
    figures.keystrokeMSecs = median(keystrokes);
    return figures;
}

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
    std::vector<double> frames;
    std::vector<double> keystrokes;
    Figures figures;
    for (int round = 0; round < kRounds; ++round) {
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
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        for (const QString &text : kKeystrokes) {
            rows.filter(text);
            table->reloadData();
            table->layoutIfNeeded();
            window.repaint();
        }
        keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6 / kKeystrokes.size());
        figures.lastResults = table->numberOfRowsInSection(0);
        table->setDataSource(nullptr);
    }
    figures.firstFrameMSecs = median(frames);
    figures.keystrokeMSecs = median(keystrokes);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);

    bench::ScratchHome home;
    bench::actAsDemoTeacher();

    // The server holds the book's own answer; the bench hands over its 5,000 contacts instead.
    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    server->listen(0);
    bench::holdAnswers(*server, QStringLiteral("brell_spring/rest/address"));
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());

    const QVariantList answer = addressAnswer();
    const Figures book = measureAddressBook(answer);
    const Figures reference = measureReference(namesOf(answer));
    std::printf("school address book, %d contacts in %gx%g: first frame %.2f ms, %.2f ms per keystroke "
                "(%d results for \"%s\")\n",
                kContacts, kScreen.width(), kScreen.height(), book.firstFrameMSecs, book.keystrokeMSecs,
                book.lastResults, qPrintable(kKeystrokes.last()));
    std::printf(
        "bare TableView reference, %d names: first frame %.2f ms, %.2f ms per keystroke (%d results)\n",
        kContacts, reference.firstFrameMSecs, reference.keystrokeMSecs, reference.lastResults);
    std::printf("first frame ratio (address book / bare TableView): %.2f\n",
                book.firstFrameMSecs / reference.firstFrameMSecs);
    std::printf("keystroke ratio (address book / bare TableView): %.2f\n",
                book.keystrokeMSecs / reference.keystrokeMSecs);
    server->releaseHeld();
    // Both filtered the same names by the same keystrokes.
    bench::check(book.lastResults == reference.lastResults && book.lastResults > 0,
                 "the address book found %d for \"%s\", the reference %d", book.lastResults,
                 qPrintable(kKeystrokes.last()), reference.lastResults);
    return bench::exitCode();
}
