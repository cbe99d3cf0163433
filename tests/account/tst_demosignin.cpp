// The demo's sign-in as README tells it: the demo scenario, its phone, password and one-time code, from
// the intro to the main tab screen.
#include "EklvTest.h"
#include "EklvTestEnv.h"
#include "SignInHarness.h"
#include "TestHooks.h"
#include "ZEBButton.h"
#include "ZEBInputText.h"
#include "ZEBLoginBase.h"
#include "ZEBOTPList.h"
#include "ZEBOtp.h"
#include "ZEBOtpInput.h"
#include "ZEBPageView.h"
#include "ZEBUserLogin.h"

#include <QFile>
#include <QRegularExpression>

using namespace SignIn;

class TestDemoSignIn : public QObject
{
    Q_OBJECT
private slots:
    // Reads the credentials from README at run time and signs in with them against the demo
    // scenario, so a change to one without the other fails here.
    void readmeCredentialsSignInToTheMainTabScreen()
    {
        // The credentials as README gives them: the row of the demo account's table.
        QFile readme(EklvTestEnv::sourceDir() + QStringLiteral("/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
        // The first three cells must be 9 or 10 digits, a word without spaces and exactly 4
        // digits, which passes over heading and divider rows. The multiline option lets ^ match at
        // the start of any line.
        const QRegularExpression row(QStringLiteral("^\\|\\s*(\\d{9,10})\\s*\\|\\s*(\\S+)\\s*\\|\\s*(\\d{4})\\s*\\|"),
                                     QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = row.match(QString::fromUtf8(readme.readAll()));
        QVERIFY2(m.hasMatch(), "README has no row of demo credentials");
        const QString phone = m.captured(1);
        const QString password = m.captured(2);
        const QString code = m.captured(3);

        Harness h;
        QVERIFY(h.start(10, 10, EklvTestEnv::sourceDir() + QStringLiteral("/tools/demo/scenario.json")));
        TestHooks::install();
        ZEBPageView* view = showPageView();
        view->layoutWidget();
        // Looked up anew at each use, because the page view replaces the login page with the code
        // page and a kept pointer would be out of date.
        auto page = [view]() { return loginPage(view); };
        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(page()));
        QVERIFY(typeInto(child<ZEBInputText>(page(), "phoneInput"), phone));
        QVERIFY(typeInto(child<ZEBInputText>(page(), "passwordInput"), password));
        QTest::mouseClick(child<ZEBButton>(page(), "loginButton"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ZEBOtp*>(page()));
        QVERIFY(typeCode(page(), code));
        QTRY_COMPARE(currentPageName(view), QStringLiteral("ZEBComVTabBar"));
        // A completed sign-in also remembers the phone in the settings.
        QCOMPARE(ZEBSettingsStore::instance()->stringValue("PHONE", QString()), phone);
    }
};

EKLV_TEST_MAIN(TestDemoSignIn)
#include "tst_demosignin.moc"
