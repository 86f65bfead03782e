#pragma once

#include "api/records/KivTerminalSetReq.h"
#include "api/records/KivTerminalStatusResp.h"

#include <QList>
#include <QString>
#include <QStringList>

// The device screens' decisions: the list's order, the detail page's table
// shape, the checks of a new name and a speed limit, what a "privilege"
// request carries, and how the list and block-list answers are read. Plain
// functions of their inputs; the screens read Env and pass the values in.
namespace KivTerminalRules {

// The device is the phone running the app: its MAC is the one the router
// reported for this phone (exact text). Without a known MAC none is.
bool isOwnPhone(const KivTerminalStatusResp& device, const QString& terminalMac);

// The phone's entries first, in answer order, then the others by name,
// case-sensitive by character codes ("B" before "a").
QList<KivTerminalStatusResp> listOrder(const QList<KivTerminalStatusResp>& devices,
                                       const QString& terminalMac);

// An access flag shows its switch on when it reads as the whole number 0
// (empty, missing and non-numeric flags too).
bool accessAllowed(const QString& flag);
// The flag a switch position stands for: "0" allowed, "1" forbidden.
QString accessFlag(bool allowed);

// The three access switches, by the tags their rows give them.
enum class Access { Internet = 1010, StorePublic = 1011, StorePrivate = 1012 };
bool isAccessTag(int tag);
QString accessFlagOf(const KivTerminalStatusResp& device, Access access);
void setAccessFlag(KivTerminalStatusResp& device, Access access, const QString& flag);

// The private storage switch: a router with a disk that is not the small model.
bool hasPrivateStorage(bool hasDisk, const QString& model);

// The detail page's sections, fixed when it loads.
enum class Section { Block, Access, Limits, Info };
struct DetailShape {
    QList<Section> sections;
    int accessRows = 2;
    // The information section starts with the priority row.
    bool priorityRow = false;
    int infoRows = 7;
    // The localised-title keys of each section's rows, in order.
    QList<QStringList> titleKeys;
    int sectionOf(Section section) const { return int(sections.indexOf(section)); }
};
DetailShape detailShape(const KivTerminalStatusResp& device, bool canBlackList, bool hasDisk,
                        const QString& model);

// The key of the first check a new device name fails; null when it passes.
QString deviceNameProblem(const QString& name);

// A typed speed limit: the key of the first check it fails (problem), else
// the whole number as its plain decimal text (value).
struct LimitCheck {
    QString problem;
    QString value;
};
LimitCheck checkSpeedLimit(const QString& typed);
constexpr int kMaxSpeedLimit = 10000;
// The checked value is what the device has already: nothing to send.
bool sameLimit(const QString& value, const QString& current);
// The texts a limit row shows: the quality-of-service classes "0" and "1"
// apply no per-device limit, so they show 0.
QString shownLimit(const KivTerminalStatusResp& device, bool upload);

// "privilege" requests: the device's MAC and the one field just changed.
KivTerminalSetReq renameRequest(const QString& mac, const QString& name);
KivTerminalSetReq accessRequest(const QString& mac, Access access, bool allowed);
// A request the router took: its access fields become the device's.
void applyAccess(KivTerminalStatusResp& device, const KivTerminalSetReq& req);
KivTerminalSetReq limitRequest(const QString& mac, bool upload, const QString& value);

// Minutes as days, hours and minutes in the localised run-time format.
QString runTimeText(qint64 minutes);

// A "terminal_status" answer: the devices, and the text form of its
// "can_blacklist" (null when absent). readable is false when the text is no
// JSON object.
struct ListAnswer {
    bool readable = false;
    QList<KivTerminalStatusResp> devices;
    QString canBlacklist;
};
ListAnswer readListAnswer(const QString& text);

} // namespace KivTerminalRules
