/*
 * Gives the wrong-question tests one way to act on a screen and to see what came of it. A test
 * opens a screen with open() or openBook(), then uses the filter and alert helpers, which run
 * pending events after a press so that its effects can show before they return. Results are read
 * from the simulated server's request log or from the lists of alerts.
 */
#pragma once

#include <QImage>
#include <QPainter>
#include <QUrlQuery>

#include "SimDemoSeed.h"
#include "class/ClassScreenFixture.h"
#include "core/QVTextMeasurer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"
#include "wrongbook/QVWrongContentViewController.h"
#include "wrongbook/QVWrongMenuButton.h"
#include "wrongbook/QVWrongQuestionViewController.h"
#include "wrongbook/QVWrongTypeDropMenuView.h"
#include "wrongbook/QVWrongTypeMenuView.h"

namespace wrongbook_test {

inline const QString kWrongListPath = QStringLiteral("brell_spring/rest/wrong");

// Stripes 6 pixels wide, the hue rising by 30 degrees each: x = 6 gives 30, x = 66 gives 330 and x
// = 72 starts again at 0. They cover the whole image, which matters because QImage leaves new
// pixels uninitialised.
inline QImage wrongPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int x = 0; x < width; x += 6)
        painter.fillRect(QRect(x, 0, 6, height), QColor::fromHsv(x * 5 % 360, 180, 220));
    return image;
}

// A phone window with a plain screen at the bottom of its navigation, against the simulated server,
// signed in as a seed identity of school 101; the wrong-question book's screens are pushed over it.
class WrongBookScreenFixture : public class_test::ClassScreenFixture
{
protected:
    void TearDown() override
    {
        // Alerts are reached through static calls, not through this fixture, so one left open
        // could show up in the next test.
        dismissAlerts();
        QVTextMeasurer::resetCurrent();
        ClassScreenFixture::TearDown();
    }

    void open(platform::ui::ViewController *screen, const QSizeF &size = QSizeF(375, 667))
    {
        show(new ZRMyViewController(), size);
        navigation->pushViewController(screen, false);
        support::pumpEvents();
    }

    QVWrongQuestionViewController *openBook(const QSizeF &size = QSizeF(375, 667))
    {
        auto *book = new QVWrongQuestionViewController();
        // Set before the screen is pushed, so that its first list request can carry the course.
        book->setCourseId(sim::demo::kMathCourse);
        open(book, size);
        // A timeout is recorded as a failure but the book is still returned; ASSERT would need a
        // void function.
        EXPECT_TRUE(support::pumpUntil([&] { return !book->wrongContentView()->sourceData().isEmpty(); }));
        return book;
    }

    // The query of the last list request the server saw.
    QMap<QString, QString> lastListQuery()
    {
        QMap<QString, QString> query;
        const QList<sim::SimLogEntry> entries = sim().requests("GET", kWrongListPath);
        if (entries.isEmpty())
            return query;
        for (const auto &[name, value] : entries.last().query)
            query.insert(name, value);
        return query;
    }
    // Presses a filter bar button and, for a drop-down, chooses the row whose text is `entry`.
    static void chooseFilter(QVWrongQuestionViewController *book, int menu, const QString &entry)
    {
        book->typeMenuView()->buttonAtIndex(menu)->sendActions(platform::ui::Control::TouchUpInside);
        support::pumpEvents();
        QVWrongTypeDropMenuView *drop = book->dropMenuView();
        ASSERT_NE(drop, nullptr);
        const QVariantList entries = drop->sourceData();
        // The first row of that name wins. A failed check here ends only this helper, and the
        // calling test runs on.
        for (int row = 0; row < entries.size(); ++row)
            if (entries.at(row).toMap().value("name").toString() == entry) {
                drop->tableViewDidSelectRowAtIndexPath(drop->contentTableView(),
                                                       platform::ui::IndexPath(0, row));
                support::pumpEvents();
                return;
            }
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }
    // Waits for the list request with these filters (beyond page, rows, class and course) to be answered.
    bool listAnsweredWith(const QMap<QString, QString> &filters)
    {
        return support::pumpUntil([&] {
            // The whole query must match, so an extra or absent parameter keeps this waiting. A
            // filter replaces a default of the same name: page "1" would take the place of "0".
            QMap<QString, QString> expected{{"page", "0"},
                                            {"rows", "100"},
                                            {"classesId", QString::number(sim::demo::kClassA1)},
                                            {"courseId", QString::number(sim::demo::kMathCourse)}};
            expected.insert(filters);
            return lastListQuery() == expected;
        });
    }

    static QList<platform::ui::AlertView *> alerts()
    {
        // Queued alerts count too, so a size of 1 means one alert with none waiting behind it.
        return platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts();
    }
    static QStringList buttonTitles(const platform::ui::AlertView *alert)
    {
        QStringList titles;
        for (int index = 0; index < alert->numberOfButtons(); ++index)
            titles << alert->buttonTitleAtIndex(index);
        return titles;
    }
    static void pressAlertButton(const QString &title)
    {
        ASSERT_FALSE(platform::ui::AlertView::visibleAlerts().isEmpty());
        platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlerts().first();
        // Titles are listed in button order, so the position found is the button's index; a
        // missing title gives -1.
        const int index = int(buttonTitles(alert).indexOf(title));
        ASSERT_GE(index, 0) << title.toStdString();
        alert->clickButtonAtIndex(index);
        support::pumpEvents();
    }
    static void dismissAlerts()
    {
        // The list is read afresh each round, because closing one alert may bring up another.
        while (!platform::ui::AlertView::visibleAlerts().isEmpty()) {
            platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
            support::pumpEvents();
        }
    }
};

} // namespace wrongbook_test
