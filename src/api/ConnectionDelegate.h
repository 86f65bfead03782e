#pragma once

#include "platform/network/HttpRequest.h"

// The callback object of an API client. Every operation is optional: an
// implementer overrides what it needs; the others do nothing. Answers arrive
// on the main thread, told apart by the request's tag.
class ConnectionDelegate {
public:
    virtual ~ConnectionDelegate() = default;

    // An HTTP answer arrived, whatever its status code.
    virtual void connectionSucessed(const platform::HttpRequest& request) { (void)request; }
    // No answer arrived: time-out, no connection, connection broken.
    virtual void connectionFailed(const platform::HttpRequest& request) { (void)request; }
    // A request was refused because the phone has no network. Sent within the
    // refused call.
    virtual void networkNotAvailable() {}
};
