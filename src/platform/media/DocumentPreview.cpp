/*
 * Previews one local file in a widget: PDF pages, a picture, read-only text, or a note when none
 * of these works. The constructor sorts the file with kindOf(), build() makes the child widgets
 * for that kind, and layoutContent() places them, then and again at each resize. When a file fails
 * only while its widgets are being made, the kind becomes Unreadable and the note takes their
 * place. m_pages and m_pageSizes run in step, index for index, and m_textView holds either the
 * text view or the note.
 */
#include "platform/media/DocumentPreview.h"

#include "platform/system/ModuleLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/MissingModuleView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>
#include <QTextDocument>

namespace platform {

namespace {

// Expects the part after the last dot, in any letter case: "TXT" matches, the empty suffix of a
// name without a dot does not.
bool isTextExtension(const QString& suffix) {
    static const QStringList kinds = {"txt", "log", "csv",  "ini", "conf", "json", "xml",
                                      "md",  "htm", "html", "c",   "cpp",  "h",    "java",
                                      "js",  "css", "sh",   "py",  "srt",  "lrc"};
    return kinds.contains(suffix.toLower());
}

// One PDF page, drawn when it first comes into view and kept for repaints.
class PdfPage : public QWidget {
public:
    PdfPage(std::shared_ptr<PdfDocument> pdf, int page, QWidget* parent)
        : QWidget(parent)
        , m_pdf(std::move(pdf))
        , m_page(page) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const qreal scale = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * scale).toSize();
        // Rendered when the size differs: at the first paint, after a resize, or on a screen of
        // another scale. A page of 400 by 500 at a ratio of 2 needs 800 by 1000 pixels.
        if (m_image.size() != pixels)
            m_image = m_pdf->render(m_page, pixels);
        if (!m_image.isNull())
            p.drawImage(rect(), m_image);
    }

private:
    // A share of its own: child widgets are deleted after the members of DocumentPreview, so a
    // page may outlive m_pdf.
    std::shared_ptr<PdfDocument> m_pdf;
    int m_page;
    QImage m_image;
};

} // namespace

DocumentPreview::DocumentPreview(const QString& filePath, QWidget* parent)
    : View(parent)
    , m_filePath(filePath)
    , m_kind(kindOf(filePath)) {
    setBackgroundColor(QColor(230, 230, 230));
    build();
}

DocumentPreview::~DocumentPreview() = default;

// Content goes before the name: a PDF called notes.txt is Pdf, and the suffix counts only when
// neither the PDF mark nor an image format is found. A folder or a file that does not open is
// Unreadable.
DocumentPreview::Kind DocumentPreview::kindOf(const QString& filePath) {
    const QFileInfo info(filePath);
    QFile file(filePath);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return Kind::Unreadable;
    if (file.peek(5) == "%PDF-")
        return Kind::Pdf;
    if (!QImageReader::imageFormat(filePath).isEmpty())
        return Kind::Picture;
    if (isTextExtension(info.suffix()))
        return Kind::Text;
    return Kind::Unsupported;
}

// Counts page widgets: 1 for a picture, 0 for text or a note, and for a PDF the pages with a
// usable size.
int DocumentPreview::pageCount() const {
    return int(m_pages.size());
}

QString DocumentPreview::text() const {
    if (auto* view = qobject_cast<TextView*>(m_textView.data()))
        return view->text();
    return QString();
}

void DocumentPreview::build() {
    switch (m_kind) {
    case Kind::Pdf:
        buildPdf();
        break;
    case Kind::Picture:
        buildPicture();
        break;
    case Kind::Text:
        buildText();
        break;
    case Kind::Unsupported:
        buildNote(QStringLiteral("preview_not_supported"));
        break;
    case Kind::Unreadable:
        buildNote(QStringLiteral("preview_cannot_open"));
        break;
    }
    // A PDF that does not open, or opens without a page, is a damaged one:
    // the kind is known, the file is not readable.
    if (m_kind == Kind::Pdf && m_pages.isEmpty() && !m_missing) {
        m_kind = Kind::Unreadable;
        delete m_scroll;
        m_pdf.reset();
        buildNote(QStringLiteral("preview_cannot_open"));
    }
    layoutContent();
}

void DocumentPreview::buildPdf() {
    QString reason;
    auto* module = ModuleLoader::load<PdfModule>(QLatin1String(kModuleName), &reason);
    if (!module) {
        qWarning("document preview: %s", qPrintable(reason));
        m_missing = new MissingModuleView(reason, this);
        return;
    }
    m_pdf = module->open(m_filePath);
    if (!m_pdf)
        return;
    m_scroll = new ScrollView(this);
    m_scroll->setBackgroundColor(QColor(230, 230, 230));
    m_scroll->setAlwaysBounceVertical(true);
    for (int i = 0; i < m_pdf->pageCount(); ++i) {
        const QSizeF points = m_pdf->pagePointSize(i);
        if (points.width() <= 0 || points.height() <= 0)
            continue;
        // Both lists grow together, while PdfPage keeps the PDF's own number: if page 1 of 0 to 2
        // has no size, the lists hold pages 0 and 2 at indexes 0 and 1.
        m_pageSizes.append(points);
        m_pages.append(new PdfPage(m_pdf, i, m_scroll->contentView()));
    }
}

void DocumentPreview::buildPicture() {
    QImageReader reader(m_filePath);
    // Applies the rotation stored in the file, so image.size() below is already the size as shown.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_kind = Kind::Unreadable;
        buildNote(QStringLiteral("preview_cannot_open"));
        return;
    }
    m_scroll = new ScrollView(this);
    m_scroll->setBackgroundColor(Qt::black);
    auto* view = new ImageView(image, m_scroll->contentView());
    m_pages.clear();
    m_pageSizes = {QSizeF(image.size())};
    m_textView = nullptr;
    m_pages.append(view);
}

void DocumentPreview::buildText() {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_kind = Kind::Unreadable;
        buildNote(QStringLiteral("preview_cannot_open"));
        return;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString content = utf8.decode(bytes);
    // One invalid sequence turns the whole text to Latin-1, where each byte is a character: byte
    // E9 before a space is an error in UTF-8 and becomes é.
    if (utf8.hasError())
        content = QString::fromLatin1(bytes);
    auto* view = new TextView(this);
    view->setEditable(false);
    view->setFont(systemFont(14));
    view->setText(content);
    // Text set flush against the title bar and the screen edge is hard to
    // read; a page-like margin keeps it off both.
    view->document()->setDocumentMargin(12);
    m_textView = view;
}

// Makes the widgets without placing them. layoutContent() finds the children by the object names
// set here, and only when m_kind is Unsupported or Unreadable, so both must agree by then.
void DocumentPreview::buildNote(const QString& noteKey) {
    auto* holder = new View(this);
    holder->setBackgroundColor(Qt::white);
    auto* icon = new ImageView(imageNamed(QStringLiteral("file_icon_default")), holder);
    icon->setObjectName(QStringLiteral("icon"));
    auto* name = new Label(QFileInfo(m_filePath).fileName(), holder);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(boldSystemFont(15));
    name->setTextAlignment(Qt::AlignCenter);
    name->setNumberOfLines(2);
    auto* note = new Label(localized(noteKey), holder);
    note->setObjectName(QStringLiteral("note"));
    note->setFont(systemFont(14));
    note->setTextColor(QColor(120, 120, 120));
    note->setTextAlignment(Qt::AlignCenter);
    note->setNumberOfLines(0);
    m_textView = holder;
}

void DocumentPreview::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    layoutContent();
}

void DocumentPreview::layoutContent() {
    const double w = width();
    const double h = height();
    // Comes first because m_kind is still Pdf in this case, with no scroll view made.
    if (m_missing) {
        setFrame(m_missing, QRectF(0, 0, w, h));
        return;
    }
    if (m_kind == Kind::Text && m_textView) {
        setFrame(m_textView, QRectF(0, 0, w, h));
        return;
    }
    if ((m_kind == Kind::Unsupported || m_kind == Kind::Unreadable) && m_textView) {
        setFrame(m_textView, QRectF(0, 0, w, h));
        // With a height of 600 the top is 210: icon at 210 to 282, name at 294 to 338, note at 342
        // to 386. Under 180 the block starts at 0 instead of above the edge.
        const double top = std::max(0.0, h / 2 - 90);
        if (auto* icon = m_textView->findChild<QWidget*>(QStringLiteral("icon")))
            setFrame(icon, QRectF((w - 72) / 2, top, 72, 72));
        if (auto* name = m_textView->findChild<QWidget*>(QStringLiteral("name")))
            setFrame(name, QRectF(20, top + 84, w - 40, 44));
        if (auto* note = m_textView->findChild<QWidget*>(QStringLiteral("note")))
            setFrame(note, QRectF(20, top + 132, w - 40, 44));
        return;
    }
    if (!m_scroll)
        return;
    setFrame(m_scroll, QRectF(0, 0, w, h));
    double y = m_kind == Kind::Pdf ? kPageGap : 0;
    const double pageWidth = m_kind == Kind::Pdf ? w - 2 * kPageGap : w;
    for (int i = 0; i < m_pages.size(); ++i) {
        // Past the end of the list value() gives a width of -1, which the next check skips along
        // with a zero width that would break the division.
        const QSizeF source = m_pageSizes.value(i);
        if (!m_pages.at(i) || source.width() <= 0)
            continue;
        // Pictures are never enlarged past their own size.
        const double scale = m_kind == Kind::Picture ? std::min(1.0, pageWidth / source.width())
                                                     : pageWidth / source.width();
        const QSizeF size(source.width() * scale, source.height() * scale);
        // A picture shorter than the view is centred: 2000 by 1000 in a view of 400 by 800 becomes
        // 400 by 200 at y 300. A taller one starts at the top and scrolls.
        double pageY = y;
        if (m_kind == Kind::Picture && size.height() < h)
            pageY = (h - size.height()) / 2;
        setFrame(m_pages.at(i), QRectF((w - size.width()) / 2, pageY, size.width(), size.height()));
        y = pageY + size.height() + (m_kind == Kind::Pdf ? kPageGap : 0);
    }
    m_scroll->setContentSize(QSizeF(w, std::max(y, h)));
}

} // namespace platform
