#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
class View;
} // namespace platform::ui

// The row of a class's notices and broadcasts: the author's picture, title, text and date on a framed
// card. A row the signed-in user still owes a receipt for is drawn unread: a frame in the theme colour
// and dark text; every other row is light grey (QVClassNoticeReadState decides).
class QVClassNoticeCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 75;
    static constexpr const char *kPlaceholderImage = "class_contact_default_big";

    explicit QVClassNoticeCell(const QString &reuseIdentifier = QStringLiteral("QVClassNoticeCell"),
                               QWidget *parent = nullptr);
    ~QVClassNoticeCell() override;

    // Fills the row from a notice or broadcast record; an empty record changes nothing. The row
    // index plays no part.
    void setViewWithInfo(const QVariantMap &info, int row);
    void setRead(bool read);
    bool isRead() const { return m_read; }
    QString pictureUrl() const { return m_pictureUrl; }

    platform::ui::View *bgView() const { return m_bgView; }
    platform::ui::View *leftColorView() const { return m_leftColorView; }
    platform::ui::ImageView *fromUserImageView() const { return m_fromUserImageView; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }

    void layoutSubviews() override;

private:
    platform::ui::View *m_bgView = nullptr;
    platform::ui::View *m_leftColorView = nullptr;
    platform::ui::ImageView *m_fromUserImageView = nullptr;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    QString m_pictureUrl;
    bool m_read = true;
};
