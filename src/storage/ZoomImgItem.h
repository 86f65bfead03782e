#pragma once

#include "api/records/KivFileListResp.h"
#include "platform/ui/View.h"
#include "storage/ImageZoomView.h"

#include <QPointer>

// One page of the pager: it holds the zoomable picture page and lays it out
// over its own size.
class ZoomImgItem : public platform::View {
    Q_OBJECT
public:
    explicit ZoomImgItem(QWidget* parent = nullptr);

    // Shows that entry: the page is laid out in size() and starts its fetch.
    void setImgDataResp(const KivFileListResp& entry);
    ImageZoomView* zoomImageView() const { return m_imageView; }
    const KivFileListResp& imgName() const { return m_imgName; }
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size) { m_size = size; }

private:
    QPointer<ImageZoomView> m_imageView;
    KivFileListResp m_imgName;
    QSizeF m_size;
};
