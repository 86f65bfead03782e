#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QtPlugin>
#include <memory>

namespace platform {

// An opened PDF file.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    virtual int pageCount() const = 0;
    // The page's size in points; empty for a page that cannot be read.
    virtual QSizeF pagePointSize(int page) const = 0;
    virtual QImage render(int page, const QSize& pixels) = 0;
};

// The root of the document preview's PDF plugin.
class PdfModule {
public:
    virtual ~PdfModule() = default;
    // Null when the file does not open as PDF.
    virtual std::unique_ptr<PdfDocument> open(const QString& filePath) = 0;
};

} // namespace platform

#define VUZ_PDF_MODULE_IID "org.vuzavuruz.PdfModule/1"
Q_DECLARE_INTERFACE(platform::PdfModule, VUZ_PDF_MODULE_IID)
