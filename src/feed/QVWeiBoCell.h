#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

class QVWeiBoCellDelegate;
class ZRMyViewController;

namespace platform {
class DateFormatter;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
class StyledLabel;
class View;
} // namespace platform::ui

// One post of a feed list: the author's head picture, name, class (a rounded label, class posts only)
// and time, the text, the pictures in rows of three (a tap opens them large in the photo browser), the
// tool row (delete for those allowed, like, share, comment) and, when anybody liked or commented, a box
// under a small arrow with the likers' line and the comments and replies, names coloured.
//
// The row changes no data: every tap goes to its delegate with a code (QVWeiBoCellDelegate) and the
// post the row shows now. Every fill sets all parts again, so a row can be filled with any post (the
// picture tiles and comment rows are kept and hidden when unused, not made anew); the measures are
// QVWeiboPostLayout's, which the list uses for the row heights.
class QVWeiBoCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVWeiBoCell";
    static constexpr const char *kPicturePlaceholder = "defaultImageRect50";
    static constexpr const char *kHeadPlaceholder = "defaultUserImage";
    static constexpr int kPictureTagBase = 1000;
    static constexpr int kCommentLabelTag = 100;
    static constexpr const char *kZanTitle = "   赞";
    static constexpr const char *kZanDoneTitle = "   已赞";

    explicit QVWeiBoCell(QWidget *parent = nullptr);
    ~QVWeiBoCell() override;

    // Fills every part for `post`; `formatter` writes its time. The feed type does not change the row.
    void setViewWithInfo(const QVariantMap &post, const platform::DateFormatter &formatter, int weiboType);
    // Rounds the head picture and the class label (once, when the row is made).
    void setViewRound();

    QVWeiBoCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVWeiBoCellDelegate *delegate) { m_delegate = delegate; }
    ZRMyViewController *pViewController() const;
    void setPViewController(ZRMyViewController *screen);
    bool didZan() const { return m_didZan; }
    void setDidZan(bool didZan) { m_didZan = didZan; }

    // The post the row shows now.
    const QVariantMap &post() const { return m_post; }
    QStringList imageUrls() const { return m_imageUrls; }
    QVariantList commentListData() const { return m_commentListData; }

    // ---- the taps
    void headButtonPressed();
    void deleteWeiBoButtonPressed();
    void zanWeiBoButtonPressed();
    void shareWeiBoButtonPressed();
    void commentWeiBoButtonPressed();
    void commentRowPressed(int index);
    void imageButtonPressed(int index);

    // ---- the parts
    platform::ui::Button *userHeadButton() const { return m_userHeadButton; }
    platform::ui::Label *userNickNameLabel() const { return m_userNickNameLabel; }
    platform::ui::Label *classNameLabel() const { return m_classNameLabel; }
    platform::ui::Label *weiBoTimeLabel() const { return m_weiBoTimeLabel; }
    platform::ui::Button *deleteButton() const { return m_deleteButton; }
    platform::ui::Label *weiBoContentLabel() const { return m_weiBoContentLabel; }
    platform::ui::Button *weiBoZanButton() const { return m_weiBoZanButton; }
    platform::ui::Button *weiBoShareButton() const { return m_weiBoShareButton; }
    platform::ui::Button *weiBoCommentButton() const { return m_weiBoCommentButton; }
    platform::ui::StyledLabel *weiBoZanUserNamesLabel() const { return m_weiBoZanUserNamesLabel; }
    platform::ui::ImageView *arrowImageView() const { return m_arrowImageView; }
    platform::ui::View *weiBoToolView() const { return m_weiBoToolView; }
    platform::ui::View *weiBoZansView() const { return m_weiBoZansView; }
    platform::ui::View *weiBoImagesView() const { return m_weiBoImagesView; }
    platform::ui::View *weiBoCommentView() const { return m_weiBoCommentView; }
    // The comment rows in order, each with its label (tag kCommentLabelTag).
    QList<platform::ui::Button *> commentRows() const { return m_commentRows; }

private:
    void setZanStateWithWeiBoDic(const QVariantMap &post);
    void setPicViewWithNumber(int count, qreal top);
    // The row's picture tile `index`, made the first time a post needs it.
    platform::ui::Button *pictureButton(int index);
    // The row's comment row `index` with its label, made the first time a post needs it.
    platform::ui::Button *commentRow(int index);
    void setZanUserViewWithZanList(const QVariantList &zanList, qreal top, qreal height);
    void setCommentViewWithCommentList(const QVariantList &commentList, qreal top);
    void report(int type, const QVariantMap &data = {});

    QVWeiBoCellDelegate *m_delegate = nullptr;
    QPointer<ZRMyViewController> m_pViewController;
    QVariantMap m_post;
    bool m_didZan = false;
    QStringList m_imageUrls;
    QVariantList m_commentListData;

    platform::ui::Button *m_userHeadButton = nullptr;
    platform::ui::Label *m_userNickNameLabel = nullptr;
    platform::ui::Label *m_classNameLabel = nullptr;
    platform::ui::Label *m_weiBoTimeLabel = nullptr;
    platform::ui::Label *m_weiBoContentLabel = nullptr;
    platform::ui::View *m_weiBoImagesView = nullptr;
    platform::ui::View *m_weiBoToolView = nullptr;
    platform::ui::Button *m_deleteButton = nullptr;
    platform::ui::Button *m_weiBoZanButton = nullptr;
    platform::ui::Button *m_weiBoShareButton = nullptr;
    platform::ui::Button *m_weiBoCommentButton = nullptr;
    platform::ui::ImageView *m_arrowImageView = nullptr;
    platform::ui::View *m_weiBoZansView = nullptr;
    platform::ui::StyledLabel *m_weiBoZanUserNamesLabel = nullptr;
    platform::ui::View *m_weiBoCommentView = nullptr;
    QList<platform::ui::Button *> m_commentRows;
    // Every picture tile this row has made; the first imageUrls().size() show the post's pictures.
    QList<platform::ui::Button *> m_pictureButtons;
    // Every comment row this row has made; the first commentRows().size() show the post's comments.
    QList<platform::ui::Button *> m_commentRowPool;
};
