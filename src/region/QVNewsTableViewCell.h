#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// The news row with picture, title, a two-line summary, the date and, in the examination list, the
// kind of news: the regional news and notice lists and the school's news list.
class QVNewsTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 77;

    explicit QVNewsTableViewCell(const QString &reuseIdentifier = QStringLiteral("QVNewsTableViewCell"),
                                 QWidget *parent = nullptr);

    platform::ui::ImageView *newsImageView() const { return m_newsImageView; }
    platform::ui::Label *newsTitleLabel() const { return m_newsTitleLabel; }
    platform::ui::Label *newsDescLabel() const { return m_newsDescLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    // The label of the kind of news ("typeName").
    platform::ui::Label *newsType() const { return m_newsType; }
    QString pictureUrl() const { return m_pictureUrl; }

    // A news record: the bureau's picture with `isEdc`, else the current school's; the kind label shows
    // only with `isExam`. Dated by "createTime", or "updateTime" when that is empty.
    void setViewWithInfo(const QVariantMap &info, bool isEdc, bool isExam);
    // A bureau notice record, dated by "createTime"; the kind label stays as it is.
    void setNoticeViewWithInfo(const QVariantMap &info, bool isEdc);

    void layoutSubviews() override;

private:
    void setTexts(const QVariantMap &info);
    void showPicture(const QString &url);
    void showSummary();

    platform::ui::ImageView *m_newsImageView = nullptr;
    platform::ui::Label *m_newsTitleLabel = nullptr;
    platform::ui::Label *m_newsDescLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Label *m_newsType = nullptr;
    QString m_pictureUrl;
    // The summary as the record gives it, before the lines that push it to the top are added.
    QString m_summary;
};
