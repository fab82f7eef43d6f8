#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// A row with a person's picture and one line of text: a parent's join request ("…的家长申请加入")
// in member review, a student's name in member management.
class QVUserImageNameCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 60;
    static constexpr const char *kPlaceholderImage = "class_contact_default_big";

    explicit QVUserImageNameCell(const QString &reuseIdentifier = QStringLiteral("QVUserImageNameCell"),
                                 QWidget *parent = nullptr);
    ~QVUserImageNameCell() override;

    // A join request: the parent's picture and "<student>的家长申请加入".
    void setViewWithInfo(const QVariantMap &info);
    // A student of the class: the student's picture and name.
    void setView2WithInfo(const QVariantMap &info);

    platform::ui::ImageView *userImageView() const { return m_userImageView; }
    platform::ui::Label *userNameLabel() const { return m_userNameLabel; }
    QString pictureUrl() const { return m_pictureUrl; }

    void layoutSubviews() override;

private:
    void showPicture(const QString &url);

    platform::ui::ImageView *m_userImageView = nullptr;
    platform::ui::Label *m_userNameLabel = nullptr;
    QString m_pictureUrl;
};
