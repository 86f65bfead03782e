#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// One router of the personal page's list: its picture (online or not), name,
// MAC and the radio button that relates it. The page fills it.
class BindDeviceCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 50.0;

    explicit BindDeviceCell(const QString& reuseIdentifier);

    QPointer<platform::ImageView> iconImg;
    QPointer<platform::Label> nameLbl;
    QPointer<platform::Label> macLbl;
    QPointer<platform::Button> selectBtn;
};
