#pragma once

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <limits>
#include <optional>

namespace platform {
class AlertViewDelegate;
}

// A transient message box and an activity indicator over a parent view, and
// system alerts for errors and information whose title and button texts come
// from the "commonlib" table.
class PopMsgViews : public QObject {
    Q_OBJECT
public:
    // A failed request as the alerts see it.
    struct Error {
        int code = 0;
        QVariantMap userInfo;
        QString localizedDescription;
    };
    // The code of a request that was cancelled: no alert for it.
    static constexpr int kCancelledErrorCode = -999;
    // Shown for this many seconds, a box stays until it is replaced.
    static constexpr float kForever = std::numeric_limits<float>::max();
    static constexpr int kMessageLabelTag = 1234;
    // The positions of a box in its view.
    static constexpr int kTop = 1;
    static constexpr int kCentre = 2;
    static constexpr int kBottom = 3;

    explicit PopMsgViews(platform::ViewController* viewController, QObject* parent = nullptr);
    explicit PopMsgViews(QWidget* parentView, QObject* parent = nullptr);
    ~PopMsgViews() override;

    void showPopMsg(const QString& text);
    void showPopMsg(const QString& text, float seconds, int position);
    void showPopMsg(const QString& text, float seconds, int position, QWidget* view);
    void updatePopMsgText(const QString& text);

    void showProgress();
    void showProgress(platform::ActivityIndicator::Style style);
    bool isShowingProgress() const { return !m_activityView.isNull(); }
    void hideProgress();
    // Centres a held indicator in the parent view's bounds.
    void layoutSubviews();

    static QString formatErrMsg(const Error& error);
    static void showErrorAlert(const std::optional<Error>& error, const QString& text,
                               platform::AlertViewDelegate* delegate);
    static void showErrorAlertErrStr(const QString& errorText, const QString& text,
                                     platform::AlertViewDelegate* delegate);
    // A null answer message or status is left out.
    static void showErrorAlertMsg(const QString& text, const QString& answerMessage,
                                  const QString& answerStatus);
    static void showInfoAlert(const QString& text);
    static void showInfoAlert(const QString& text, platform::AlertViewDelegate* delegate);
    static void showInfoAlert(const QString& text, const QString& title);

    platform::ViewController* parentViewCtl() const { return m_parentViewCtl; }
    QWidget* parentView() const { return m_parentView; }
    QWidget* popMsgView() const { return m_popMsgView; }
    platform::ActivityIndicator* activityView() const { return m_activityView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dropPopMsgView();

    QPointer<platform::ViewController> m_parentViewCtl;
    QPointer<QWidget> m_parentView;
    QPointer<QWidget> m_popMsgView;
    QPointer<platform::ActivityIndicator> m_activityView;
};
