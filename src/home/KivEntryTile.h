#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>

// A white rounded tile that opens a feature: an icon over a caption, both
// centred in whatever frame the tile gets.
class KivEntryTile : public platform::Button {
    Q_OBJECT
public:
    KivEntryTile(const QString& icon, const QString& captionKey, QWidget* parent = nullptr);

    platform::Label* caption() const { return m_caption; }
    platform::ImageView* icon() const { return m_icon; }
    void setIcon(const QString& icon);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<platform::ImageView> m_icon;
    QPointer<platform::Label> m_caption;
};
