#include "platform/modules/media/MediaPlayerPlugin.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

namespace {

// Qt picks its media backend once, on first use; the FFmpeg one plays the
// router's streams (and runs without an audio device or a GPU).
void chooseBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

class Playback : public MediaPlayback {
public:
    Playback(const QUrl& url, MediaPlaybackHost* host) {
        chooseBackend();
        m_player = new QMediaPlayer;
        // Without a sound device the picture plays alone: the backend's audio
        // renderer must not be started with nowhere to write.
        if (!QMediaDevices::audioOutputs().isEmpty())
            m_player->setAudioOutput(new QAudioOutput(m_player));
        auto* sink = new QVideoSink(m_player);
        m_player->setVideoSink(sink);
        QObject::connect(sink, &QVideoSink::videoFrameChanged, m_player,
                         [host](const QVideoFrame& frame) {
                             const QImage image = frame.toImage();
                             if (!image.isNull())
                                 host->playbackFrame(image);
                         });
        QObject::connect(m_player, &QMediaPlayer::positionChanged, m_player,
                         [host](qint64 ms) { host->playbackPositionChanged(ms); });
        QObject::connect(m_player, &QMediaPlayer::durationChanged, m_player,
                         [host] { host->playbackStateChanged(); });
        QObject::connect(m_player, &QMediaPlayer::playbackStateChanged, m_player,
                         [host] { host->playbackStateChanged(); });
        // A file the decoder cannot read reports an error that the next play()
        // clears, and then "plays" nothing at all: the failure is kept, and a
        // medium with neither sound nor picture counts as one.
        QObject::connect(
            m_player, &QMediaPlayer::errorOccurred, m_player,
            [this, host](QMediaPlayer::Error, const QString& text) { fail(text, host); });
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player,
                         [this, host](QMediaPlayer::MediaStatus status) {
                             const bool loaded = status == QMediaPlayer::LoadedMedia ||
                                                 status == QMediaPlayer::BufferedMedia;
                             if (status == QMediaPlayer::InvalidMedia)
                                 fail(QStringLiteral("the medium cannot be read"), host);
                             else if (loaded && !m_player->hasAudio() && !m_player->hasVideo())
                                 fail(QStringLiteral("the medium holds no sound and no picture"),
                                      host);
                         });
        m_player->setSource(url);
    }

    ~Playback() override {
        m_player->stop();
        delete m_player;
    }

    void play() override {
        if (m_error.isEmpty())
            m_player->play();
    }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    void setPosition(qint64 positionMs) override { m_player->setPosition(positionMs); }
    bool isPlaying() const override {
        return m_error.isEmpty() && m_player->playbackState() == QMediaPlayer::PlayingState;
    }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    QString errorString() const override { return m_error; }

private:
    void fail(const QString& text, MediaPlaybackHost* host) {
        if (!m_error.isEmpty())
            return;
        m_error = text.isEmpty() ? QStringLiteral("the medium cannot be played") : text;
        qWarning("media player: %s", qPrintable(m_error));
        m_player->stop();
        host->playbackStateChanged();
    }

    QMediaPlayer* m_player = nullptr;
    QString m_error;
};

} // namespace

std::unique_ptr<MediaPlayback> MediaPlayerPlugin::createPlayback(const QUrl& url,
                                                                 MediaPlaybackHost* host) {
    return std::make_unique<Playback>(url, host);
}

} // namespace platform
