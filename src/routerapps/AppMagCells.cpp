/*
 * Builds and fills the two kinds of app row, one for installed apps and one for apps on offer.
 * Each constructor lays out its widgets once from the given width, and fill then puts a record
 * into them. The record is also kept in the cell, and a button press passes the cell itself to
 * callBack, so the receiver can read from it which app was meant. Call fill before the row can be
 * pressed, and with a record that is not null, since both versions dereference it unchecked.
 */
#include "routerapps/AppMagCells.h"

#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace {

constexpr double kIconSide = 45.0;
constexpr double kTextLeft = 70.0;
constexpr double kButtonSide = 44.0;

void addSeparator(QWidget* content, double width) {
    auto* line = new platform::ImageView(platform::imageNamed("splite_line"), content);
    // Ends at 65 points, so the line sits on the bottom edge only if the table gives these rows a
    // height of 65.
    platform::setFrame(line, QRectF(0, 64.5, width, 0.5));
}

QImage logoOr(const QImage& logo, const QString& placeholder) {
    // A null image means there is no logo to show yet, so the placeholder stands in and the icon
    // is not left blank.
    return logo.isNull() ? platform::imageNamed(placeholder) : logo;
}

} // namespace

AppMagInstalledCell::AppMagInstalledCell(double width, QWidget* parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    QWidget* content = contentView();
    m_icon = new platform::ImageView(content);
    platform::setFrame(m_icon, QRectF(12, 10, kIconSide, kIconSide));
    m_iconNew = new platform::ImageView(platform::imageNamed("app_new_mark"), content);
    // The badge starts at 43 and the icon ends at 57, so they overlap by 14 points. It has to be
    // created after the icon, because Qt draws later siblings on top.
    platform::setFrame(m_iconNew, QRectF(12 + kIconSide - 14, 6, 18, 18));
    // At a width of 320 this is 190, so the text ends at 260, 6 points short of the stop button at
    // 266.
    const double textWidth = width - kTextLeft - kButtonSide - 16;
    const QFont small = platform::systemFont(12);
    const QColor grey = platform::theme::secondaryTextColor();
    m_name = platform::makeLabel(content, platform::systemFont(16), Qt::black);
    platform::setFrame(m_name, QRectF(kTextLeft, 10, textWidth, 22));
    auto* cpuCaption =
        platform::makeLabel(platform::localized(QStringLiteral("app_cpu")), content, small, grey);
    platform::setFrame(cpuCaption, QRectF(kTextLeft, 36, 34, 18));
    m_cpu = platform::makeLabel(content, small, grey);
    platform::setFrame(m_cpu, QRectF(kTextLeft + 34, 36, 48, 18));
    auto* memoryCaption = platform::makeLabel(platform::localized(QStringLiteral("app_memory")),
                                              content, small, grey);
    // The figure follows its caption, so a short caption (as in Chinese) does
    // not leave it stranded; 56 is the room a long one gets.
    const double memoryCaptionWidth = std::min(
        56.0, platform::Label::textSize(memoryCaption->text(), memoryCaption->font()).width() + 6);
    // With the caption at its full 56 points the figure ends at 70 + 84 + 56 + 48 = 258, still
    // clear of the stop button on a 320-point row.
    platform::setFrame(memoryCaption, QRectF(kTextLeft + 84, 36, memoryCaptionWidth, 18));
    m_memory = platform::makeLabel(content, small, grey);
    platform::setFrame(m_memory, QRectF(kTextLeft + 84 + memoryCaptionWidth, 36, 48, 18));
    m_stopBtn = new platform::Button(content);
    platform::setFrame(m_stopBtn, QRectF(width - kButtonSide - 10, 10, kButtonSide, kButtonSide));
    // Passing the cell as context ends the connection when the cell is destroyed. callBack is read
    // at the press, not here, so it can be set after construction.
    connect(m_stopBtn, &platform::Button::touchUpInside, this, [this] { stopBtnPress(); });
    addSeparator(content, width);
}

void AppMagInstalledCell::fill(const AppStoreLists::App& record, qint64 row, const QImage& logo) {
    index = row;
    app = record;
    m_name->setText(record->name);
    // The image name is kept beside the image because a QImage cannot tell which resource it came
    // from.
    m_stopImageName = AppRows::stopButtonImage(*record);
    m_stopBtn->setImage(platform::imageNamed(m_stopImageName));
    // Set for both outcomes, so a cell filled again does not keep the badge of the app it showed
    // before.
    platform::setHidden(m_iconNew, !record->hasNew);
    m_cpu->setText(AppRows::usageText(record->isRunning, record->cpu));
    m_memory->setText(AppRows::usageText(record->isRunning, record->memory));
    m_icon->setImage(logoOr(logo, AppRows::logoPlaceholder(*record, true)));
}

void AppMagInstalledCell::stopBtnPress() {
    // Without a receiver the press does nothing.
    if (callBack)
        callBack->stopBtnClickOnAppInfoCell(this);
}

AppMagCloudCell::AppMagCloudCell(double width, QWidget* parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    QWidget* content = contentView();
    m_icon = new platform::ImageView(content);
    platform::setFrame(m_icon, QRectF(12, 10, kIconSide, kIconSide));
    const double buttonWidth = 64;
    // At 320 points the text gets 170 and ends at 240, with the install button starting at 244.
    const double textWidth = width - kTextLeft - buttonWidth - 16;
    m_name = platform::makeLabel(content, platform::systemFont(16), Qt::black);
    platform::setFrame(m_name, QRectF(kTextLeft, 6, textWidth, 20));
    for (int i = 0; i < 5; ++i) {
        m_stars[size_t(i)] = new platform::ImageView(platform::imageNamed("app_star_on"), content);
        platform::setFrame(m_stars[size_t(i)], QRectF(kTextLeft + i * 14, 28, 12, 12));
        // Matches the lit image each star is created with; m_lit and the images have to change
        // together, as fill does.
        m_lit[size_t(i)] = true;
    }
    const QFont small = platform::systemFont(12);
    const QColor grey = platform::theme::secondaryTextColor();
    m_version = platform::makeLabel(content, small, grey);
    platform::setFrame(m_version, QRectF(kTextLeft, 43, 80, 16));
    m_size = platform::makeLabel(content, small, grey);
    platform::setFrame(m_size, QRectF(kTextLeft + 84, 43, 80, 16));
    m_installBtn =
        platform::makeOutlinedButton(content, platform::localized(QStringLiteral("app_install")),
                                     platform::systemFont(14), platform::theme::barColor(), 4);
    platform::setFrame(m_installBtn, QRectF(width - buttonWidth - 12, 18, buttonWidth, 28));
    connect(m_installBtn, &platform::Button::touchUpInside, this, [this] { installBtnPress(); });
    addSeparator(content, width);
}

void AppMagCloudCell::fill(const AppStoreLists::App& record, const QImage& logo) {
    app = record;
    m_name->setText(record->name);
    m_version->setText(record->app_new_version);
    // The size is optional and is dereferenced only when present. An empty QVariant goes to the
    // same formatter otherwise, so the wording for an unknown size is decided there.
    m_size->setText(record->appSize ? XolUtils::handleMBtoFloatValue(*record->appSize)
                                    : XolUtils::handleMBtoFloatValue(QVariant()));
    m_icon->setImage(logoOr(logo, AppRows::logoPlaceholder(*record, false)));
    // Stars are redrawn only when the level yields a pattern. The whole pattern is stored first
    // and the images are then chosen from it, so both show the same rating.
    if (const auto lit = AppRows::starsLit(record->appLevel)) {
        m_lit = *lit;
        for (size_t i = 0; i < 5; ++i)
            m_stars[i]->setImage(platform::imageNamed(m_lit[i] ? "app_star_on" : "app_star_off"));
    }
}

void AppMagCloudCell::installBtnPress() {
    if (callBack)
        callBack->installBtnClickOnAppInfoCell(this);
}
