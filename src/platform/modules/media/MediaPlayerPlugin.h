#pragma once

#include "platform/media/MediaPlayerModule.h"

#include <QObject>

namespace platform {

// The media player's plugin: playback through Qt Multimedia.
class MediaPlayerPlugin : public QObject, public MediaPlayerModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VUZ_MEDIAPLAYER_MODULE_IID)
    Q_INTERFACES(platform::MediaPlayerModule)
public:
    std::unique_ptr<MediaPlayback> createPlayback(const QUrl& url,
                                                  MediaPlaybackHost* host) override;
};

} // namespace platform
