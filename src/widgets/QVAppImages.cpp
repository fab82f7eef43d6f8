#include "widgets/QVAppImages.h"

#include <cmath>

#include <QPainter>

#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"

using platform::ui::Image;
using platform::ui::rgb;

namespace {
const QColor kTabIconColor = QVLook::mutedColor();
const QColor kImageThemeColor = QVLook::tintColor();

// Every image of the app that a glyph draws better than a file. Names are the ones screens load.
// clang-format off
const QList<QVAppImages::Glyph> kGlyphs = {
    // The four tabs, unselected and selected: region (globe), school, class (people), me (person).
    {"tab_item_1",   0xe80b, 24, kTabIconColor},
    {"tab_item_1_s", 0xe80b, 24, kImageThemeColor},
    {"tab_item_2",   0xe80c, 24, kTabIconColor},
    {"tab_item_2_s", 0xe80c, 24, kImageThemeColor},
    {"tab_item_3",   0xe7ef, 24, kTabIconColor},
    {"tab_item_3_s", 0xe7ef, 24, kImageThemeColor},
    {"tab_item_4",   0xe7fd, 24, kTabIconColor},
    {"tab_item_4_s", 0xe7fd, 24, kImageThemeColor},
    // The drop-down arrow beside the school's name; a menu entry's icon until its own arrives.
    {"school_arrow_down", 0xe5c5, 12, kImageThemeColor},
    {"menu_default",      0xe5c3, 40, kTabIconColor},
    // Favourites without their picture: news, notices, posts.
    {"favorite_0",        0xe873, 45, kTabIconColor},
    {"favorite_1",        0xe7f4, 45, kTabIconColor},
    {"favorite_2",        0xe0bf, 45, kTabIconColor},
    // The class pages: the unread dot of a class menu item, people without their picture, the class
    // management rows and the drop-down's action entries.
    {"message_blue.png",          0xe061, 6,  kImageThemeColor},
    {"class_contact_default",     0xe853, 40, kTabIconColor},
    {"class_contact_default_big", 0xe853, 60, kTabIconColor},
    // The children list's add button.
    {"source_add",                0xe145, 24, kImageThemeColor},
    {"set_class_manage_1",        0xe7fe, 24, kImageThemeColor},
    {"set_class_manage_2",        0xe7ef, 24, kImageThemeColor},
    {"newsListTip",               0xe150, 18, kImageThemeColor},
    {"homework_comment_tip",      0xe0b9, 18, kImageThemeColor},
    // A course's knowledge points: the teacher's add button (normal, pressed).
    {"class_knowledge_add",       0xe145, 28, kImageThemeColor},
    {"class_knowledge_add_s",     0xe145, 28, QColor(32, 194, 219, 150)},
    // The notice detail: the favourite star (empty, pressed, kept), a picture still loading, the clip.
    {"edc_store_1",        0xe83a, 24, kImageThemeColor},
    {"edc_store_2",        0xe83a, 24, QVLook::pressedTitleOnTintColor()},
    {"edc_store_s",        0xe838, 24, kImageThemeColor},
    {"edc_notice_default", 0xe3f4, 80, QVLook::lineColor()},
    {"notice_speaker",     0xe050, 28, kImageThemeColor},
    // The composer's toggles (check box off and on) and the microphone of the recording overlay.
    {"addNotice_check",   0xe835, 18, kTabIconColor},
    {"addNotice_check_s", 0xe834, 18, kImageThemeColor},
    {"record_tip.png",    0xe029, 56, QColor(255, 255, 255)},
    // The school notice list's button that opens the composer.
    {"schoolNotice_add",  0xe145, 28, QColor(255, 255, 255)},
    // The school introduction's rows: address (place), web site (globe), e-mail, telephone.
    {"school_detail_address", 0xe55f, 20, kImageThemeColor},
    {"school_detail_url",     0xe894, 20, kImageThemeColor},
    {"school_detail_email",   0xe0be, 20, kImageThemeColor},
    {"school_detail_phone",   0xe0cd, 20, kImageThemeColor},
    // The contact rows: a person without a photo, the phone, message and feed buttons.
    {"contact_phone",         0xe0cd, 22, kImageThemeColor},
    {"contact_message",       0xe0c9, 22, kImageThemeColor},
    {"contact_weibo",         0xe3b6, 22, kImageThemeColor},
    // The "me" tab's rows: health, favourites, children, class management, reports, messages, caches,
    // about (its arrow is drawn, below).
    {"my_0",                  0xe87d, 22, kImageThemeColor},
    {"my_1",                  0xe838, 22, kImageThemeColor},
    {"my_2",                  0xe87c, 22, kImageThemeColor},
    {"my_3",                  0xe7ef, 22, kImageThemeColor},
    {"my_4",                  0xe85c, 22, kImageThemeColor},
    {"my_5",                  0xe7f4, 22, kImageThemeColor},
    {"my_6",                  0xe872, 22, kImageThemeColor},
    {"my_7",                  0xe88e, 22, kImageThemeColor},
    // The about page's rows (help, feedback, terms) and the settings list's.
    {"about_0",               0xe887, 22, kImageThemeColor},
    {"about_1",               0xe87f, 22, kImageThemeColor},
    {"about_2",               0xe873, 22, kImageThemeColor},
    {"set_3",                 0xe7f4, 22, kImageThemeColor},
    {"set_5",                 0xe62a, 22, kImageThemeColor},
    {"set_6",                 0xe88e, 22, kImageThemeColor},
    {"set_7",                 0xe87f, 22, kImageThemeColor},
    {"set_8",                 0xe872, 22, kImageThemeColor},
    // The detail pages' bottom menu: WeChat friends (chat), WeChat moments (camera), Sina Weibo
    // (globe), keep as favourite (star), open in the browser; the app's mark on a shared item.
    {"wechat_friend",         0xe0b7, 40, QColor(7, 193, 96)},
    {"wechat_circle",         0xe3af, 40, QColor(7, 193, 96)},
    {"share_sina",            0xe80b, 40, QColor(230, 22, 45)},
    {"news_store",            0xe83a, 40, kImageThemeColor},
    {"share_browser",         0xe89d, 40, kImageThemeColor},
    {"symbol",                0xe80c, 120, kImageThemeColor},
    // The growth timeline: a child without a photo, a picture still loading, the teacher's "more"
    // button and the mark of a record kept as a summary.
    {"user_default",        0xe853, 60, kTabIconColor},
    {"defaultImageRect100", 0xe3f4, 40, QVLook::lineColor()},
    {"grow_more",           0xe5d3, 22, kTabIconColor},
    {"grow_summary_mark",   0xe838, 16, QColor(243, 0, 0)},
    // The tick on a student chosen in the class student grid.
    {"grow_student_selected", 0xe86c, 20, kImageThemeColor},
    // The publish form's course row: it opens the course chooser.
    {"homework_course_arrow", 0xe5cc, 20, kTabIconColor},
    // The homework rows' finish button (done, still to hand in) and the avatar of a submission or
    // comment still loading.
    {"homework_cell_finish_check",  0xe86c, 16, kImageThemeColor},
    {"homework_cell_finish_upload", 0xe2c6, 16, kImageThemeColor},
    {"defaultUserImage",            0xe853, 40, kTabIconColor},
    // The school cookbook's rows take turns between two dishes.
    {"cook_icon1", 0xe56c, 24, kImageThemeColor},
    {"cook_icon2", 0xe561, 24, QColor(255, 152, 0)},
    // The resource lists: a file type's icon per content type, the downloaded-files button, the
    // transfer controls (pause, resume, finished, pinned, copy link), the filter arrows and a course row.
    {"source_doc",            0xe873, 40, QColor(66, 133, 244)},
    {"source_xls",            0xe24b, 40, QColor(15, 157, 88)},
    {"source_ppt",            0xe41b, 40, QColor(244, 120, 54)},
    {"source_pdf",            0xe415, 40, QColor(219, 68, 55)},
    {"source_image",          0xe3f4, 40, QColor(171, 71, 188)},
    {"source_video",          0xe04b, 40, QColor(229, 57, 53)},
    {"source_audio",          0xe3a1, 40, QColor(255, 152, 0)},
    {"source_zip",            0xe2c7, 40, QColor(141, 110, 99)},
    {"source_file",           0xe24d, 40, QColor(96, 125, 139)},
    {"source_other",          0xe8fd, 40, QColor(120, 144, 156)},
    {"source_download",       0xe2c4, 24, kImageThemeColor},
    {"source_pause",          0xe034, 22, kImageThemeColor},
    {"source_goOn",           0xe037, 22, kImageThemeColor},
    {"source_check",          0xe86c, 20, QColor(119, 212, 10)},
    {"source_top",            0xe838, 11, Qt::white},
    {"source_link",           0xe157, 18, kTabIconColor},
    {"source_delete",         0xe5c9, 20, kTabIconColor},
    // The upload list's row button: pause a running upload, start an interrupted one, send a failed one again.
    {"up_pause",              0xe034, 22, kImageThemeColor},
    {"up_start",              0xe2c3, 22, kImageThemeColor},
    {"up_reStart",            0xe042, 22, QColor(229, 57, 53)},
    {"wrong_arrow_down_gray", 0xe5c5, 16, kTabIconColor},
    {"wrong_arrow_up_gray",   0xe5c7, 16, kTabIconColor},
    // A course row of the school's resources (the shelves' plain book is the picture "course_qita").
    {"school_resource_course", 0xe865, 28, kImageThemeColor},
    // The wrong-question book: the selected filter arrows, a row's delete, author and comment buttons.
    {"wrong_arrow_down_blue", 0xe5c5, 16, kImageThemeColor},
    {"wrong_arrow_up_blue",   0xe5c7, 16, kImageThemeColor},
    {"wrong_delete",          0xe872, 16, kTabIconColor},
    {"wrong_user",            0xe7fd, 16, kTabIconColor},
    {"wrong_comment_icon",    0xe0cb, 16, kTabIconColor},
    // The feed: a post's tool row (like, liked, share, comment, delete), a picture still loading, and
    // the class feed's button back to the top.
    {"weibo_zan",          0xe87e, 18, kTabIconColor},
    {"weibo_zan_s",        0xe87d, 18, QColor(230, 60, 60)},
    {"weibo_share",        0xe80d, 18, kTabIconColor},
    {"weibo_comment",      0xe0cb, 18, kTabIconColor},
    {"weibo_delete",       0xe872, 18, kTabIconColor},
    {"defaultImageRect50", 0xe3f4, 30, QVLook::lineColor()},
    {"weibo_scroll_top",   0xe5d8, 24, Qt::white},
    // The elective choice: the parent's refresh, a course's introduction and its choice box (off, on).
    {"class_course_refresh",  0xe5d5, 24, kImageThemeColor},
    {"class_course_detail",   0xe88f, 22, kImageThemeColor},
    {"class_course_select",   0xe835, 22, kTabIconColor},
    {"class_course_select_s", 0xe834, 22, kImageThemeColor},
    // The play button over a classroom video's cover.
    {"course_video_play", 0xe039, 48, Qt::white},
    // The class chat: the class entry and the new-message mark of the message groups, the voice
    // symbols of the bubbles, a picture still loading, the input bar's buttons (voice, more, back to
    // the keyboard), the picture panel's camera and album, and the recording overlay's warnings.
    {"groupchat_icon",        0xe7ef, 44, kImageThemeColor},
    {"new_message",           0xe061, 10, QColor(243, 0, 0)},
    {"speek_left",            0xe050, 20, QVLook::titleTextColor()},
    {"speek_right",           0xe050, 20, QVLook::titleTextColor()},
    {"MaternalViriv_default", 0xe3f4, 100, QVLook::lineColor()},
    {"message_ht.png",        0xe029, 28, kTabIconColor},
    {"message_add.png",       0xe147, 28, kTabIconColor},
    {"Direct_keboard.png",    0xe312, 28, kTabIconColor},
    {"btn_camera",            0xe412, 44, kImageThemeColor},
    {"btn_photo",             0xe3b6, 44, kImageThemeColor},
    {"warnning.png",          0xe002, 64, QColor(255, 255, 255)},
    {"Cancel.png",            0xe872, 64, QColor(255, 255, 255)},
    // The magnifier at the start of a search bar's field.
    {"search_bar_icon",       0xe8b6, 18, kTabIconColor},
};
// clang-format on

// Framed pictures that screens stretch over a whole row: only their middle grows, so the rounded
// corners and the 1-point border keep their size instead of smearing across the stretch.
struct FramedPicture
{
    const char *name;
    qreal cap; // points kept at every side: the corner's radius and the border
};
const FramedPicture kFramedPictures[] = {
    {"alphaBg", 6},
};
// The about row of the "me" tab has no disclosure indicator but this 15-point arrow at (W - 28, 14) of its
// 44-point row: drawn as the indicator with its point and middle where the indicator's fall in that row
// (15 points from the right edge, at half the height), so it matches the chevrons of the rows around it.
constexpr qreal kAboutArrowSide = 15;
constexpr qreal kAboutArrowTipX = 28 - 15;
constexpr qreal kAboutArrowMiddleY = 44.0 / 2 - 14;

QImage aboutRowArrow()
{
    const qreal scale = Image::renderScale();
    QImage image(QSize(int(std::ceil(kAboutArrowSide * scale)), int(std::ceil(kAboutArrowSide * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    platform::ui::TableViewCell::drawDisclosureChevron(painter, kAboutArrowTipX, kAboutArrowMiddleY);
    return image;
}
} // namespace

QString QVAppImages::iconFontPath()
{
    return QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
}

const QList<QVAppImages::Glyph> &QVAppImages::glyphs()
{
    return kGlyphs;
}

QImage QVAppImages::imageNamed(const QString &name)
{
    for (const Glyph &glyph : kGlyphs) {
        if (name == QLatin1String(glyph.name))
            return Image::fromIconFontGlyph(iconFontPath(), glyph.codepoint, glyph.size, glyph.color);
    }
    if (name == QLatin1String(kAboutArrowName))
        return aboutRowArrow();
    QImage image = Image::loadFromResources(name);
    // Screens name some pictures with ".png"; ours are drawn as SVG under the bare name.
    if (image.isNull() && name.endsWith(QLatin1String(".png")))
        image = Image::loadFromResources(name.chopped(4));
    for (const FramedPicture &framed : kFramedPictures) {
        if (!image.isNull() && name == QLatin1String(framed.name))
            return Image::resizable(image, {framed.cap, framed.cap, framed.cap, framed.cap});
    }
    return image;
}

void QVAppImages::install()
{
    Image::setNamedProvider(&QVAppImages::imageNamed);
}
