#include "widgets/QVChangeRequest.h"

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"

QVChangeRequest::QVChangeRequest() = default;

QVChangeRequest::~QVChangeRequest() = default;

bool QVChangeRequest::send(QObject *view, const QString &progressText, const QString &path,
                           const QString &method, const QVariantMap &parameters, const QString &failedText,
                           Done done)
{
    if (m_running)
        return false;
    m_running = true;
    m_client = std::make_unique<HSHttpClient>(view, true, progressText);
    m_client->httpResqustSessionWithUrlString(
        path, method, parameters,
        [this, failedText, done](const QVariant &answer) {
            m_running = false;
            done(QVChangeAnswer::refusalMessage(answer, failedText));
        },
        [this, failedText, done](const platform::HttpError &error) {
            m_running = false;
            done(QVChangeAnswer::failureText(error, failedText));
        });
    return true;
}
