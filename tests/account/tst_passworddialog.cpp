// The password-change dialog of a signed-in user: the checks as a table, then the change against the
// local service: success ends the session locally (back to the login page), a refusal, an error status, a
// time-out (shortened) and a lost-access answer each lift the block mask; a refusal or failure says so in
// a toast. Reopening through the account menu frees the previous dialog.
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "SignedInWindow.h"
#include "SocketServiceFixture.h"
#include "ZEBAccountMenuActions.h"
#include "ZEBAccountTexts.h"
#include "ZEBButton.h"
#include "ZEBDlgChangePassword.h"
#include "ZEBInputText.h"
#include "ZEBManagUserDialog.h"
#include "ZEBNotificationSystem.h"
#include "ZEBSettingsStore.h"
#include "ZEBShellHooks.h"
#include "ZEBSocketV2.h"
#include "MaskWidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

using namespace SocketService;

namespace {
const QString kUpdatePath = QStringLiteral("/api/v2/user/des/password/update/");
const QString kPassword = QStringLiteral("demo1234"); // the fixture user's
const QString kNewPassword = QStringLiteral("fresh5678");
const QString kStoredToken = QStringLiteral("stored-token");

QString user(const char* key)
{
    return key && *key ? ZEBAccountTexts::user(QLatin1String(key)) : QString();
}

enum Failure { Refused, ServerError, TimedOut, AccessLost };
} // namespace

Q_DECLARE_METATYPE(Failure)

class TestPasswordDialog : public QObject
{
    Q_OBJECT
private:
    Fixture m_fixture;
    FramelessWindow* m_window = nullptr;
    int m_logins = 0;

    static QString storedToken()
    {
        return ZEBSettingsStore::instance()->stringValue(QStringLiteral("TOKEN"), QString());
    }

    // A dialog on screen with the three fields filled as given.
    ZEBDlgChangePassword* openFilled(const QString& current, const QString& next, const QString& confirm)
    {
        auto* dialog = new ZEBDlgChangePassword(nullptr);
        dialog->show();
        dialog->currentInput()->setText(current);
        dialog->newInput()->setText(next);
        dialog->confirmInput()->setText(confirm);
        return dialog;
    }

    QList<ZEBFakeLogEntry> updateCalls() const
    {
        QList<ZEBFakeLogEntry> out;
        for (const ZEBFakeLogEntry& e : m_fixture.service->requestLog()) {
            if (e.path == kUpdatePath)
                out << e;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        qApp->setQuitOnLastWindowClosed(false);
        QVERIFY(m_fixture.start(false));
        ZEBApiTimings::setSessionResetDelayMs(0);
        // A toast stays up for the whole test (it forgets its texts once hidden).
        ZEBNotificationSystem::setTimings(60000, 1, 1);
        ZEBShellHooks::instance().createPasswordDialog = []() -> QDialog* { return new ZEBDlgChangePassword(nullptr); };
        m_window = SignedInWindow::create(&m_logins);
    }

    void init()
    {
        // A call held by an earlier test ends first, so that it cannot land in this test's log.
        auto settled = [this]() {
            const QList<ZEBFakeLogEntry> log = m_fixture.service->requestLog();
            return std::all_of(log.cbegin(), log.cend(), [](const ZEBFakeLogEntry& e) { return e.status != 0; });
        };
        QTRY_VERIFY(settled());
        QVERIFY(m_fixture.service->reset());
        ZEBApiTimings::setRequestTimeoutMs(ZEBApiTimings::kRequestTimeoutMs);
        m_logins = 0;
        QVERIFY(SignedInWindow::signIn(m_window, kStoredToken, kPhone, kToken));
    }

    void cleanup()
    {
        // A reply held back by a failed test would keep the next one waiting.
        m_fixture.service->releaseHeld(kUpdatePath);
    }

    void cleanupTestCase()
    {
        ZEBSocketV2::instance()->slDisconnect();
    }

    // Fields filled in order (then the new password edited again when given); the message under each
    // field and the update button.
    void rules_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("nextAgain");
        QTest::addColumn<QString>("currentMessage");
        QTest::addColumn<QString>("nextMessage");
        QTest::addColumn<QString>("confirmMessage");
        QTest::addColumn<bool>("enabled");
        const QString none; // no second edit
        const QString thirty = QString(29, QLatin1Char('k')) + QLatin1Char('l');
        QTest::newRow("all empty") << "" << "" << "" << none << "" << "" << "" << false;
        QTest::newRow("current of five") << "abcde" << "" << "" << none << "lbl_err-six-lettters" << "" << "" << false;
        QTest::newRow("current of six") << "abcdef" << "" << "" << none << "" << "" << "" << false;
        QTest::newRow("new of five") << "abcdef" << "abcde" << "" << none << "" << "lbl_err-not-condition" << ""
                                     << false;
        QTest::newRow("new of six equal, confirmed")
            << "abcdef" << "aaaaaa" << "aaaaaa" << none << "" << "lbl_err-not-condition" << "lbl_suc-same" << false;
        QTest::newRow("confirmation differs")
            << "abcdef" << "abcdeg" << "abcdeh" << none << "" << "" << "lbl_err-not-same" << false;
        QTest::newRow("all good") << "abcdef" << "aaaaab" << "aaaaab" << none << "" << "" << "lbl_suc-same" << true;
        QTest::newRow("thirty characters") << "abcdef" << thirty << thirty << none << "" << "" << "lbl_suc-same"
                                           << true;
        QTest::newRow("current of five with the rest good")
            << "abcde" << "aaaaab" << "aaaaab" << none << "lbl_err-six-lettters" << "" << "lbl_suc-same" << false;
        QTest::newRow("new edited after the confirmation")
            << "abcdef" << "aaaaab" << "aaaaab" << "aaaaabc" << "" << "" << "lbl_err-not-same" << false;
        QTest::newRow("new edited back to the confirmation")
            << "abcdef" << "aaaaab" << "aaaaa" << "aaaaa" << "" << "lbl_err-not-condition" << "lbl_suc-same" << false;
        QTest::newRow("new emptied after the confirmation")
            << "abcdef" << "aaaaab" << "aaaaab" << "" << "" << "" << "lbl_err-not-same" << false;
    }

    void rules()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QString, nextAgain);
        QFETCH(QString, currentMessage);
        QFETCH(QString, nextMessage);
        QFETCH(QString, confirmMessage);
        QFETCH(bool, enabled);
        QScopedPointer<ZEBDlgChangePassword> dialog(new ZEBDlgChangePassword(nullptr));
        QVERIFY(!dialog->updateButton()->isEnabled());
        dialog->currentInput()->setText(current);
        dialog->newInput()->setText(next);
        dialog->confirmInput()->setText(confirm);
        if (!nextAgain.isNull())
            dialog->newInput()->setText(nextAgain);
        QCOMPARE(dialog->currentMessage()->text(), user(currentMessage.toLatin1().constData()));
        QCOMPARE(dialog->newMessage()->text(), user(nextMessage.toLatin1().constData()));
        QCOMPARE(dialog->confirmMessage()->text(), user(confirmMessage.toLatin1().constData()));
        QCOMPARE(dialog->updateButton()->isEnabled(), enabled);
        // A match is told in green, anything else in red; an input in error has the red border.
        const bool matched = confirmMessage == QLatin1String("lbl_suc-same");
        if (!confirmMessage.isEmpty())
            QVERIFY(dialog->confirmMessage()->styleSheet().contains(matched ? "#4bb34b" : "#dc3545"));
        QCOMPARE(dialog->currentInput()->styleSheet().contains("#dc3545"), !currentMessage.isEmpty());
        QCOMPARE(dialog->newInput()->styleSheet().contains("#dc3545"), !nextMessage.isEmpty());
        QCOMPARE(dialog->confirmInput()->styleSheet().contains("#dc3545"), !confirmMessage.isEmpty() && !matched);
        // Clicking a disabled button sends nothing.
        if (!enabled) {
            dialog->show();
            QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QVERIFY(!m_window->blockMask()->isVisible());
        }
        QCOMPARE(updateCalls().size(), 0);
    }

    // Only one dialog answers to the current instance, and a freed one answers no more.
    void currentInstanceFollowsTheLatest()
    {
        auto* first = new ZEBDlgChangePassword(nullptr);
        QCOMPARE(ZEBDlgChangePassword::currentInstance(), first);
        auto* second = new ZEBDlgChangePassword(nullptr);
        QCOMPARE(ZEBDlgChangePassword::currentInstance(), second);
        delete first;
        QCOMPARE(ZEBDlgChangePassword::currentInstance(), second);
        delete second;
        QCOMPARE(ZEBDlgChangePassword::currentInstance(), static_cast<ZEBDlgChangePassword*>(nullptr));
    }

    // Centred on the main window once its short rise from below has ended.
    void showsCentredOnTheWindow()
    {
        QScopedPointer<ZEBDlgChangePassword> dialog(new ZEBDlgChangePassword(nullptr));
        dialog->show();
        QCOMPARE(dialog->size(), QSize(600, 664));
        const QRect g = m_window->geometry();
        const QPoint centred(g.x() + g.width() / 2 - 300, g.y() + g.height() / 2 - 664 / 2);
        QTRY_COMPARE(dialog->pos(), centred);
        QVERIFY(MaskWidget::instance()->isVisible());
        dialog->close();
        QVERIFY(!MaskWidget::instance()->isVisible());
    }

    void successSignsOutLocally()
    {
        ZEBFakeScript hold;
        hold.path = kUpdatePath;
        hold.held = true;
        hold.times = 1;
        hold.status = 0; // the service's own answer once released
        m_fixture.service->addScript(hold);

        QScopedPointer<ZEBDlgChangePassword> dialog(openFilled(kPassword, kNewPassword, kNewPassword));
        QVERIFY(dialog->updateButton()->isEnabled());
        QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
        // Closed at once; the mask covers the window until the answer.
        QVERIFY(!dialog->isVisible());
        QVERIFY(m_window->blockMask()->isVisible());
        QVERIFY(QTest::qWaitFor([this]() { return m_fixture.service->releaseHeld(kUpdatePath); }, EklvTest::kWaitMs));

        QTRY_COMPARE(m_logins, 1);
        QVERIFY(!m_window->blockMask()->isVisible());
        QVERIFY(storedToken().isEmpty());
        QVERIFY(!m_window->isLoggedInLayout());

        // Both passwords went out protected, not in the clear.
        const QList<ZEBFakeLogEntry> calls = updateCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().status, 200);
        const QString body = QString::fromUtf8(calls.first().body);
        QVERIFY(!body.contains(kPassword));
        QVERIFY(!body.contains(kNewPassword));
        QCOMPARE(calls.first().header("Authorization"), QStringLiteral("Token ") + kToken);
    }

    void failureKeepsTheSession_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        const QString fixedTitle = user("lbl_err-change-password");
        const QString fixedBody = user("cnt_err-change-password");
        // The service itself refuses a wrong current password, with its own title and message.
        QTest::newRow("refused") << Refused << "wrong-one" << QStringLiteral("Thông báo")
                                 << QString::fromUtf8("Mật khẩu hiện tại không chính xác.");
        QTest::newRow("error status") << ServerError << kPassword << fixedTitle << fixedBody;
        QTest::newRow("time-out") << TimedOut << kPassword << fixedTitle << fixedBody;
        // Taken by the main window's lost-access road, not delivered: no toast, but the mask goes.
        QTest::newRow("lost access") << AccessLost << kPassword << QString() << QString();
    }

    void failureKeepsTheSession()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, current);
        QFETCH(QString, title);
        QFETCH(QString, body);
        ZEBFakeScript script;
        script.path = kUpdatePath;
        script.times = 1;
        if (failure == ServerError) {
            script.status = 500;
            script.body = R"({"detail":"boom"})";
        } else if (failure == TimedOut) {
            // Never answered before the shortened time-out: released only after the test saw it.
            script.held = true;
            script.status = 0;
            // Long enough for the request to reach the service on a busy machine (200 ms was not,
            // under the sanitizers), short beside the real 60 s.
            ZEBApiTimings::setRequestTimeoutMs(3000);
        } else if (failure == AccessLost) {
            script.body = R"({"code_status":1447,"data":[],"errors":[],"message":"","title":"","result":false})";
        }
        if (failure != Refused)
            m_fixture.service->addScript(script);
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        toast->showNotificationSystem(QStringLiteral("before"), QStringLiteral("before"));
        QSignalSpy apiErrors(m_window, &FramelessWindow::sn_apiError);

        QScopedPointer<ZEBDlgChangePassword> dialog(openFilled(current, kNewPassword, kNewPassword));
        QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(m_window->blockMask()->isVisible());

        QTRY_VERIFY(!m_window->blockMask()->isVisible());
        if (failure == AccessLost) {
            QCOMPARE(apiErrors.size(), 1);
            QCOMPARE(apiErrors.first().first().toInt(), 1447);
            QCOMPARE(toast->title(), QStringLiteral("before"));
        } else {
            QCOMPARE(toast->title(), title);
            QCOMPARE(toast->body(), body);
        }
        // Still signed in.
        QCOMPARE(m_logins, 0);
        QCOMPARE(storedToken(), kStoredToken);
        QVERIFY(m_window->isLoggedInLayout());
        QCOMPARE(updateCalls().size(), 1);
        if (failure == TimedOut) {
            QCOMPARE(updateCalls().first().status, 0); // the service had not answered
            QVERIFY(QTest::qWaitFor([this]() { return m_fixture.service->releaseHeld(kUpdatePath); },
                                    EklvTest::kWaitMs));
        }
    }

    // Through the account menu's entry: each opening builds a new dialog and frees the one before.
    void reopeningFreesThePrevious()
    {
        ZEBAccountMenuActions* actions = m_window->accountMenuActions();
        QList<QPointer<ZEBDlgChangePassword>> opened;
        auto openAndClose = [&]() {
            QTimer::singleShot(0, this, [&]() {
                ZEBDlgChangePassword* dialog = ZEBDlgChangePassword::currentInstance();
                opened << dialog;
                // The dialog mask covers the window while the dialog is up.
                QVERIFY(dialog && dialog->isVisible());
                QVERIFY(MaskWidget::instance()->isVisible());
                QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
            });
            actions->onItem(ZEBManagUserDialog::ChangePassword);
        };
        openAndClose();
        QCOMPARE(opened.size(), 1);
        QVERIFY(!opened.at(0).isNull());
        QVERIFY(!opened.at(0)->isVisible()); // closed: only hidden
        QCOMPARE(opened.at(0)->result(), 3);
        QVERIFY(!MaskWidget::instance()->isVisible());
        openAndClose();
        QCOMPARE(opened.size(), 2);
        QVERIFY(opened.at(0).isNull());
        QVERIFY(!opened.at(1).isNull());
        QCOMPARE(static_cast<QDialog*>(opened.at(1)), actions->passwordDialog());
        QCOMPARE(ZEBDlgChangePassword::currentInstance(), opened.at(1).data());
    }
};

EKLV_TEST_MAIN(TestPasswordDialog)
#include "tst_passworddialog.moc"
