/*
 * Plays one address on a full-screen page by driving a playback object that a plugin supplies. The
 * buttons and the slider send commands to that object; it reports frames, positions and state
 * changes back, and these redraw the picture or refresh the controls. The plugin is tried once, at
 * construction; when no playback results, play, pause and seek do nothing and the queries answer
 * false, zero or the stored reason. Reports can arrive before the view exists, so their handlers
 * check for it.
 */
#include "platform/media/MediaPlayer.h"

#include "platform/system/ModuleLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/MissingModuleView.h"
#include "platform/ui/View.h"

#include <QPainter>
#include <QSlider>

namespace platform {

namespace {

// Minutes are not split into hours: 65000 ms gives 1:05 and 3725000 ms gives 62:05. Negative times
// count as 0.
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
        const QSize fitted = m_frame->size().scaled(size(), Qt::KeepAspectRatio);
        // Centres the picture and leaves black bars on the spare sides: a 1920 by 1080 frame in a
        // 320 by 416 view becomes 320 by 180, drawn 118 down from the top.
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                           fitted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, *m_frame);
    }

private:
    // Points at the player's own image, so a new frame needs no hand-over, just an update(). The
    // image has to be alive whenever this view paints.
    const QImage* m_frame;
};

} // namespace

MediaPlayer::MediaPlayer(const QUrl& url, const MediaPlayerOptions& options, QObject* parent)
    : ViewController(parent)
    , m_url(url)
    , m_options(options) {
    QString reason;
    if (auto* module = ModuleLoader::load<MediaPlayerModule>(QLatin1String(kModuleName), &reason))
        m_playback = module->createPlayback(m_url, this);
    if (!m_playback) {
        qWarning("media player: %s", qPrintable(reason));
        // Covers two failures, a plugin that does not load and one that loads but returns no
        // playback. The fallback text keeps errorString from being empty in the second.
        m_missingReason =
            reason.isEmpty() ? QStringLiteral("the media component made no player") : reason;
    }
}

// The playback goes first: it reports to this screen until it is gone.
MediaPlayer::~MediaPlayer() {
    // Left to the member order, the playback would be destroyed after the frame and the view
    // pointers declared below it, and a late report would then touch dead members.
    m_playback.reset();
}

void MediaPlayer::loadView() {
    auto* root = new View;
    root->setBackgroundColor(Qt::black);
    const QSizeF screen = mainScreenSize();
    const double w = screen.width();
    const double h = screen.height();
    setFrame(root, QRectF(0, 0, w, h));

    m_surface = new FrameView(&m_frame, root);
    setFrame(m_surface, QRectF(0, 64, w, h - 64 - kBarHeight));
    // Created after the surface and given the same frame, so it stacks above the empty picture
    // area.
    if (!m_playback) {
        m_missing = new MissingModuleView(m_missingReason, root);
        setFrame(m_missing, frame(m_surface));
    }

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
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_sliderHeld = true; });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // Cleared before seeking, so that position reports caused by the seek can move the slider
        // again. While it is held, updateControls leaves it alone and does not pull it from under
        // the finger.
        m_sliderHeld = false;
        seek(m_slider->value());
    });

    m_timeLabel = new Label(bar);
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setFont(systemFont(12));
    m_timeLabel->setTextAlignment(Qt::AlignCenter);
    setFrame(m_timeLabel, QRectF(w - 92, 15, 88, 24));
    setView(root);
    // Has to follow setView, as updateControls returns at once while no view is loaded.
    updateControls();
}

void MediaPlayer::viewDidAppear(bool) {
    play();
}

void MediaPlayer::viewWillDisappear(bool) {
    pause();
}

void MediaPlayer::play() {
    if (m_playback)
        m_playback->play();
}

void MediaPlayer::pause() {
    if (m_playback)
        m_playback->pause();
}

void MediaPlayer::seek(qint64 positionMs) {
    if (m_playback)
        m_playback->setPosition(std::max<qint64>(0, positionMs));
}

void MediaPlayer::done() {
    if (m_playback)
        m_playback->stop();
    dismissViewController(true);
}

bool MediaPlayer::isPlaying() const {
    return m_playback && m_playback->isPlaying();
}

qint64 MediaPlayer::position() const {
    return m_playback ? m_playback->position() : 0;
}

qint64 MediaPlayer::duration() const {
    return m_playback ? m_playback->duration() : 0;
}

QString MediaPlayer::errorString() const {
    return m_playback ? m_playback->errorString() : m_missingReason;
}

void MediaPlayer::playbackFrame(const QImage& frame) {
    m_frame = frame;
    if (m_surface)
        m_surface->update();
}

void MediaPlayer::playbackPositionChanged(qint64 positionMs) {
    updateControls();
    emit positionChanged(positionMs);
}

void MediaPlayer::updateControls() {
    if (!isViewLoaded())
        return;
    // A file that cannot be played says so where its picture would be, as a
    // phone's player does, rather than standing at 0:00 as if paused.
    if (m_playback && !m_playback->errorString().isEmpty() && !m_failureLabel) {
        m_failureLabel = new Label(localized(QStringLiteral("player_cannot_play")), view());
        m_failureLabel->setTextColor(Qt::white);
        m_failureLabel->setFont(boldSystemFont(15));
        m_failureLabel->setTextAlignment(Qt::AlignCenter);
        m_failureLabel->setNumberOfLines(0);
        const QRectF area = frame(m_surface);
        setFrame(m_failureLabel, QRectF(20, area.center().y() - 40, area.width() - 40, 80));
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        m_failureLabel->show();
        m_playButton->setEnabled(false);
    }
    m_playButton->setSelected(isPlaying());
    if (!m_sliderHeld) {
        // The range goes first because the slider clamps its value to it; at the initial range of
        // 0 to 0 each position would become 0. Times are milliseconds capped at INT_MAX, a little
        // under 25 days.
        m_slider->setRange(0, int(std::min<qint64>(duration(), INT_MAX)));
        m_slider->setValue(int(std::min<qint64>(position(), INT_MAX)));
    }
    m_timeLabel->setText(clock(position()) + QStringLiteral(" / ") + clock(duration()));
}

} // namespace platform
