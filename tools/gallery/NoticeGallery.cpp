// The notice pages against the simulated bureau server running inside the gallery: the composer of a
// school notice and of a class broadcast, each with pictures and a clip, the recording overlay over
// the composer, and the school notice list (pinned, today, earlier days) inside the school tab.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>

#include "Gallery.h"
#include "GalleryPrivacy.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/FedAudioInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "school/QVAddNoticeViewController.h"
#include "school/QVMySchoolViewController.h"
#include "school/QVSchoolNoticeViewController.h"
#include "widgets/QVImageContentView.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

// A scratch home signed in as the seed's administrator of school 101, the server in this process.
void signInAdministrator()
{
    // Home and server are static, so the entries of this file share them and what one entry stores
    // is there for the next.
    static QTemporaryDir home;
    static std::unique_ptr<sim::SimServer> server;
    QVAppWiring::install();
    // The root differs on the first call, or after other gallery code has set its own home. Only
    // then are the defaults read again.
    if (platform::AppHome::root() != home.path()) {
        platform::AppHome::setRoot(home.path());
        platform::UserDefaults::standardUserDefaults().reload();
    }
    if (!server) {
        server = sim::SimServer::withDemoSeed();
        // With port 0 the system picks a free port, so baseUrl() is read only after this call.
        server->listen(0);
    }
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    const std::optional<QJsonObject> answer =
        sim::openSession(*server, QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher, 101);
    // Without a session nothing more is stored, and the caller goes on to build its screen all the
    // same.
    if (!answer)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(QVUserTool::kUserTypeTeacher, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    // The list of identities has a single entry, so the index stored next has to be 0. The school
    // id inside it matches the current school id stored above.
    defaults.setObject(
        QVariantList{
            QVariantMap{{"type", 0}, {"schoolName", "青川市实验小学"}, {"name", "王丽"}, {"schoolId", 101}}},
        QVDefaultsKeys::kCurrentUserPreInfoKey);
    defaults.setInteger(0, QVDefaultsKeys::kCurrentSchoolIndexKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(),
                                              QVUserTool::kUserTypeTeacher);
    QVScreenRegistryFiller::registerPageScreens();
}

// A photo-like picture: a sky, a hill and a sun in colours of `seed`.
QImage samplePicture(int seed)
{
    // QImage does not clear its pixels, so the sky must fill the whole rectangle before anything
    // else is drawn.
    QImage picture(320, 240, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The remainder keeps the hue within the 0 to 359 that fromHsv accepts: seed 0 gives 200, seed
    // 3 gives 311, and seed 5 gives 385, which wraps to 25.
    painter.fillRect(picture.rect(), QColor::fromHsv((200 + seed * 37) % 360, 90, 240));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((90 + seed * 53) % 360, 160, 170));
    // The ellipse runs from x -80 to 400 and from y 150 to 370, well past the 320 by 240 picture,
    // so only its upper part shows, as a hill.
    painter.drawEllipse(QRectF(-80, 150, 480, 220));
    painter.setBrush(QColor(255, 214, 90));
    // The sun moves 40 pixels to the left with each seed: x is 220 for seed 0 and 100 for seed 3.
    // From seed 7 on it lies wholly outside the picture.
    painter.drawEllipse(QRectF(220 - seed * 40, 40, 50, 50));
    return picture;
}

// Filled shows a finished clip in the composer, Recording the overlay while a recording runs.
enum class ComposerState { Filled, Recording };

// An `addType` of 0 gives the school notice, with four pictures; the other value used here, 1,
// gives the class broadcast, with its own texts and two pictures.
std::unique_ptr<QWidget> composer(const QSize &size, int addType, ComposerState state)
{
    signInAdministrator();
    auto *screen = new QVAddNoticeViewController();
    // Set before the window is made, so the screen is built for the right kind of notice.
    screen->setAddType(addType);
    std::unique_ptr<Window> window = windowWith(screen, size);
    screen->titleTextField()->setText(addType == 0 ? QStringLiteral("家长开放日安排")
                                                   : QStringLiteral("明天请带水彩笔"));
    screen->contentTextView()->setText(
        addType == 0 ? QStringLiteral("本周五上午九点举办家长开放日，欢迎各位家长到校参观课堂。")
                     : QStringLiteral("美术课要用，请家长帮孩子准备好。"));
    // The list is filled completely before the view gets it. The loop index is the seed, so the
    // pictures differ in colour and in the place of the sun.
    auto pictures = std::make_shared<QList<QImage>>();
    for (int i = 0; i < (addType == 0 ? 4 : 2); ++i)
        pictures->append(samplePicture(i));
    screen->imagesScrollView()->setImages(pictures);
    screen->signInButton()->setSelected(true);
    if (state == ComposerState::Recording) {
        // The permission and the silent input must both be in place before recording starts, so
        // that it needs neither a permission prompt nor a real microphone.
        platform::PrivacyAuthorization::setInstance(
            std::make_unique<gallery::MicrophonePrivacy>(platform::AuthorizationStatus::Authorized));
        platform::media::AudioRecorder::setInputFactory(
            [] { return platform::media::FedAudioInput::silence(); });
        // The handler is called directly, without a press on the button, so the pressed look has
        // to be set by hand.
        screen->recordButton()->setHighlighted(true);
        screen->startRecordButtonPressed();
    } else {
        // As the recorder reports a 6-second clip.
        screen->recordToolFinishRecordWithTime(screen->recordTool(), 6);
    }
    // Nothing is tested here: the wait runs to its default limit so that the pictures and the clip
    // or overlay can be laid out.
    settle([] { return false; });
    return window;
}

GALLERY_ENTRY("notice-composer", [](const QSize &size) { return composer(size, 0, ComposerState::Filled); });
GALLERY_ENTRY("notice-composer-broadcast",
              [](const QSize &size) { return composer(size, 1, ComposerState::Filled); });
GALLERY_ENTRY("notice-composer-recording",
              [](const QSize &size) { return composer(size, 0, ComposerState::Recording); });

GALLERY_ENTRY("school-notice-list", [](const QSize &size) -> std::unique_ptr<QWidget> {
    // The morning the seed's notices of today were posted, so they group under "今天".
    platform::Clock::useManual(QDateTime::fromMSecsSinceEpoch(1773540000000)); // 2026-03-15 10:00 +08:00
    // The sign-in comes after the clock is fixed, so whatever is loaded from here on sees the same
    // day.
    signInAdministrator();
    auto *tab = new QVMySchoolViewController();
    std::unique_ptr<Window> window = windowWith(tab, size);
    // The tab's own news comes first; the notice list is made and laid over it only once that has
    // loaded.
    settle([tab] { return !tab->newsDataArray().isEmpty(); });
    auto *list = new QVSchoolNoticeViewController(tab);
    list->setSchoolParentViewController(tab);
    // The top 64 points stay free for the bar: on a 375 by 667 screen the list is 603 high.
    list->view()->setFrame(QRectF(0, 64, size.width(), size.height() - 64));
    tab->view()->addSubview(list->view());
    // This waits for the notice list's own data, which is separate from the tab's news above.
    settle([list] { return !list->newsDataInfo().isEmpty(); });
    settle([] { return false; });
    // The real clock returns only after the rows have been grouped under the fixed day, and before
    // another entry runs.
    platform::Clock::useSystem();
    return window;
});

} // namespace
