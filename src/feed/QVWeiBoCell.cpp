/*
 * Shows one post of the feed as a reusable table cell and reports the taps on it. The constructor
 * makes the fixed views once; setViewWithInfo() then fills them for a post, at positions that
 * QVWeiboPostLayout computes from the post and the screen width. Picture tiles and comment rows
 * come from two pools that grow on demand, and a fill hides those the post does not need. Taps on
 * the head, the tools and the comments leave through report() as a numbered action, while a tap on
 * a picture opens a photo browser over the screen given to setPViewController(). The tap handlers
 * work on what the last fill stored, so the stored lists and the visible rows have to stay in
 * step.
 */
#include "feed/QVWeiBoCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/feed/QVWeiboFeed.h"
#include "core/feed/QVWeiboPostLayout.h"
#include "feed/QVWeiBoCellDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/StyledLabel.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

namespace {
// Left edge of the text column: the head picture starts at 10 and is 36 wide, which leaves a gap
// of 6 before 52.
constexpr qreal kWeiBoCellLeft = 52;
constexpr qreal kWeiBoCellHeadSide = 36;
constexpr qreal kWeiBoCellBoxInset = 10;

// The layout uses the main screen's width and not the cell's own, so a fill does not depend on the
// table having sized the cell yet.
qreal weiBoCellScreenWidth()
{
    return UtilityFunc::mainScreenSize().width();
}

QColor weiBoCellHighlight()
{
    return QColor(QVWeiboPostLayout::kHighlightRed, QVWeiboPostLayout::kHighlightGreen,
                  QVWeiboPostLayout::kHighlightBlue);
}

// Shared by the arrow, the likes box and the comments box, which look like one shape only while
// their colours agree.
QColor weiBoCellBoxColor()
{
    return QColor(243, 243, 245);
}

// The small triangle that points from the tool row into the likes and comments box.
QImage weiBoCellArrowImage()
{
    // 12 by 4 points drawn at double density, so 24 by 8 pixels. The ratio is set before the
    // painter opens, which lets the path below use points. The transparent fill is needed because
    // a new QImage has undefined contents.
    QImage image(QSize(12, 4) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The y axis runs downwards: the tip is at the top centre and the base rests on the bottom
    // edge, on the side of the box.
    path.moveTo(0, 4);
    path.lineTo(6, 0);
    path.lineTo(12, 4);
    path.closeSubpath();
    painter.fillPath(path, weiBoCellBoxColor());
    return image;
}

// Read anew on each call, so the rights and the like state follow whoever is logged in at that
// moment.
QVWeiboFeed::Viewer weiBoCellViewer()
{
    return {QVUserTool::currentUserId(), QVUserTool::currentUserType(), QVUserTool::currentTeacherType()};
}

// The button comes back without a frame or a parent: the constructor adds it to the tool row, and
// setViewWithInfo() gives it its place.
Button *weiBoCellToolButton(const QString &image, const QString &title)
{
    auto *button = new Button();
    button->setImage(Image::named(image));
    button->setTitle(title);
    button->setTitleColor(QVLook::mutedColor());
    button->titleLabel()->setFont(QVLook::captionFont());
    return button;
}

// The like titles begin with three blanks where the other tool titles have one, which opened a gap
// between the heart and its word three times as wide as theirs. The title keeps its text: the picture and
// the title close up by the width of the extra blanks, the pair staying centred in the button.
void weiBoCellCloseUpBlanks(Button *button)
{
    const QString title = button->title(Control::StateNormal);
    qsizetype blanks = 0;
    // The size test comes first, so an empty or all-blank title ends the loop without reading past
    // its end.
    while (blanks < title.size() && title.at(blanks) == u' ')
        ++blanks;
    // One blank is the normal gap and is not counted. Three blanks give the width of two; none or
    // one gives 0, which also resets the insets left by an earlier title.
    const qreal extra =
        blanks > 1 ? QFontMetricsF(button->titleLabel()->font()).horizontalAdvance(QString(blanks - 1, u' '))
                   : 0;
    // Opposite insets on the two sides shift a part without resizing it. With an extra width of 8,
    // the picture moves 4 to the right and the title 4 to the left, closing the gap by 8 while the
    // pair stays centred.
    button->setImageEdgeInsets(EdgeInsets{0, extra / 2, 0, -extra / 2});
    button->setTitleEdgeInsets(EdgeInsets{0, -extra / 2, 0, extra / 2});
}

QList<StyledLabel::StyledRange> weiBoCellRanges(const QList<QVWeiboPostLayout::Range> &ranges)
{
    QList<StyledLabel::StyledRange> styled;
    for (const QVWeiboPostLayout::Range &range : ranges)
        styled << StyledLabel::StyledRange{range.start, range.length, weiBoCellHighlight(),
                                           QVWeiboPostLayout::kCommentFontSize};
    return styled;
}
} // namespace

QVWeiBoCell::QVWeiBoCell(QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    // Taps are handled by the buttons inside the cell, so the row itself shows no selection.
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    contentView()->setBackgroundColor(Qt::white);

    m_userHeadButton = new Button(QRectF(10, 8, kWeiBoCellHeadSide, kWeiBoCellHeadSide));
    m_userHeadButton->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_userHeadButton->addTarget(
        this, [this] { headButtonPressed(); }, Control::TouchUpInside);
    contentView()->addSubview(m_userHeadButton);

    // The width of 100 is only a starting value; each fill measures the name and sets the frame
    // again.
    m_userNickNameLabel = new Label(QRectF(kWeiBoCellLeft, 8, 100, 18));
    m_userNickNameLabel->setFont(QVLook::bodyFont(true));
    m_userNickNameLabel->setTextColor(weiBoCellHighlight());
    contentView()->addSubview(m_userNickNameLabel);

    // The tag is as high as the name's line and centred on it: a point taller than the measuring box,
    // so that the brackets of a class name keep clear of its edges.
    m_classNameLabel = new Label(QRectF(kWeiBoCellLeft, 8, 60, 18));
    m_classNameLabel->setFont(Label::systemFont(11));
    m_classNameLabel->setTextColor(Qt::white);
    m_classNameLabel->setBackgroundColor(QVLook::tintColor());
    m_classNameLabel->setTextAlignment(Qt::AlignCenter);
    contentView()->addSubview(m_classNameLabel);

    m_weiBoTimeLabel = new Label(QRectF(kWeiBoCellLeft, 28, 200, 16));
    m_weiBoTimeLabel->setFont(Label::systemFont(11));
    m_weiBoTimeLabel->setTextColor(QVLook::mutedColor());
    contentView()->addSubview(m_weiBoTimeLabel);

    // Starts with no size, as the height depends on the text. Zero lines means no limit, so the
    // label can wrap to whatever height the layout gives it.
    m_weiBoContentLabel = new Label(QRectF(kWeiBoCellLeft, QVWeiboPostLayout::kAuthorBlockHeight, 0, 0));
    m_weiBoContentLabel->setFont(Label::systemFont(QVWeiboPostLayout::kTextFontSize));
    m_weiBoContentLabel->setTextColor(QVLook::titleTextColor());
    m_weiBoContentLabel->setNumberOfLines(0);
    m_weiBoContentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentView()->addSubview(m_weiBoContentLabel);

    m_weiBoImagesView = new View();
    m_weiBoImagesView->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_weiBoImagesView);

    m_weiBoToolView = new View();
    m_weiBoToolView->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_weiBoToolView);
    m_deleteButton = weiBoCellToolButton(QStringLiteral("weibo_delete"), QStringLiteral(" 删除"));
    m_deleteButton->addTarget(
        this, [this] { deleteWeiBoButtonPressed(); }, Control::TouchUpInside);
    m_weiBoToolView->addSubview(m_deleteButton);
    m_weiBoZanButton = weiBoCellToolButton(QStringLiteral("weibo_zan"), QString::fromUtf8(kZanTitle));
    m_weiBoZanButton->addTarget(
        this, [this] { zanWeiBoButtonPressed(); }, Control::TouchUpInside);
    m_weiBoToolView->addSubview(m_weiBoZanButton);
    m_weiBoShareButton = weiBoCellToolButton(QStringLiteral("weibo_share"), QStringLiteral(" 分享"));
    m_weiBoShareButton->addTarget(
        this, [this] { shareWeiBoButtonPressed(); }, Control::TouchUpInside);
    m_weiBoToolView->addSubview(m_weiBoShareButton);
    m_weiBoCommentButton = weiBoCellToolButton(QStringLiteral("weibo_comment"), QStringLiteral(" 评论"));
    m_weiBoCommentButton->addTarget(
        this, [this] { commentWeiBoButtonPressed(); }, Control::TouchUpInside);
    m_weiBoToolView->addSubview(m_weiBoCommentButton);

    // Set in by 12 points from the left edge of the boxes; its vertical place is known only once a
    // post is filled in.
    m_arrowImageView = new ImageView(QRectF(kWeiBoCellLeft + 12, 0, 12, QVWeiboPostLayout::kArrowHeight));
    m_arrowImageView->setImage(weiBoCellArrowImage());
    contentView()->addSubview(m_arrowImageView);

    m_weiBoZansView = new View();
    m_weiBoZansView->setBackgroundColor(weiBoCellBoxColor());
    contentView()->addSubview(m_weiBoZansView);
    m_weiBoZanUserNamesLabel = new StyledLabel(QRectF(6, 0, 0, 0));
    m_weiBoZanUserNamesLabel->setFont(Label::systemFont(QVWeiboPostLayout::kCommentFontSize));
    m_weiBoZanUserNamesLabel->setTextColor(QVLook::titleTextColor());
    m_weiBoZanUserNamesLabel->setNumberOfLines(0);
    m_weiBoZansView->addSubview(m_weiBoZanUserNamesLabel);

    m_weiBoCommentView = new View();
    m_weiBoCommentView->setBackgroundColor(weiBoCellBoxColor());
    contentView()->addSubview(m_weiBoCommentView);
}

QVWeiBoCell::~QVWeiBoCell() = default;

ZRMyViewController *QVWeiBoCell::pViewController() const
{
    return m_pViewController;
}

void QVWeiBoCell::setPViewController(ZRMyViewController *screen)
{
    m_pViewController = screen;
}

void QVWeiBoCell::setViewRound()
{
    // The casts give the list one element type; a Label pointer and a Button pointer side by side
    // would not deduce.
    for (View *view : {static_cast<View *>(m_classNameLabel), static_cast<View *>(m_userHeadButton)}) {
        view->setCornerRadius(3);
        view->setClipsToBounds(true);
    }
}

// Fills the cell for one post. The cell may have shown another post before, so each part is either
// set anew or hidden; a part left out here would keep the old post's content. The last argument is
// not used.
void QVWeiBoCell::setViewWithInfo(const QVariantMap &post, const platform::DateFormatter &formatter, int)
{
    // Stored first because setPicViewWithNumber() reads the picture addresses from m_post and not
    // from an argument.
    m_post = post;
    const qreal width = weiBoCellScreenWidth();
    const QVWeiboPostLayout layout(post, width);

    m_userHeadButton->setImageWithUrl(QUrl(QVWeiboFeed::headUrl(post)), Control::StateNormal,
                                      Image::named(QString::fromLatin1(kHeadPlaceholder)),
                                      m_userHeadButton->frame().size());
    m_userNickNameLabel->setText(VariantValue::textValue(post.value(QStringLiteral("createUserName"))));
    // The 162 reserves room for the class tag. On a 375-point screen the name gets at most 213 and
    // ends at 265; the tag starts 5 further on at 270 and is at most 90 wide, so it ends at 360,
    // 15 short of the edge.
    const qreal nameWidth = m_userNickNameLabel->sizeThatFits(QSizeF(width - 162, 18)).width();
    m_userNickNameLabel->setFrame(QRectF(kWeiBoCellLeft, 8, qMin(nameWidth, width - 162), 18));

    const QString className = VariantValue::textValue(post.value(QStringLiteral("classesName")));
    m_classNameLabel->setHidden(className.isEmpty());
    if (!className.isEmpty()) {
        m_classNameLabel->setText(className);
        // The text is capped at 80 points, and the frame adds 10 so that the centred text keeps 5
        // on either side.
        const qreal classWidth = qMin<qreal>(80, m_classNameLabel->sizeThatFits(QSizeF(80, 17)).width());
        m_classNameLabel->setFrame(QRectF(m_userNickNameLabel->frame().right() + 5, 8, classWidth + 10, 18));
    }
    m_weiBoTimeLabel->setText(formatter.stringFromDate(TimeSeparate::dateWithTimeIntervalSince1970(
        VariantValue::doubleValue(post.value(QStringLiteral("createTime"))))));

    m_weiBoContentLabel->setText(VariantValue::textValue(post.value(QStringLiteral("description"))));
    // The height comes from the layout, while the constructor takes the font size from the same
    // class. Changing the font in one place only would cut the text or leave a gap.
    m_weiBoContentLabel->setFrame(QRectF(kWeiBoCellLeft, QVWeiboPostLayout::kAuthorBlockHeight,
                                         QVWeiboPostLayout::textWidth(width), layout.textHeight()));

    const int pictures = QVWeiboPostLayout::pictureCount(post);
    m_weiBoImagesView->setHidden(pictures == 0);
    // Emptied before the tiles are set, because setPicViewWithNumber() appends. Otherwise the old
    // post's addresses would stay in front and a tap would open the wrong picture.
    m_imageUrls.clear();
    setPicViewWithNumber(pictures, layout.gridTop());

    // The three right-hand buttons are placed from the right edge. On a 375-point screen the row
    // is 313 wide: comment starts at 251, share at 189, and like at 119 with 70 points, 8 more
    // than the others, so they touch without overlapping.
    const qreal toolWidth = width - kWeiBoCellLeft - kWeiBoCellBoxInset;
    m_weiBoToolView->setFrame(
        QRectF(kWeiBoCellLeft, layout.toolRowTop(), toolWidth, QVWeiboPostLayout::kToolRowHeight));
    m_deleteButton->setFrame(QRectF(0, 7, 56, 29));
    const qreal buttonWidth = 62;
    m_weiBoCommentButton->setFrame(QRectF(toolWidth - buttonWidth, 7, buttonWidth, 29));
    m_weiBoShareButton->setFrame(QRectF(toolWidth - 2 * buttonWidth, 7, buttonWidth, 29));
    m_weiBoZanButton->setFrame(QRectF(toolWidth - 3 * buttonWidth - 8, 7, buttonWidth + 8, 29));
    setZanStateWithWeiBoDic(post);

    // Kept for commentRowPressed(), which finds the tapped comment by its row number.
    m_commentListData = post.value(QStringLiteral("commentList")).toList();
    const QVariantList zans = post.value(QStringLiteral("zanList")).toList();
    m_arrowImageView->setHidden(!layout.hasBox());
    m_arrowImageView->setFrame(
        QRectF(kWeiBoCellLeft + 12, layout.arrowTop(), 12, QVWeiboPostLayout::kArrowHeight));
    m_weiBoZansView->setHidden(zans.isEmpty());
    if (!zans.isEmpty())
        setZanUserViewWithZanList(zans, layout.zansTop(), layout.zansHeight());
    m_weiBoCommentView->setHidden(m_commentListData.isEmpty());
    // Called for an empty list as well, since it also clears the list of used rows and hides those
    // left from the previous post.
    setCommentViewWithCommentList(m_commentListData, layout.commentsTop());

    m_deleteButton->setHidden(!QVWeiboFeed::canDeletePost(post, weiBoCellViewer()));
}

// Updates the heart and its title from the post handed in and leaves m_post alone. The title has
// to be set before the blanks are closed up, because the insets are measured from it.
void QVWeiBoCell::setZanStateWithWeiBoDic(const QVariantMap &post)
{
    m_didZan = QVWeiboFeed::didZan(post, weiBoCellViewer());
    m_weiBoZanButton->setImage(
        Image::named(m_didZan ? QStringLiteral("weibo_zan_s") : QStringLiteral("weibo_zan")));
    m_weiBoZanButton->setTitle(QString::fromUtf8(m_didZan ? kZanDoneTitle : kZanTitle));
    weiBoCellCloseUpBlanks(m_weiBoZanButton);
}

// Returns the tile at this position and first makes the missing ones up to it. The index must not
// be negative.
Button *QVWeiBoCell::pictureButton(int index)
{
    while (m_pictureButtons.size() <= index) {
        const int i = int(m_pictureButtons.size());
        // Three tiles to a row: i % 3 is the column and i / 3 the row. Tile 4 thus lies one step
        // to the right and one step down, plus the grid's top margin.
        auto *picture =
            new Button(QRectF(QVWeiboPostLayout::kPictureStep * (i % 3),
                              QVWeiboPostLayout::kPictureStep * (i / 3) + QVWeiboPostLayout::kPictureTop,
                              QVWeiboPostLayout::kPictureSide, QVWeiboPostLayout::kPictureSide));
        picture->setTag(kPictureTagBase + i);
        picture->setClipsToBounds(true);
        // The picture covers the whole square tile, cut to it rather than shrunk inside it.
        picture->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Fill);
        picture->setContentVerticalAlignment(Control::ContentVerticalAlignment::Fill);
        picture->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        // The handler captures the tile's position, which stays fixed, and not a picture. What it
        // opens is looked up in m_imageUrls at the moment of the tap.
        picture->addTarget(
            this, [this, i] { imageButtonPressed(i); }, Control::TouchUpInside);
        m_weiBoImagesView->addSubview(picture);
        m_pictureButtons << picture;
    }
    return m_pictureButtons.at(index);
}

void QVWeiBoCell::setPicViewWithNumber(int count, qreal top)
{
    // The tiles are made once per row and kept: a fill only points them at the post's pictures and
    // hides those the post does not use, so scrolling makes no widgets.
    for (int i = 0; i < count; ++i) {
        Button *picture = pictureButton(i);
        const QString url = QVWeiboFeed::pictureUrl(m_post, i, false);
        picture->setImageWithUrl(QUrl(url), Control::StateNormal,
                                 Image::named(QString::fromLatin1(kPicturePlaceholder)),
                                 picture->frame().size());
        picture->setHidden(false);
        // Appended in tile order, so entry i belongs to tile i; imageButtonPressed() relies on
        // this.
        m_imageUrls << url;
    }
    // Runs over the tiles beyond the post's count. After a post with nine pictures, one with four
    // clears and hides tiles 4 to 8.
    for (qsizetype i = count; i < m_pictureButtons.size(); ++i) {
        Button *spare = m_pictureButtons.at(i);
        // A spare tile lets its picture go, so a hidden tile neither loads nor holds one.
        spare->setImage(QImage());
        spare->setHidden(true);
    }
    // Without pictures the caller has already hidden the grid, so its old frame does no harm.
    if (count == 0)
        return;
    m_weiBoImagesView->setFrame(QRectF(kWeiBoCellLeft, top,
                                       QVWeiboPostLayout::textWidth(weiBoCellScreenWidth()),
                                       QVWeiboPostLayout::pictureGridHeight(count)));
}

void QVWeiBoCell::setZanUserViewWithZanList(const QVariantList &zanList, qreal top, qreal height)
{
    const qreal width = weiBoCellScreenWidth();
    const QString text = QVWeiboPostLayout::zanUserNamesString(zanList);
    // Styled ranges count UTF-16 units, so the length is taken after conversion from UTF-8; the
    // byte count would colour part of the names too. The range starts at 0 and so expects the text
    // to begin with the heart.
    const int heart = int(QString::fromUtf8(QVWeiboPostLayout::kHeart).size());
    m_weiBoZanUserNamesLabel->setStyledText(
        text,
        {StyledLabel::StyledRange{0, heart, weiBoCellHighlight(), QVWeiboPostLayout::kCommentFontSize}});
    m_weiBoZanUserNamesLabel->setFrame(QRectF(6, 0, QVWeiboPostLayout::commentWidth(width), height));
    m_weiBoZansView->setFrame(
        QRectF(kWeiBoCellLeft, top, width - kWeiBoCellLeft - kWeiBoCellBoxInset, height));
}

void QVWeiBoCell::setCommentViewWithCommentList(const QVariantList &commentList, qreal top)
{
    const qreal width = weiBoCellScreenWidth();
    const qreal boxWidth = width - kWeiBoCellLeft - kWeiBoCellBoxInset;
    // The comment rows are kept as the picture tiles are: a fill sets the rows it needs and hides the
    // rest.
    m_commentRows.clear();
    // Running top of the next row and, after the loop, the height of the box. Rows of 20 and 36
    // points lie at 0 and 20 and make a box of 56.
    qreal y = 0;
    for (int i = 0; i < commentList.size(); ++i) {
        const QVariantMap comment = commentList.at(i).toMap();
        const QString text = QVWeiboPostLayout::commentText(comment);
        const qreal height = QVWeiboPostLayout::heightWithText(text, width);
        Button *row = commentRow(i);
        row->setFrame(QRectF(0, y, boxWidth, height));
        // The cast is unchecked: it relies on commentRow() giving this tag to a StyledLabel and to
        // nothing else in the row.
        auto *label = static_cast<StyledLabel *>(row->viewWithTag(kCommentLabelTag));
        label->setFrame(QRectF(6, 0, QVWeiboPostLayout::commentWidth(width), height));
        // The ranges are positions within the text set here, so both have to come from the same
        // comment.
        label->setStyledText(text, weiBoCellRanges(QVWeiboPostLayout::commentRanges(comment)));
        row->setHidden(false);
        // Holds just the rows in use, in comment order, while the pool also holds the hidden
        // spares.
        m_commentRows << row;
        y += height;
    }
    for (qsizetype i = commentList.size(); i < m_commentRowPool.size(); ++i)
        m_commentRowPool.at(i)->setHidden(true);
    if (!commentList.isEmpty())
        m_weiBoCommentView->setFrame(QRectF(kWeiBoCellLeft, top, boxWidth, y));
}

// Works like pictureButton(): makes rows up to the index and keeps them. Frame and text are left
// to the caller, as they change with each fill.
Button *QVWeiBoCell::commentRow(int index)
{
    while (m_commentRowPool.size() <= index) {
        const int i = int(m_commentRowPool.size());
        auto *row = new Button();
        row->setBackgroundColor(Qt::transparent);
        auto *label = new StyledLabel();
        label->setTag(kCommentLabelTag);
        label->setFont(Label::systemFont(QVWeiboPostLayout::kCommentFontSize));
        label->setTextColor(Qt::black);
        label->setNumberOfLines(0);
        label->setLineBreakMode(Label::LineBreakMode::CharWrap);
        // The label covers most of the row; if it took touches, the button beneath would miss the
        // tap.
        label->setUserInteractionEnabled(false);
        row->addSubview(label);
        row->addTarget(
            this, [this, i] { commentRowPressed(i); }, Control::TouchUpInside);
        m_weiBoCommentView->addSubview(row);
        m_commentRowPool << row;
    }
    return m_commentRowPool.at(index);
}

// Passes a tap to the delegate, or drops it when there is none. The type numbers are a contract
// with the delegate: 0 delete, 1 like, 2 share, 3 comment, 4 a tap on one's own comment, 5 on
// someone else's, 6 the head picture. Only the comment taps hand over an entry of their own.
void QVWeiBoCell::report(int type, const QVariantMap &data)
{
    if (m_delegate)
        m_delegate->weiBoCell(this, data, type);
}

void QVWeiBoCell::headButtonPressed()
{
    report(6);
}

void QVWeiBoCell::deleteWeiBoButtonPressed()
{
    report(0);
}

void QVWeiBoCell::zanWeiBoButtonPressed()
{
    report(1);
}

void QVWeiBoCell::shareWeiBoButtonPressed()
{
    report(2);
}

void QVWeiBoCell::commentWeiBoButtonPressed()
{
    report(3);
}

void QVWeiBoCell::commentRowPressed(int index)
{
    // Pooled rows keep their number even when the present post has fewer comments, so the number
    // is checked against the stored list.
    if (index < 0 || index >= m_commentListData.size())
        return;
    const QVariantMap comment = m_commentListData.at(index).toMap();
    report(QVWeiboFeed::isOwnComment(comment, weiBoCellViewer()) ? 4 : 5, comment);
}

void QVWeiBoCell::imageButtonPressed(int index)
{
    // Without a host screen there is nothing to present from, and the tap does nothing.
    if (!m_pViewController || index < 0 || index >= m_imageUrls.size())
        return;
    QList<QUrl> photos;
    for (const QString &url : std::as_const(m_imageUrls))
        photos << QUrl(QString(url).replace(QStringLiteral(".jpg"), QStringLiteral("@l.jpg")));
    // The list and the index are captured by value, so the browser keeps this post's pictures even
    // if the cell is refilled meanwhile.
    auto *screen = new QVPhotoBrowserScreen([photos, index](PhotoBrowser *browser) {
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        QVPhotoBrowserScreen::useAppImageLoader(browser);
        browser->setCurrentIndex(index);
        browser->setPhotoUrls(photos);
    });
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    m_pViewController->currentTopViewController()->presentViewController(navigation, true);
}
