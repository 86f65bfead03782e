#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// A demonstration screen with one of each control of the kit, in the app's
// look. The program shows it until the app shell provides the real screens;
// tests grab it to check the look.

namespace platform {

class ScrollView;
class TitleBar;

class GalleryViewController : public ViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public CollectionViewDataSource,
                              public PickerViewDataSource,
                              public PickerViewDelegate {
    Q_OBJECT
public:
    explicit GalleryViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    // The scrolling content (taller than the screen), for full-length grabs.
    QWidget* contentWidget() const;
    ScrollView* scrollView() const { return m_scroll; }

    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    void didSelectRow(TableView*, const IndexPath& indexPath) override;
    using PickerViewDelegate::didSelectRow;
    int numberOfItems(CollectionView*, int section) override;
    CollectionViewCell* cellForItem(CollectionView*, const IndexPath& indexPath) override;
    int numberOfComponents(PickerView*) override { return 2; }
    int numberOfRows(PickerView*, int component) override;
    QString titleForRow(PickerView*, int row, int component) override;

private:
    void showAlert();
    void showSheet();

    ScrollView* m_scroll = nullptr;
    TitleBar* m_bar = nullptr;
};

} // namespace platform
