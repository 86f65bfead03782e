#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include <QPointer>

class KivTerminalInfoCellTableViewCell;

// Hears a speed-limit row's edit and save buttons.
class TerminalInfoCellDelegate {
public:
    virtual ~TerminalInfoCellDelegate() = default;
    virtual void terminalInfoCellDidEditBtnClick(KivTerminalInfoCellTableViewCell* cell) = 0;
    virtual void terminalInfoCellDidSaveBtnClick(KivTerminalInfoCellTableViewCell* cell) = 0;
};

// A speed-limit row of the device detail page: the title and the current
// limit, and an editor for a new one. It checks and sends nothing: save hands
// the typed text (textString) to its delegate, and the label keeps the old
// limit until the page fills the row again.
class KivTerminalInfoCellTableViewCell : public platform::TableViewCell,
                                         public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr double kHeight = 50.0;

    explicit KivTerminalInfoCellTableViewCell(const QString& reuseIdentifier = QString());

    void setNameLblText(const QString& text);
    void setSpeedLblText(const QString& text);
    void setLayoutConst(int left);

    void onCellEditButtonClick();
    void onCellSaveButtonClick();
    bool textFieldShouldReturn(platform::TextField* field) override;

    bool isEditing() const { return bIsEdit; }

    QPointer<platform::Button> editBtn;
    QPointer<platform::Button> saveBtn;
    QPointer<platform::Label> speedLbl;
    QPointer<platform::Label> nameLbl;
    QPointer<platform::Label> inputValueKBLbl;
    QPointer<platform::TextField> inputValueField;
    TerminalInfoCellDelegate* callBack = nullptr;
    // The field's text when save was last pressed; null until then.
    QString textString;
    double layoutConstraintForLeft = 0;
    double layoutConstraintForLeft2 = 0;

protected:
    void layoutSubviews() override;

private:
    bool bIsEdit = false;
};
