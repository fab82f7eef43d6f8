/*
 * Lays out a fixed-size video row and fills it from a record map. The constructor builds the
 * subviews once for a given width, and setViewWithInfo then overwrites both texts and the cover,
 * so a reused cell shows nothing from its former record. The cover and the video address come from
 * one shared path builder and differ only in the suffix, which is why a record needs just its
 * course id and its own id to locate both.
 */
#include "resources/QVCourseVideoCell.h"

#include <QUrl>

#include "core/QVConfigrationTool.h"
#include "core/QVOutsideText.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "resources/ZRCellButton.h"

using namespace platform::ui;

namespace {
constexpr qreal kCourseVideoCoverHeight = 112;

// "file/<school id>/course/<courseId>/classroom/<id>.<suffix>" on the school platform root.
QUrl courseVideoFileUrl(const QVariantMap &record, const char *suffix)
{
    // The root has to end in a slash, since none is added before "file". School 7, course 12 and
    // id 34 with "jpg" give "file/7/course/12/classroom/34.jpg" after the root. The last arg()
    // call fills its three places in one pass, so a percent sign in an id is not taken for another
    // place.
    return QUrl(QStringLiteral("%1file/%2/course/%3/classroom/%4.%5")
                    .arg(QVConfigrationTool::schoolRoot())
                    .arg(QVUserTool::currentSchoolId())
                    .arg(VariantValue::textValue(record.value(QStringLiteral("courseId"))),
                         VariantValue::textValue(record.value(QStringLiteral("id"))),
                         QString::fromLatin1(suffix)));
}
} // namespace

QVCourseVideoCell::QVCourseVideoCell(qreal width, QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    View *content = contentView();
    m_classroomVideoImageView = new ImageView(QRectF(10, 8, width - 20, kCourseVideoCoverHeight));
    m_classroomVideoImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // An aspect-fill image can be larger than its frame; without clipping it would spill over the
    // labels below.
    m_classroomVideoImageView->setClipsToBounds(true);
    m_classroomVideoImageView->setCornerRadius(4);
    m_classroomVideoImageView->setBackgroundColor(QColor(230, 230, 230));
    content->addSubview(m_classroomVideoImageView);
    // Centred on the cover: at width 320 it sits at x 132 and y 36, so its middle is at y 64, the
    // same as the cover's (8 + 56). It is added after the cover in order to lie on top of it.
    m_playVideoButton =
        new ZRCellButton(QRectF((width - 56) / 2, 8 + (kCourseVideoCoverHeight - 56) / 2, 56, 56));
    m_playVideoButton->setImage(Image::named(QStringLiteral("course_video_play")));
    content->addSubview(m_playVideoButton);
    // The cover ends at y 120 (8 + 112), so the title starts 4 below it. Changing the cover height
    // means moving both labels and adjusting kRowHeight as well.
    m_classroomNameLabel = new Label(QRectF(12, 124, width - 24, 20));
    m_classroomNameLabel->setFont(Label::systemFont(15));
    m_classroomNameLabel->setTextColor(Qt::black);
    content->addSubview(m_classroomNameLabel);
    m_classroomInfoLabel = new Label(QRectF(12, 146, width - 24, 16));
    m_classroomInfoLabel->setFont(Label::systemFont(12));
    m_classroomInfoLabel->setTextColor(Qt::gray);
    content->addSubview(m_classroomInfoLabel);
}

QVCourseVideoCell::~QVCourseVideoCell() = default;

QUrl QVCourseVideoCell::coverUrl(const QVariantMap &record)
{
    return courseVideoFileUrl(record, "jpg");
}

QUrl QVCourseVideoCell::videoUrl(const QVariantMap &record)
{
    return courseVideoFileUrl(record, "mp4");
}

void QVCourseVideoCell::setViewWithInfo(const QVariantMap &record)
{
    m_classroomNameLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(record.value(QStringLiteral("title")))));
    // Both values go into one arg() call, so a teacher name containing "%2" is not replaced by the
    // time. A missing createTime is passed on as 0.
    m_classroomInfoLabel->setText(QStringLiteral("%1 %2").arg(
        VariantValue::textValue(record.value(QStringLiteral("createTeacherName"))),
        TimeSeparate::timeAllWithTimeIntervalSince1970(
            record.value(QStringLiteral("createTime")).toDouble())));
    m_classroomVideoImageView->setImageWithUrl(coverUrl(record),
                                               Image::named(QString::fromLatin1(kPlaceholderImage)));
}
