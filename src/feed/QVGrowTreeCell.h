#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

class QVGrowRecordLayout;
class QVGrowTreeCellDelegate;

namespace platform {
class DateFormatter;
}
class ZRMyViewController;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace platform::ui

// The row of one growth record on a child's timeline: a dot on the time line (red for a record kept
// as a summary, with its mark), the record's time on a stretched card, the text folded to 34 points
// until opened, the pictures in rows of three (a tap opens them large in the photo browser), the
// label chips and, for teachers, a "more" button. The views are made once and every fill sets all of
// them (hiding the picture tiles and chips the record does not use), so a row can be filled with any
// record and a row scrolled into view makes no widgets. The measures come from QVGrowRecordLayout.
class QVGrowTreeCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVGrowTreeCell";
    static constexpr const char *kPicturePlaceholder = "defaultImageRect100";
    static constexpr int kPictureTagBase = 1000;

    explicit QVGrowTreeCell(QWidget *parent = nullptr);
    ~QVGrowTreeCell() override;

    // Fills the row; `formatter` writes the record's time (the timeline's "yyyy年MM月dd日 HH:mm").
    void setViewWithInfo(const QVariantMap &record, const platform::DateFormatter &formatter, bool opened);

    QVGrowTreeCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVGrowTreeCellDelegate *delegate) { m_delegate = delegate; }
    ZRMyViewController *pViewController() const;
    void setPViewController(ZRMyViewController *screen);

    void moreButtonPressed();
    void contentLabelViewPressed();
    void imageButtonPressed(int index);

    const QVariantMap &record() const { return m_record; }
    bool isOpened() const { return m_opened; }
    QStringList pictureUrls() const { return m_pictureUrls; }
    platform::ui::View *dotView() const { return m_dotView; }
    platform::ui::View *cardView() const { return m_cardView; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    platform::ui::View *contentBlockView() const { return m_textBlockView; }
    platform::ui::View *pictureGridView() const { return m_pictureGridView; }
    QList<platform::ui::Label *> labelChips() const { return m_chips; }
    platform::ui::ImageView *summaryMarkView() const { return m_summaryMarkView; }
    platform::ui::Button *moreButton() const { return m_moreButton; }

private:
    // Both take the record's measures, made once per fill: measuring the text is the dear part.
    void setContentStringViewWithOpened(const QVGrowRecordLayout &layout);
    void setPicViewWithNumber(int count, const QVGrowRecordLayout &layout);
    void setTagContentViewWithInfo(const QVariantMap &record);
    platform::ui::Button *pictureTile(int index);
    platform::ui::Label *chipAt(int index);

    QVGrowTreeCellDelegate *m_delegate = nullptr;
    QPointer<ZRMyViewController> m_pViewController;
    QVariantMap m_record;
    bool m_opened = false;
    QStringList m_pictureUrls;
    platform::ui::View *m_dotView = nullptr;
    platform::ui::View *m_cardView = nullptr;
    platform::ui::ImageView *m_cardBackgroundView = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::ImageView *m_summaryMarkView = nullptr;
    platform::ui::Button *m_moreButton = nullptr;
    platform::ui::View *m_textBlockView = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    platform::ui::View *m_topLineView = nullptr;
    platform::ui::View *m_bottomLineView = nullptr;
    platform::ui::View *m_pictureGridView = nullptr;
    platform::ui::View *m_gridLineView = nullptr;
    // Every tile and chip made so far, in order; a fill shows as many as its record needs.
    QList<platform::ui::Button *> m_pictureTiles;
    platform::ui::View *m_chipRowView = nullptr;
    QList<platform::ui::Label *> m_chipViews;
    QList<platform::ui::Label *> m_chips;
};
