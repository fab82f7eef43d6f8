#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QUrl>

#include "platform/media/MoviePlayback.h"
#include "platform/ui/ViewController.h"

class QGraphicsScene;
class QGraphicsView;

namespace platform::ui {

class Button;
class Label;
class MovieView;
class ProgressView;
class View;

// The system movie player screen: plays one movie (a remote address or a local file) over the whole
// window, presented modally, with a control overlay of its own: "完成" at the top closes it, and the
// bottom bar holds play/pause, the time and the progress. The overlay lies inside the movie view, so
// a screen may add a button to it (controlOverlay()) and the button turns with the movie view when the
// screen gives it a quarter turn (movieView()->setTransformRotation).
//
// Playback starts when the screen first appears; it stops when the screen closes. At the end of the
// movie the last picture stays and play starts it again. The playback comes from the factory the
// process set (tests install ManualMoviePlayback), else from the multimedia plugin.
class MoviePlayerViewController : public ViewController
{
    Q_OBJECT

public:
    using PlaybackFactory = std::function<std::unique_ptr<media::MoviePlayback>()>;

    // The playback every player made from now on uses; null goes back to the system's.
    static void setPlaybackFactory(PlaybackFactory factory);

    explicit MoviePlayerViewController(const QUrl &contentUrl, QObject *parent = nullptr);
    ~MoviePlayerViewController() override;

    // Presents `player` over the screen that shows `from` (the key window's screens when `from` is in
    // none); the presenter owns it. False, and `player` is deleted, when there is no screen to present
    // over.
    static bool presentMoviePlayerViewController(MoviePlayerViewController *player, QWidget *from);
    // Plays `url` in a new player presented over the screen that shows `from`; null when none could be.
    static MoviePlayerViewController *presentMovie(const QUrl &url, QWidget *from);

    QUrl contentUrl() const { return m_contentUrl; }
    media::MoviePlayback *playback() const { return m_playback.get(); }

    // The movie's view (the picture with the overlay in it) and the control overlay, made with the view.
    MovieView *movieView();
    View *controlOverlay();
    Button *doneButton() const { return m_doneButton; }
    Button *playPauseButton() const { return m_playButton; }
    Label *timeLabel() const { return m_timeLabel; }
    Label *messageLabel() const { return m_messageLabel; }
    ProgressView *progressView() const { return m_progress; }

    void play();
    void pause();
    // Stops and closes the screen.
    void done();

    static constexpr qreal kBarHeight = 44;
    static constexpr qreal kBottomBarHeight = 80;

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void playbackChanged();
    void layoutHost();

    QUrl m_contentUrl;
    std::unique_ptr<media::MoviePlayback> m_playback;
    bool m_started = false;
    QGraphicsView *m_host = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QPointer<MovieView> m_movieView;
    View *m_overlay = nullptr;
    Button *m_doneButton = nullptr;
    Button *m_playButton = nullptr;
    Label *m_timeLabel = nullptr;
    Label *m_messageLabel = nullptr;
    ProgressView *m_progress = nullptr;
};

} // namespace platform::ui
