/*
 * Plays one URL on a full-screen view with a done button, a play/pause button, a slider and a time
 * label. Decoded frames go from the video sink to frameArrived, which keeps the newest in m_frame;
 * FrameView paints that same image through a pointer. Position, duration and playback state
 * changes all lead to updateControls, which reads the player afresh and does nothing until the
 * view is loaded. The player exists from the constructor on, so play, pause and seek need no view.
 */
#include "platform/MediaPlayer.h"

#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/View.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QSlider>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

namespace {

// Qt picks its media backend once, on first use; the FFmpeg one plays the
// router's streams (and runs without an audio device or a GPU).
void chooseBackend() {
    // A backend already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// Minutes never wrap into hours: 3725000 ms gives 62:05, and a negative time gives 0:00.
QString clock(qint64 ms) {
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Draws the newest frame over the whole view, kept in proportion, on black.
class FrameView : public QWidget {
public:
    explicit FrameView(const QImage* frame, QWidget* parent)
        : QWidget(parent)
        , m_frame(frame) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame->isNull())
            return;
        // A 1920x1080 frame in an 800x600 view is fitted to 800x450 and starts at y = 75, with
        // black bands above and below.
        const QSize fitted = m_frame->size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                           fitted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, *m_frame);
    }

private:
    // Borrowed from the owner: it must be valid whenever this widget paints, and the owner calls
    // update() after changing it.
    const QImage* m_frame;
};

} // namespace

MediaPlayer::MediaPlayer(const QUrl& url, const MediaPlayerOptions& options, QObject* parent)
    : ViewController(parent)
    , m_url(url)
    , m_options(options) {
    // Has to come before the QMediaPlayer below, or the variable is set too late to count.
    chooseBackend();
    m_player = new QMediaPlayer(this);
    // Without a sound device the picture plays alone: the backend's audio
    // renderer must not be started with nowhere to write.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    auto* sink = new QVideoSink(this);
    m_player->setVideoSink(sink);
    connect(sink, &QVideoSink::videoFrameChanged, this, &MediaPlayer::frameArrived);
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        updateControls();
        emit positionChanged(ms);
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this] { updateControls(); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] { updateControls(); });
    // Set after the connections, so changes raised while the source loads reach their handlers.
    m_player->setSource(m_url);
}

MediaPlayer::~MediaPlayer() {
    // As a child object the player is deleted only in the base destructor, after m_frame is gone,
    // so playback ends here first.
    m_player->stop();
}

void MediaPlayer::loadView() {
    auto* root = new View;
    root->setBackgroundColor(Qt::black);
    const QSizeF screen = mainScreenSize();
    const double w = screen.width();
    const double h = screen.height();
    setFrame(root, QRectF(0, 0, w, h));

    m_surface = new FrameView(&m_frame, root);
    // The top 64 units are left to the done button, which ends at 26 + 30 = 56.
    setFrame(m_surface, QRectF(0, 64, w, h - 64 - kBarHeight));

    m_doneButton = new Button(root);
    m_doneButton->setTitle(localized(QStringLiteral("player_done")));
    m_doneButton->setTitleColor(Qt::white);
    m_doneButton->setTitleFont(boldSystemFont(15));
    m_doneButton->setBackgroundColor(rgb(255, 255, 255, 0.18));
    m_doneButton->setCornerRadius(6);
    setFrame(m_doneButton, QRectF(10, 26, 64, 30));
    connect(m_doneButton, &Button::touchUpInside, this, [this] { done(); });

    auto* bar = new View(root);
    bar->setBackgroundColor(rgb(30, 30, 30));
    setFrame(bar, QRectF(0, h - kBarHeight, w, kBarHeight));
    m_playButton = new Button(bar);
    m_playButton->setImage(imageNamed(QStringLiteral("player_play")));
    m_playButton->setImage(imageNamed(QStringLiteral("player_pause")), Button::Selected);
    setFrame(m_playButton, QRectF(6, 7, 40, 40));
    connect(m_playButton, &Button::touchUpInside, this, [this] { isPlaying() ? pause() : play(); });

    m_slider = new QSlider(Qt::Horizontal, bar);
    m_slider->setRange(0, 0);
    setFrame(m_slider, QRectF(52, 15, w - 52 - 96, 24));
    // While the handle is held, updateControls leaves the slider alone, so playback does not drag
    // it away; the seek happens once, on release.
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_sliderHeld = true; });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        m_sliderHeld = false;
        seek(m_slider->value());
    });

    m_timeLabel = new Label(bar);
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setFont(systemFont(12));
    m_timeLabel->setTextAlignment(Qt::AlignCenter);
    setFrame(m_timeLabel, QRectF(w - 92, 15, 88, 24));
    setView(root);
    // Changes signalled before the view existed were skipped, so the controls catch up here, after
    // setView.
    updateControls();
}

void MediaPlayer::viewDidAppear(bool) {
    play();
}

void MediaPlayer::viewWillDisappear(bool) {
    // Pausing keeps the position, so viewDidAppear goes on from there.
    pause();
}

void MediaPlayer::play() {
    m_player->play();
}

void MediaPlayer::pause() {
    m_player->pause();
}

void MediaPlayer::seek(qint64 positionMs) {
    m_player->setPosition(std::max<qint64>(0, positionMs));
}

void MediaPlayer::done() {
    m_player->stop();
    dismissViewController(true);
}

bool MediaPlayer::isPlaying() const {
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 MediaPlayer::position() const {
    return m_player->position();
}

qint64 MediaPlayer::duration() const {
    return m_player->duration();
}

QString MediaPlayer::errorString() const {
    return m_player->error() == QMediaPlayer::NoError ? QString() : m_player->errorString();
}

void MediaPlayer::frameArrived(const QVideoFrame& frame) {
    const QImage image = frame.toImage();
    // A frame that cannot be converted leaves the previous picture standing.
    if (image.isNull())
        return;
    m_frame = image;
    // A frame may arrive before loadView; it stays in m_frame for the first paint.
    if (m_surface)
        m_surface->update();
}

void MediaPlayer::updateControls() {
    if (!isViewLoaded())
        return;
    m_playButton->setSelected(isPlaying());
    if (!m_sliderHeld) {
        // The slider counts in int, so times are capped at INT_MAX ms, about 24 days. The range
        // goes first because setValue clips to it.
        m_slider->setRange(0, int(std::min<qint64>(duration(), INT_MAX)));
        m_slider->setValue(int(std::min<qint64>(position(), INT_MAX)));
    }
    m_timeLabel->setText(clock(position()) + QStringLiteral(" / ") + clock(duration()));
}

} // namespace platform
