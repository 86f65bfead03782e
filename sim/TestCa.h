#pragma once

#include <QString>

namespace sim {

// A throw-away certificate authority and a server certificate it signed for
// 127.0.0.1 and localhost, written as PEM files into a folder. The app trusts
// the authority through its extra-authority setting; nothing else does.
class TestCa {
public:
    // Makes the keys and certificates and writes ca.pem, server.pem and
    // server.key into folder. False (with a reason in error()) on failure.
    bool generate(const QString& folder);

    QString caFile() const { return caFile_; }
    QString serverCertFile() const { return serverCertFile_; }
    QString serverKeyFile() const { return serverKeyFile_; }
    QString error() const { return error_; }

private:
    QString caFile_;
    QString serverCertFile_;
    QString serverKeyFile_;
    QString error_;
};

} // namespace sim
