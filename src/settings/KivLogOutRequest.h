#pragma once

#include "api/ConnectionDelegate.h"

#include <QObject>

class VuzAvuruzApi;

// Signs the user out of the router or the cloud on a client of its own that
// outlives the screen asking for it: a settings menu that is popped as the
// login screen comes up must not take the log-out request with it, or the
// cloud session would stay open. It tells the user of a cloud log-out the
// cloud confirmed, then goes away with the answer. Main thread only.
class KivLogOutRequest : public QObject, public ConnectionDelegate {
    Q_OBJECT
public:
    // Sends the log-out (the session token is cleared whatever is sent). True
    // when a request went out.
    static bool send();

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;

private:
    explicit KivLogOutRequest(QObject* parent);
    VuzAvuruzApi* m_api = nullptr;
};
