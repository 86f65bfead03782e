/*
 * Declares the row and the interface through which it reports presses, while the table's owner
 * fills it through the accessors and the two public fields.
 */
#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace platform {
class Button;
class Label;
class View;
} // namespace platform

class AppDetailEditCell;

class AppDetailEditCellDelegate {
public:
    virtual ~AppDetailEditCellDelegate() = default;
    // Called once the row is already in its edit look.
    virtual void AppDetailEditCellDidEditBtnClick(AppDetailEditCell* cell) = 0;
    // Called once the row is back in its display look and the field has given up the keyboard; the
    // typed text is still in the field.
    virtual void AppDetailEditCellDidSaveBtnClick(AppDetailEditCell* cell) = 0;
};

// A speed-limit row of the app management page. Its display look shows the
// limit and an edit button; its edit look a field, the unit and a save button.
class AppDetailEditCell : public platform::TableViewCell, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44.0;
    static constexpr const char* kReuseIdentifier = "AppDetailEditCell";

    explicit AppDetailEditCell(double width, QWidget* parent = nullptr);

    // The table row shown at the moment. The owner rewrites it when the cell is reused, so a
    // handler has to read it at the press and not keep a copy.
    qint64 index = 0;
    // Not owned. It may stay null, and the buttons then still switch the look.
    AppDetailEditCellDelegate* callBack = nullptr;

    void onEditBtnPress();
    void onSaveBtnPress();
    bool isEditLook() const;

    bool textFieldShouldReturn(platform::TextField* field) override;
    void textFieldDidBeginEditing(platform::TextField* field) override;

    platform::View* lineImage() const { return m_lineImage; }
    platform::Label* fieldName() const { return m_fieldName; }
    platform::Label* speedLbl() const { return m_speedLbl; }
    platform::Button* editBtn() const { return m_editBtn; }
    platform::TextField* fieldEdit() const { return m_fieldEdit; }
    platform::Label* kbsLbl() const { return m_kbsLbl; }
    platform::Button* saveBtn() const { return m_saveBtn; }

private:
    void setEditLook(bool edit);

    platform::View* m_lineImage;
    platform::Label* m_fieldName;
    platform::Label* m_speedLbl;
    platform::Button* m_editBtn;
    platform::TextField* m_fieldEdit;
    platform::Label* m_kbsLbl;
    platform::Button* m_saveBtn;
};
