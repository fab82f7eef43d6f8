#pragma once

#include <QVariantMap>

#include "platform/ui/StyledLabel.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
}

// One comment in the detail's comment box: "名：内容" or "名回复名：内容", the names in blue, on the
// box's stretched middle. The row is as tall as the text wrapped at characters in the screen width
// less 76, plus 10; the same text is measured and shown.
class QVWrongCommentCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVWrongCommentCell";
    static constexpr qreal kTextLeft = 38;

    explicit QVWrongCommentCell(QWidget *parent = nullptr);

    static QFont textFont();
    static qreal heightWithText(const QString &text);
    // The highlighted ranges of the comment's text: the author, and for a reply the replied name too.
    static QList<platform::ui::StyledLabel::StyledRange> highlightedRanges(const QVariantMap &comment);
    static QColor highlightColor() { return QColor(87, 134, 251); }

    void setViewWithInfo(const QVariantMap &info);
    platform::ui::StyledLabel *contentLabel() const { return m_contentLabel; }
    // The grey middle of the comment box behind the text.
    platform::ui::ImageView *bgImageView() const { return m_bgImageView; }

private:
    platform::ui::StyledLabel *m_contentLabel = nullptr;
    platform::ui::ImageView *m_bgImageView = nullptr;
};
