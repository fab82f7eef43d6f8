#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

class HSHttpClient;
class QObject;

// A screen's changes on the server (a post, a comment, a deletion), one at a time: each shows its
// progress over the screen, and its answer is read by the one rule for changes (QVChangeAnswer). A change
// runs on a client of its own, apart from the screen's: a list the screen loads again meanwhile (a pull,
// a push of the list's kind) cancels only its own earlier load, never a change on its way.
class QVChangeRequest
{
public:
    // Nothing when the change was made; else the text to show: the server's refusal, or for a failed
    // request the refusal its body holds or the change's own failure text.
    using Done = std::function<void(const std::optional<QString> &problem)>;
    // How an answer that reached the success block reads: nothing when the change was made, else the
    // text to show. The one rule for changes (QVChangeAnswer) unless a change needs a stricter one.
    using AnswerRule =
        std::function<std::optional<QString>(const QVariant &answer, const QString &failedText)>;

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
    // The same with `rule` reading the answer.
    bool send(QObject *view, const QString &progressText, const QString &path, const QString &method,
              const QVariantMap &parameters, const QString &failedText, Done done, AnswerRule rule);

private:
    std::unique_ptr<HSHttpClient> m_client;
    bool m_running = false;
};
