#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "shell/widgets/SplitBottomBar.h"

#include <QPointer>

// The bottom bar the upload pickers share: the select-all caption on the left
// (the whole left half takes the tap) and the upload button on the right.
class KivUploadPickerBar : public SplitBottomBar {
    Q_OBJECT
public:
    static constexpr double kHeight = 45.0;

    // Placed along the bottom of parent.
    explicit KivUploadPickerBar(QWidget* parent);

    // The caption, and its width: the text's own width plus 3 points.
    void setSelectAllText(const QString& text);
    QString selectAllText() const { return m_allSelectedLbl->text(); }
    double selectAllLblWidth() const { return platform::frame(m_allSelectedLbl).width(); }

    platform::Button* selectAllButton() const { return m_selectAllButton; }
    platform::Button* uploadButton() const { return m_uploadButton; }

signals:
    void selectAllPressed();
    void uploadPressed();

private:
    QPointer<platform::Label> m_allSelectedLbl;
    QPointer<platform::Button> m_selectAllButton;
    QPointer<platform::Button> m_uploadButton;
};
