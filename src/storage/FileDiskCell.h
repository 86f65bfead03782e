/*
 * A fixed-height row that exposes its picture and label, so that the list fills them directly.
 */
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A row of the partition list: the partition's picture and title.
class FileDiskCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 56.0;
    static inline const QString kReuseIdentifier = QStringLiteral("fileDiskCell");

    explicit FileDiskCell(QWidget* parent = nullptr);

    platform::ImageView* iconImg() const { return m_iconImg; }
    platform::Label* titleLbl() const { return m_titleLbl; }

private:
    // These turn null when the views are destroyed, so the accessors then return null, not a
    // dangling pointer.
    QPointer<platform::ImageView> m_iconImg;
    QPointer<platform::Label> m_titleLbl;
};
