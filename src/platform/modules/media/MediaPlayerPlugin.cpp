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
        m_player->setSource(url);
    }

    ~Playback() override {
        m_player->stop();
        delete m_player;
    }

    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    void setPosition(qint64 positionMs) override { m_player->setPosition(positionMs); }
    bool isPlaying() const override {
        return m_player->playbackState() == QMediaPlayer::PlayingState;
    }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    QString errorString() const override {
        return m_player->error() == QMediaPlayer::NoError ? QString() : m_player->errorString();
    }

private:
    QMediaPlayer* m_player = nullptr;
};

} // namespace

std::unique_ptr<MediaPlayback> MediaPlayerPlugin::createPlayback(const QUrl& url,
                                                                 MediaPlaybackHost* host) {
    return std::make_unique<Playback>(url, host);
}

} // namespace platform
