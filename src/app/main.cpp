#include "app/AppFeatureFactory.h"
#include "app/FirstFrameReport.h"
#include "shell/AppDelegate.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // Options: --screenshot FILE [--screenshot-delay MS] grabs the key window
    // once start-up has settled, then quits.
    return platform::Application::main(argc, argv, [] {
        QCoreApplication::setApplicationVersion(QStringLiteral(VUZ_APP_VERSION));
        FirstFrameReport::installIfAsked();
        return std::make_unique<AppDelegate>(std::make_unique<AppFeatureFactory>());
    });
}
