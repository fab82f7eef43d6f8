#pragma once

#include <functional>
#include <memory>

#include <QVariantList>
#include <QVariantMap>

#include "core/HSHttpClient.h"

// Fetches the server-configured menus of the school, class and region tabs. A tab screen owns one
// tool and asks again each time it loads; the tool keeps no copy of a menu. Only the latest request
// of a tool answers: starting one cancels the one before. Only a list answer reaches the block;
// failures and other answers leave the screen's menu as it was (a caller may hear of a failure).
class QVMenuDataTool
{
public:
    using ResponseBlock = std::function<void(const QVariantList &menu)>;
    using FailureBlock = std::function<void()>;

    QVMenuDataTool();
    ~QVMenuDataTool();
    QVMenuDataTool(const QVMenuDataTool &) = delete;
    QVMenuDataTool &operator=(const QVMenuDataTool &) = delete;

    // GET "rest/userMenu" on the school platform root ("type" "school" or "classes", "version").
    // `failure` hears of a request that failed.
    void getMenuDataWithParameter(const QVariantMap &parameter, ResponseBlock responseBlock,
                                  FailureBlock failure = {});
    // GET "rest/menu/data" on the education-bureau root ("educationId", "version", and "parentId"
    // for a module's sub-menu).
    void getEdcMenuDataWithParameter(const QVariantMap &parameter, ResponseBlock responseBlock);

    // Each call cancels and drops the tool's client and yields a new plain one.
    HSHttpClient *menuDataClient();
    void setMenuDataClient(std::unique_ptr<HSHttpClient> client);

private:
    static HSHttpClient::CompletionBlock listOnly(ResponseBlock responseBlock);

    std::unique_ptr<HSHttpClient> m_menuDataClient;
};
