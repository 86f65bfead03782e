#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace platform {
class Button;
class ImageView;
class Label;
class PageControl;
} // namespace platform

// The paged first-run guide (English interface): four pages side by side, a
// page control and the page's text below them; the last page shows the start
// button, which records that a guide was dismissed and builds the main frame.
class KivFirstGuideViewController : public platform::ViewController,
                                    public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPages = 4;
    // A page counts as reached when this share of it has scrolled into view.
    static constexpr double kPageReachedShare = 0.6;
    // Room for the status bar on systems from 7.0 on.
    static constexpr double kStatusBarRoom = 20.0;

    explicit KivFirstGuideViewController(QObject* parent = nullptr);

    // Interface outlets.
    QPointer<platform::ScrollView> guideScl;
    QPointer<platform::PageControl> pageCtl;
    QPointer<platform::Button> startBtn;
    QPointer<platform::Label> promptLbl;
    QPointer<platform::Label> beginLbl;
    QPointer<platform::ImageView> lineImgView;
    double layoutConstraintForTop = 0.0;

    void viewDidLoad() override;
    void scrollViewDidScroll(platform::ScrollView* scrollView) override;
    void startPress();

    // The page (0..3) that the offset x of a page width w selects.
    static int pageForOffset(double x, double w);

protected:
    void loadView() override;

private:
    void layoutForTop();
    // The page's text in the prompt, at the size at which it reads whole.
    void showPrompt(int page);
};
