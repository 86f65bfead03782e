/*
 * Declares the two kinds of table row in the app store and the interfaces through which they
 * report a button press. The owner of a table creates a cell, sets its callBack and calls fill
 * with a record and a logo. On a press the cell is passed to the callback, and the receiver finds
 * the app through the cell's index or app field.
 */
#pragma once

#include "platform/ui/TableViewCell.h"
#include "routerapps/AppStoreLists.h"

#include <QPointer>
#include <array>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

class AppMagInstalledCell;
class AppMagCloudCell;

class AppMagInstalledCellDelegate {
public:
    virtual ~AppMagInstalledCellDelegate() = default;
    virtual void stopBtnClickOnAppInfoCell(AppMagInstalledCell* cell) = 0;
};

class AppMagCloudCellDelegate {
public:
    virtual ~AppMagCloudCellDelegate() = default;
    virtual void installBtnClickOnAppInfoCell(AppMagCloudCell* cell) = 0;
};

// A row of the installed list: logo, name, new-version mark, processor and
// memory share, start/stop button.
class AppMagInstalledCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 65.0;
    // The controller asks its table for a spare cell by this name and creates one when it gets
    // none.
    static constexpr const char* kReuseIdentifier = "AppMagInstalledCell";

    explicit AppMagInstalledCell(double width, QWidget* parent = nullptr);

    // Not owned, and null until the controller sets it.
    AppMagInstalledCellDelegate* callBack = nullptr;
    AppStoreLists::App app;
    // Position in the installed list, checked against the list's present size before a press is
    // acted on.
    qint64 index = 0;

    // Fills the row from record; logo is the cached logo (null: a placeholder).
    void fill(const AppStoreLists::App& record, qint64 row, const QImage& logo);
    void stopBtnPress();

    platform::Label* name() const { return m_name; }
    platform::ImageView* icon() const { return m_icon; }
    platform::ImageView* iconNew() const { return m_iconNew; }
    platform::Label* cpu() const { return m_cpu; }
    platform::Label* memory() const { return m_memory; }
    platform::Button* stopBtn() const { return m_stopBtn; }
    QString stopImageName() const { return m_stopImageName; }

private:
    platform::Label* m_name;
    platform::ImageView* m_icon;
    platform::ImageView* m_iconNew;
    platform::Label* m_cpu;
    platform::Label* m_memory;
    platform::Button* m_stopBtn;
    QString m_stopImageName;
};

// A row of the catalogue: logo, name, stars, version, size, install button.
class AppMagCloudCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // Must stay equal to the installed cell's height: the controller gives both tables that one.
    static constexpr double kRowHeight = 65.0;
    static constexpr const char* kReuseIdentifier = "AppMagCloudCell";

    explicit AppMagCloudCell(double width, QWidget* parent = nullptr);

    AppMagCloudCellDelegate* callBack = nullptr;
    // The install handler takes the app from here, as this cell has no index, and ignores the
    // press when it is null.
    AppStoreLists::App app;

    void fill(const AppStoreLists::App& record, const QImage& logo);
    void installBtnPress();

    platform::Label* name() const { return m_name; }
    platform::Label* version() const { return m_version; }
    platform::Label* size() const { return m_size; }
    platform::ImageView* icon() const { return m_icon; }
    platform::Button* installBtn() const { return m_installBtn; }
    // Which stars show the lit picture.
    std::array<bool, 5> starsLit() const { return m_lit; }

private:
    platform::Label* m_name;
    platform::Label* m_version;
    platform::Label* m_size;
    platform::ImageView* m_icon;
    platform::Button* m_installBtn;
    std::array<platform::ImageView*, 5> m_stars{};
    // Starts with all five stars unlit.
    std::array<bool, 5> m_lit{};
};
