#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "shell/widgets/CheckBoxView.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "shell/widgets/JovDeleteButton.h"

#include "platform/ui/TextField.h"
#include <QLabel>

using namespace widgettest;

// Lays every common widget out on phone screens and saves pictures of them
// for people to look at.
class TestWidgetGallery : public QObject {
    Q_OBJECT

    static void save(QWidget& screen, const QString& name) {
        const QString path = vuztest::screenshotDir() + "/widgets_" + name + ".png";
        QVERIFY(screen.grab().save(path));
    }

private slots:
    void initTestCase() { instantAnimations(); }

    void confirmationDialog() {
        Screen screen;
        auto* field = new platform::TextField(&screen);
        platform::setFrame(field, QRectF(20, 100, 280, 40));
        field->setText("holiday-photos");
        new JovDeleteButton(field, &screen);
        QVERIFY(screen.showActive());
        auto* dialog = new ConfirmDialogView;
        dialog->setParentView(&screen);
        dialog->setButtonTitles({"Cancel", "Confirm"});
        dialog->show("Warning", "Delete the 3 chosen transfers?");
        auto* box = new CheckBoxView(QRectF(10, 75, 24, 24), true, dialog->containerView());
        box->show();
        QTRY_VERIFY(!dialog->isAnimating());
        save(screen, "confirm_dialog");
    }
};

VUZ_TEST_MAIN(TestWidgetGallery)
#include "tst_WidgetGallery.moc"
