// A test function that leaks on purpose. It is called through Qt's meta-object code, as every test
// function is, so the leak check of the test build must report it whatever the suppressions say
// about Qt's own allocations (tst_leak_canary runs it).

#include <QObject>
#include <QTest>
#include <cstdlib>
#include <cstring>

class LeakingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leaks() {
        static void *volatile held;
        held = std::malloc(4000);
        std::memset(held, 1, 4000);
        held = nullptr;
    }
};

QTEST_GUILESS_MAIN(LeakingTest)
#include "leak_helper.moc"
