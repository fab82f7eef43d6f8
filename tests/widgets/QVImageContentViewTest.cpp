#include <memory>
#include <ostream>

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include "WidgetScene.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "support/RecordingAppInterface.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVImageContentViewDelegate.h"

using platform::ui::ActionSheet;
using platform::ui::AlertView;
using platform::ui::Button;
using platform::ui::ImagePicker;
using SourceType = platform::ui::ImagePicker::SourceType;

namespace {

// A picture whose colour says which one it is.
QImage picture(int index, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 200, 220));
    return image;
}

// Which picture a cell shows, by its centre colour; close enough counts, as JPEG shifts colours a little.
int pictureIndexOf(const QImage &shown)
{
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    for (int i = 0; i < 20; ++i) {
        const QColor colour = picture(i).pixelColor(0, 0);
        const int distance = qAbs(colour.red() - centre.red()) + qAbs(colour.green() - centre.green()) +
                             qAbs(colour.blue() - centre.blue());
        if (distance <= 12)
            return i;
    }
    return -1;
}

// Noise survives no JPEG round trip unchanged, so a stored picture shows whether it was recompressed.
QImage noisyPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, 0xff000000u | (seed >> 8));
        }
    return image;
}

struct ImageContentViewRecordingDelegate : QVImageContentViewDelegate
{
    void imageContentView(QVImageContentView *, const std::shared_ptr<QList<QImage>> &images) override
    {
        lists.push_back(images);
        counts << int(images->size());
    }
    std::vector<std::shared_ptr<QList<QImage>>> lists;
    QList<int> counts;
};

} // namespace

class QVImageContentViewTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        scene = std::make_unique<widgets_test::WidgetScene>();
        QVImageContentView::Hooks hooks;
        hooks.systemPhotoLibraryNotAuth = [this] {
            log << QStringLiteral("album-permission");
            return albumRefused;
        };
        hooks.systemCameraNotAuth = [this] {
            log << QStringLiteral("camera-permission");
            return cameraRefused;
        };
        hooks.popAlertWithInfo = [this](platform::ui::ViewController *screen, const QString &info) {
            EXPECT_EQ(screen, scene->root);
            log << QStringLiteral("alert:") + info;
        };
        hooks.isSourceTypeAvailable = [this](SourceType source) {
            return source == SourceType::Camera ? cameraAvailable : albumAvailable;
        };
        hooks.presentImagePicker = [this](ImagePicker &picker, bool multiple) { present(picker, multiple); };
        QVImageContentView::setHooks(hooks);

        strip = new QVImageContentView(QRectF(10, 100, 255, 170));
        strip->setParentVC(scene->root);
        scene->view()->addSubview(strip);
    }
    void TearDown() override
    {
        QVImageContentView::setHooks(QVImageContentView::defaultHooks());
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        scene.reset();
        support::AppHomeFixture::TearDown();
    }

    // The picker the strip opened, as the user would answer it: with the files in `chosen`, or cancelled.
    void present(ImagePicker &picker, bool multiple)
    {
        QString entry = QStringLiteral("picker:%1 %2")
                            .arg(picker.sourceType() == SourceType::Camera ? "camera" : "album")
                            .arg(multiple ? "multiple" : "single");
        if (multiple)
            entry += QStringLiteral(" max %1").arg(picker.maximumCount());
        log << entry;
        lastFittingSize = picker.fittingSize();
        picker.setChooser([this](bool) { return chosen; });
        if (picker.sourceType() == SourceType::Camera) {
            // No camera here: the shot arrives as the picker would hand it over.
            if (chosen.isEmpty())
                strip->imagePickerControllerDidCancel(&picker);
            else
                strip->imagePickerController(&picker, picker.decode(chosen));
            return;
        }
        if (multiple)
            picker.pickMultiple();
        else
            picker.pick();
    }

    QString writePicture(const QString &name, const QImage &image)
    {
        const QString path = QDir(homePath()).filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    void fill(int count)
    {
        auto list = std::make_shared<QList<QImage>>();
        for (int i = 0; i < count; ++i)
            *list << picture(i);
        strip->setImages(list);
    }

    QList<Button *> cells() const
    {
        QList<Button *> buttons;
        for (QWidget *child : strip->subviews())
            if (auto *button = qobject_cast<Button *>(child))
                buttons << button;
        return buttons;
    }
    bool isAddButton(const Button *cell) const
    {
        return cell->currentImage().cacheKey() ==
               platform::ui::Image::named(QStringLiteral("addNotice_add")).cacheKey();
    }

    void tapAdd()
    {
        ASSERT_FALSE(cells().isEmpty());
        ASSERT_TRUE(isAddButton(cells().first()));
        cells().first()->sendActions(Button::TouchUpInside);
    }
    ActionSheet *sheet() const
    {
        const QList<ActionSheet *> sheets = ActionSheet::visibleSheets();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
    AlertView *alert() const
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    std::unique_ptr<widgets_test::WidgetScene> scene;
    QVImageContentView *strip = nullptr;
    QStringList log;
    QStringList chosen;
    QSize lastFittingSize;
    bool albumAvailable = true;
    bool cameraAvailable = true;
    bool albumRefused = false;
    bool cameraRefused = false;
};

struct LayoutCase
{
    const char *name;
    int maxPhotoNumber;
    int count;
    bool addButton;
    qreal contentHeight; // 0: the strip's own size
};

class QVImageContentLayoutTest : public QVImageContentViewTest,
                                 public ::testing::WithParamInterface<LayoutCase>
{
};

// Cells sit 85 points apart in three columns; the add button comes first while there is room and the
// pictures follow with their index as tag; the content is as tall as the rows. A list longer than the
// maximum (a record edited elsewhere) counts as full: all its pictures show and no add button invites
// more. The delegate hears the strip's own list after the layout.
TEST_P(QVImageContentLayoutTest, CellsFollowTheList)
{
    const LayoutCase &c = GetParam();
    ImageContentViewRecordingDelegate delegate;
    strip->setChangeDelegate(&delegate);
    strip->setMaxPhotoNumber(c.maxPhotoNumber);
    fill(c.count);

    const QList<Button *> buttons = cells();
    const int expectedCells = c.count + (c.addButton ? 1 : 0);
    ASSERT_EQ(buttons.size(), expectedCells);
    for (int i = 0; i < expectedCells; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons.at(i)->frame(), QRectF(85 * (i % 3), 85 * (i / 3), 75, 75));
        const bool add = c.addButton && i == 0;
        EXPECT_EQ(isAddButton(buttons.at(i)), add);
        if (!add) {
            const int index = c.addButton ? i - 1 : i;
            EXPECT_EQ(buttons.at(i)->tag(), index);
            EXPECT_EQ(pictureIndexOf(buttons.at(i)->currentImage()), index);
        }
    }
    const QSizeF expectedSize = c.contentHeight > 0 ? QSizeF(255, c.contentHeight) : QSizeF(255, 170);
    EXPECT_EQ(strip->contentSize(), expectedSize);
    EXPECT_EQ(strip->isFull(), !c.addButton);
    EXPECT_GE(strip->remainingPhotoNumber(), 0);
    ASSERT_FALSE(delegate.lists.empty());
    EXPECT_EQ(delegate.lists.back(), strip->images());
    EXPECT_EQ(delegate.counts.back(), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, QVImageContentLayoutTest,
    ::testing::Values(LayoutCase{"empty", 9, 0, true, 0}, LayoutCase{"threeWithRoom", 9, 3, true, 170},
                      LayoutCase{"eightOfNine", 9, 8, true, 255}, LayoutCase{"full", 9, 9, false, 255},
                      LayoutCase{"singleEmpty", 1, 0, true, 0}, LayoutCase{"singleFull", 1, 1, false, 85},
                      LayoutCase{"longerThanMaximum", 9, 12, false, 340}),
    [](const auto &info) { return std::string(info.param.name); });

// A new strip shows the add button alone at (0, 0) and its content is its own size; the list starts empty
// with room for 9.
TEST_F(QVImageContentViewTest, NewStripShowsOnlyTheAddButton)
{
    ASSERT_FALSE(platform::ui::Image::named(QStringLiteral("addNotice_add")).isNull());
    EXPECT_EQ(strip->maxPhotoNumber(), 9);
    EXPECT_TRUE(strip->cropFrameImage());
    EXPECT_FALSE(strip->isOriginalImage());
    ASSERT_NE(strip->images(), nullptr);
    EXPECT_TRUE(strip->images()->isEmpty());
    ASSERT_EQ(cells().size(), 1);
    EXPECT_TRUE(isAddButton(cells().first()));
    EXPECT_EQ(cells().first()->frame(), QRectF(0, 0, 75, 75));
    EXPECT_EQ(strip->contentSize(), QSizeF(255, 170));
    // A missing list is taken as an empty one, never a crash.
    strip->setImages(nullptr);
    ASSERT_NE(strip->images(), nullptr);
    EXPECT_EQ(cells().size(), 1);
}

struct RemoveCase
{
    const char *name;
    int button;
    bool removed;
};

class QVImageContentRemoveTest : public QVImageContentViewTest,
                                 public ::testing::WithParamInterface<RemoveCase>
{
};

// A tap on a picture asks "要取消此图片么?"; "确定" (0) takes it out of the caller's own list and brings
// the add button back as cell 0 with every picture one cell on; "取消" (1) keeps everything.
TEST_P(QVImageContentRemoveTest, TapOnPictureAsksBeforeRemoving)
{
    const RemoveCase &c = GetParam();
    auto list = std::make_shared<QList<QImage>>();
    for (int i = 0; i < 9; ++i)
        *list << picture(i);
    strip->setImages(list);
    ASSERT_EQ(cells().size(), 9);
    cells().at(4)->sendActions(Button::TouchUpInside);
    EXPECT_EQ(strip->deleteImageIndex(), 4);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), QStringLiteral("提示"));
    EXPECT_EQ(alert()->message(), QStringLiteral("要取消此图片么?"));
    EXPECT_EQ(alert()->buttonTitleAtIndex(0), QStringLiteral("确定"));
    EXPECT_EQ(alert()->buttonTitleAtIndex(1), QStringLiteral("取消"));
    EXPECT_EQ(alert()->tag(), QVImageContentView::kAlertTag);
    alert()->clickButtonAtIndex(c.button);

    EXPECT_EQ(strip->images(), list) << "the caller's list is the strip's";
    if (!c.removed) {
        EXPECT_EQ(list->size(), 9);
        EXPECT_EQ(cells().size(), 9);
        return;
    }
    ASSERT_EQ(list->size(), 8);
    EXPECT_EQ(pictureIndexOf(list->at(4)), 5);
    const QList<Button *> buttons = cells();
    ASSERT_EQ(buttons.size(), 9);
    EXPECT_TRUE(isAddButton(buttons.at(0)));
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(pictureIndexOf(buttons.at(i)->currentImage()), i - 1 < 4 ? i - 1 : i) << i;
}

INSTANTIATE_TEST_SUITE_P(Answers, QVImageContentRemoveTest,
                         ::testing::Values(RemoveCase{"confirm", 0, true}, RemoveCase{"cancel", 1, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Answers of an alert or a sheet with another tag are not the strip's; an index the shared list no
// longer has (the screen emptied it meanwhile) removes nothing rather than the wrong picture or a crash.
TEST_F(QVImageContentViewTest, ForeignAnswersAndStaleIndexesAreIgnored)
{
    fill(3);
    std::unique_ptr<AlertView> other(new AlertView(QStringLiteral("提示"), QString()));
    strip->alertViewClickedButtonAtIndex(other.get(), 0);
    EXPECT_EQ(strip->images()->size(), 3);
    std::unique_ptr<ActionSheet> otherSheet(
        new ActionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("相册")}));
    strip->actionSheet(otherSheet.get(), 0);
    EXPECT_TRUE(log.isEmpty());

    cells().at(3)->sendActions(Button::TouchUpInside);
    ASSERT_NE(alert(), nullptr);
    strip->images()->clear();
    alert()->clickButtonAtIndex(0);
    EXPECT_TRUE(strip->images()->isEmpty());
}

// The add button first closes the keyboard of the screen, then offers the sources in a sheet tagged
// -1000 over the screen.
TEST_F(QVImageContentViewTest, AddButtonClosesTheKeyboardAndOffersSources)
{
    auto *field = new QLineEdit(scene->view());
    field->setGeometry(10, 400, 200, 30);
    field->show();
    field->setFocus();
    QINDRA_PUMP_UNTIL(field->hasFocus());
    tapAdd();
    EXPECT_FALSE(field->hasFocus());
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->title(), QStringLiteral("添加图片来源"));
    ASSERT_EQ(sheet()->numberOfButtons(), 3);
    EXPECT_EQ(sheet()->buttonTitleAtIndex(0), QStringLiteral("相册"));
    EXPECT_EQ(sheet()->buttonTitleAtIndex(1), QStringLiteral("照相机"));
    EXPECT_EQ(sheet()->buttonTitleAtIndex(2), QStringLiteral("取消"));
    EXPECT_EQ(sheet()->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet()->tag(), QVImageContentView::kSheetTag);
    sheet()->clickButtonAtIndex(2);
    EXPECT_TRUE(log.isEmpty()) << "cancel does nothing";
}

struct SourceCase
{
    const char *name;
    int choice; // 0 album, 1 camera
    int maxPhotoNumber;
    int count;
    bool albumAvailable;
    bool cameraAvailable;
    bool albumRefused;
    bool cameraRefused;
    QStringList expected;
};

class QVImageContentSourceTest : public QVImageContentViewTest,
                                 public ::testing::WithParamInterface<SourceCase>
{
};

// Each source checks in its own order: the album asks for availability before permission, the camera
// for permission before availability; a refusal stops the flow after the permission tool's own word.
// The album offers one picture through the system picker when only one is allowed, else many, up to
// the room left (9 − 4 = 5).
TEST_P(QVImageContentSourceTest, SheetChoiceRunsTheSourceChecksInOrder)
{
    const SourceCase &c = GetParam();
    albumAvailable = c.albumAvailable;
    cameraAvailable = c.cameraAvailable;
    albumRefused = c.albumRefused;
    cameraRefused = c.cameraRefused;
    strip->setMaxPhotoNumber(c.maxPhotoNumber);
    fill(c.count);
    tapAdd();
    ASSERT_NE(sheet(), nullptr);
    sheet()->clickButtonAtIndex(c.choice);
    EXPECT_EQ(log, c.expected);
    const bool cameraOpened = c.expected.contains(QStringLiteral("picker:camera single"));
    EXPECT_EQ(strip->ipc() != nullptr, cameraOpened);
    if (cameraOpened) {
        EXPECT_EQ(strip->ipc()->sourceType(), SourceType::Camera);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, QVImageContentSourceTest,
    ::testing::Values(
        SourceCase{"albumUnavailable", 0, 9, 0, false, true, false, false, {"alert:设备不支持相册"}},
        SourceCase{"albumRefused", 0, 9, 0, true, true, true, false, {"album-permission"}},
        SourceCase{"albumMany",
                   0,
                   9,
                   4,
                   true,
                   true,
                   false,
                   false,
                   {"album-permission", "picker:album multiple max 5"}},
        SourceCase{
            "albumOne", 0, 1, 0, true, true, false, false, {"album-permission", "picker:album single"}},
        SourceCase{"cameraRefused", 1, 9, 0, true, false, false, true, {"camera-permission"}},
        SourceCase{"cameraUnavailable",
                   1,
                   9,
                   0,
                   true,
                   false,
                   false,
                   false,
                   {"camera-permission", "alert:设备不支持相机"}},
        SourceCase{
            "camera", 1, 9, 0, true, true, false, false, {"camera-permission", "picker:camera single"}}),
    [](const auto &info) { return std::string(info.param.name); });

enum class Source { Many, AlbumOne, Camera };

struct StoreCase
{
    const char *name;
    Source source;
    bool cropFrameImage;
    bool isOriginalImage;
    QSize picked;
    QSize stored;
    bool exact; // kept exactly as the picker decoded it
};

class QVImageContentStoreTest : public QVImageContentViewTest, public ::testing::WithParamInterface<StoreCase>
{
};

// What is kept of a picked picture: exactly what the picker delivered with isOriginalImage, whatever
// cropFrameImage says; otherwise a JPEG round trip at 0.5, after fitting within 800 x 800 when the
// source asks for it (the many-picture picker with cropFrameImage, the one-picture pickers without).
// Pictures from the many-picture picker come at the screen's pixel size at most.
TEST_P(QVImageContentStoreTest, PickedPicturesAreStoredAsAsked)
{
    const StoreCase &c = GetParam();
    strip->setCropFrameImage(c.cropFrameImage);
    strip->setIsOriginalImage(c.isOriginalImage);
    if (c.source == Source::AlbumOne)
        strip->setMaxPhotoNumber(1);
    const QImage original = noisyPicture(c.picked);
    chosen = {writePicture(QStringLiteral("shot.png"), original)};
    tapAdd();
    sheet()->clickButtonAtIndex(c.source == Source::Camera ? 1 : 0);
    ASSERT_EQ(strip->images()->size(), 1) << log.join(u',').toStdString();
    const QImage stored = strip->images()->first();
    EXPECT_EQ(stored.size(), c.stored);
    if (c.source == Source::Many) {
        EXPECT_EQ(lastFittingSize, QSize(750, 1334));
    }
    ImagePicker reader;
    if (c.source == Source::Many)
        reader.setFittingSize(lastFittingSize);
    const QImage delivered = reader.decode(chosen).pictures.value(0).image;
    if (c.exact) {
        EXPECT_EQ(stored, delivered);
    } else {
        EXPECT_NE(stored.convertToFormat(QImage::Format_RGB32),
                  delivered.convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_EQ(cells().size(), strip->isFull() ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, QVImageContentStoreTest,
    ::testing::Values(
        StoreCase{"manyCropped", Source::Many, true, false, QSize(600, 1300), QSize(369, 800), false},
        StoreCase{"manyUncropped", Source::Many, false, false, QSize(600, 1300), QSize(600, 1300), false},
        StoreCase{"manyBeyondScreen", Source::Many, false, false, QSize(1600, 1200), QSize(750, 562), false},
        StoreCase{"manyOriginal", Source::Many, true, true, QSize(600, 1300), QSize(600, 1300), true},
        StoreCase{"albumOneCropped", Source::AlbumOne, true, false, QSize(1600, 1200), QSize(1600, 1200),
                  false},
        StoreCase{"albumOneFitted", Source::AlbumOne, false, false, QSize(1600, 1200), QSize(800, 600),
                  false},
        StoreCase{"albumOneSmall", Source::AlbumOne, false, false, QSize(300, 200), QSize(300, 200), false},
        StoreCase{"cameraOriginal", Source::Camera, false, true, QSize(1600, 1200), QSize(1600, 1200), true},
        StoreCase{"cameraFitted", Source::Camera, false, false, QSize(1200, 1600), QSize(600, 800), false}),
    [](const auto &info) { return std::string(info.param.name); });

// Several pictures arrive in the order picked; a chosen file that is no picture is passed over without
// a word; the strip lays out once and tells the delegate once.
TEST_F(QVImageContentViewTest, ManyPicturesKeepTheirOrderAndSkipNonPictures)
{
    ImageContentViewRecordingDelegate delegate;
    strip->setChangeDelegate(&delegate);
    const QString broken = QDir(homePath()).filePath(QStringLiteral("clip.mp4"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    chosen = {writePicture(QStringLiteral("a.png"), picture(3, QSize(60, 60))), broken,
              writePicture(QStringLiteral("b.png"), picture(7, QSize(60, 60)))};
    tapAdd();
    sheet()->clickButtonAtIndex(0);
    ASSERT_EQ(strip->images()->size(), 2);
    EXPECT_EQ(pictureIndexOf(cells().at(1)->currentImage()), 3);
    EXPECT_EQ(pictureIndexOf(cells().at(2)->currentImage()), 7);
    EXPECT_EQ(delegate.counts, QList<int>{2});
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(log, (QStringList{"album-permission", "picker:album multiple max 9"}));
}

// The many-picture picker fits pictures to a phone's screen pixels (twice the points) also where the
// app draws at a lower scale, as on a desktop screen: the drawing scale must not shrink what is sent.
TEST_F(QVImageContentViewTest, ManyPicturesAreFittedAtPhonePixelsOnAnyDrawingScale)
{
    platform::ui::Image::setRenderScale(1);
    chosen = {writePicture(QStringLiteral("a.png"), picture(3, QSize(60, 60)))};
    tapAdd();
    sheet()->clickButtonAtIndex(0);
    platform::ui::Image::setRenderScale(2);
    EXPECT_EQ(lastFittingSize, QSize(750, 1334));
    EXPECT_EQ(strip->images()->size(), 1);
}

// Choosing more than the room left is refused whole with "最多只能选择%ld张照片" and the room as number;
// cancelling the picker changes nothing.
TEST_F(QVImageContentViewTest, PickBeyondTheRoomIsRefused)
{
    fill(7);
    for (int i = 0; i < 3; ++i)
        chosen << writePicture(QStringLiteral("p%1.png").arg(i), picture(i));
    tapAdd();
    sheet()->clickButtonAtIndex(0);
    EXPECT_EQ(strip->images()->size(), 7);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), QStringLiteral(""));
    EXPECT_FALSE(alert()->title().isNull());
    EXPECT_EQ(alert()->message(), QStringLiteral("最多只能选择2张照片"));
    EXPECT_EQ(alert()->buttonTitleAtIndex(0), QStringLiteral("确定"));
    alert()->clickButtonAtIndex(0);

    chosen.clear();
    tapAdd();
    sheet()->clickButtonAtIndex(0);
    EXPECT_EQ(strip->images()->size(), 7);
    EXPECT_EQ(alert(), nullptr);
}

struct CancelCase
{
    const char *name;
    Source source;
    int count; // pictures already there
    QString picker;
};

void PrintTo(const CancelCase &c, std::ostream *out)
{
    *out << c.name << ": cancel the " << c.picker.toStdString() << " over " << c.count << " pictures";
}

class QVImageContentCancelTest : public QVImageContentViewTest,
                                 public ::testing::WithParamInterface<CancelCase>
{
};

// Cancelling a picker only closes it: the one-picture picker of the album, the many-picture picker and
// the camera leave the cells in place (the same buttons, not rebuilt), the content size and the list as
// they were, and the delegate hears nothing. A cancel that laid the strip out again, or handed the
// delegate the list as if it had changed, would fail here.
TEST_P(QVImageContentCancelTest, CancelLeavesTheStripAlone)
{
    const CancelCase &c = GetParam();
    if (c.source == Source::AlbumOne)
        strip->setMaxPhotoNumber(1);
    fill(c.count);
    ImageContentViewRecordingDelegate delegate;
    strip->setChangeDelegate(&delegate);
    const QVImageContentView::ImageList list = strip->images();
    const QList<QImage> before = *list;
    const QSizeF contentSize = strip->contentSize();
    QList<QPointer<Button>> cellsBefore;
    for (Button *cell : cells())
        cellsBefore << cell;

    chosen.clear();
    tapAdd();
    ASSERT_NE(sheet(), nullptr);
    sheet()->clickButtonAtIndex(c.source == Source::Camera ? 1 : 0);
    support::pumpEvents();
    ASSERT_EQ(log.size(), 2) << log.join(u',').toStdString();
    EXPECT_EQ(log.last(), c.picker);

    EXPECT_TRUE(delegate.counts.isEmpty());
    EXPECT_EQ(strip->images(), list);
    EXPECT_EQ(*list, before);
    EXPECT_EQ(strip->contentSize(), contentSize);
    const QList<Button *> after = cells();
    ASSERT_EQ(after.size(), cellsBefore.size());
    for (int i = 0; i < after.size(); ++i)
        EXPECT_EQ(after.at(i), cellsBefore.at(i).data()) << "cell " << i << " was rebuilt";
    EXPECT_EQ(alert(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Pickers, QVImageContentCancelTest,
    ::testing::Values(CancelCase{"albumOne", Source::AlbumOne, 0, QStringLiteral("picker:album single")},
                      CancelCase{"albumMany", Source::Many, 4, QStringLiteral("picker:album multiple max 5")},
                      CancelCase{"camera", Source::Camera, 4, QStringLiteral("picker:camera single")}),
    [](const auto &info) { return std::string(info.param.name); });

// A list longer than the maximum never asks the album for a negative number of pictures: the room is 0,
// and the album, if code opens it anyway, answers with the maximum instead of a picker.
TEST_F(QVImageContentViewTest, RoomNeverGoesBelowZero)
{
    strip->setMaxPhotoNumber(9);
    fill(12);
    EXPECT_EQ(strip->remainingPhotoNumber(), 0);
    strip->setMaxPhotoNumber(3);
    EXPECT_EQ(strip->remainingPhotoNumber(), 0);
    strip->actionSheet(nullptr, 0);
    EXPECT_TRUE(log.isEmpty());
    std::unique_ptr<ActionSheet> own(new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                                     {QStringLiteral("相册"), QStringLiteral("照相机")}));
    own->setTag(QVImageContentView::kSheetTag);
    strip->actionSheet(own.get(), 0);
    EXPECT_TRUE(log.isEmpty());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("最多只能选择3张照片"));
    EXPECT_EQ(strip->images()->size(), 12);
}

namespace {

// The phone's privacy settings as a test sets them.
class FixedPrivacy : public platform::PrivacyAuthorization
{
public:
    FixedPrivacy(platform::AuthorizationStatus photos, platform::AuthorizationStatus camera)
        : m_photos(photos), m_camera(camera)
    {
    }
    QString systemVersion() const override { return QStringLiteral("9.0"); }
    platform::AuthorizationStatus photoLibraryStatus() const override { return m_photos; }
    platform::AuthorizationStatus cameraStatus() const override { return m_camera; }
    platform::AuthorizationStatus microphoneStatus() const override
    {
        return platform::AuthorizationStatus::Authorized;
    }
    bool canRequestRecordPermission() const override { return false; }
    void requestRecordPermission(RecordPermissionAnswer answer) override { answer(true); }
    QUrl applicationSettingsUrl() const override { return QUrl(); }

private:
    platform::AuthorizationStatus m_photos;
    platform::AuthorizationStatus m_camera;
};

} // namespace

struct PrivacyCase
{
    const char *name;
    int choice;
    platform::AuthorizationStatus photos;
    platform::AuthorizationStatus camera;
    QStringList expected;
    bool settingsAlert;
};

class QVImageContentPrivacyTest : public QVImageContentViewTest,
                                  public ::testing::WithParamInterface<PrivacyCase>
{
protected:
    void TearDown() override
    {
        platform::PrivacyAuthorization::setInstance(nullptr);
        QVImageContentViewTest::TearDown();
    }
};

// Without permission hooks of its own the strip asks the app's permission tool: a refused album or
// camera stops the flow after that tool's settings alert; an allowed one opens the picker.
TEST_P(QVImageContentPrivacyTest, DefaultChecksAskThePermissionTool)
{
    const PrivacyCase &c = GetParam();
    QVImageContentView::Hooks hooks = QVImageContentView::hooks();
    hooks.systemPhotoLibraryNotAuth = nullptr;
    hooks.systemCameraNotAuth = nullptr;
    QVImageContentView::setHooks(hooks);
    platform::PrivacyAuthorization::setInstance(std::make_unique<FixedPrivacy>(c.photos, c.camera));
    support::RecordingAppInterface appInterface;
    tapAdd();
    sheet()->clickButtonAtIndex(c.choice);
    const QStringList settingsMessages = appInterface.alertMessages();
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(settingsMessages.size(), c.settingsAlert ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, QVImageContentPrivacyTest,
                         ::testing::Values(PrivacyCase{"albumRefused",
                                                       0,
                                                       platform::AuthorizationStatus::Denied,
                                                       platform::AuthorizationStatus::Authorized,
                                                       {},
                                                       true},
                                           PrivacyCase{"albumAllowed",
                                                       0,
                                                       platform::AuthorizationStatus::Authorized,
                                                       platform::AuthorizationStatus::Denied,
                                                       {"picker:album multiple max 9"},
                                                       false},
                                           PrivacyCase{"cameraRefused",
                                                       1,
                                                       platform::AuthorizationStatus::Authorized,
                                                       platform::AuthorizationStatus::Denied,
                                                       {},
                                                       true},
                                           PrivacyCase{"cameraAllowed",
                                                       1,
                                                       platform::AuthorizationStatus::Denied,
                                                       platform::AuthorizationStatus::NotDetermined,
                                                       {"picker:camera single"},
                                                       false}),
                         [](const auto &info) { return std::string(info.param.name); });
