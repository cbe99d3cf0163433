/*
 * Runs dialogs and notices in real event loops and checks their result codes, position, texts and
 * the mask over the main window. initTestCase() shows one main window and registers it with the
 * hooks and the mask, and the later tests depend on that setup. Modal dialogs go through
 * execWith(), which queues the answer before exec() blocks, so the answer has to close the dialog
 * or the test does not go on. Notices open without blocking and report through callbacks first and
 * a signal afterwards.
 */
#include "EklvTest.h"
#include "JVSystemNotice.h"
#include "MaskWidget.h"
#include "ZEBButton.h"
#include "ZEBDialog.h"
#include "ZEBWidgetHooks.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

class TestDialog : public QObject
{
    Q_OBJECT
private:
    // Shared by the whole run. The mask test leaves it at 900 x 500, so a test should read its
    // geometry instead of assuming the initial size.
    QWidget* mainWindow = nullptr;

    // Runs the dialog modally and lets `answer` act on it once it is shown.
    static int execWith(ZEBDialog& dialog, std::function<void(ZEBDialog&)> answer)
    {
        // Queued before exec() because nothing after exec() runs until the dialog closes; the
        // timer then fires inside the dialog's own event loop. Passing the dialog as context drops
        // the call if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog, answer]() {
            QTRY_VERIFY(dialog.isVisible());
            answer(dialog);
        });
        return dialog.exec();
    }

private slots:
    void initTestCase()
    {
        mainWindow = new QWidget;
        mainWindow->setGeometry(100, 50, 1000, 600);
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
        ZEBWidgetHooks::setMainWindow(mainWindow);
        MaskWidget::instance()->attachTo(mainWindow);
        // The mask picks its dialogs by object name. The first entry has to equal the name a
        // ZEBDialog gives itself, which resultCodes() checks.
        MaskWidget::instance()->setNames({QStringLiteral("ZEBDialog"), QStringLiteral("ZEBDlgChangePassword")});
    }

    void resultCodes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("accept button") << "accept" << 1;
        QTest::newRow("reject button") << "reject" << 0;
        // The close button has a code of its own, 3, so a caller can tell "dismissed" from
        // "answered no". A close from the window system gives 0, the same as the reject button.
        QTest::newRow("close button") << "close" << 3;
        QTest::newRow("window system close") << "wm" << 0;
    }
    void resultCodes()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        ZEBDialog dialog(2, "Title", "Description", "Yes", "No");
        QCOMPARE(dialog.objectName(), QStringLiteral("ZEBDialog"));
        const int got = execWith(dialog, [how](ZEBDialog& d) {
            if (how == "accept")
                d.acceptButton()->click();
            else if (how == "reject")
                d.rejectButton()->click();
            else if (how == "close")
                d.closeButton()->click();
            else
                d.close();
        });
        QCOMPARE(got, result);
    }

    // By default QDialog rejects on Escape and clicks the default button on Return or Enter, and a
    // focused button reacts to Space. All of that must be off, so each key goes both to the dialog
    // and straight to the accept button.
    void keysLeaveTheDialogUnanswered()
    {
        ZEBDialog dialog(2, "Title", "Description", "Yes", "No");
        bool stillOpen = false;
        const int got = execWith(dialog, [&stillOpen](ZEBDialog& d) {
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
                QTest::keyClick(&d, key);
                QTest::keyClick(d.acceptButton(), key);
            }
            // Lets a queued close take effect before visibility is read. The result 3 then proves
            // that the close button ended the dialog: a key would have left 0 or 1.
            QCoreApplication::processEvents();
            stillOpen = d.isVisible();
            d.closeButton()->click();
        });
        QVERIFY(stillOpen);
        QCOMPARE(got, 3);
    }

    void oneButtonDialogHasNoReject()
    {
        ZEBDialog dialog(1, "Title", "Description", "OK", "unused");
        const int got = execWith(dialog, [](ZEBDialog& d) {
            QVERIFY(!d.rejectButton()->isVisible());
            // click() works on a hidden button as long as it is enabled, so this really tests that
            // the signal leads nowhere.
            d.rejectButton()->click(); // not connected
            QCoreApplication::processEvents();
            QVERIFY(d.isVisible());
            d.acceptButton()->click();
        });
        QCOMPARE(got, 1);
    }

    void placedOnMainWindowCentreEvenWhenNarrower()
    {
        ZEBDialog dialog(2, "Title", "Description", "Yes", "No");
        dialog.setDialogWidth(400);
        QPoint shownAt;
        execWith(dialog, [&shownAt](ZEBDialog& d) {
            shownAt = d.pos();
            d.closeButton()->click();
        });
        const QRect g = mainWindow->geometry();
        // The offset is always 300, half of 600, whatever the dialog's width. With the window at x
        // 100 and 1000 wide, the dialog starts at 100 + 500 - 300 = 300. At 400 wide it then ends
        // at 700, left of the true centre position, which would start at 400.
        QCOMPARE(shownAt.x(), g.x() + g.width() / 2 - 300);
        QCOMPARE(dialog.width(), 400);
    }

    void maskFollowsWatchedDialogsOnly()
    {
        MaskWidget* mask = MaskWidget::instance();
        QVERIFY(!mask->isVisible());
        bool maskShown = false;
        ZEBDialog dialog(2, "Title", "Description", "Yes", "No");
        execWith(dialog, [&maskShown, this, mask](ZEBDialog& d) {
            maskShown = mask->isVisible();
            // Resizing the window keeps the mask covering it.
            mainWindow->resize(900, 500);
            // Attaching again to the same window must leave the mask at the window's current size.
            MaskWidget::instance()->attachTo(mainWindow);
            QCOMPARE(mask->size(), QSize(900, 500));
            d.acceptButton()->click();
        });
        QVERIFY(maskShown);
        QVERIFY(!mask->isVisible());

        // A visible window whose name is not in the list must not bring up the mask.
        QWidget other;
        other.setObjectName(QStringLiteral("SomethingElse"));
        other.show();
        QCoreApplication::processEvents();
        QVERIFY(!mask->isVisible());
    }

    // In-app notices carry the service's texts and the save question a user's view name: markup in
    // them is shown as written.
    void textsAreShownAsWritten()
    {
        const QString markup = QStringLiteral("<b>Gate</b> <img src=\"x.png\"><a href=\"https://example.com\">1</a>");
        ZEBDialog dialog(2, markup, markup, "Yes", "No");
        // Empty callbacks are allowed. Neither dialog is shown here; the labels can be read
        // without that.
        auto* notice = new JVSystemNotice(markup, markup, QStringLiteral("OK"), {}, {});
        for (QLabel* label : {dialog.titleLabel(), dialog.descriptionLabel(), notice->dialog()->titleLabel(),
                              notice->dialog()->descriptionLabel()}) {
            // text() returns the markup unchanged even for a rich text label, so this check alone
            // would prove little; the format and the width below are what settle it.
            QCOMPARE(label->text(), markup);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            // As rich text the label would only be as wide as "Gate 1".
            label->setWordWrap(false);
            QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(markup));
        }
        delete notice;
    }

    void noticeCallbacks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("ran");
        QTest::newRow("accept") << "accept" << "accept";
        // Dismissing a notice counts as rejecting it: there is no third callback for the close
        // button.
        QTest::newRow("close button") << "close" << "reject";
    }
    void noticeCallbacks()
    {
        QFETCH(QString, how);
        QFETCH(QString, ran);
        QString called;
        // The callbacks append instead of assigning, so a second or a wrong call shows up, for
        // example as "acceptreject".
        auto* notice = new JVSystemNotice(QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("OK"),
                                          [&called]() { called += "accept"; }, [&called]() { called += "reject"; });
        QSignalSpy done(notice, &JVSystemNotice::done);
        notice->show();
        QVERIFY(notice->dialog()->isVisible()); // open() returns at once
        QCOMPARE(notice->dialog()->acceptButton()->fullText(), QStringLiteral("OK"));
        if (how == "accept")
            notice->dialog()->acceptButton()->click();
        else
            notice->dialog()->closeButton()->click();
        QCOMPARE(called, ran);
        // The callback has already run here, but done must not have been emitted yet. It comes
        // from the event loop later, after the click has been fully handled, so an owner can react
        // to it by disposing of the notice.
        QCOMPARE(done.count(), 0);
        QVERIFY(done.wait(EklvTest::kWaitMs));
        QCOMPARE(done.count(), 1);
        delete notice;
    }
};

EKLV_TEST_MAIN(TestDialog)
#include "tst_dialog.moc"
