/*
 * Offers the remembered accounts in a table over a dimmed screen and copies the chosen one into
 * the login fields. It keeps two lists: m_all holds every account, and suggestionsArray holds the
 * rows the table shows. Typing filters m_all into suggestionsArray and shows or hides the view;
 * choosing a row fills both fields; deleting one changes both lists and the saved accounts. Table
 * rows are indexes into suggestionsArray, so the table has to be reloaded whenever that list
 * changes.
 */
#include "accounts/KivAutoShowAccountView.h"

#include "accounts/KivRememberedAccounts.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

KivAutoShowAccountView::KivAutoShowAccountView(const QRectF& frame, platform::TextField* textField,
                                               platform::TextField* pwdField,
                                               platform::ViewController* controller,
                                               const QList<LoginedUserAccount>& options)
    : suggestionsArray(options)
    , textField(textField)
    , pwdField(pwdField)
    , m_all(options) {
    platform::setFrame(this, frame);
    const QRectF area(0, 0, frame.width(), frame.height());

    auto* dimming = new platform::View(this);
    dimming->setBackgroundColor(platform::rgb(0, 0, 0, 0.2));
    platform::setFrame(dimming, area);

    // Covers the whole area but is created before the table, so it lies beneath it and gets only
    // the touches beside the table, which close the list.
    auto* background = new platform::Button(platform::Button::Type::Custom, dimming);
    background->setAdjustsImageWhenHighlighted(false);
    platform::setFrame(background, area);
    connect(background, &platform::Button::touchUpInside, this, [this] { onBgButtonClick(); });

    suggestionsTable = new platform::TableView(platform::TableView::Style::Plain, dimming);
    suggestionsTable->setRowHeight(KivRememberedAccounts::kRowHeight);
    suggestionsTable->setScrollEnabled(true);
    XolUtils::setTableViewStyle(suggestionsTable);
    // A footer, so that the table draws no empty rows below the last account.
    auto* footer = new QWidget;
    platform::setFrame(footer, QRectF(0, 0, textField ? platform::frame(textField).width() : 0, 1));
    suggestionsTable->setTableFooterView(footer);
    platform::setFrame(suggestionsTable,
                       QRectF(kTableX, kTableY, frame.width() - 2 * kTableX,
                              KivRememberedAccounts::tableHeight(options.size())));
    suggestionsTable->setDataSource(this);
    suggestionsTable->setDelegate(this);

    if (textField)
        textField->setAutocorrectionEnabled(false);
    if (pwdField)
        pwdField->setAutocorrectionEnabled(false);

    // Stays hidden until typed text matches an account or the owner calls showOptionsView.
    setHidden(true);
    if (controller)
        platform::addSubview(controller->view(), this);
}

KivAutoShowAccountView::~KivAutoShowAccountView() = default;

void KivAutoShowAccountView::showOptionsView() {
    raise();
    setHidden(false);
}

void KivAutoShowAccountView::hideOptionsView() {
    setHidden(true);
}

void KivAutoShowAccountView::onBgButtonClick() {
    hideOptionsView();
}

void KivAutoShowAccountView::textFieldValueChanged(platform::TextField* sender) {
    // The field that was edited becomes the one a chosen account is written to.
    textField = sender;
    const QString typed = sender ? sender->text() : QString();
    if (typed.isEmpty()) {
        hideOptionsView();
        return;
    }
    // This call also replaces suggestionsArray when something matches, so the table below is
    // fitted and reloaded from the new list.
    if (!substringIsInDictionary(typed)) {
        hideOptionsView();
        return;
    }
    showOptionsView();
    fitTable();
    suggestionsTable->reloadData();
}

// Filters the full list, not the rows of the last filter, so shortening the text brings accounts
// back. With no match the previous suggestions are left as they are.
bool KivAutoShowAccountView::substringIsInDictionary(const QString& text) {
    const QList<LoginedUserAccount> matches = KivRememberedAccounts::matching(m_all, text);
    if (matches.isEmpty())
        return false;
    suggestionsArray = matches;
    return true;
}

// Gives the table the height of the current suggestions. The width is the fixed kFilteredWidth,
// not the one derived from the view's frame in the constructor.
void KivAutoShowAccountView::fitTable() {
    platform::setFrame(suggestionsTable,
                       QRectF(kTableX, kTableY, kFilteredWidth,
                              KivRememberedAccounts::tableHeight(suggestionsArray.size())));
}

int KivAutoShowAccountView::numberOfRows(platform::TableView*, int) {
    return int(suggestionsArray.size());
}

platform::TableViewCell* KivAutoShowAccountView::cellForRow(platform::TableView* table,
                                                            const platform::IndexPath& indexPath) {
    // The cast relies on every cell with this identifier being an ACDableViewCell, as the ones
    // made below are.
    auto* cell = static_cast<ACDableViewCell*>(
        table->dequeueReusableCell(QString::fromLatin1(ACDableViewCell::kIdentifier)));
    if (!cell) {
        cell = new ACDableViewCell;
        XolUtils::setTableCellStyle(cell);
        // Set once, when the cell is made; a reused cell keeps it and needs only new text.
        cell->setCallBack(this);
    }
    if (indexPath.row >= 0 && indexPath.row < suggestionsArray.size())
        cell->setAccountLblText(suggestionsArray.at(indexPath.row).account);
    return cell;
}

void KivAutoShowAccountView::selectedWith(ACDableViewCell* cell) {
    // The row is asked from the table at the moment of the touch, because cells are reused and do
    // not know their row. A cell the table cannot place, or a row past the end, is ignored.
    const int row = suggestionsTable->indexPathForCell(cell).row;
    if (row < 0 || row >= suggestionsArray.size())
        return;
    const LoginedUserAccount chosen = suggestionsArray.at(row);
    // Text set by program is no edit: no filter runs.
    if (pwdField)
        pwdField->setText(chosen.password);
    if (textField)
        textField->setText(chosen.account);
    hideOptionsView();
}

void KivAutoShowAccountView::deleteBtnClickOnAutoShowCell(ACDableViewCell* cell) {
    const int row = suggestionsTable->indexPathForCell(cell).row;
    if (row < 0 || row >= suggestionsArray.size())
        return;
    // The row counts in the filtered list, so it cannot be used on m_all; there the account is
    // removed by value, along with any equal entries.
    const LoginedUserAccount gone = suggestionsArray.takeAt(row);
    m_all.removeAll(gone);
    Env& env = Env::sharedEnv();
    // The last account is gone: the saved list is cleared and the delegate is told, after the view
    // has been hidden.
    if (m_all.isEmpty()) {
        hideOptionsView();
        env.clearAllLoginedUserAccount();
        if (KivAutoShowAccountViewDelegate* delegate = m_callBack.get())
            delegate->didDeleteAllAccountOnAutoShowAccountView();
        return;
    }
    // The saved accounts are cleared and then written anew from m_all, the full list, so a filter
    // in force does not drop the accounts it hides.
    env.clearAllLoginedUserAccount();
    env.saveLoginedUserAccount(m_all);
    if (!suggestionsArray.isEmpty()) {
        fitTable();
        suggestionsTable->reloadData();
        return;
    }
    // The filter's last match was deleted but others remain. With accounts A, B and C and only B
    // shown, deleting B leaves no rows, so the list goes back to A and C and the view closes until
    // the next edit.
    suggestionsArray = m_all;
    suggestionsTable->reloadData();
    hideOptionsView();
}
