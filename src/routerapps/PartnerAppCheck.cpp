/*
 * Reports the partner app's presence through a callback, at once and then on a repeating timer.
 */
#include "routerapps/PartnerAppCheck.h"

#include "core/BuiltinSettings.h"
#include "platform/system/Timing.h"
#include "platform/system/UrlOpener.h"

PartnerAppCheck::PartnerAppCheck(std::function<void(bool)> onCheck, QObject* parent)
    : QObject(parent)
    , m_onCheck(std::move(onCheck)) {}

PartnerAppCheck::~PartnerAppCheck() {
    stop();
}

QUrl PartnerAppCheck::partnerAppUrl() {
    return QUrl(BuiltinSettings::partnerUrlScheme());
}

bool PartnerAppCheck::isPartnerAppInstalled() {
    return platform::UrlOpener::shared().canOpenURL(partnerAppUrl());
}

void PartnerAppCheck::checkIsInstalled() {
    if (m_onCheck)
        m_onCheck(isPartnerAppInstalled());
    // The timer calls this same method, so without the test each tick would add another timer.
    if (!m_timer) {
        m_timer = platform::makeRepeatingTimer(kIntervalMs, this, [this] { checkIsInstalled(); });
        m_timer->start();
    }
}

void PartnerAppCheck::stop() {
    // Deleting the timer also nulls the QPointer, so stopping twice is harmless and a later check
    // starts anew.
    delete m_timer;
}
