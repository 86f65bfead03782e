#pragma once

#include "platform/media/PdfModule.h"
#include "platform/ui/MissingModuleView.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QString>
#include <memory>

namespace platform {

class ScrollView;

// Shows one file of the phone read-only, filling the view: PDF pages one
// under the other, a picture upright and fitted to the width, text as plain
// text, and for anything else a page that says it cannot be previewed. A file
// of a kind it shows that does not read (a damaged PDF or picture, a file
// gone or closed to the app) shows a page that says it cannot be opened. PDF
// pages are drawn by their own plugin, loaded with the first PDF shown;
// without it a PDF shows a page that says the part is missing.
class DocumentPreview : public View {
    Q_OBJECT
public:
    enum class Kind { Pdf, Picture, Text, Unsupported, Unreadable };

    static constexpr const char* kModuleName = "vuz_pdf";

    static constexpr double kPageGap = 8.0;

    explicit DocumentPreview(const QString& filePath, QWidget* parent = nullptr);
    ~DocumentPreview() override;

    // What the file will be shown as: by its content for PDF and pictures, by
    // its extension for text; Unreadable when there is no file to read.
    static Kind kindOf(const QString& filePath);

    QString filePath() const { return m_filePath; }
    Kind kind() const { return m_kind; }
    // PDF pages shown (0 for other kinds or a PDF that does not open).
    int pageCount() const;
    // The text shown, for text files.
    QString text() const;
    // The page shown for a PDF when the plugin is missing.
    MissingModuleView* missingModuleView() const { return m_missing; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void buildPdf();
    void buildPicture();
    void buildText();
    // The page that names the file and says, in the given text, why it shows nothing.
    void buildNote(const QString& noteKey);
    void layoutContent();

    QString m_filePath;
    Kind m_kind;
    std::shared_ptr<PdfDocument> m_pdf;
    QPointer<MissingModuleView> m_missing;
    QPointer<ScrollView> m_scroll;
    QPointer<QWidget> m_textView;
    QList<QPointer<QWidget>> m_pages;
    QList<QSizeF> m_pageSizes;
};

} // namespace platform
