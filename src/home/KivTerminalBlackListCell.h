#pragma once

#include "platform/ui/TableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include <QPointer>

class KivTerminalBlackListCell;

class KivTerminalBlackListCellDelegate {
public:
    virtual ~KivTerminalBlackListCellDelegate() = default;
    virtual void recoveryTerminalBtn(KivTerminalBlackListCell* cell) = 0;
};

// A blocked device's row: logo, name, MAC and the restore button. It keeps no
// record: the MAC label's text is what the page restores.
class KivTerminalBlackListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 55.0;

    explicit KivTerminalBlackListCell(const QString& reuseIdentifier);

    void recoveryTerminalBtn();

    KivTerminalBlackListCellDelegate* callback = nullptr;
    QPointer<platform::Label> nameLbl;
    QPointer<platform::Label> macLbl;
    QPointer<platform::ImageView> logImgView;
    platform::Button* restoreButton() const { return m_restore; }

private:
    QPointer<platform::Button> m_restore;
};
