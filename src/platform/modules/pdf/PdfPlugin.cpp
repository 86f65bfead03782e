/*
 * Opens a PDF through Qt PDF and hands it out as a PdfDocument whose pages are counted, measured
 * and drawn on request; a file that fails to load gives a null pointer instead of an unusable
 * document.
 */
#include "platform/modules/pdf/PdfPlugin.h"

#include <QPdfDocument>

namespace platform {

namespace {

class Document : public PdfDocument {
public:
    bool load(const QString& filePath) { return m_pdf.load(filePath) == QPdfDocument::Error::None; }
    int pageCount() const override { return m_pdf.pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_pdf.pagePointSize(page); }
    QImage render(int page, const QSize& pixels) override { return m_pdf.render(page, pixels); }

private:
    QPdfDocument m_pdf;
};

} // namespace

std::unique_ptr<PdfDocument> PdfPlugin::open(const QString& filePath) {
    auto document = std::make_unique<Document>();
    if (!document->load(filePath))
        return nullptr;
    return document;
}

} // namespace platform
