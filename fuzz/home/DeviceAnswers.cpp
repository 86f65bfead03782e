// Device list and block list answers as the device screens read them: the
// list, its order, each device's detail shape and shown limits, and the
// address of each device's logo in both modes. A logo address is only ever
// an http(s) URL on the router's host or one segment under the cloud's folder.

#include "support/FuzzSupport.h"

#include "home/KivDeviceLogo.h"
#include "home/KivTerminalRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    const KivTerminalRules::ListAnswer answer =
        KivTerminalRules::readListAnswer(QString::fromUtf8(input));
    const QString phone = answer.devices.isEmpty() ? QString() : answer.devices.first().mac;
    const auto ordered = KivTerminalRules::listOrder(answer.devices, phone);
    fuzz::require(ordered.size() == answer.devices.size(), "ordering keeps every device");

    KivDeviceLogo::Place local;
    local.routerEntry = QStringLiteral("192.168.10.1:80");
    KivDeviceLogo::Place remote = local;
    remote.remote = true;
    remote.cloudHost = QStringLiteral("cloud.example");
    for (const KivTerminalStatusResp& device : ordered) {
        const auto shape = KivTerminalRules::detailShape(device, true, true, QString());
        fuzz::require(shape.sections.size() == shape.titleKeys.size(),
                      "one title list per section");
        KivTerminalRules::shownLimit(device, true);
        KivTerminalRules::checkSpeedLimit(device.limit_upload);
        KivTerminalRules::accessAllowed(device.can_internet);

        const QUrl near = KivDeviceLogo::logoUrl(device.logo_path, local);
        fuzz::require(near.isEmpty() || (near.host() == QLatin1String("192.168.10.1") &&
                                         (near.scheme() == QLatin1String("http") ||
                                          near.scheme() == QLatin1String("https"))),
                      "a local logo comes from the router over http(s)");
        const QUrl far = KivDeviceLogo::logoUrl(device.logo_path, remote);
        if (!far.isEmpty()) {
            const QString path = far.path(QUrl::FullyEncoded);
            const QString root = QStringLiteral("/resources/images/logo/");
            fuzz::require(far.host() == QLatin1String("cloud.example") && path.startsWith(root) &&
                              !path.mid(root.size()).contains(QLatin1Char('/')) &&
                              far.query().isEmpty() && far.fragment().isEmpty(),
                          "a remote logo is one segment in the cloud's folder");
        }
    }
    return 0;
}
