#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <memory>

namespace platform {

// What the playback reports to platform::MediaPlayer, on the main thread.
class MediaPlaybackHost {
public:
    virtual ~MediaPlaybackHost() = default;
    virtual void playbackFrame(const QImage& frame) = 0;
    virtual void playbackPositionChanged(qint64 positionMs) = 0;
    // Duration or playing state changed.
    virtual void playbackStateChanged() = 0;
};

// One address played: the picture as frames to the host, the sound to the
// default output when there is one.
class MediaPlayback {
public:
    virtual ~MediaPlayback() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 positionMs) = 0;
    virtual bool isPlaying() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    // Empty unless the address could not be played.
    virtual QString errorString() const = 0;
};

// The root of the media player's plugin.
class MediaPlayerModule {
public:
    virtual ~MediaPlayerModule() = default;
    // The host outlives the playback.
    virtual std::unique_ptr<MediaPlayback> createPlayback(const QUrl& url,
                                                          MediaPlaybackHost* host) = 0;
};

} // namespace platform

#define VUZ_MEDIAPLAYER_MODULE_IID "org.vuzavuruz.MediaPlayerModule/1"
Q_DECLARE_INTERFACE(platform::MediaPlayerModule, VUZ_MEDIAPLAYER_MODULE_IID)
