// The wrong-question book's list with 1,000 questions of mixed lengths, some with pictures, in a
// phone-sized window, offscreen: the time from the answer's bytes to the rows shown (parsing, every
// row's height measured by the row's own layout rule, the first screen laid out and painted). Printed
// last as a ratio to parsing the same answer alone, measured in the same run.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/ZRMyViewController.h"
#include "wrongbook/QVWrongContentViewController.h"

using namespace platform::ui;

using bench::median;

namespace {

const int kQuestions = bench::pick<int>(1000, 50);
const int kRepeats = bench::pick(7, 1);
const QSizeF kScreen(375, 667);

// Builds the answer from the row index alone, with no randomness, so every run and both timings
// work on identical bytes. The moduli 3, 4 and 5 make everything except id and updateTime repeat
// after 60 rows, which mixes text lengths, pictures and flags independently of one another.
QByteArray answerBytes()
{
    static const QStringList parts{QStringLiteral("小明有 15 个苹果，送给同学 7 个，"),
                                   QStringLiteral("又买来 9 个，现在有几个？"),
                                   QStringLiteral("先算个位，再算十位，注意进位。"),
                                   QStringLiteral("Choose the right word: I ___ a student.")};
    QJsonArray rows;
    for (int i = 0; i < kQuestions; ++i) {
        QString question;
        QString answer;
        // One to four parts for the question and one to three for the answer, starting at a part
        // that shifts with the row. Row 5 gets parts 1 and 2 as its question (5 % 4 = 1, so two
        // rounds) and parts 3, 0 and 1 as its answer.
        for (int k = 0; k <= i % 4; ++k)
            question += parts.at((i + k) % parts.size());
        for (int k = 0; k <= i % 3; ++k)
            answer += parts.at((i + k + 2) % parts.size());
        // Ids are unique, and each row is 60,000 ms older than the one before, so the rows come
        // newest first. The time is written as a double because it does not fit in a 32-bit int; a
        // double holds it exactly.
        rows.append(QJsonObject{{"id", 20000 + i},
                                {"courseId", 502},
                                {"question", question},
                                {"answer", answer},
                                {"questionPic", i % 4 == 1 ? 1 : 0},
                                {"answerPic", i % 5 == 2 ? 1 : 0},
                                {"examName", i % 3 ? QStringLiteral("期中考试") : QStringLiteral("作业错题")},
                                {"updateTime", 1763600000000.0 - i * 60000.0},
                                {"typical", i % 3 == 1 ? 1 : 0},
                                {"commentCount", i % 5},
                                {"createUserName", QStringLiteral("王丽")}});
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, whose constructor picks the platform plugin.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;
    platform::UserDefaults &defaults = bench::ScratchHome::defaults();
    // Set before any controller is created, so that the values are already in place for whatever
    // reads them.
    defaults.setInteger(0, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    bench::loadNoPictures();

    const QByteArray bytes = answerBytes();
    Window window(kScreen);
    auto *navigation = new NavigationController(new ZRMyViewController());
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);
    auto *list = new QVWrongContentViewController();
    navigation->pushViewController(list, false);
    // Handles the events already queued by showing and pushing, so they don't fall into the first
    // round's time.
    QCoreApplication::processEvents();
    TableView *table = list->myTableView();

    std::vector<double> parses;
    std::vector<double> shows;
    for (int round = 0; round < kRepeats; ++round) {
        // The yardstick includes toVariant(), since the list takes a variant and the timed path
        // below makes the same conversion.
        QElapsedTimer parse;
        parse.start();
        const QVariant parsed = QJsonDocument::fromJson(bytes).toVariant();
        parses.push_back(double(parse.nsecsElapsed()) / 1e6);

        // Each round starts from an empty, laid-out table at the top. This happens before the
        // second timer starts, so clearing the previous round's rows is not counted.
        list->dealWrongQuestionData(QVariantList());
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        QElapsedTimer shown;
        shown.start();
        // Parses the bytes again rather than reusing the value above, because the measured span
        // begins at the raw answer.
        list->dealWrongQuestionData(QJsonDocument::fromJson(bytes).toVariant());
        table->layoutIfNeeded();
        window.repaint();
        shows.push_back(double(shown.nsecsElapsed()) / 1e6);
        // Checked after the clock is read; a wrong row count ends the run before any figure is
        // printed.
        if (list->sourceData().size() != kQuestions || parsed.toList().size() != kQuestions)
            return 1;
    }
    const double parseMSecs = median(parses);
    const double showMSecs = median(shows);
    std::printf("wrong-question list of %d questions in %gx%g: %.2f ms from answer to rows shown\n",
                kQuestions, kScreen.width(), kScreen.height(), showMSecs);
    std::printf("parsing the same answer alone: %.2f ms\n", parseMSecs);
    // Parsing is part of both figures: 10 ms shown against 4 ms parsed prints 2.50, of which about
    // 1.5 is the list's own work.
    std::printf("answer to rows shown / parsing alone: %.2f\n", showMSecs / parseMSecs);
    return bench::exitCode();
}
