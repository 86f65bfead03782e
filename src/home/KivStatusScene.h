#pragma once

#include <QString>

// The router status code (0 to 12) and the scene that shows it, decided from
// the router state the home page's answers stored. One pass runs the checks
// in a fixed order; every failing check overwrites the code and the scene of
// the ones before it, so the last failing check wins. No widgets: the home
// page draws the result.
class KivStatusScene {
public:
    enum Code {
        Normal = 0,
        WifiAsleep = 1,
        NoWifiPassword = 2,
        WanProblem = 3,
        StorageBroken = 4,
        RouterAsleep = 5,
        Unreachable = 6,
        NotConfigured = 7,
        NotBound = 8,
        StorageRecovering = 9,
        StorageError = 10,
        DiskWriteProtected = 11,
        DiskBroken = 12,
    };
    enum class Look { Normal, Warning, Sleep };

    // The stored values a pass reads. A null text is a missing value.
    struct Input {
        QString wifiPassword24;   // SettingsKeys::kWifiPassword2GError
        QString wifiPassword5;    // SettingsKeys::kWifiPassword5GError
        QString networkError;     // SettingsKeys::kRouterNetworkError
        QString storeError;       // SettingsKeys::kRouterStoreError
        QString sleep;            // SettingsKeys::kBeingSleep
        bool unreachable = false; // SettingsKeys::kUnreachableError
        bool remote = false;
        bool admin = false;
        bool hasToken = false;
        QString configError;      // SettingsKeys::kConfigError (the status answer's flag)
        QString hasConfig;        // SettingsKeys::kHasConfig (the discovery answer's flag)
        QString discoveredRouter; // SettingsKeys::kDiscoveryRouter
        QString boundRouter;      // SettingsKeys::kRidIrurBindRouterMac

        // The values as Env holds them now.
        static Input fromEnv();
    };

    int code = Normal;
    // Failed checks in the pass.
    int errorCount = 0;
    Look look = Look::Normal;
    // The scene's text: a key of textTable; empty for the normal scene.
    QString textKey;
    QString textTable = QStringLiteral("Localizable");

    static KivStatusScene evaluate(const Input& input);

    // The localised text (empty for the normal scene).
    QString text() const;
    // Pictures of the scene.
    QString circlePicture() const;
    // Empty for the normal scene (the icon hides).
    QString iconPicture() const;
    QString networkPicture() const;
    QString linePicture() const;

    // The router's picture for a model.
    static QString routerPicture(const QString& model);

private:
    void fail(int failedCode, Look failedLook, const QString& key,
              const QString& table = QStringLiteral("Localizable"));
};
