#include <atomic>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include "core/QVPageMeasurer.h"
#include "support/Pump.h"

namespace {

// A page's rows are measured on a worker and their heights come back in order on the GUI thread, from
// its event loop: a measurer that ran on the caller's thread, or answered within the call, would lay out
// the whole page in the frame it arrived on, which is what it is there to avoid.
TEST(QVPageMeasurerTest, MeasuresOnAWorkerAndAnswersOnTheGuiThreadInOrder)
{
    QObject screen;
    QThread *const gui = QThread::currentThread();
    auto measuredOn = std::make_shared<QList<QThread *>>();
    std::optional<QList<qreal>> heights;
    QThread *answeredOn = nullptr;
    QVPageMeasurer::measure(
        &screen, {QStringLiteral("a"), QStringLiteral("bbb"), QStringLiteral("cc")},
        [measuredOn](const QVariant &row) {
            measuredOn->append(QThread::currentThread());
            return qreal(row.toString().size() * 10);
        },
        [&](const QList<qreal> &measured) {
            heights = measured;
            answeredOn = QThread::currentThread();
        });
    EXPECT_FALSE(heights);

    ASSERT_TRUE(support::pumpUntil([&] { return bool(heights); }));
    EXPECT_EQ(*heights, (QList<qreal>{10, 30, 20}));
    EXPECT_EQ(answeredOn, gui);
    ASSERT_EQ(measuredOn->size(), 3);
    for (QThread *thread : std::as_const(*measuredOn))
        EXPECT_NE(thread, gui);
}

// A screen closed while its page is being measured hears nothing: the answer would reach a screen that
// is gone.
TEST(QVPageMeasurerTest, AScreenGoneMeanwhileHearsNothing)
{
    auto screen = std::make_unique<QObject>();
    auto measured = std::make_shared<std::atomic<bool>>(false);
    bool answered = false;
    QVPageMeasurer::measure(
        screen.get(), {1, 2},
        [measured](const QVariant &row) {
            *measured = true;
            return row.toReal();
        },
        [&](const QList<qreal> &) { answered = true; });
    screen.reset();

    ASSERT_TRUE(support::pumpUntil([&] { return bool(*measured); }));
    // A later page of another screen is answered after the first page's turn would have come.
    QObject other;
    bool otherAnswered = false;
    QVPageMeasurer::measure(
        &other, {3}, [](const QVariant &row) { return row.toReal(); },
        [&](const QList<qreal> &) { otherAnswered = true; });
    ASSERT_TRUE(support::pumpUntil([&] { return otherAnswered; }));
    EXPECT_FALSE(answered);
}

} // namespace
