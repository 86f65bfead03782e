#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace platform {
class Button;
}

// The picture-only first-run guide (Chinese interface): four whole-page
// pictures; the start button shows once the last page is reached and, like
// the paged guide's, records the dismissal and builds the main frame.
class KivFirstGuideForZT3ViewController : public platform::ViewController,
                                          public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPages = 4;
    static constexpr double kLastPageReached = 2.6;

    explicit KivFirstGuideForZT3ViewController(QObject* parent = nullptr);

    QPointer<platform::ScrollView> guideScrollView;
    QPointer<platform::Button> startBtn;

    void scrollViewDidScroll(platform::ScrollView* scrollView) override;
    // The start action (named so by the interface file).
    void startBtnPressed();

protected:
    void loadView() override;
};
