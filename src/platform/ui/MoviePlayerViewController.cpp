/*
 * Shows one movie on a modal screen. The playback object reports through two handlers set in the
 * constructor: pictures go to the movie view, and state changes go to playbackChanged(), which
 * rewrites the controls from the playback's current values. The buttons act on the playback and
 * leave the texts to that method. loadView() nests a graphics host, its scene, the movie view and
 * the overlay, and the first viewDidAppear() sets the source and starts playback unless play() did
 * so before.
 */
#include "platform/ui/MoviePlayerViewController.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

#include "platform/media/SystemMoviePlayback.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

MoviePlayerViewController::PlaybackFactory &moviePlayerFactory()
{
    // Starts empty, which the constructor takes as a request for the system playback.
    static MoviePlayerViewController::PlaybackFactory factory;
    return factory;
}

QString moviePlayerClock(qint64 msecs)
{
    // Negative times count as 0 and part seconds are dropped: 65,900 ms gives "1:05". Hours stay
    // in minutes, so 3,725,000 ms gives "62:05".
    const qint64 seconds = qMax<qint64>(0, msecs) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Keeps the graphics host the size of the screen's view.
class MoviePlayerHostSizer : public QObject
{
public:
    MoviePlayerHostSizer(QObject *parent, std::function<void()> resized)
        : QObject(parent), m_resized(std::move(resized))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        // The resize is only observed: the base filter returns false, so the watched view still
        // gets the event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_resized;
};

} // namespace

void MoviePlayerViewController::setPlaybackFactory(PlaybackFactory factory)
{
    moviePlayerFactory() = std::move(factory);
}

MoviePlayerViewController::MoviePlayerViewController(const QUrl &contentUrl, QObject *parent)
    : ViewController(parent), m_contentUrl(contentUrl)
{
    // An empty factory, or one that returns null, falls through to the system playback, so
    // m_playback is set from here on and the other methods use it untested.
    if (moviePlayerFactory())
        m_playback = moviePlayerFactory()();
    if (!m_playback)
        m_playback = std::make_unique<media::SystemMoviePlayback>();
    // The handlers are in place before any view is loaded, so each copes without one: this one
    // through the QPointer, playbackChanged() through its overlay test.
    m_playback->setHandlers({[this](const QImage &picture) {
                                 if (m_movieView)
                                     m_movieView->setPicture(picture);
                             },
                             [this] { playbackChanged(); }});
    setPrefersStatusBarHidden(true);
}

MoviePlayerViewController::~MoviePlayerViewController()
{
    // The handlers capture this, so they go first; a change reported during stop() must not reach
    // a half-destroyed controller.
    m_playback->setHandlers({});
    m_playback->stop();
}

bool MoviePlayerViewController::presentMoviePlayerViewController(MoviePlayerViewController *player,
                                                                 QWidget *from)
{
    // Holds the player until a presenter is found, so the early return deletes it; release() then
    // hands it over.
    std::unique_ptr<MoviePlayerViewController> owned(player);
    ViewController *presenter = nullptr;
    // Climbs from the given widget to the nearest ancestor that is some controller's view. A null
    // widget skips the loop and leaves the choice to the key window.
    for (QWidget *widget = from; widget && !presenter; widget = widget->parentWidget())
        presenter = ViewController::ownerOfView(widget);
    if (!presenter && Window::keyWindow())
        presenter = Window::keyWindow()->rootViewController();
    if (!presenter)
        return false;
    presenter->presentViewController(owned.release(), true);
    return true;
}

MoviePlayerViewController *MoviePlayerViewController::presentMovie(const QUrl &url, QWidget *from)
{
    auto *player = new MoviePlayerViewController(url);
    // After a failure the player is already deleted, so its pointer must not be returned.
    return presentMoviePlayerViewController(player, from) ? player : nullptr;
}

MovieView *MoviePlayerViewController::movieView()
{
    loadViewIfNeeded();
    return m_movieView;
}

View *MoviePlayerViewController::controlOverlay()
{
    loadViewIfNeeded();
    return m_overlay;
}

void MoviePlayerViewController::loadView()
{
    // The movie view and overlay are laid out at this size; later resizes of the root reach only
    // the host and the scene rect, through layoutHost().
    const QSizeF size = Window::keyScreenSize();
    auto *root = new View(QRectF(QPointF(), size));
    root->setBackgroundColor(Qt::black);
    setView(root);

    // The movie view is drawn through a graphics scene, so that a quarter turn turns it with its
    // overlay, as a phone turns a view by its transform.
    m_host = new QGraphicsView(root);
    m_host->setFrameShape(QFrame::NoFrame);
    m_host->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_host->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_host->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_host->setBackgroundBrush(Qt::black);
    m_host->setRenderHint(QPainter::SmoothPixmapTransform);
    // A graphics view does not own its scene, so the scene is made the host's child and dies with
    // it.
    m_scene = new QGraphicsScene(m_host);
    m_host->setScene(m_scene);

    auto *movie = new MovieView(QRectF(QPointF(), size));
    // The movie view has no parent because a scene embeds only top-level widgets. The proxy made
    // here is what MovieView rotates to show a turn.
    m_scene->addWidget(movie)->show();
    m_movieView = movie;

    m_overlay = new View(QRectF(QPointF(), size));
    m_overlay->setObjectName(QStringLiteral("MoviePlaybackOverlayView"));
    m_overlay->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    movie->addSubview(m_overlay);

    const QColor barColor(0, 0, 0, 150);
    auto *topBar = new View(QRectF(0, 0, size.width(), kBarHeight));
    topBar->setBackgroundColor(barColor);
    topBar->setAutoresizingMask(View::FlexibleWidth);
    m_overlay->addSubview(topBar);
    m_doneButton = new Button(QRectF(8, 0, 60, kBarHeight));
    m_doneButton->setTitle(QStringLiteral("完成"));
    m_doneButton->setTitleColor(Qt::white);
    m_doneButton->titleLabel()->setFont(Label::systemFont(16));
    m_doneButton->addTarget(
        this, [this] { done(); }, Button::TouchUpInside);
    topBar->addSubview(m_doneButton);

    auto *bottomBar = new View(QRectF(0, size.height() - kBottomBarHeight, size.width(), kBottomBarHeight));
    bottomBar->setBackgroundColor(barColor);
    bottomBar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    m_overlay->addSubview(bottomBar);
    m_playButton = new Button(QRectF(8, 10, 50, 30));
    m_playButton->setTitle(QStringLiteral("暂停"));
    m_playButton->setTitleColor(Qt::white);
    m_playButton->titleLabel()->setFont(Label::systemFont(15));
    m_playButton->addTarget(
        this,
        [this] {
            // Loading counts as running, so a tap then pauses. playbackChanged() picks the
            // button's title by the same test, and the two must agree.
            if (m_playback->state() == media::MoviePlayback::State::Playing ||
                m_playback->state() == media::MoviePlayback::State::Loading)
                pause();
            else
                play();
        },
        Button::TouchUpInside);
    bottomBar->addSubview(m_playButton);
    // The right end of the bar is left free for a button the screen adds: neither the time nor the
    // progress runs under it, upright or turned.
    m_timeLabel = new Label(QRectF(66, 10, size.width() - 66 - 75, 30));
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setFont(Label::systemFont(13));
    m_timeLabel->setAutoresizingMask(View::FlexibleWidth);
    bottomBar->addSubview(m_timeLabel);
    // Ends level with the time label: at a width of 320 both stop at x = 245, leaving 75 points
    // free.
    m_progress = new ProgressView(QRectF(12, 56, size.width() - 12 - 75, 2));
    m_progress->setAutoresizingMask(View::FlexibleWidth);
    bottomBar->addSubview(m_progress);

    m_messageLabel = new Label(QRectF(20, size.height() / 2 - 20, size.width() - 40, 40));
    m_messageLabel->setTextColor(Qt::white);
    m_messageLabel->setFont(Label::systemFont(15));
    m_messageLabel->setTextAlignment(Qt::AlignCenter);
    m_messageLabel->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin |
                                        View::FlexibleBottomMargin);
    m_overlay->addSubview(m_messageLabel);

    root->installEventFilter(new MoviePlayerHostSizer(this, [this] { layoutHost(); }));
    // The filter reports only later resizes, so the first layout is done by hand.
    layoutHost();
    // Changes reported before the overlay existed were skipped; this fills the controls with the
    // present state.
    playbackChanged();
}

void MoviePlayerViewController::layoutHost()
{
    if (!m_host || !view())
        return;
    const QSizeF size = view()->bounds().size();
    setFrameOf(m_host, QRectF(QPointF(), size));
    m_scene->setSceneRect(QRectF(QPointF(), size));
}

void MoviePlayerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Only the first appearance starts the movie. When the screen comes back after being covered,
    // it stays paused as viewDidDisappear() left it.
    if (m_started)
        return;
    m_started = true;
    m_playback->setSource(m_contentUrl);
    m_playback->play();
}

void MoviePlayerViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    m_playback->pause();
}

void MoviePlayerViewController::play()
{
    // Called before the screen has appeared, this sets the source itself, and the flag keeps
    // viewDidAppear() from setting it again.
    if (!m_started) {
        m_started = true;
        m_playback->setSource(m_contentUrl);
    }
    m_playback->play();
}

void MoviePlayerViewController::pause()
{
    m_playback->pause();
}

void MoviePlayerViewController::done()
{
    // Stopped first, so that the movie does not run on while the screen animates away.
    m_playback->stop();
    dismissViewControllerAnimated(true);
}

void MoviePlayerViewController::playbackChanged()
{
    // Stands for all the controls, which loadView() makes together with the overlay.
    if (!m_overlay)
        return;
    using State = media::MoviePlayback::State;
    const State state = m_playback->state();
    const bool running = state == State::Playing || state == State::Loading;
    m_playButton->setTitle(running ? QStringLiteral("暂停") : QStringLiteral("播放"));
    m_playButton->setEnabled(state != State::Failed);
    const qint64 duration = m_playback->duration();
    // The upper limit is raised to at least 0 to keep the range valid. With a duration of 0 the
    // position is 0 too, and the label reads "0:00 / 0:00".
    const qint64 position = qBound<qint64>(0, m_playback->position(), qMax<qint64>(duration, 0));
    m_timeLabel->setText(moviePlayerClock(position) + QStringLiteral(" / ") + moviePlayerClock(duration));
    // A duration of 0 must not be divided by; otherwise 30 s of 120 s gives 0.25.
    m_progress->setProgress(duration > 0 ? float(double(position) / double(duration)) : 0.0f);
    if (state == State::Failed)
        m_messageLabel->setText(QStringLiteral("无法播放此影片"));
    else if (state == State::Loading)
        m_messageLabel->setText(QStringLiteral("正在载入…"));
    else
        m_messageLabel->setText(QString());
}

} // namespace platform::ui
