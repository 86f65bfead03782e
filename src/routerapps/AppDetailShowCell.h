#pragma once

#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
class View;
} // namespace platform

// A row of the app management page: a coloured marker, a caption and a value.
class AppDetailShowCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44.0;
    static constexpr const char* kReuseIdentifier = "AppDetailShowCell";

    explicit AppDetailShowCell(double width, QWidget* parent = nullptr);

    qint64 index = 0;

    platform::View* lineImg() const { return m_lineImg; }
    platform::Label* fieldName() const { return m_fieldName; }
    platform::Label* fieldValue() const { return m_fieldValue; }

private:
    platform::View* m_lineImg;
    platform::Label* m_fieldName;
    platform::Label* m_fieldValue;
};
