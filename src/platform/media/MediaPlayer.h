#pragma once

#include "platform/media/MediaPlayerModule.h"
#include "platform/media/MediaPlayerOptions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MissingModuleView.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QSlider>
#include <QUrl>
#include <memory>

namespace platform {

// The media player screen, presented modally: the picture over the whole
// screen, a done button at the top and play/pause, a position slider and the
// times at the bottom. Given an http(s) address or a local file and the
// opener's parameters, which it keeps (the decoder here buffers and
// deinterlaces by itself, so they are recorded rather than applied). It
// starts playing when it comes on screen; done dismisses it. An address that
// does not play says so in the picture area. The playback
// comes from its own plugin, loaded with the first player; without it the
// picture area says so and errorString gives the reason.
class MediaPlayer : public ViewController, private MediaPlaybackHost {
    Q_OBJECT
public:
    static constexpr double kBarHeight = 54.0;
    static constexpr const char* kModuleName = "vuz_mediaplayer";

    MediaPlayer(const QUrl& url, const MediaPlayerOptions& options, QObject* parent = nullptr);
    ~MediaPlayer() override;

    QUrl url() const { return m_url; }
    MediaPlayerOptions options() const { return m_options; }
    // Opened on behalf of another application (done would hand back to it);
    // this app always leaves it off, so done only closes the screen.
    bool isFromOtherApp() const { return m_fromOtherApp; }
    void setFromOtherApp(bool fromOtherApp) { m_fromOtherApp = fromOtherApp; }

    void play();
    void pause();
    void seek(qint64 positionMs);
    void done();

    bool isPlaying() const;
    qint64 position() const;
    qint64 duration() const;
    // Set when the address could not be played; empty otherwise.
    QString errorString() const;
    // The last frame shown.
    QImage currentFrame() const { return m_frame; }

    Button* doneButton() const { return m_doneButton; }
    Button* playButton() const { return m_playButton; }
    // The page shown over the picture area when the plugin is missing.
    MissingModuleView* missingModuleView() const { return m_missing; }
    // What the picture area says once the address turned out not to play;
    // null until then.
    Label* failureLabel() const { return m_failureLabel; }

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

signals:
    void positionChanged(qint64 positionMs);

protected:
    void loadView() override;

private:
    void playbackFrame(const QImage& frame) override;
    void playbackPositionChanged(qint64 positionMs) override;
    void playbackStateChanged() override { updateControls(); }
    void updateControls();

    QUrl m_url;
    MediaPlayerOptions m_options;
    bool m_fromOtherApp = false;
    std::unique_ptr<MediaPlayback> m_playback;
    QString m_missingReason;
    QPointer<MissingModuleView> m_missing;
    QImage m_frame;
    QPointer<QWidget> m_surface;
    QPointer<Button> m_doneButton;
    QPointer<Button> m_playButton;
    QPointer<QSlider> m_slider;
    QPointer<Label> m_timeLabel;
    QPointer<Label> m_failureLabel;
    bool m_sliderHeld = false;
};

} // namespace platform
