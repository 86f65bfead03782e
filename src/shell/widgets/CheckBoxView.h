#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class ImageView;

// An image check box: a tap within 10 points around it toggles it, swaps its
// picture and sends the state-changed action to its target; setChecked() changes
// the state without telling anyone. Touches go on to the parent as well, so a
// cell holding the box sees them too.
class CheckBoxView : public QWidget {
    Q_OBJECT
public:
    using Selector = std::function<void(CheckBoxView*)>;

    CheckBoxView(const QRectF& frame, bool checked, QWidget* parent = nullptr);

    bool checked() const { return m_checked; }
    void setChecked(bool checked);

    // The target is not owned; a target that goes away is no longer called.
    void setStateChangedTarget(QObject* target, Selector selector);
    template <typename T>
    void setStateChangedTarget(T* target, void (T::*selector)(CheckBoxView*)) {
        setStateChangedTarget(static_cast<QObject*>(target),
                              [target, selector](CheckBoxView* box) { (target->*selector)(box); });
    }

    static QPixmap checkBoxImageForChecked(bool checked);
    QRectF imageViewFrameForCheckBoxImage(const QPixmap& image) const;
    void updateCheckBoxImage();

    ImageView* checkBoxImageView() const { return m_checkBoxImageView; }
    QObject* delegate() const { return m_delegate; }
    // The pressed look: 0.8 while a touch is down, else 1.
    qreal alpha() const { return m_alpha; }

    // A touch taken away by the system: the pressed look ends, the state stays.
    void touchesCancelled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setAlpha(qreal alpha);
    void passToParent(QMouseEvent* event);

    bool m_checked = false;
    ImageView* m_checkBoxImageView = nullptr;
    Selector m_stateChangedSelector;
    QPointer<QObject> m_delegate;
    qreal m_alpha = 1.0;
    bool m_touching = false;
};
