/*
 * Maps the stored login account to a folder under the documents directory and derives the
 * download, online-read and database paths from it. The account is read from the settings on each
 * call, so a path obtained before a login or logout may belong to another account afterwards. The
 * two full-path folder getters create what is missing, while DbPath and the component getters only
 * build text.
 */
#include "core/Env.h"

#include "core/KivFileUtils.h"
#include "core/SettingsKeys.h"
#include "platform/data/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

// ---- per-account folders ----

namespace {

const QString kDownloadDir = QStringLiteral("download");
const QString kOnlineReadDir = QStringLiteral("onlineBrowserDir");
// The folder used while no account is stored. "~" never survives the account
// encoding at the start of a name, so no account can map here.
const QString kNoAccountDir = QStringLiteral("~anonymous");
constexpr qsizetype kMaxComponent = 200;
constexpr qsizetype kKeptPrefix = 160;

} // namespace

// Encodes the UTF-8 bytes so that no path separator remains in the name. "a/b" becomes "a%2Fb", a
// percent sign becomes "%25" so that escapes stay unambiguous, and a dot in first place becomes
// "%2E", so ".." cannot name the parent folder.
QString Env::accountFolderName(const QString& account) {
    if (account.isEmpty())
        return QString();
    const QByteArray utf8 = account.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8.at(i));
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '@' || c == '+' ||
                           (c == '.' && i > 0);
        if (plain)
            out += QChar(c);
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QChar(u'0')).toUpper();
    }
    // 160 kept characters, the tilde and 32 hex digits make 193, within the limit. The digest
    // covers the whole account, so long accounts with the same prefix still differ, even where the
    // cut falls inside an escape.
    if (out.size() > kMaxComponent) {
        out = out.left(kKeptPrefix) + u'~' +
              QString::fromLatin1(QCryptographicHash::hash(utf8, QCryptographicHash::Md5).toHex());
    }
    return out;
}

QString Env::accountDir() const {
    const QString name =
        accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString());
    return platform::AppPaths::documents() + u'/' + (name.isEmpty() ? kNoAccountDir : name);
}

bool Env::createUserFileDirectory() {
    // mkpath treats an existing folder as success, so two threads may race here.
    const QString dir = accountDir();
    QDir().mkpath(dir);
    QDir().mkpath(dir + u'/' + kDownloadDir);
    QDir().mkpath(dir + u'/' + kOnlineReadDir);
    return true;
}

QString Env::getAppFolderPrefix() const {
    return platform::AppPaths::documents();
}

QString Env::getUserDownloadFolderComponent() const {
    const QString name =
        accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString());
    // Without an account the component is empty, whereas getUserDownloadFolder then uses the
    // anonymous folder. The leading slash lets it be appended directly to getAppFolderPrefix.
    return name.isEmpty() ? QString() : u'/' + name + u'/' + kDownloadDir;
}

QString Env::getUserOnlineReadFolderComponent() const {
    const QString name =
        accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString());
    return name.isEmpty() ? QString() : u'/' + name + u'/' + kOnlineReadDir;
}

QString Env::getUserDownloadFolder() {
    const QString path = accountDir() + u'/' + kDownloadDir;
    if (!QFileInfo(path).isDir())
        createUserFileDirectory();
    return path;
}

QString Env::getUserOnlineReadFolder() {
    const QString path = accountDir() + u'/' + kOnlineReadDir;
    if (!QFileInfo(path).isDir())
        createUserFileDirectory();
    return path;
}

QString Env::DbPath() const {
    const QString dir = accountDir();
    // The folder name is repeated as the file name: account "bob" gives "bob/bob.sqllite" under
    // the documents directory.
    return dir + u'/' + QFileInfo(dir).fileName() + QStringLiteral(".sqllite");
}

QStringList Env::getFileListWithPath(const QString& folder) {
    return KivFileUtils::subPathOfDirrectory(folder);
}

// The copies fetched only to be viewed are cache as much as the downloads:
// counted and cleared with them, or nothing would ever remove them.
float Env::getCacheSize() {
    if (accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString()).isEmpty())
        return 0.0f;
    const quint64 bytes = KivFileUtils::getDirSize(accountDir() + u'/' + kDownloadDir) +
                          KivFileUtils::getDirSize(accountDir() + u'/' + kOnlineReadDir);
    // The result is in units of 1024 bytes: 1536 bytes give 1.5.
    return float(double(bytes) / 1024.0);
}

void Env::clearCache() {
    if (accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString()).isEmpty())
        return;
    // The folders themselves go too; the folder getters create them again when next asked. The
    // database lies beside them and stays.
    QDir(accountDir() + u'/' + kDownloadDir).removeRecursively();
    QDir(accountDir() + u'/' + kOnlineReadDir).removeRecursively();
}
