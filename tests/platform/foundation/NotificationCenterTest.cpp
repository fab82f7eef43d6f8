/*
 * Exercises the default notification center, which the tests share, through lambdas that record
 * what they hear in locals of the test body. Observers are registered under the address of a
 * fixture member, a post by name triggers them, and the locals are then compared. Teardown
 * unregisters both owners so that nothing carries over into the next test.
 */
#include <QThread>

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

using platform::Notification;
using platform::NotificationCenter;

class NotificationCenterTest : public support::AppHomeFixture
{
protected:
    void TearDown() override
    {
        // The handlers hold references to locals of a test body that has already returned; one
        // left registered would write through them at a later post.
        center().removeObserver(&ownerA);
        center().removeObserver(&ownerB);
        support::AppHomeFixture::TearDown();
    }
    NotificationCenter &center() { return NotificationCenter::defaultCenter(); }
    // Only the addresses of these two ints matter, as owner keys.
    int ownerA = 0;
    int ownerB = 0;
};

// Observers hear their name only, in the order they were added, with object and user info intact.
TEST_F(NotificationCenterTest, DeliversInRegistrationOrder)
{
    QStringList heard;
    // ownerB goes first although ownerA has the lower address, so delivery sorted by owner address
    // would fail here.
    center().addObserver(&ownerB, "sampleStateChange", [&](const Notification &n) {
        heard << "B:" + n.object.toString() + n.userInfo.value("ok").toString();
    });
    center().addObserver(&ownerA, "sampleStateChange", [&](const Notification &) { heard << "A"; });
    center().addObserver(&ownerA, "other", [&](const Notification &) { heard << "other"; });
    center().postNotificationName("sampleStateChange", QStringLiteral("obj"), {{"ok", "1"}});
    EXPECT_EQ(heard, (QStringList{"B:obj1", "A"}));
}

// One call removes everything an owner observed; a handler removing observers mid-delivery is safe.
TEST_F(NotificationCenterTest, RemovalPerOwnerAndDuringDelivery)
{
    int heardByA = 0;
    int heardByB = 0;
    center().addObserver(&ownerA, "n1", [&](const Notification &) {
        ++heardByA;
        // A was added before B, so this runs before B's turn and heardByB must stay 0.
        center().removeObserver(&ownerB);
    });
    center().addObserver(&ownerB, "n1", [&](const Notification &) { ++heardByB; });
    center().addObserver(&ownerA, "n2", [&](const Notification &) { ++heardByA; });
    center().postNotificationName("n1");
    EXPECT_EQ(heardByA, 1);
    EXPECT_EQ(heardByB, 0);
    center().removeObserver(&ownerA);
    center().postNotificationName("n1");
    center().postNotificationName("n2");
    EXPECT_EQ(heardByA, 1);
    EXPECT_EQ(center().observerCount("n1"), 0);
}

// A post from a worker thread is delivered on the main thread.
TEST_F(NotificationCenterTest, PostFromOtherThreadArrivesOnMainThread)
{
    QThread *deliveredOn = nullptr;
    center().addObserver(&ownerA, "downloadFinished",
                         [&](const Notification &) { deliveredOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(
        QThread::create([this] { center().postNotificationName("downloadFinished"); }));
    worker->start();
    // Blocks without running this thread's event loop, so a delivery queued to it waits for the
    // pump below.
    worker->wait();
    QINDRA_PUMP_UNTIL(deliveredOn != nullptr);
    EXPECT_EQ(deliveredOn, QThread::currentThread());
}
