/*
 * Declares the bound-account row and the interface through which it reports its button. The owner
 * fills the row through the setters and sets callback to hear of presses.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

class BindUserTableCell;

// Implemented by the row's owner; the cell passed in tells it which row was pressed.
class BindUserTableCellDelegate {
public:
    virtual ~BindUserTableCellDelegate() = default;
    virtual void bindButtonPress(BindUserTableCell* cell) = 0;
};

// One bound account: the own-account mark, the round portrait, the account
// and its unbind button.
class BindUserTableCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 56.0;
    static constexpr double kLeftWithPortrait = 46.0;
    static constexpr double kLeftWithoutPortrait = 10.0;

    explicit BindUserTableCell(const QString& reuseIdentifier);

    QPointer<platform::ImageView> lineImgView;
    QPointer<platform::ImageView> mineImgView;
    QPointer<platform::Label> userAccountLbl;
    QPointer<platform::Button> bindButton;
    // The text starts 8 to the right of this. setHeadVisable switches it between the two constants
    // above.
    double layoutConstraintForLeft = kLeftWithPortrait;
    // Not owned. While it is null a press does nothing; an object set here must outlive the cell
    // or be taken out first.
    BindUserTableCellDelegate* callback = nullptr;
    QString portraitId;

    void doSelectedInside();
    void setUserLblText(const QString& text);
    void setHeadImg(const QImage& image);
    void setHeadVisable(bool visible);
    void setMineImgIsShow(bool show);

protected:
    void layoutSubviews() override;
};
