/*
 * Remembers one password per account, in memory for the run and in a keyring reached through an
 * asynchronous backend. Reads try memory first and then the keyring, while writes and removes
 * change memory at once and pass the change on afterwards. Keyring calls go through
 * runKeyringCall(), which races the answer against a time limit. Once the keyring is given up,
 * memory serves alone. Completions are queued on `m_context`, so a caller never gets its answer
 * from inside its own call.
 */
#include "platform/services/KeychainPasswordStore.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include "platform/foundation/Scheduler.h"
#include "platform/services/DeferredKeyringBackend.h"

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcPasswords, "qindra.services.passwords", QtWarningMsg)

QString serviceName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("qindra") : name;
}
} // namespace

KeychainPasswordStore::KeychainPasswordStore(std::unique_ptr<KeyringBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<DeferredKeyringBackend>(serviceName())),
      m_context(std::make_unique<QObject>()), m_alive(std::make_shared<int>(0))
{
    // Queued calls run on the thread of their receiver, so this move decides where completions
    // run. Without an application object the context stays on the constructing thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
}

// Pending time limits stay with the scheduler and find the store gone through `m_alive`; the
// destructor does not call the scheduler, which may already be destroyed when the process ends.
KeychainPasswordStore::~KeychainPasswordStore()
{
    m_alive.reset();
}

bool KeychainPasswordStore::isKeyringAvailable() const
{
    return m_keyringAvailable;
}

void KeychainPasswordStore::later(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(call), Qt::QueuedConnection);
}

void KeychainPasswordStore::keyringFailed()
{
    // Several calls may be under way when the keyring fails; this lets the first one log and keeps
    // the others quiet.
    if (!m_keyringAvailable)
        return;
    m_keyringAvailable = false;
    qCInfo(lcPasswords) << "no keyring answers; remembered passwords are kept for this run only";
}

// Starts one keyring call and settles it exactly once: with the keyring's answer, or as Unavailable
// when the time runs out first.
void KeychainPasswordStore::runKeyringCall(const std::function<void(KeyringBackend::Done)> &start,
                                           Finish finish)
{
    // One flag for both closures below: whichever runs first sets it, and the other then returns
    // without touching `finish`.
    auto settled = std::make_shared<bool>(false);
    auto shared = std::make_shared<Finish>(std::move(finish));
    std::weak_ptr<int> alive = m_alive;
    // The limit is scheduled before `start` runs, so a backend that answers from inside the call
    // already has a task to cancel.
    const Scheduler::TaskId timeout =
        Scheduler::instance().after(this, kKeyringTimeoutMSecs, [alive, settled, shared] {
            if (alive.expired() || *settled)
                return;
            *settled = true;
            (*shared)(KeyringBackend::Status::Unavailable, {});
        });
    start([alive, settled, shared, timeout](KeyringBackend::Status status, const QString &password) {
        if (alive.expired() || *settled)
            return;
        *settled = true;
        Scheduler::instance().cancel(timeout);
        (*shared)(status, password);
    });
}

void KeychainPasswordStore::readPassword(const QString &account, ReadCompletion completion)
{
    auto answer = [this, completion](const std::optional<QString> &password) {
        if (completion)
            later([completion, password] { completion(password); });
    };
    // Tested with contains() rather than by value, so an empty password held in memory is still an
    // answer.
    if (m_memory.contains(account)) {
        answer(m_memory.value(account));
        return;
    }
    if (!m_keyringAvailable) {
        answer(std::nullopt);
        return;
    }
    // An account never written or removed reads as 0. If a write comes during the lookup the count
    // becomes 1, and the keyring's late answer gives way to the password now in memory.
    const quint64 generation = m_generation.value(account);
    runKeyringCall(
        [this, account](KeyringBackend::Done done) { m_backend->read(account, std::move(done)); },
        [this, account, generation, answer](KeyringBackend::Status status, const QString &password) {
            if (status == KeyringBackend::Status::Unavailable)
                keyringFailed();
            if (m_generation.value(account) != generation) {
                // Written or removed while the keyring looked: the newer state wins.
                answer(m_memory.contains(account) ? std::optional<QString>(m_memory.value(account))
                                                  : std::nullopt);
                return;
            }
            // A NotFound is not remembered, so the next read of the account asks the keyring
            // again.
            if (status != KeyringBackend::Status::Ok) {
                answer(std::nullopt);
                return;
            }
            m_memory.insert(account, password);
            answer(password);
        });
}

void KeychainPasswordStore::writePassword(const QString &account, const QString &password,
                                          WriteCompletion completion)
{
    m_memory.insert(account, password);
    ++m_generation[account];
    auto answer = [this, completion](bool persisted) {
        if (completion)
            later([completion, persisted] { completion(persisted); });
    };
    if (!m_keyringAvailable) {
        answer(false);
        return;
    }
    runKeyringCall([this, account, password](
                       KeyringBackend::Done done) { m_backend->write(account, password, std::move(done)); },
                   [this, answer](KeyringBackend::Status status, const QString &) {
                       const bool persisted = status == KeyringBackend::Status::Ok;
                       // Stricter than a read or a remove: any status but Ok gives the keyring up,
                       // NotFound included, while those two do so only on Unavailable.
                       if (!persisted)
                           keyringFailed();
                       answer(persisted);
                   });
}

void KeychainPasswordStore::removePassword(const QString &account, RemoveCompletion completion)
{
    m_memory.remove(account);
    // Counted even when memory held nothing, since a read already under way could otherwise put
    // the removed password back into `m_memory`.
    ++m_generation[account];
    auto answer = [this, completion] {
        if (completion)
            later(completion);
    };
    if (!m_keyringAvailable) {
        answer();
        return;
    }
    runKeyringCall(
        [this, account](KeyringBackend::Done done) { m_backend->remove(account, std::move(done)); },
        [this, answer](KeyringBackend::Status status, const QString &) {
            if (status == KeyringBackend::Status::Unavailable)
                keyringFailed();
            answer();
        });
}

} // namespace platform
