#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class GestureRecognizer;
class ImageView;
class Label;
class View;
} // namespace platform::ui

// A row of two picture cards: class stars (the star's picture and name) or, in the showcase mode, the
// school's news records (the news picture and title). A card's tag is the index of its record in the
// screen's list; inside a card the picture carries tag 1000 and the caption tag 100. Filling the left
// card hides the right one first, so a reused row never keeps an old right card.
class QVClassStarCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVClassStarCell";
    static constexpr const char *kPlaceholderImage = "education_overView_default";
    static constexpr int kPictureTag = 1000;
    static constexpr int kTitleTag = 100;
    static constexpr qreal kTitleHeight = 28;

    explicit QVClassStarCell(const QString &reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                             QWidget *parent = nullptr);
    ~QVClassStarCell() override;

    platform::ui::View *firstStarView() const { return m_firstStarView; }
    platform::ui::View *secondStarView() const { return m_secondStarView; }
    // The picture and the caption of a card.
    static platform::ui::ImageView *pictureOf(platform::ui::View *card);
    static platform::ui::Label *titleOf(platform::ui::View *card);
    // The address the card's picture was asked from.
    static QString pictureUrlOf(platform::ui::View *card);

    // `isNotTeacher` false: a star record; true: a showcase (news) record. `row` is the record's index.
    void setFirstStarViewWithInfo(const QVariantMap &info, bool isNotTeacher, int row);
    void setSecondStarViewWithInfo(const QVariantMap &info, bool isNotTeacher, int row);
    // A card takes one recogniser: a new one replaces the one a reused row had.
    void addFirstGestureRecognizer(platform::ui::GestureRecognizer *recognizer);
    void addSecondGestureRecognizer(platform::ui::GestureRecognizer *recognizer);

private:
    platform::ui::View *makeCard();
    void fillCard(platform::ui::View *card, const QVariantMap &info, bool isNotTeacher, int row, bool right);
    static void replaceRecognizer(platform::ui::View *card, platform::ui::GestureRecognizer *recognizer);

    platform::ui::View *m_firstStarView = nullptr;
    platform::ui::View *m_secondStarView = nullptr;
};
