/*
 * Sends menu requests through one owned HTTP client that is replaced for every request. Both fetch
 * methods get it from menuDataClient() and wrap the caller's block with listOnly(). The answer
 * then goes straight to that block; nothing of it stays in the tool.
 */
#include "core/QVMenuDataTool.h"

QVMenuDataTool::QVMenuDataTool() = default;
QVMenuDataTool::~QVMenuDataTool() = default;

// Not a plain getter: a call destroys the old client, so a pointer from an earlier call dangles. A
// client put in by setMenuDataClient() is likewise replaced at the next fetch.
HSHttpClient *QVMenuDataTool::menuDataClient()
{
    if (m_menuDataClient)
        m_menuDataClient->cancelHTTPRequest();
    m_menuDataClient = std::make_unique<HSHttpClient>();
    return m_menuDataClient.get();
}

void QVMenuDataTool::setMenuDataClient(std::unique_ptr<HSHttpClient> client)
{
    m_menuDataClient = std::move(client);
}

HSHttpClient::CompletionBlock QVMenuDataTool::listOnly(ResponseBlock responseBlock)
{
    return [responseBlock = std::move(responseBlock)](const QVariant &answer) {
        if (answer.typeId() == QMetaType::QVariantList && responseBlock)
            responseBlock(answer.toList());
    };
}

void QVMenuDataTool::getMenuDataWithParameter(const QVariantMap &parameter, ResponseBlock responseBlock,
                                              FailureBlock failure)
{
    // listOnly() drops an answer that is no list without calling `failure`, so neither block runs
    // then.
    menuDataClient()->httpResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(QStringLiteral("userMenu")), QStringLiteral("GET"), parameter,
        listOnly(std::move(responseBlock)), [failure = std::move(failure)](const platform::HttpError &) {
            if (failure)
                failure();
        });
}

void QVMenuDataTool::getEdcMenuDataWithParameter(const QVariantMap &parameter, ResponseBlock responseBlock)
{
    menuDataClient()->httpEdcResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(QStringLiteral("menu/data")), QStringLiteral("GET"), parameter,
        listOnly(std::move(responseBlock)), [](const platform::HttpError &) {});
}
