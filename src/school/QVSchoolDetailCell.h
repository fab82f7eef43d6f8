#pragma once

#include <QString>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// One row of the school introduction: the icon of the field ("school_detail_<key>") and the school's
// value under that key, as the server sent it.
class QVSchoolDetailCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 44;

    explicit QVSchoolDetailCell(const QString &reuseIdentifier = QStringLiteral("QVSchoolDetailCell"),
                                QWidget *parent = nullptr);

    platform::ui::ImageView *iconImageView() const { return m_iconImageView; }
    platform::ui::Label *detailLabel() const { return m_detailLabel; }
    // The key of the row shown now.
    QString key() const { return m_key; }

    // `key` is one of "address", "url", "email" and "phone".
    void setViewWithInfo(const QVariantMap &info, const QString &key);

    void layoutSubviews() override;

private:
    platform::ui::ImageView *m_iconImageView = nullptr;
    platform::ui::Label *m_detailLabel = nullptr;
    QString m_key;
};
