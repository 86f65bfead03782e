#pragma once

// Every "error_code" the simulated router and cloud answer with, in one place.
namespace sim::code {

// ---- codes whose meaning the app knows ----
// The token is missing, unknown or its session has ended.
inline constexpr char kSessionEnded[] = "31221";
// The relay cannot reach the bound router (offline, or not one the simulator runs).
inline constexpr char kRouterUnreachable[] = "31028";
// The account has no bound router.
inline constexpr char kNotBound[] = "31029";
// The administrator's old password is wrong.
inline constexpr char kOldPasswordWrong[] = "31049";
// The verification-picture text is wrong.
inline constexpr char kWrongPictureCode[] = "31220";
// No verification code can be sent to that phone or address.
inline constexpr char kCannotSendCode[] = "31209";

// ---- codes the simulator invents where the peers' documents are silent ----
inline constexpr char kUnknownCommand[] = "31001";
inline constexpr char kWrongVerb[] = "31002";
inline constexpr char kUndecipherable[] = "31003";
inline constexpr char kWrongAdminPassword[] = "31004";
inline constexpr char kBadArgument[] = "31005";
inline constexpr char kNoSuchItem[] = "31006";
inline constexpr char kWrongCloudPassword[] = "31011";
inline constexpr char kBadPath[] = "31101";
inline constexpr char kFileNotFound[] = "31102";
inline constexpr char kFileExists[] = "31103";
inline constexpr char kNoTask[] = "31104";
inline constexpr char kNoDisk[] = "31105";
inline constexpr char kBadFileRequest[] = "31106";
inline constexpr char kUnknownAccount[] = "31206";
inline constexpr char kWrongSmsCode[] = "31207";
inline constexpr char kAccountExists[] = "31208";
inline constexpr char kNotBoundHere[] = "31230";
inline constexpr char kUnknownDevice[] = "31232";
inline constexpr char kNoPicture[] = "31233";

struct Invented {
    const char* code;
    const char* reason;
};

// The invented codes with why each exists; the app's "ErrorCodes" tables carry
// a text for every one of them in both languages.
inline constexpr Invented kInvented[] = {
    {kUnknownCommand,
     "no command or call of that name on this service (a missing or wrong method)"},
    {kWrongVerb, "the request used another HTTP method than the command's"},
    {kUndecipherable, "a sealed body does not open with the key the call expects, or is no JSON"},
    {kWrongAdminPassword, "the administrator's password digest does not match"},
    {kBadArgument, "a key the command always carries is missing, or a value is refused"},
    {kNoSuchItem, "the sleep item, device, app or download named does not exist"},
    {kWrongCloudPassword, "unknown cloud account, or the password is not the encoded right one"},
    {kBadPath, "a router path is malformed, leaves the disk or names a partition itself"},
    {kFileNotFound, "the file or folder named does not exist"},
    {kFileExists, "the target name is already taken"},
    {kNoTask, "no copy, move or delete task has that id"},
    {kNoDisk, "the external disk is not mounted"},
    {kBadFileRequest, "a file command's list or body has the wrong form"},
    {kUnknownAccount, "the account to bind or recover is not registered"},
    {kWrongSmsCode, "the SMS verification code is wrong or used up"},
    {kAccountExists, "the account to register is already registered"},
    {kNotBoundHere, "the account to unbind is not bound to this router"},
    {kUnknownDevice, "the router to relate is not among the account's routers"},
    {kNoPicture, "no portrait or logo under that id, or the upload is no picture"},
};

} // namespace sim::code
