#pragma once

#include "sim/SimCloud.h"
#include "sim/SimRouter.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <memory>

namespace sim {

// The cloud's demo data beyond accounts and sessions: verification codes,
// profiles, the routers an account may bind, portraits, the router-app
// catalogue with its logos, feedback histories, the phone app's version file
// and its store entry. Read and changed under the simulator's lock.
class SimCloudData {
public:
    // The SMS code every verification request "sends".
    static constexpr const char* kSmsCode = "123456";

    // Device id of the simulated router in every account's router list.
    static constexpr const char* kRouterDeviceId = "D0001";
    // The portrait every account starts with.
    static constexpr const char* kDemoPortraitId = "P1001";
    // The video partner's page (with frames) and one whose connection
    // breaks, both on the HTTPS listener.
    static constexpr const char* kPartnerPage = "/partner/index.html";
    static constexpr const char* kBrokenPartnerPage = "/partner/broken.html";

    struct Profile {
        QString birthday;
        int gender = 2;
    };
    struct KnownRouter {
        QString deviceId;
        QString mac;
        QString name;
        bool online = false;
    };
    struct Feedback {
        QString problemClass;
        QString problem;
        QString answer;
        QString submitTime;
        QString replyTime;
        bool read = false;
    };

    // Picture id ("codeId") -> the code its verification picture shows, until
    // a code request uses it up.
    QMap<QString, QString> pictureCodes;
    // Phone (or e-mail) -> the SMS code sent to it.
    QMap<QString, QString> smsCodes;
    QMap<QString, Profile> profiles;
    // Routers besides the simulated one; an account lists those it names in
    // accountRouters and the one it is related to.
    QList<KnownRouter> otherRouters;
    // Account -> device ids of further routers bound to it.
    QMap<QString, QStringList> accountRouters;
    // Portrait id (the part before any "_") -> JPEG bytes.
    QMap<QString, QByteArray> portraits;
    int nextPortrait = 1002;
    // Owner ("account:<name>" or "router:<router_id>") -> items, newest first.
    QMap<QString, QList<Feedback>> feedback;
    // Entries of the router-app catalogue, per language ("EN", "CN").
    QVariantList catalogueEn;
    QVariantList catalogueCn;
    // logo_uid -> PNG bytes.
    QMap<QString, QByteArray> logos;
    QByteArray versionXml;
    // The store's entry for the phone app (one of "results").
    QVariantMap storeEntryEn;
    QVariantMap storeEntryCn;
    // Tests: when set, the store lookup and the unread-feedback count answer
    // these bytes as they stand (JSON or not), in place of their own answer.
    QByteArray storeAnswerOverride;
    QByteArray unreadAnswerOverride;

    SimCloudData();

    // Tests: a history of count reports, newest first, every other one
    // answered (the newest not), each with a distinct text.
    static QList<Feedback> demoFeedback(int count);
    // The owner key of an account's or a router administrator's history.
    static QString feedbackOwnerOfAccount(const QString& account);
    static QString feedbackOwnerOfRouter(const QString& routerId);

    // A new verification picture (PNG) for the picture id; the code it shows
    // replaces any earlier one of that id.
    QByteArray newVerificationPicture(const QString& codeId, SimRandom& random,
                                      QString* code = nullptr);

    // The data of a cloud whose calls were installed; null otherwise.
    static std::shared_ptr<SimCloudData> of(const SimCloud& cloud);
};

// Adds two demo accounts ("friend@example.com", bound to the router, and the
// unbound phone account "13800000000") and installs the cloud's account calls (verification codes,
// password recovery, registration, router list and binding, unbinding, bound users, profiles), its
// plain calls (verification picture, portraits, catalogue and logos, feedback, version file, store
// lookup, the file relay's completion check) and the two router commands that serve the router's
// administrator with cloud data (the bound users and the app catalogue), unbinding included.
void installCloudCalls(SimCloud& cloud, SimRouter& router);

} // namespace sim
