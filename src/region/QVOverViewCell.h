#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
class View;
} // namespace platform::ui

// The large picture card of the overview lists: a framed card with the article's picture and its
// title below. Kind 0 shows a bureau news picture, kind 1 a school news picture.
class QVOverViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 200;

    explicit QVOverViewCell(const QString &reuseIdentifier = QStringLiteral("QVOverViewCell"),
                            QWidget *parent = nullptr);

    platform::ui::View *backView() const { return m_backView; }
    platform::ui::ImageView *contentImageView() const { return m_contentImageView; }
    platform::ui::Label *contentTitleLabel() const { return m_contentTitleLabel; }
    QString pictureUrl() const { return m_pictureUrl; }

    void setViewWithInfo(const QVariantMap &info, int type);

    void layoutSubviews() override;

private:
    platform::ui::View *m_backView = nullptr;
    platform::ui::ImageView *m_contentImageView = nullptr;
    platform::ui::Label *m_contentTitleLabel = nullptr;
    QString m_pictureUrl;
};
