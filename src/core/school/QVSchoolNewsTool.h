#pragma once

#include <QString>
#include <QVariantMap>

// The requests and cache names of the school's news lists: the school tab's latest news
// ("rest/news/list"), and the overview and news lists ("rest/news" with a kind of news). Every name
// includes the current school, so two identities at two schools never see each other's lists.
class QVSchoolNewsTool
{
public:
    // Kinds of news of "rest/news".
    static constexpr int kOverViewType = 0;
    static constexpr int kSchoolNewsType = 1;
    static constexpr int kParentNewsType = 2;
    static constexpr int kOverViewRows = 500;
    static constexpr int kNewsListRows = 100;
    // What a list shows when its request fails.
    static constexpr const char *kLoadFailedText = "网络连接错误，请检查网络连接！";
    static constexpr const char *kLoadingText = "加载...";

    QVSchoolNewsTool() = delete;

    static QString latestNewsPath();
    static QString newsPath();
    static QString latestNewsCacheName();

    // The overview list: "type" 0, the current bureau, the first 500.
    static QVariantMap overViewParameters();
    static QString overViewCacheName();

    // The kind of news the news list asks for: 2 for the list opened with 0, else 1 (also for a
    // value no opener sets).
    static int newsListType(int newsType);
    static QVariantMap newsListParameters(int newsType);
    static QString newsListCacheName(int newsType);
};
