#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A row of the settings menu: the row's icon and title, and two badge views
// the menu fills (the "new" mark of the firmware row, the unread count of
// the feedback row), found by their view tags.
class SettingViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "settingCell";
    static constexpr int kBadgeImageTag = 1001;
    static constexpr int kBadgeLabelTag = 1002;
    // Where the title text starts in the content view.
    static constexpr double kTitleLeft = 46.0;

    explicit SettingViewCell(QWidget* parent = nullptr);

    platform::Label* titleLbl() const { return m_title; }
    platform::ImageView* iconImg() const { return m_icon; }
    platform::ImageView* badgeImage() const { return m_badgeImage; }
    platform::Label* badgeLabel() const { return m_badgeLabel; }

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_title;
    QPointer<platform::ImageView> m_icon;
    QPointer<platform::ImageView> m_badgeImage;
    QPointer<platform::Label> m_badgeLabel;
};
