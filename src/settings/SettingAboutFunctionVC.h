#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <array>

// What the application does: five paragraphs and the version line. Each time
// it is shown the paragraphs take the height their texts need.
class SettingAboutFunctionVC : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kFeatureCount = 5;
    // Room below each paragraph's text.
    static constexpr float kFeatureSlack = 3.0f;

    explicit SettingAboutFunctionVC(QObject* parent = nullptr);

    void onAboutViewToBack();

    platform::Label* featureLabel(int index) const { return m_features.at(size_t(index)); }
    // The height given to the paragraph at index (0-based).
    float featureHeight(int index) const { return m_heights.at(size_t(index)); }
    platform::Label* versionLabel() const { return VersionLbl; }
    platform::TitleBar* titleBar() const { return m_titleBar; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

protected:
    void loadView() override;

private:
    // Stacks the paragraphs and the version line at their heights.
    void layoutFeatures();

    std::array<QPointer<platform::Label>, kFeatureCount> m_features;
    std::array<float, kFeatureCount> m_heights{};
    QPointer<platform::Label> VersionLbl;
    QPointer<platform::View> m_content;
    QPointer<platform::TitleBar> m_titleBar;
};
