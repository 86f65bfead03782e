/*
 * Checks that the test process starts with VUZ_HOME set to a directory that exists and is still
 * empty.
 */
#include "support/TestMain.h"

#include <QDir>

class TestSmoke : public QObject {
    Q_OBJECT
private slots:
    void homeIsPrivateAndEmpty() {
        const QString home = qEnvironmentVariable("VUZ_HOME");
        QVERIFY(!home.isEmpty());
        QVERIFY(QDir(home).exists());
        QVERIFY(QDir(home).isEmpty());
    }
};

VUZ_TEST_MAIN(TestSmoke)
#include "tst_Smoke.moc"
