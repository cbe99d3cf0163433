/*
 * Builds a layout with a label, a nested layout, a stretch and a spacing, clears it with and
 * without widget deletion, and uses guarded pointers to see what was deleted and when.
 */
#include "EklvTest.h"

#include "ZEBLayoutHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

class TestLayoutHelpers : public QObject
{
    Q_OBJECT

private slots:
    void clearLayout_data()
    {
        QTest::addColumn<bool>("deleteWidgets");
        QTest::newRow("keep widgets") << false;
        QTest::newRow("delete widgets") << true;
    }

    // This slot has the same name as the function under test and hides it, which is why the call
    // below needs the leading "::".
    void clearLayout()
    {
        QFETCH(bool, deleteWidgets);
        QWidget host;
        auto* outer = new QVBoxLayout(&host);
        QPointer<QLabel> top = new QLabel(QStringLiteral("top"));
        outer->addWidget(top);
        auto* inner = new QHBoxLayout;
        QPointer<QLabel> nested = new QLabel(QStringLiteral("nested"));
        inner->addWidget(nested);
        inner->addStretch();
        outer->addLayout(inner);
        outer->addSpacing(8);
        QPointer<QHBoxLayout> innerGuard = inner;

        ::clearLayout(outer, deleteWidgets);
        QCOMPARE(outer->count(), 0);
        // Child layouts go with their items.
        QVERIFY(innerGuard.isNull());
        // Widgets are never deleted at once.
        QVERIFY(top && nested);
        // deleteLater() only posts an event, and processEvents() would not deliver it here, so it
        // is sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(top.isNull(), deleteWidgets);
        QCOMPARE(nested.isNull(), deleteWidgets);
        // Kept widgets stay children of the host, which still owns and deletes them.
        if (!deleteWidgets)
            QCOMPARE(top->parentWidget(), &host);
    }
};

EKLV_TEST_MAIN(TestLayoutHelpers)
#include "tst_layouthelpers.moc"
