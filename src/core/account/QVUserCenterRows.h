#pragma once

#include <QList>
#include <QStringList>

// The rows of the "me" tab for the signed-in user, by section: titles and the image names beside
// them, always of the same shape. Section 1 is there only when one of its rows applies.
class QVUserCenterRows
{
public:
    static constexpr const char *kFavorites = "我的收藏";
    static constexpr const char *kHealth = "健康档案";
    static constexpr const char *kClassManage = "班级管理";
    static constexpr const char *kMyChildren = "我的孩子";
    static constexpr const char *kDataStatistics = "数据统计";
    static constexpr const char *kPushSetting = "消息通知";
    static constexpr const char *kClearCache = "清空缓存";
    static constexpr const char *kAbout = "关于与帮助";

    QVUserCenterRows() = delete;

    static QList<QStringList> titles();
    static QList<QStringList> images();
    // Whether section 0 is drawn as the two buttons "健康档案" and "我的收藏" (parents, with or without
    // a linked child).
    static bool hasTwoButtonRow();
};
