#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QVariantMap>

class HSHttpClient;
class QObject;

// A screen's changes on the server (a post, a comment, a deletion), one at a time: each shows its
// progress over the screen, and its answer is read by the one rule for changes (QVChangeAnswer).
class QVChangeRequest
{
public:
    // Nothing when the change was made; else the text to show: the server's refusal, or for a failed
    // request the refusal its body holds or the change's own failure text.
    using Done = std::function<void(const std::optional<QString> &problem)>;

    QVChangeRequest();
    ~QVChangeRequest();
    QVChangeRequest(const QVChangeRequest &) = delete;
    QVChangeRequest &operator=(const QVChangeRequest &) = delete;

    bool isRunning() const { return m_running; }

    // Sends the change, with `progressText` shown over `view` meanwhile, unless one is running: then
    // nothing is sent and the answer is false. `done` runs once with the outcome, after the next change
    // may start; not at all if this object goes first.
    bool send(QObject *view, const QString &progressText, const QString &path, const QString &method,
              const QVariantMap &parameters, const QString &failedText, Done done);

private:
    std::unique_ptr<HSHttpClient> m_client;
    bool m_running = false;
};
