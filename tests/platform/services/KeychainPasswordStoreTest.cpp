#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/services/KeychainPasswordStore.h"
#include "platform/services/MemoryPasswordStore.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

using platform::KeychainPasswordStore;
using platform::KeyringBackend;

namespace {

const QString kPassword = QStringLiteral("Qindra#2026-pw");

// A keyring whose answers a test controls. Its state outlives each store, as a real keyring
// outlives a run of the app.
struct FakeKeyringState
{
    enum class Mode { Works, Fails, Silent };
    Mode mode = Mode::Works;
    QHash<QString, QString> entries;
    int calls = 0;
    std::vector<std::function<void()>> held; // Silent: answers waiting for release()

    void release()
    {
        auto answers = std::move(held);
        held.clear();
        for (auto &answer : answers)
            answer();
    }
};

class FakeKeyring : public KeyringBackend
{
public:
    explicit FakeKeyring(std::shared_ptr<FakeKeyringState> state) : m_state(std::move(state)) {}

    void read(const QString &account, Done done) override
    {
        const bool found = m_state->entries.contains(account);
        const QString value = m_state->entries.value(account); // what the keyring held when asked
        answer(std::move(done), found ? Status::Ok : Status::NotFound, value);
    }
    void write(const QString &account, const QString &password, Done done) override
    {
        if (m_state->mode == FakeKeyringState::Mode::Works)
            m_state->entries.insert(account, password);
        answer(std::move(done), Status::Ok, {});
    }
    void remove(const QString &account, Done done) override
    {
        if (m_state->mode == FakeKeyringState::Mode::Works)
            m_state->entries.remove(account);
        answer(std::move(done), Status::Ok, {});
    }

private:
    void answer(Done done, Status status, const QString &value)
    {
        ++m_state->calls;
        if (m_state->mode == FakeKeyringState::Mode::Fails)
            status = Status::Unavailable;
        auto call = [done = std::move(done), status, value] { done(status, value); };
        if (m_state->mode == FakeKeyringState::Mode::Silent)
            m_state->held.push_back(call);
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), call, Qt::QueuedConnection);
    }
    std::shared_ptr<FakeKeyringState> m_state;
};

class KeychainPasswordStoreTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        // The sign-in screen remembers the phone number beside the password: the store's file exists.
        platform::UserDefaults::standardUserDefaults().setString("13800000000", "sampleLoginName");
        platform::UserDefaults::standardUserDefaults().synchronize();
    }

    std::unique_ptr<KeychainPasswordStore> makeStore()
    {
        return std::make_unique<KeychainPasswordStore>(std::make_unique<FakeKeyring>(keyring));
    }

    std::optional<QString> read(platform::RememberedPasswordStore &store, const QString &account)
    {
        bool done = false;
        std::optional<QString> result;
        store.readPassword(account, [&](const std::optional<QString> &p) {
            done = true;
            result = p;
        });
        EXPECT_FALSE(done) << "the completion ran inside readPassword";
        EXPECT_TRUE(support::pumpUntil([&] { return done; }));
        return result;
    }

    std::optional<bool> write(platform::RememberedPasswordStore &store, const QString &account,
                              const QString &password)
    {
        std::optional<bool> persisted;
        store.writePassword(account, password, [&](bool p) { persisted = p; });
        EXPECT_TRUE(support::pumpUntil([&] { return persisted.has_value(); }));
        return persisted;
    }

    // Every file of the app home, the user-defaults store included, searched for the password in the
    // encodings a careless write would use.
    void expectPasswordInNoFile(const QString &password)
    {
        platform::UserDefaults::standardUserDefaults().synchronize();
        const QList<QByteArray> forms = {
            password.toUtf8(),
            QByteArray(reinterpret_cast<const char *>(password.utf16()), password.size() * 2),
            password.toUtf8().toBase64()};
        int files = 0;
        QDirIterator it(homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            ++files;
            for (const QByteArray &form : forms)
                EXPECT_FALSE(content.contains(form)) << "password found in " << it.filePath().toStdString();
        }
        for (const QString &key : platform::UserDefaults::standardUserDefaults().allKeys())
            EXPECT_NE(platform::UserDefaults::standardUserDefaults().stringForKey(key), password)
                << key.toStdString();
        EXPECT_GT(files, 0) << "the scan saw no file at all";
    }

    std::shared_ptr<FakeKeyringState> keyring = std::make_shared<FakeKeyringState>();
};

// Without a keyring the password is kept for this run only: reads in the run find it, the next run
// (a new store) does not, and no file under the app home ever holds it.
TEST_F(KeychainPasswordStoreTest, WithoutKeyringKeepsPasswordInMemoryOnly)
{
    keyring->mode = FakeKeyringState::Mode::Fails;
    {
        auto store = makeStore();
        EXPECT_EQ(write(*store, "13800000000", kPassword), false);
        EXPECT_FALSE(store->isKeyringAvailable());
        EXPECT_EQ(read(*store, "13800000000"), kPassword);
        expectPasswordInNoFile(kPassword);

        bool removed = false;
        store->removePassword("13800000000", [&] { removed = true; });
        QINDRA_PUMP_UNTIL(removed);
        EXPECT_EQ(read(*store, "13800000000"), std::nullopt);
    }
    auto nextRun = makeStore();
    EXPECT_EQ(read(*nextRun, "13800000000"), std::nullopt);
    expectPasswordInNoFile(kPassword);
}

// A keyring that never answers holds nobody up for longer than the bounded wait on the app's clock;
// after that it is taken as absent and later calls answer at once without asking it again.
TEST_F(KeychainPasswordStoreTest, SilentKeyringIsWaitedForOnlyBoundedTime)
{
    keyring->mode = FakeKeyringState::Mode::Silent;
    auto store = makeStore();
    std::optional<bool> persisted;
    store->writePassword("13800000000", kPassword, [&](bool p) { persisted = p; });
    support::pumpEvents();
    EXPECT_FALSE(persisted) << "answered before the keyring or the time limit";

    advance(KeychainPasswordStore::kKeyringTimeoutMSecs - 1);
    support::pumpEvents();
    EXPECT_FALSE(persisted);
    advance(1);
    QINDRA_PUMP_UNTIL(persisted);
    EXPECT_FALSE(*persisted);
    EXPECT_FALSE(store->isKeyringAvailable());

    // A late answer from the keyring changes nothing.
    keyring->release();
    support::pumpEvents();

    const int callsBefore = keyring->calls;
    EXPECT_EQ(read(*store, "13800000000"), kPassword);
    EXPECT_EQ(read(*store, "13800000001"), std::nullopt);
    EXPECT_EQ(keyring->calls, callsBefore);
    expectPasswordInNoFile(kPassword);
}

// With a working keyring the password persists: the next run reads it back from the keyring, and a
// removal clears it there too.
TEST_F(KeychainPasswordStoreTest, WorkingKeyringPersistsAcrossRuns)
{
    EXPECT_EQ(write(*makeStore(), "13800000000", kPassword), true);
    EXPECT_EQ(keyring->entries.value("13800000000"), kPassword);

    auto nextRun = makeStore();
    EXPECT_EQ(read(*nextRun, "13800000000"), kPassword);
    EXPECT_EQ(read(*nextRun, "13900000000"), std::nullopt);
    bool removed = false;
    nextRun->removePassword("13800000000", [&] { removed = true; });
    QINDRA_PUMP_UNTIL(removed);
    EXPECT_FALSE(keyring->entries.contains("13800000000"));
    EXPECT_EQ(read(*makeStore(), "13800000000"), std::nullopt);
    expectPasswordInNoFile(kPassword);
}

// A slow keyring read that started before a write or a removal must not answer with (or bring back)
// the old password: the change made meanwhile wins. A sign-out removing the password while the
// silent sign-in reads it would otherwise resurrect it.
TEST_F(KeychainPasswordStoreTest, ChangeDuringSlowReadWins)
{
    struct Case
    {
        const char *name;
        std::optional<QString> newPassword; // nullopt: removed meanwhile
    };
    for (const Case &c : {Case{"written", QString("changed-pw")}, Case{"removed", std::nullopt}}) {
        keyring->mode = FakeKeyringState::Mode::Works;
        keyring->entries.insert("13800000000", "old-pw");
        auto store = makeStore();
        keyring->mode = FakeKeyringState::Mode::Silent;

        std::optional<std::optional<QString>> answer;
        store->readPassword("13800000000", [&](const std::optional<QString> &p) { answer = p; });
        if (c.newPassword)
            store->writePassword("13800000000", *c.newPassword);
        else
            store->removePassword("13800000000");
        keyring->release(); // the read answers "old-pw"; the write or removal goes through
        QINDRA_PUMP_UNTIL(answer);
        EXPECT_EQ(*answer, c.newPassword) << c.name;
        keyring->mode = FakeKeyringState::Mode::Works;
        keyring->entries.remove("13800000000");
        EXPECT_EQ(read(*store, "13800000000"), c.newPassword) << c.name;
    }
}

// The real keyring through QtKeychain: on a machine without one (CI) every call still answers
// within the bounded wait and the password stays out of the app home's files; where a keyring runs,
// the password round-trips. The test entry is removed at the end.
TEST_F(KeychainPasswordStoreTest, SystemKeyringAnswersOrFallsBack)
{
    KeychainPasswordStore store;
    std::optional<bool> persisted;
    store.writePassword("qindra-test-account", kPassword, [&](bool p) { persisted = p; });
    if (!support::pumpUntil([&] { return persisted.has_value(); }, 2000)) {
        advance(KeychainPasswordStore::kKeyringTimeoutMSecs);
        QINDRA_PUMP_UNTIL(persisted);
    }
    EXPECT_EQ(*persisted, store.isKeyringAvailable());
    EXPECT_EQ(read(store, "qindra-test-account"), kPassword);
    expectPasswordInNoFile(kPassword);

    bool removed = false;
    store.removePassword("qindra-test-account", [&] { removed = true; });
    if (!support::pumpUntil([&] { return removed; }, 2000)) {
        advance(KeychainPasswordStore::kKeyringTimeoutMSecs);
        QINDRA_PUMP_UNTIL(removed);
    }
}

// The in-memory double answers like the real store: later, on the main thread.
TEST_F(KeychainPasswordStoreTest, MemoryDoubleAnswersLater)
{
    platform::MemoryPasswordStore store;
    EXPECT_EQ(write(store, "a", kPassword), false);
    EXPECT_EQ(read(store, "a"), kPassword);
    EXPECT_EQ(store.passwords().value("a"), kPassword);
    store.removePassword("a");
    EXPECT_EQ(read(store, "a"), std::nullopt);
}

} // namespace
