#pragma once

#include <QString>

// What the home page's router picture does once the feature gate lets it
// pass, by the router status code: a notice for a state the user cannot
// repair here, the screen that repairs it, or the router information page.
struct KivRouterPictureAction {
    enum class Screen { None, WanSettings, WifiSettings, FormatDisk, RouterInfo };

    Screen screen = Screen::None;
    // A toast instead of a screen: a key of toastTable.
    QString toastKey;
    QString toastTable = QStringLiteral("Localizable");

    // networkError: the stored SettingsKeys::kRouterNetworkError.
    static KivRouterPictureAction decide(int code, const QString& networkError);
};
