#include "home/KivPollSchedule.h"

bool KivPollSchedule::tick(bool hasToken, bool remote, int netState) {
    bool send = false;
    if (hasToken && !isLoading) {
        // Busy even when nothing is sent: the next answer of any request ends it.
        isLoading = true;
        send = !remote || (netState == WiFi && loadCount % kRemoteEvery == 0);
        if (send)
            loadCount = 0;
    }
    ++loadCount;
    return send;
}
