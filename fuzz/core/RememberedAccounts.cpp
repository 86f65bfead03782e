// The remembered cloud accounts as the secure store holds them: a JSON array
// of {"account", "password"} objects, or of "account|password" texts that an
// older version wrote.
//
// Input: the stored text.

#include "support/FuzzSupport.h"

#include "core/Env.h"
#include "platform/data/SecureStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool inMemory = [] {
        platform::SecureStore::useInMemoryBackend(true);
        return true;
    }();
    (void)inMemory;
    const QString stored = QString::fromUtf8(fuzz::bytes(data, size));
    platform::SecureStore::setValue(QStringLiteral("hasLoginAccount"), stored);
    Env& env = Env::sharedEnv();
    const QList<LoginedUserAccount> read = env.getLoginedUserAccounts();

    // Whatever was read is kept as it was read: the pairs survive storing.
    env.clearAllLoginedUserAccount();
    env.saveLoginedUserAccount(read);
    fuzz::require(env.getLoginedUserAccounts() == read, "remembered accounts round-trip");
    return 0;
}
