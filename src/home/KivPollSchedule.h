#pragma once

// The home page's 5.0 s status poll: whether a tick sends the router status
// request. On the local network it sends whenever the previous request of the
// page has been answered; through the relay only over Wi-Fi and only at ticks
// where the count since the last request is a multiple of 4, so a missed tick
// postpones the request by four ticks. No widgets and no timer: the page
// calls tick() from its timer and clears or sets the busy flag from its
// client's callbacks.
class KivPollSchedule {
public:
    // The phone's network states as the API client reports them.
    enum NetState { NoNetwork = 0, Cellular = 1, WiFi = 2 };
    static constexpr int kRemoteEvery = 4;

    // 5.0 s ticks since the poll last sent (`loadCount`).
    int loadCount = 0;
    // A tick has started a poll that no answer, failure or leaving has ended
    // yet (`isLoading`).
    bool isLoading = false;

    // One tick; true when the status request is to be sent now.
    bool tick(bool hasToken, bool remote, int netState);
};
