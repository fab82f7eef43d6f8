/*
 * Gives a test its own home directory and resets process-wide state between tests. SetUp moves the
 * app home first, so the defaults reload and the registered steps run against the new directory.
 * TearDown works the other way round, draining pending events before the directory is removed.
 */
#include "support/AppHomeFixture.h"

#include <vector>

#include <QCoreApplication>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

namespace support {

namespace {
std::vector<std::function<void()>> &freshHomeSteps()
{
    // Being local to the function, the list is built on first use, so steps can be added even
    // during static initialisation.
    static std::vector<std::function<void()>> steps;
    return steps;
}
} // namespace

void AppHomeFixture::addFreshHomeStep(std::function<void()> step)
{
    freshHomeSteps().push_back(std::move(step));
}

void AppHomeFixture::SetUp()
{
    m_home = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_home->isValid());
    platform::AppHome::setRoot(m_home->path());
    platform::UserDefaults::standardUserDefaults().reload();
    for (const std::function<void()> &step : freshHomeSteps())
        step();
    platform::Clock::useManual(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
}

void AppHomeFixture::TearDown()
{
    // Let deferred deletions and queued saves run while the home still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    platform::UserDefaults::standardUserDefaults().reload();
    m_home.reset();
}

QString AppHomeFixture::homePath() const
{
    return m_home->path();
}

void AppHomeFixture::advance(qint64 milliseconds)
{
    platform::Clock::advance(milliseconds);
}

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

} // namespace support
