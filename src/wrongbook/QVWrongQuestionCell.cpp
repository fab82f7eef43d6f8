/*
 * Lays out and fills a table row with a question's text and picture, then its answer's text and
 * picture. layoutWithData computes the positions from the data alone, and both heightWithData and
 * setViewWithData use it, so the height given to the table and the frames in the cell agree. Each
 * binding rebuilds the list of picture paths and the index of each button in it. A tap on a
 * picture uses both to open the browser at the right place, while the delete button only notifies
 * the delegate.
 */
#include "wrongbook/QVWrongQuestionCell.h"

#include <QUrl>

#include "core/QVTextMeasurer.h"
#include "core/VariantValue.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/QVUserToolView.h"
#include "widgets/ZRMyViewController.h"
#include "wrongbook/QVWrongQuestionCellDelegate.h"

using namespace platform::ui;

namespace {
// Lets setViewWithData find the line of the previous binding. Being negative, it stays clear of
// the picture tags, which start at 1000.
constexpr int kWrongQuestionLineTag = -1000;
constexpr int kWrongQuestionPictureTag = 1000;

QString wrongQuestionText(const QVariantMap &data, const char *key)
{
    return VariantValue::textValue(data.value(QString::fromLatin1(key)));
}

// The picture fields are read as numbers: 0 means no picture, any other value means there is one.
bool wrongQuestionHasPicture(const QVariantMap &data, const char *key)
{
    return VariantValue::integerValue(data.value(QString::fromLatin1(key))) != 0;
}
} // namespace

QVWrongQuestionCell::QVWrongQuestionCell(QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    // Uses the screen width rather than the cell's own, as heightWithData does, because the height
    // is computed without a cell.
    const qreal width = Window::keyScreenSize().width();
    View *content = contentView();
    m_questionNumberLabel = new Label(QRectF(10, 10, 50, 20));
    m_questionNumberLabel->setFont(QVLook::captionFont());
    m_questionNumberLabel->setTextColor(Qt::white);
    m_questionNumberLabel->setBackgroundColor(QVLook::tintColor());
    m_questionNumberLabel->setTextAlignment(Qt::AlignCenter);
    content->addSubview(m_questionNumberLabel);
    // The height of 0 is a placeholder until setViewWithData. The width less 110 is also what
    // layoutWithData measures with; changed in one place only, the text would wrap differently
    // from its measured height.
    m_questionLabel = new Label(QRectF(kTextLeft, 10, width - 110, 0));
    m_questionLabel->setFont(QVLook::textFont(true));
    m_answerLabel = new Label(QRectF(kTextLeft, 10, width - 110, 0));
    m_answerLabel->setFont(QVLook::bodyFont());
    m_answerLabel->setTextColor(QVLook::mutedColor());
    for (Label *label : {m_questionLabel, m_answerLabel}) {
        label->setNumberOfLines(0);
        // Breaks between characters, matching the Wrap::Characters used for measuring.
        label->setLineBreakMode(Label::LineBreakMode::CharWrap);
        label->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        content->addSubview(label);
    }
    m_questionImageContentView = new View(QRectF(kTextLeft, 0, width - 110, kPictureHeight));
    m_answerImageContentView = new View(QRectF(kTextLeft, 0, width - 110, kPictureHeight));
    content->addSubview(m_questionImageContentView);
    content->addSubview(m_answerImageContentView);
    m_deleteButton = new Button(QRectF(width - 36, 8, 30, 24));
    m_deleteButton->setImage(Image::named(QStringLiteral("wrong_delete")));
    m_deleteButton->addTarget(
        this, [this] { deletePressed(); }, Control::TouchUpInside);
    content->addSubview(m_deleteButton);
}

// Walks down the row with y, adding a gap of 10 after each block. A title 40 high and a
// description 20 high without pictures give answerY 60 and height 90; a question picture would sit
// at 60 and push the rest down by kPictureHeight + 10.
QVWrongQuestionCell::Layout QVWrongQuestionCell::layoutWithData(const QVariantMap &data, qreal width)
{
    const QVTextMeasurer measurer = QVTextMeasurer::current();
    Layout layout;
    qreal y = 10;
    layout.questionHeight = measurer.heightOfText(wrongQuestionText(data, "title"), QVLook::textFont(true),
                                                  width - 110, QVTextMeasurer::Wrap::Characters);
    y += layout.questionHeight + 10;
    // Without a picture questionPictureY keeps its initial value, which has to be negative because
    // setViewWithData takes a value below 0 as "no picture".
    if (wrongQuestionHasPicture(data, "questionPic")) {
        layout.questionPictureY = y;
        y += kPictureHeight + 10;
    }
    layout.answerY = y;
    layout.answerHeight = measurer.heightOfText(wrongQuestionText(data, "description"), QVLook::bodyFont(),
                                                width - 110, QVTextMeasurer::Wrap::Characters);
    y += layout.answerHeight + 10;
    if (wrongQuestionHasPicture(data, "answerPic")) {
        layout.answerPictureY = y;
        y += kPictureHeight + 10;
    }
    layout.height = y;
    return layout;
}

qreal QVWrongQuestionCell::heightWithData(const QVariantMap &data)
{
    return layoutWithData(data, Window::keyScreenSize().width()).height;
}

void QVWrongQuestionCell::setViewWithData(const QVariantMap &data, int index)
{
    m_data = data;
    const qreal width = Window::keyScreenSize().width();
    m_questionNumberLabel->setCornerRadius(3);
    m_questionNumberLabel->setClipsToBounds(true);
    // The index counts from 0 and the label from 1, so index 0 shows "题目1".
    m_questionNumberLabel->setText(QStringLiteral("题目%1").arg(index + 1));
    // Cleared before the pictures are set, since setPicViewWithOy appends; a reused cell would
    // otherwise carry over the previous row's pictures and indexes.
    m_imageUrls.clear();
    m_photoIndexes.clear();
    const Layout layout = layoutWithData(data, width);
    m_questionLabel->setText(wrongQuestionText(data, "title"));
    m_questionLabel->setFrame(QRectF(kTextLeft, 10, width - 110, layout.questionHeight));
    // A hidden area may still hold the button of an earlier row, which is why pictureButtons skips
    // hidden areas.
    m_questionImageContentView->setHidden(layout.questionPictureY < 0);
    if (layout.questionPictureY >= 0)
        setPicViewWithOy(layout.questionPictureY, data, 0);
    m_answerLabel->setText(wrongQuestionText(data, "description"));
    m_answerLabel->setFrame(QRectF(kTextLeft, layout.answerY, width - 110, layout.answerHeight));
    m_answerImageContentView->setHidden(layout.answerPictureY < 0);
    if (layout.answerPictureY >= 0)
        setPicViewWithOy(layout.answerPictureY, data, 1);
    // Looked up before the new line is added, because both carry the same tag. The line is
    // replaced since its position depends on the height of this row.
    if (QWidget *old = contentView()->viewWithTag(kWrongQuestionLineTag))
        old->deleteLater();
    View *line = QVUserToolView::createLine216WithFrame(QRectF(8, layout.height - 0.5, width, 0.5));
    line->setTag(kWrongQuestionLineTag);
    contentView()->addSubview(line);
}

// Type 0 is the question's picture and 1 the answer's. setViewWithData handles the question first,
// so with both present the question has index 0 and the answer index 1.
void QVWrongQuestionCell::setPicViewWithOy(qreal y, const QVariantMap &info, int type)
{
    View *area = type == 0 ? m_questionImageContentView : m_answerImageContentView;
    // deleteLater leaves the old buttons in the area until the event loop runs again.
    // pictureButtons drops them by asking for an entry in m_photoIndexes, which was cleared for
    // this binding.
    for (QWidget *child : area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    const QRectF frame = area->frame();
    auto *button = new Button(QRectF(0, 0, frame.width(), kPictureHeight));
    button->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // The answer's tag is shifted by the questionPic number: with 1 it is 1001, with 0 it is 1000,
    // the tag a question picture has.
    button->setTag(type == 0
                       ? kWrongQuestionPictureTag
                       : kWrongQuestionPictureTag +
                             int(VariantValue::integerValue(info.value(QStringLiteral("questionPic")))));
    const QString url = QVWrongBookTool::courseWrongPicturePath(info, type == 1);
    button->setImageWithUrl(QUrl(url), Button::StateNormal,
                            Image::named(QStringLiteral("education_overView_default")));
    button->addTarget(
        this, [this, button] { imageButtonPressed(button); }, Control::TouchUpInside);
    // The browser opens at the picture's own place among the row's pictures, whatever the tag says.
    m_photoIndexes.insert(button, int(m_imageUrls.size()));
    m_imageUrls << url;
    area->addSubview(button);
    area->setFrame(QRectF(frame.x(), y, frame.width(), kPictureHeight));
}

QList<Button *> QVWrongQuestionCell::pictureButtons() const
{
    QList<Button *> buttons;
    for (View *area : {m_questionImageContentView, m_answerImageContentView})
        if (!area->isHidden())
            for (auto *button : area->findChildren<Button *>(QString(), Qt::FindDirectChildrenOnly))
                if (m_photoIndexes.contains(button))
                    buttons << button;
    return buttons;
}

int QVWrongQuestionCell::photoIndexOfButton(const Button *button) const
{
    // A button without an entry gives 0, the first picture.
    return m_photoIndexes.value(button, 0);
}

void QVWrongQuestionCell::imageButtonPressed(Button *button)
{
    QList<QUrl> photos;
    for (const QString &url : std::as_const(m_imageUrls))
        photos << QUrl(QVWrongBookTool::largePicture(url));
    // The larger pictures are listed in the order of m_imageUrls, so the button's index fits both
    // lists.
    const int startIndex = photoIndexOfButton(button);
    m_lastBrowserIndex = startIndex;
    // Ends in null when no controller is set or when it is of another class; no browser opens
    // then, though m_lastBrowserIndex has been updated already.
    auto *opener = qobject_cast<ZRMyViewController *>(m_pViewController.data());
    if (!opener)
        return;
    // Captures copies of the list and the index, not the cell, so reusing the cell for another row
    // cannot change what the browser shows.
    auto *screen = new QVPhotoBrowserScreen([photos, startIndex](PhotoBrowser *browser) {
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        QVPhotoBrowserScreen::useAppImageLoader(browser);
        // The list goes in before the index, which refers to a place in it.
        browser->setPhotoUrls(photos);
        browser->setCurrentIndex(startIndex);
    });
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    opener->currentTopViewController()->presentViewController(navigation, true);
}

void QVWrongQuestionCell::deletePressed()
{
    // Hands over only the cell and removes nothing itself; without a delegate the tap has no
    // effect.
    if (m_delegate)
        m_delegate->wrongQuestionCell(this);
}
