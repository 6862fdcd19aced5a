// The leak check of the test build can fail: a helper whose test function leaks on purpose is run
// with the suppressions every test runs with, and its leak must be reported.

#include <QProcess>
#include <QTest>

class LeakCanaryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLeakInATestFunctionIsReported() {
#ifndef BRANTLOW_SANITIZED
        QSKIP("the leak check runs in the sanitizer build (./test)");
#endif
        QProcess helper;
        helper.start(qEnvironmentVariable("BRANTLOW_TEST_BINARY_DIR") + "/tests/leak_helper", {});
        QVERIFY(helper.waitForFinished(60000));
        const QString errors = QString::fromUtf8(helper.readAllStandardError());
        QVERIFY2(helper.exitCode() != 0, qPrintable(errors));
        QVERIFY2(errors.contains("ERROR: LeakSanitizer: detected memory leaks"), qPrintable(errors));
        QVERIFY2(errors.contains("4000 byte(s) leaked in 1 allocation(s)"), qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(LeakCanaryTest)
#include "tst_leak_canary.moc"
