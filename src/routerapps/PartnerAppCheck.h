#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

// Follows whether the partner's phone app is on the phone while a page shows
// a button for it: the first check reports at once and starts a 0.5 s repeat
// (never a second one) that runs until the page stops it.
class PartnerAppCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 500;

    explicit PartnerAppCheck(std::function<void(bool installed)> onCheck,
                             QObject* parent = nullptr);
    ~PartnerAppCheck() override;

    // The partner app's own address (its URL scheme, a setting).
    static QUrl partnerAppUrl();
    static bool isPartnerAppInstalled();

    void checkIsInstalled();
    void stop();
    bool isRunning() const { return m_timer != nullptr; }

private:
    std::function<void(bool)> m_onCheck;
    QPointer<QTimer> m_timer;
};
