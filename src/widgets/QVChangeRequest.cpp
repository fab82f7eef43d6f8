/*
 * Runs one change at a time and turns both endings, an answer or a failed request, into a single
 * call of `done` with an optional text. The shorter send() supplies the common answer rule and
 * leaves the work to the longer one.
 */
#include "widgets/QVChangeRequest.h"

#include <utility>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"

QVChangeRequest::QVChangeRequest() = default;

QVChangeRequest::~QVChangeRequest() = default;

bool QVChangeRequest::send(QObject *view, const QString &progressText, const QString &path,
                           const QString &method, const QVariantMap &parameters, const QString &failedText,
                           Done done)
{
    return send(view, progressText, path, method, parameters, failedText, std::move(done),
                [](const QVariant &answer, const QString &failed) {
                    return QVChangeAnswer::refusalMessage(answer, failed);
                });
}

bool QVChangeRequest::send(QObject *view, const QString &progressText, const QString &path,
                           const QString &method, const QVariantMap &parameters, const QString &failedText,
                           Done done, AnswerRule rule)
{
    // A refused call returns before touching m_client, so the change on its way keeps its client.
    if (m_running)
        return false;
    m_running = true;
    m_client = std::make_unique<HSHttpClient>(view, true, progressText);
    m_client->httpResqustSessionWithUrlString(
        path, method, parameters,
        [this, failedText, done, rule = std::move(rule)](const QVariant &answer) {
            // Cleared before `done` runs, so a screen that asks isRunning() from inside `done`
            // already gets false.
            m_running = false;
            done(rule(answer, failedText));
        },
        [this, failedText, done](const platform::HttpError &error) {
            m_running = false;
            done(QVChangeAnswer::failureText(error, failedText));
        });
    return true;
}
