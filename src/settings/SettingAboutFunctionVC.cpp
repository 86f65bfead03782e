/*
 * Shows a scrolling page of feature paragraphs with the installed version beneath them. The layout
 * runs twice: loadView creates the labels with provisional heights and stacks them, then
 * viewDidAppear measures the texts and stacks them again. layoutFeatures does both passes, reading
 * m_heights, where zero stands for a paragraph not yet measured. It also sizes the content view
 * and the scroll range, so a change of heights takes effect once it is called.
 */
#include "settings/SettingAboutFunctionVC.h"

#include "core/XolUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/KivAppUpdateCheck.h"
#include "settings/SettingScreenKit.h"

namespace {
constexpr double kSideInset = 20.0;
constexpr double kTopInset = 20.0;
constexpr double kParagraphGap = 14.0;
constexpr double kVersionHeight = 22.0;
} // namespace

SettingAboutFunctionVC::SettingAboutFunctionVC(QObject* parent)
    : ViewController(parent) {}

void SettingAboutFunctionVC::loadView() {
    platform::TitleBar* bar = nullptr;
    platform::View* root =
        settingkit::makeRoot(this,
                             platform::localized(QStringLiteral("router_set_about_function"),
                                                 QStringLiteral("SettingTitles")),
                             &bar, [this] { onAboutViewToBack(); });
    m_titleBar = bar;
    const QRectF area = platform::frame(root);
    auto* scroll = new platform::ScrollView(root);
    platform::setFrame(scroll, QRectF(0, platform::TitleBar::kHeight, area.width(),
                                      area.height() - platform::TitleBar::kHeight));
    scroll->setShowsHorizontalScrollIndicator(false);
    // The labels live in this view inside the scroll view's own content view; layoutFeatures
    // counts on these two levels when it looks for the scroll view.
    m_content = new platform::View(scroll->contentView());
    const double width = area.width() - 2 * kSideInset;
    static const char* const texts[kFeatureCount] = {"about_function_1", "about_function_2",
                                                     "about_function_3", "about_function_4",
                                                     "about_function_5"};
    for (int i = 0; i < kFeatureCount; ++i) {
        auto* label = new platform::Label(platform::localized(QLatin1String(texts[i])), m_content);
        label->setFont(platform::systemFont(14));
        label->setTextColor(QColor(68, 68, 68));
        label->setNumberOfLines(0);
        // Top 0 and height 20 are placeholders, but the width is final: it decides how the text
        // wraps when it is measured.
        platform::setFrame(label, QRectF(kSideInset, 0, width, 20));
        m_features.at(size_t(i)) = label;
    }
    VersionLbl = new platform::Label(platform::localized(QStringLiteral("about_function_version")),
                                     m_content);
    VersionLbl->setFont(platform::systemFont(13));
    VersionLbl->setTextColor(platform::rgb(142, 142, 147));
    VersionLbl->setTextAlignment(Qt::AlignHCenter);
    platform::setFrame(VersionLbl, QRectF(kSideInset, 0, width, kVersionHeight));
    // No height is measured yet, so the paragraphs keep 20 each: the first starts at 20, the
    // second at 20 + 20 + 14 = 54.
    layoutFeatures();
    setView(root);
}

void SettingAboutFunctionVC::viewDidLoad() {
    // The version is appended to the caption set in loadView, so a second run would add it twice.
    VersionLbl->setText(VersionLbl->text() + QStringLiteral(" V ") +
                        KivAppUpdateCheck::installedVersion());
}

void SettingAboutFunctionVC::viewDidAppear(bool animated) {
    (void)animated;
    // Measured once the labels have their widths; the texts change with the language.
    for (int i = 0; i < kFeatureCount; ++i)
        m_heights.at(size_t(i)) =
            float(XolUtils::getLabelHeight(m_features.at(size_t(i)))) + kFeatureSlack;
    layoutFeatures();
}

void SettingAboutFunctionVC::layoutFeatures() {
    if (!m_content)
        return;
    double y = kTopInset;
    for (int i = 0; i < kFeatureCount; ++i) {
        platform::Label* label = m_features.at(size_t(i));
        QRectF f = platform::frame(label);
        // moveTop keeps the height, so an unmeasured label is moved without being resized.
        f.moveTop(y);
        if (m_heights.at(size_t(i)) > 0)
            f.setHeight(m_heights.at(size_t(i)));
        platform::setFrame(label, f);
        y = f.bottom() + kParagraphGap;
    }
    QRectF v = platform::frame(VersionLbl);
    // y already includes one gap after the last paragraph, so the version line stands two gaps,
    // 28, below it.
    v.moveTop(y + kParagraphGap);
    platform::setFrame(VersionLbl, v);
    auto* scroll =
        qobject_cast<platform::ScrollView*>(platform::superview(platform::superview(m_content)));
    // The screen's width stands in when no scroll view is found two levels up.
    const double width = scroll ? platform::frame(scroll).width() : platform::kScreenWidth;
    const double height = v.bottom() + kTopInset;
    platform::setFrame(m_content, QRectF(0, 0, width, height));
    // The scroll range must match the content view's size, or the end of longer texts could not be
    // reached.
    if (scroll)
        scroll->setContentSize(QSizeF(width, height));
}

void SettingAboutFunctionVC::onAboutViewToBack() {
    settingkit::popWithoutAnimation(this);
}
