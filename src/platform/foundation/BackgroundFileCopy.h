#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QThread;

namespace platform {

// Copies a file into a new one on a thread of its own, so that a large file does not hold up the
// thread that asked for it (the user interface). The new file is written atomically: it is there whole
// or not at all. Progress and the outcome are reported on the thread that made the object, and never
// after cancel() or the object's end.
class BackgroundFileCopy : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Copied, TooLarge, Failed };
    using ProgressHandler = std::function<void(qint64 copied, qint64 total)>;
    // `error` says what went wrong when the copy did not succeed.
    using FinishedHandler = std::function<void(Outcome outcome, const QString &error)>;

    // A source that holds more than `maxBytes` while it is read (it may grow after it was measured)
    // ends the copy as TooLarge; 0 sets no limit.
    BackgroundFileCopy(const QString &from, const QString &to, qint64 maxBytes = 0);
    // Cancels a copy that has not reported its end.
    ~BackgroundFileCopy() override;

    void setProgressHandler(ProgressHandler handler) { m_onProgress = std::move(handler); }
    void setFinishedHandler(FinishedHandler handler) { m_onFinished = std::move(handler); }
    void start();
    // Stops the copy and waits for its thread (at most the read of one chunk); nothing is left at the
    // destination unless the end was reported already. No handler runs afterwards.
    void cancel();
    bool hasEnded() const { return m_ended; }

private:
    void run();
    void report(std::function<void()> call);
    void finish(Outcome outcome, const QString &error);

    const QString m_from;
    const QString m_to;
    const qint64 m_maxBytes;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_committed{false};
    bool m_ended = false;
    std::unique_ptr<QThread> m_thread;
    ProgressHandler m_onProgress;
    FinishedHandler m_onFinished;
};

} // namespace platform
