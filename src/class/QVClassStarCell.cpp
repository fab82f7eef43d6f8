/*
 * Builds the two cards of a table row and refills them when the row is reused. The constructor
 * makes both cards through makeCard; after that fillCard only rewrites a card's tag, frame,
 * caption and picture. The picture and caption have no fields of their own and are looked up by
 * tag inside the card. A row has to be filled left card first, because filling the left one hides
 * the right.
 */
#include "class/QVClassStarCell.h"

#include <QUrl>

#include "core/class/QVClassStarTool.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
// A card's own part with `tag`: its children only, since the card's own tag is a record index.
template <typename T> T *starCardPart(View *card, int tag)
{
    if (!card)
        return nullptr;
    // The first child with the tag decides: if it is not a T, the result is null. Record 100 shows
    // why the card itself is left out, as its tag then equals kTitleTag.
    for (QObject *child : card->children())
        if (auto *view = qobject_cast<View *>(child); view && view->tag() == tag)
            return qobject_cast<T *>(view);
    return nullptr;
}
} // namespace

QVClassStarCell::QVClassStarCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_firstStarView = makeCard();
    m_secondStarView = makeCard();
    // Stays hidden until setSecondStarViewWithInfo fills it, so a row with a single record shows
    // one card.
    m_secondStarView->setHidden(true);
}

QVClassStarCell::~QVClassStarCell() = default;

View *QVClassStarCell::makeCard()
{
    const qreal width = Window::keyScreenSize().width();
    // Both cards start at the left place; fillCard moves the right one when it is filled.
    const QRectF frame = QVClassStarTool::leftCardFrame(width);
    auto *card = new View(frame);
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(5.0);
    card->setClipsToBounds(true);
    card->setBorderWidth(1.0);
    card->setBorderColor(QColor(216, 216, 216));
    card->setUserInteractionEnabled(true);

    // The caption strip takes the lowest 28 points. In a card 120 high the picture gets 92 and the
    // caption starts at y 92; the resizing masks keep that split when fillCard sets another frame.
    auto *picture = new ImageView(QRectF(0, 0, frame.width(), frame.height() - kTitleHeight));
    picture->setTag(kPictureTag);
    picture->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    card->addSubview(picture);
    auto *title = new Label(QRectF(6, frame.height() - kTitleHeight, frame.width() - 12, kTitleHeight));
    title->setTag(kTitleTag);
    title->setFont(QVLook::bodyFont());
    title->setTextColor(QVLook::titleTextColor());
    title->setTextAlignment(Qt::AlignCenter);
    title->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    card->addSubview(title);
    contentView()->addSubview(card);
    return card;
}

ImageView *QVClassStarCell::pictureOf(View *card)
{
    return starCardPart<ImageView>(card, kPictureTag);
}

Label *QVClassStarCell::titleOf(View *card)
{
    return starCardPart<Label>(card, kTitleTag);
}

QString QVClassStarCell::pictureUrlOf(View *card)
{
    ImageView *picture = pictureOf(card);
    return picture ? picture->imageUrl().toString() : QString();
}

void QVClassStarCell::setFirstStarViewWithInfo(const QVariantMap &info, bool isNotTeacher, int row)
{
    m_secondStarView->setHidden(true);
    fillCard(m_firstStarView, info, isNotTeacher, row, false);
}

void QVClassStarCell::setSecondStarViewWithInfo(const QVariantMap &info, bool isNotTeacher, int row)
{
    m_secondStarView->setHidden(false);
    fillCard(m_secondStarView, info, isNotTeacher, row, true);
}

void QVClassStarCell::fillCard(View *card, const QVariantMap &info, bool isNotTeacher, int row, bool right)
{
    const qreal width = Window::keyScreenSize().width();
    // The screen reads this tag on a tap to find the record, so it must change with every fill.
    card->setTag(row);
    card->setFrame(right ? QVClassStarTool::rightCardFrame(width) : QVClassStarTool::leftCardFrame(width));
    titleOf(card)->setText(QVClassStarTool::cardTitle(info, isNotTeacher));
    const QString url = QVClassStarTool::cardPicture(info, isNotTeacher);
    ImageView *picture = pictureOf(card);
    picture->setImageWithUrl(QUrl(url), Image::named(QString::fromLatin1(kPlaceholderImage)));
}

void QVClassStarCell::replaceRecognizer(View *card, GestureRecognizer *recognizer)
{
    // Without this loop a reused row would keep its earlier recognisers, and one tap would be
    // reported several times.
    for (GestureRecognizer *old : gestureRecognizersOf(card))
        removeGestureRecognizer(card, old);
    addGestureRecognizer(card, recognizer);
}

void QVClassStarCell::addFirstGestureRecognizer(GestureRecognizer *recognizer)
{
    replaceRecognizer(m_firstStarView, recognizer);
}

void QVClassStarCell::addSecondGestureRecognizer(GestureRecognizer *recognizer)
{
    replaceRecognizer(m_secondStarView, recognizer);
}
