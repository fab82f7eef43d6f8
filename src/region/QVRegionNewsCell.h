#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// The small news row (picture, title, date) of the region tab's latest list, the school tab's latest
// news and the favourites. One setter per kind of list picks the fields and the picture's address.
class QVRegionNewsCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 60;

    explicit QVRegionNewsCell(const QString &reuseIdentifier = QStringLiteral("QVRegionNewsCell"),
                              QWidget *parent = nullptr);

    platform::ui::ImageView *newsImageView() const { return m_newsImageView; }
    platform::ui::Label *newsTitleLabel() const { return m_newsTitleLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    // The address the picture was asked from (empty when the row shows its placeholder only).
    QString pictureUrl() const { return m_pictureUrl; }

    // A region tab latest-list record ("title", "createTime", "moduleName", "moduleId").
    void setViewWithInfo(const QVariantMap &info);
    // A school news record ("id", "title", "createTime", "updateTime").
    void setSchoolNewsViewWithInfo(const QVariantMap &info);
    // A favourite ("moduleTitle", "time", "moduleName", "moduleId", "moduleTime", "schoolId").
    void setFavoriteViewWithInfo(const QVariantMap &info);

    void layoutSubviews() override;

private:
    void showPicture(const QString &url, const QString &placeholder);

    platform::ui::ImageView *m_newsImageView = nullptr;
    platform::ui::Label *m_newsTitleLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    QString m_pictureUrl;
};
