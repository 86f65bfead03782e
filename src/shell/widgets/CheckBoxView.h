#pragma once

#include "platform/ui/ImageView.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// An image check box: a tap that ends within 10 points around it toggles it,
// swaps its picture and sends the state-changed action to its target;
// setChecked() changes the state without telling anyone. Touches go on to the
// parent as well, so a cell holding the box sees them too.
class CheckBoxView : public QWidget {
    Q_OBJECT
public:
    using Selector = std::function<void(CheckBoxView*)>;

    CheckBoxView(const QRectF& frame, bool checked, QWidget* parent = nullptr);

    bool checked() const { return m_checked; }
    void setChecked(bool checked);

    // The target is not owned; one that has gone is no longer called.
    void setStateChangedTarget(QObject* target, Selector selector);
    template <typename T>
    void setStateChangedTarget(T* target, void (T::*selector)(CheckBoxView*)) {
        setStateChangedTarget(static_cast<QObject*>(target),
                              [target, selector](CheckBoxView* box) { (target->*selector)(box); });
    }

    static QImage checkBoxImageForChecked(bool checked);
    QRectF imageViewFrameForCheckBoxImage(const QImage& image) const;
    void updateCheckBoxImage();

    platform::ImageView* checkBoxImageView() const { return m_checkBoxImageView; }
    QObject* delegate() const { return m_delegate; }

    // A touch taken away (by a gesture, a hidden view or another window): the
    // pressed look ends and the state stays.
    void touchesCancelled();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void passToParent(QMouseEvent* event);

    bool m_checked = false;
    platform::ImageView* m_checkBoxImageView = nullptr;
    Selector m_stateChangedSelector;
    QPointer<QObject> m_delegate;
    bool m_touching = false;
};
