#pragma once

#include <QString>

// The cache names of the bureau's list pages. Each carries the bureau's id (the notice list: its
// region code), so that after a change of bureau the previous bureau's list never shows.
class QVRegionListCache
{
public:
    QVRegionListCache() = delete;

    static QString newsList(qint64 newsType, const QString &educationId);
    static QString noticeList(qint64 regionCode);
    static QString examNews(const QString &educationId);
    static QString examNewsOfKind(const QString &kind, const QString &educationId);
    static QString overview(const QString &educationId);
    static QString adviceList(const QString &educationId);
    static QString adviceDetail(const QString &adviceId);
    static QString channels(const QString &educationId);
};
