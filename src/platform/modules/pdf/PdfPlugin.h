#pragma once

#include "platform/media/PdfModule.h"

#include <QObject>

namespace platform {

// The document preview's PDF plugin: pages drawn by Qt PDF.
class PdfPlugin : public QObject, public PdfModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VUZ_PDF_MODULE_IID)
    Q_INTERFACES(platform::PdfModule)
public:
    std::unique_ptr<PdfDocument> open(const QString& filePath) override;
};

} // namespace platform
