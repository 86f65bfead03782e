#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>

// The choices of the file action pop-up. Each is told before the pop-up
// removes itself; a tap outside the list tells nothing.
class KivFileHandleViewDelegate {
public:
    virtual ~KivFileHandleViewDelegate() = default;
    virtual void KivFileHandleViewCopyFileDidSelect() {}
    virtual void KivFileHandleViewRenameFileDidSelect() {}
    virtual void KivFileHandleViewMoveFileDidSelect() {}
    virtual void KivFileHandleViewDeleteFileDidSelect() {}
    virtual void KivFileHandleViewAttFileDidSelect() {}
};

// The actions on the entries selected in the folder browser, over the whole
// browser: the view dims, the list of actions stands along the bottom, and
// one choice or a tap on the dimmed area closes it. Type 0 (one entry) offers
// copy, rename, move, delete and attributes; type 1 (several) the same without
// rename; any other type only dims until tapped.
class KivFileHandleView : public platform::View,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
    Q_OBJECT
public:
    enum class Action { Copy, Rename, Move, Delete, Attributes };

    static constexpr double kRowHeight = 60.0;
    static constexpr double kBottomGap = 45.0;

    KivFileHandleView(const QRectF& frame, int type, QWidget* parent = nullptr);

    int handleType() const { return m_handleType; }
    platform::TableView* dataTableView() const { return m_dataTableView; }
    platform::Button* bgButton() const { return m_bgButton; }
    platform::View* blackBg() const { return m_blackBg; }
    const QList<QImage>& iconArray() const { return m_iconArray; }
    const QStringList& titleArray() const { return m_titleArray; }
    KivFileHandleViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(KivFileHandleViewDelegate* delegate) { m_delegate = delegate; }

    // The actions of a type, top to bottom.
    static QList<Action> actionsForType(int type);

    void onBgButtonClick();

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*, const platform::IndexPath&) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    void didSelectRow(platform::TableView*, const platform::IndexPath&) override;

private:
    void tell(Action action);

    int m_handleType = 0;
    QList<Action> m_actions;
    QPointer<platform::TableView> m_dataTableView;
    QPointer<platform::Button> m_bgButton;
    QPointer<platform::View> m_blackBg;
    QList<QImage> m_iconArray;
    QStringList m_titleArray;
    platform::DelegateRef<KivFileHandleViewDelegate> m_delegate;
};
