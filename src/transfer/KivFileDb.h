#pragma once

// MINIMAL STAND-IN for the transfer record store: the shared instance opens
// the transfer database of the account signed in when it is first asked for.
// It will be replaced by the full store of transfer records.

#include <QString>

class KivFileDb {
public:
    // The shared store; the first call opens the database.
    static KivFileDb& shared();
    // Whether the shared store has been made.
    static bool exists();

    QString dbPath() const { return m_path; }
    bool isOpen() const;

private:
    KivFileDb();
    ~KivFileDb();
    KivFileDb(const KivFileDb&) = delete;
    KivFileDb& operator=(const KivFileDb&) = delete;

    QString m_path;
    QString m_connection;
};
