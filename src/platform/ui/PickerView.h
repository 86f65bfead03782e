#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"

#include <QList>

// A wheel picker: one spinning column per component. Only the rows in view
// are asked for their titles (titleForRow), each once while it stays in view
// (a reload asks again), so a component may have thousands of rows and a
// title request means the wheel has turned. Dragging spins a wheel and it
// settles on a row; a tap above or below the middle moves to that row.
// didSelectRow is called when the user brings a new row to rest (selectRow in
// code does not call it).

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView*) { return 1; }
    virtual int numberOfRows(PickerView*, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual QString titleForRow(PickerView*, int row, int component) = 0;
    // Negative: an equal share of the width.
    virtual double widthForComponent(PickerView*, int component) { return (void)component, -1; }
    virtual void didSelectRow(PickerView*, int row, int component) { (void)row, (void)component; }
};

// A notch of the mouse wheel over a wheel turns it one row, as a short drag does.
class PickerView : public View {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 36.0;
    static constexpr double kHeight = 216.0;
    static constexpr double kSettleSeconds = 0.25;

    explicit PickerView(QWidget* parent = nullptr);

    void setDataSource(PickerViewDataSource* dataSource) { m_dataSource = dataSource; }
    void setDelegate(PickerViewDelegate* delegate) { m_delegate = delegate; }
    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents() const { return int(m_wheels.size()); }
    int numberOfRows(int component) const;
    void selectRow(int row, int component, bool animated);
    int selectedRow(int component) const;

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class PickerWheel;
    QString title(int row, int component);
    void wheelSettled(int component, int row);

    DelegateRef<PickerViewDataSource> m_dataSource;
    DelegateRef<PickerViewDelegate> m_delegate;
    QList<class PickerWheel*> m_wheels;
};

} // namespace platform
