/*
 * Declares the about page, which is its own table data source and delegate, so the table calls
 * straight back into this object. The row keys are shared by setViewData, which lists them, and
 * didSelectRow, which picks the page to open. The views are made in loadView and the rows in
 * viewDidLoad, so the accessors have nothing to show before those have run.
 */
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// About the application: its version and two rows, the application's
// functions and how to reach its makers.
class SettingAboutVC : public platform::ViewController,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    // Looked up in the "SettingTitles" texts for the row's caption, so a changed key needs a
    // matching entry there.
    static constexpr const char* kFunctionRow = "router_set_about_function";
    static constexpr const char* kContactRow = "router_set_about_contact_us";
    static constexpr double kRowHeight = 42.0;

    explicit SettingAboutVC(QObject* parent = nullptr);

    // One section: the functions row, then the contact row.
    void setViewData();
    // Empty until setViewData has run; the reference follows later changes to the rows.
    const QList<QStringList>& rows() const { return m_rows; }
    void onAboutViewToBack();

    platform::Label* versionLbl() const { return m_versionLbl; }
    platform::TableView* menuTableView() const { return m_menuTableView; }
    platform::TitleBar* titleBar() const { return m_titleBar; }

    void viewDidLoad() override;

    int numberOfSections(platform::TableView*) override;
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) override;
    // With no header or footer height the rows start at the table's top edge.
    double heightForHeader(platform::TableView*, int) override { return 0; }
    double heightForFooter(platform::TableView*, int) override { return 0; }
    void didSelectRow(platform::TableView* table, const platform::IndexPath& indexPath) override;

protected:
    void loadView() override;

private:
    // A QPointer turns null when its object is destroyed, so these do not dangle if the views go
    // before the controller.
    QPointer<platform::Label> m_versionLbl;
    QPointer<platform::TableView> m_menuTableView;
    QPointer<platform::TitleBar> m_titleBar;
    QList<QStringList> m_rows;
};
