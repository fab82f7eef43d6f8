#pragma once

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// One answer to a consulting question: its text, as tall as it wraps at the screen width less 65, and
// a hairline at the row's bottom.
class QVEdcConsultReplyCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr int kLineTag = -100;

    explicit QVEdcConsultReplyCell(const QString &reuseIdentifier = QStringLiteral("QVEdcConsultReplyCell"),
                                   QWidget *parent = nullptr);
    ~QVEdcConsultReplyCell() override;

    platform::ui::Label *replyContentLabel() const { return m_replyContentLabel; }
    // The row's height as laid out: the text's height plus 25.
    qreal cellHeight() const { return m_cellHeight; }

    void setViewWithContent(const QString &content);

private:
    platform::ui::Label *m_replyContentLabel = nullptr;
    qreal m_cellHeight = 0;
};
