/*
 * Keeps the rules of the router commands and cloud calls in constant tables and tests a call
 * against them. routerRule(), accountRule() and plainRule() look a name or path up in one table
 * each and expand the row found into a WireRule; relayedService() goes through routerRule() to
 * choose the service for a relayed command. wireRefusal() then compares a call with its rule and
 * returns the first refusal that applies. The tables are constant and nothing is cached, so
 * lookups from several threads need no lock.
 */
#include "sim/SimWire.h"

#include <QUrlQuery>

namespace sim {

namespace {

constexpr Verb G = Verb::Get;
constexpr Verb P = Verb::Post;

// Flags of a table row.
constexpr unsigned kNoToken = 1;    // answered without a session
constexpr unsigned kLocalOnly = 2;  // no relay form
constexpr unsigned kHttps = 4;      // on the cloud's HTTPS listener
constexpr unsigned kByStatus = 8;   // failures are reported by a non-200 status
constexpr unsigned kRelayOnly = 16; // no local form
constexpr unsigned kRawBody = 32;   // the body is a binary frame, not JSON

// flags is an OR of the bits above, and 0 stands for the usual command: a live session, both the
// local and the relayed form, a JSON body and refusals under status 200. login_p has 1 | 2 | 8 =
// 11: no session, local only, refusals under 400.
struct Row {
    RouterService service; // unused for cloud rows
    const char* name;
    Verb verb;
    unsigned flags;
    // Comma-separated body keys, then query parameters.
    const char* keys;
    const char* queryKeys;
};

constexpr RouterService D = RouterService::Discovery;
constexpr RouterService U = RouterService::User;
constexpr RouterService R = RouterService::Router;
constexpr RouterService F = RouterService::File;

// Name and service together pick a row, since "restore" and "nettype_detect" occur under two
// services each. The key lists name what must be present, not what may be; a key that some senders
// leave out is kept out of the list, as a missing one gets the call refused.
const Row kRouterRows[] = {
    {D, "discovery", G, kNoToken | kLocalOnly, "", ""},
    {D, "nettype_detect", G, kNoToken | kLocalOnly, "", ""},

    {U, "login_p", P, kNoToken | kLocalOnly | kByStatus, "mac,password,deviceid", ""},
    {U, "logout", G, kLocalOnly, "", ""},
    // The binding screen may leave the administrator's password out.
    {U, "bind", P, kLocalOnly, "account", ""},
    {U, "admin_passwd_change", P, 0, "old_password,new_password", ""},
    {U, "unbind", P, kLocalOnly, "account", ""},
    {U, "cloud_app_list", P, kLocalOnly, "phone_language", ""},

    {R, "router_status", G, 0, "", ""},
    {R, "router_base_info", G, 0, "", ""},
    {R, "format_router_disk", G, 0, "", ""},
    {R, "restart", G, 0, "", ""},
    {R, "shutdown", G, 0, "", ""},
    {R, "restore", G, 0, "", ""},
    {R, "router_wake", G, 0, "", ""},
    {R, "router_sleep", G, 0, "", ""},
    {R, "check_speed", P, 0, "start_new_check", ""},
    {R, "get_firmware_info", P, 0, "phone_language", ""},
    {R, "fw_download", G, 0, "", ""},
    {R, "cancel_fw_download", G, 0, "", ""},
    {R, "fw_download_progress", P, 0, "version", ""},
    {R, "upgrade", P, 0, "new_version", ""},
    {R, "update_router_name", P, 0, "router_name", ""},
    {R, "led_control", P, 0, "close_led", ""},
    {R, "wifi_info", G, 0, "", ""},
    {R, "wifi_config", P, 0, "", ""},
    {R, "network_info", G, 0, "", ""},
    // Without custom DNS the app leaves "dns" and "dns_b" out.
    {R, "dial_config", P, 0, "account,password,is_defined_dns", ""},
    {R, "staticip_config", P, 0, "ip_address,subnet_mask,default_gateway,dns,dns_b", ""},
    {R, "dynamicip_config", P, 0, "is_defined_dns", ""},
    // On the local network the app asks the discovery address; the relay
    // forwards it to the router service.
    {R, "nettype_detect", G, 0, "", ""},
    // The first-time setup runs before any session on the local network.
    {R, "router_init_config", P, kNoToken, "", ""},
    {R, "get_guest_wifi", G, 0, "", ""},
    {R, "set_guest_wifi", P, 0, "", ""},
    {R, "get_health_mode", G, 0, "", ""},
    {R, "health_mode_set", P, 0, "", ""},
    {R, "add_sleep_item", P, 0, "enable", ""},
    {R, "modify_sleep_item", P, 0, "id,enable", ""},
    {R, "delete_sleep_item", P, 0, "id", ""},
    {R, "terminal_status", G, 0, "", ""},
    {R, "privilege", P, 0, "mac", ""},
    {R, "get_blacklist", G, 0, "", ""},
    {R, "set_blacklist", P, 0, "mac,enable", ""},
    {R, "app_info", P, 0, "phone_language", ""},
    {R, "app_control", P, 0, "", ""},
    {R, "app_setup", P, 0, "", ""},
    {R, "app_download", P, 0, "", ""},
    {R, "cancel_app_download", P, 0, "", ""},
    {R, "cancel_app_setup", P, 0, "", ""},
    {R, "app_setup_progress", P, 0, "", ""},
    {R, "listuser", G, kLocalOnly, "", ""},

    {F, "info", G, 0, "", ""},
    {F, "uninstall_disk", G, 0, "", ""},
    {F, "mkdir", P, 0, "path", ""},
    {F, "filelist", P, 0, "path", ""},
    {F, "move", P, 0, "list", ""},
    {F, "copy", P, 0, "list", ""},
    {F, "delete", P, 0, "list", ""},
    {F, "query_task_progress", P, 0, "task_id", ""},
    {F, "cancel_task", P, 0, "task_id", ""},
    {F, "query_move", G, 0, "", ""},
    {F, "query_copy", G, 0, "", ""},
    {F, "query_delete", G, 0, "", ""},
    {F, "query_album_path", P, 0, "ttype,deviceid", ""},
    {F, "rename", P, 0, "old_path,new_path", ""},
    {F, "search", P, 0, "path,wd,re", ""},
    {F, "generate", P, kLocalOnly, "path", ""},
    // An empty thumbnail request carries no "list".
    {F, "generate_list", P, kLocalOnly, "", ""},
    {F, "streamlist", P, 0, "", ""},
    {F, "listrecycle", P, 0, "start,limit", ""},
    {F, "restore", P, 0, "param", ""},
    {F, "recycle", G, 0, "", ""},
    {F, "get_streamurl", P, 0, "path", ""},
    {F, "download", P, kLocalOnly, "path,offset", ""},
    {F, "upload_meta", P, kLocalOnly | kRawBody, "", ""},
    {F, "download_file_info", P, kRelayOnly, "resid,path,block_size", ""},
    {F, "upload_file_info", P, kRelayOnly, "resid,path,file_size,block_size,ondup,is_thumb", ""},
    {F, "upload_file_end", P, kRelayOnly, "resid,ip", ""},
};

// Paths below the account root.
const Row kAccountRows[] = {
    {R, "vcode/get_verify_code.do", P, kNoToken | kByStatus,
     "code_type,phone,vcode,codeId,phone_language", ""},
    {R, "pwd/find_password.do", P, kNoToken | kByStatus, "phone,code,password", ""},
    {R, "reg/register.do", P, kNoToken | kByStatus, "account,password,deviceid,code", ""},
    {R, "login/login.do", P, kNoToken | kByStatus,
     "account,password,ttype,ostype,osversion,t_company,deviceid,mac", ""},
    {R, "login/logout.do", G, 0, "", ""},
    {R, "user/bind/router_list.do", G, 0, "", ""},
    {R, "user/bind/relate.do", P, 0, "device_id", ""},
    {R, "user/bind/unbind.do", P, 0, "account", ""},
    {R, "user/listuser/list.do", G, 0, "", ""},
    {R, "userinfo/getuserinfo.do", G, 0, "", ""},
    {R, "userinfo/updateuserinfo.do", P, 0, "", ""},
};

// The plain cloud calls check their sessions themselves: the administrator's
// feedback goes without one.
const Row kPlainRows[] = {
    {R, "/ucloud/randImage/code.do", G, kNoToken, "", "codeId"},
    {R, "/ucloud/user/portrait/download_portrait.do", P, kNoToken, "portrait_id", ""},
    {R, "/ucloud/user/portrait/upload_portrait.do", P, kNoToken, "", ""},
    {R, "/appmgt/uclient/app_list.do", P, kNoToken | kHttps,
     "platform_version,phone_language,platform_language,platform", ""},
    {R, "/appmgt/uclient/app_logo_download.do", P, kNoToken, "logo_uid", "logo_uid"},
    {R, "/fcloud/zivirazazOradidu/submitFeedback.do", P, kNoToken,
     "clientVer,softName,problemClass,problem,clientPlatform", ""},
    {R, "/fcloud/zivirazazOradidu/queryNoFirstReadNum.do", P, kNoToken, "router_id", ""},
    {R, "/fcloud/zivirazazOradidu/queryFeedback.do", P, kNoToken, "pos,cnt", ""},
    {R, "/fcloud/client/clientVersion.do", G, kNoToken, "", "osName"},
    {R, "/lookup", G, kNoToken, "", "id"},
    {R, "/cn/lookup", G, kNoToken, "", "id"},
    {R, "/filesys/res/checkcomplete.do", P, kNoToken, "resid", ""},
};

// Skipping empty parts turns "" into an empty list; otherwise it would be a list with one empty
// key, which a body would have to contain. Blanks are not trimmed, so the tables write none after
// the commas.
QStringList split(const char* list) {
    return QString::fromLatin1(list).split(u',', Qt::SkipEmptyParts);
}

// The flags mark exceptions, so they are inverted where the WireRule field states the normal case:
// needsToken, relayed and local are true when their bit is absent.
WireRule ruleOf(const Row& row) {
    WireRule rule;
    rule.verb = row.verb;
    rule.needsToken = !(row.flags & kNoToken);
    rule.relayed = !(row.flags & kLocalOnly);
    rule.local = !(row.flags & kRelayOnly);
    rule.https = row.flags & kHttps;
    rule.refusalStatus = (row.flags & kByStatus) ? 400 : 200;
    rule.rawBody = row.flags & kRawBody;
    rule.keys = split(row.keys);
    rule.queryKeys = split(row.queryKeys);
    return rule;
}

// Taking the array by reference lets N follow the table's length. Without a service the name alone
// decides, as for the two cloud tables. The comparison is exact and case-sensitive, and the first
// matching row wins.
template <size_t N>
std::optional<WireRule> find(const Row (&rows)[N], const QString& name,
                             std::optional<RouterService> service = std::nullopt) {
    for (const Row& row : rows) {
        if ((!service || row.service == *service) && name == QLatin1String(row.name))
            return ruleOf(row);
    }
    return std::nullopt;
}

// error() makes the answer first, and the status is then set over whatever it brings.
SimAnswer refusal(const char* code, int status) {
    SimAnswer answer = SimAnswer::error(QString::fromLatin1(code));
    answer.httpStatus = status;
    return answer;
}

} // namespace

std::optional<WireRule> routerRule(RouterService service, const QString& command) {
    return find(kRouterRows, command, service);
}

std::optional<RouterService> relayedService(const QString& command) {
    // The router service first: its "restore" is the factory reset, and the
    // file service's form is told apart by its argument.
    for (RouterService service :
         {RouterService::Router, RouterService::File, RouterService::User}) {
        // A row that exists but is local only does not end the search. "info" is missing under
        // Router and found under File; "bind" is found under User but has no relay form, so the
        // result is none.
        const auto rule = routerRule(service, command);
        if (rule && rule->relayed)
            return service;
    }
    return std::nullopt;
}

// Expects the path without the account root and without a leading slash, as in "login/login.do".
std::optional<WireRule> accountRule(const QString& path) {
    return find(kAccountRows, path);
}

std::optional<WireRule> plainRule(const QString& path) {
    return find(kPlainRows, path);
}

// The first broken rule decides the code, so the order is part of the behaviour: a local GET for
// "mkdir" without a session gets kWrongVerb with 405, not kSessionEnded. liveSession is the
// caller's finding; the token itself is not looked at here.
std::optional<SimAnswer> wireRefusal(const WireRule& rule, const SimCall& call, bool liveSession) {
    // A relayed command came as the relay's POST, whatever its local form.
    const QString verb = rule.verb == Verb::Get ? QStringLiteral("GET") : QStringLiteral("POST");
    // A relay-only command asked for locally looks like one that does not exist.
    if (!call.relayed && !rule.local)
        return refusal(code::kUnknownCommand, 200);
    if (!call.relayed && call.verb != verb)
        return refusal(code::kWrongVerb, 405);
    if (rule.needsToken && !liveSession)
        return refusal(code::kSessionEnded, 200);
    // Commands with a raw body skip this test, because their frame is not JSON and sets
    // unreadableBody.
    if (call.unreadableBody && !rule.rawBody)
        return refusal(code::kUndecipherable, 400);
    // Presence is enough: a key with an empty or null value passes, and judging the value is left
    // to the handler.
    for (const QString& key : rule.keys) {
        if (!call.body.contains(key))
            return refusal(code::kBadArgument, rule.refusalStatus);
    }
    // app_logo_download.do wants logo_uid in the body and in the query, so both loops have to
    // pass.
    const QUrlQuery query(call.query);
    for (const QString& key : rule.queryKeys) {
        if (!query.hasQueryItem(key))
            return refusal(code::kBadArgument, rule.refusalStatus);
    }
    return std::nullopt;
}

} // namespace sim
