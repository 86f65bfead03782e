#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <QPointer>

class FileTransferHeadView;

// Hears taps on a transfer section's header.
class FileTransferHeadViewDelegate {
public:
    virtual ~FileTransferHeadViewDelegate() = default;
    virtual void onFileTransferHeadViewArrowBtnClick(FileTransferHeadView* header) = 0;
};

// The 40-point header of a section of the transfer list: a title, an arrow at
// the right and a separator line at the foot, with a transparent button over
// all of it. It only reports taps: its owner decides whether the section is
// open and sets `open`.
class FileTransferHeadView : public platform::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 40.0;
    static constexpr int kTitleTag = 1000;

    explicit FileTransferHeadView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~FileTransferHeadView() override;

    void setNameLblText(const QString& text);
    QString nameLblText() const;
    // The button's action: the arrow shows whether the section was open,
    // then the owner hears of the tap.
    void onArrowBtnTouchUpInside();

    bool open() const { return m_open; }
    void setOpen(bool open) { m_open = open; }
    FileTransferHeadViewDelegate* callback() const { return m_callback.get(); }
    void setCallback(FileTransferHeadViewDelegate* callback) { m_callback = callback; }
    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    platform::ImageView* arrowRightImg() const { return m_arrowRightImg; }
    void setArrowRightImg(platform::ImageView* view) { m_arrowRightImg = view; }
    // The name of the picture the arrow shows now.
    QString arrowImageName() const { return m_arrowImageName; }

private:
    void setArrowImage(const QString& name);

    bool m_open = false;
    platform::DelegateRef<FileTransferHeadViewDelegate> m_callback;
    int m_section = 0;
    QPointer<platform::ImageView> m_arrowRightImg;
    QString m_arrowImageName;
};
