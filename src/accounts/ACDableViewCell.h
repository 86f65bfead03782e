#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

class ACDableViewCell;

// What a remembered account's row tells its list.
class ACDableViewCellDelegate {
public:
    virtual ~ACDableViewCellDelegate() = default;
    virtual void deleteBtnClickOnAutoShowCell(ACDableViewCell* cell) = 0;
    virtual void selectedWith(ACDableViewCell* cell) = 0;
};

// A row of the remembered-accounts drop-down: the account, a button over the
// row that chooses it, and a delete button at its right end.
class ACDableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "ACDableViewCell";
    static constexpr double kDeleteWidth = 40.0;

    explicit ACDableViewCell(QWidget* parent = nullptr);
    ~ACDableViewCell() override;

    QPointer<platform::Label> accountLbl;
    QPointer<platform::Button> btn;
    QPointer<platform::Button> deleteBtn;

    void setCallBack(ACDableViewCellDelegate* callBack) { m_callBack = callBack; }
    ACDableViewCellDelegate* callBack() const { return m_callBack.get(); }

    void setAccountLblText(const QString& text);
    // The pressed look, while a finger is on the row.
    void doSelectedOutside();
    // The resting look, then the row is chosen.
    void doSelectedInside();
    void onCellDeleteButtonClick();

protected:
    void layoutSubviews() override;

private:
    void restLook();

    platform::DelegateRef<ACDableViewCellDelegate> m_callBack;
};
