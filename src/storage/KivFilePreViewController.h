#pragma once

#include "platform/media/DocumentPreview.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QUrl>

// Shows one file of the phone full screen under its own title bar; the opener
// hands it the file URL before the push. Each time the screen comes into view
// a new preview is laid over the content area (the earlier one stays beneath
// it); the back button pops the screen at once.
class KivFilePreViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit KivFilePreViewController(QObject* parent = nullptr);

    QUrl fileAbsolutePath() const { return m_fileAbsolutePath; }
    void setFileAbsolutePath(const QUrl& url) { m_fileAbsolutePath = url; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void onFilePreViewBackPress();

    platform::View* contentView() const { return m_contentView; }
    // The preview laid over the content area last; null before the first appearance.
    platform::DocumentPreview* previewer() const { return m_previewer; }
    double layoutConstraintForTop() const { return m_layoutConstraintForTop; }

protected:
    void loadView() override;

private:
    QUrl m_fileAbsolutePath;
    double m_layoutConstraintForTop = 0.0;
    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::View> m_contentView;
    QPointer<platform::DocumentPreview> m_previewer;
};
