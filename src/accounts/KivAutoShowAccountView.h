#pragma once

#include "accounts/ACDableViewCell.h"
#include "core/Env.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <QPointer>

namespace platform {
class Button;
class TextField;
class ViewController;
} // namespace platform

// Told when the user has deleted the last remembered account.
class KivAutoShowAccountViewDelegate {
public:
    virtual ~KivAutoShowAccountViewDelegate() = default;
    virtual void didDeleteAllAccountOnAutoShowAccountView() = 0;
};

// The remembered cloud accounts as a drop-down over the login screen: the
// screen dimmed, a table of accounts under the account field. Choosing a row
// fills both fields, a row's delete button forgets that account, and every
// edit of the account field narrows the rows to the entries that contain the
// typed text. A tap outside the table closes it.
class KivAutoShowAccountView : public platform::View,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public ACDableViewCellDelegate {
    Q_OBJECT
public:
    static constexpr double kTableX = 25.0;
    static constexpr double kTableY = 140.0;
    static constexpr double kFilteredWidth = 270.0;

    // Made hidden, as the last subview of the controller's view.
    KivAutoShowAccountView(const QRectF& frame, platform::TextField* textField,
                           platform::TextField* pwdField, platform::ViewController* controller,
                           const QList<LoginedUserAccount>& options);
    ~KivAutoShowAccountView() override;

    QList<LoginedUserAccount> suggestionsArray;
    QPointer<platform::TableView> suggestionsTable;
    QPointer<platform::TextField> textField;
    QPointer<platform::TextField> pwdField;

    void setCallBack(KivAutoShowAccountViewDelegate* callBack) { m_callBack = callBack; }

    void showOptionsView();
    void hideOptionsView();
    bool isShown() const { return !isHidden(); }
    void onBgButtonClick();
    // Given the account field after any editing change.
    void textFieldValueChanged(platform::TextField* sender);
    // Whether any remembered entry contains the text (then the listed entries
    // become those that do).
    bool substringIsInDictionary(const QString& text);
    // Every remembered entry the drop-down still holds, newest first.
    const QList<LoginedUserAccount>& allAccounts() const { return m_all; }

    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) override;
    void didSelectRow(platform::TableView*, const platform::IndexPath&) override {}

    void selectedWith(ACDableViewCell* cell) override;
    void deleteBtnClickOnAutoShowCell(ACDableViewCell* cell) override;

private:
    void fitTable();

    QList<LoginedUserAccount> m_all;
    platform::DelegateRef<KivAutoShowAccountViewDelegate> m_callBack;
};
