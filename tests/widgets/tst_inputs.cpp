/*
 * Types, pastes, drops and clicks into the text fields and the OTP row and checks what is kept. A
 * ZEBInputText takes an integer type: 0 keeps any text, 1 keeps up to ten digits and 2 is a masked
 * field for 6 to 30 characters. Tests of a single field first call showFocused(), because key and
 * focus handling depend on an active window. The clipboard is shared by the whole process, so each
 * paste test sets its contents itself.
 */
#include "EklvTest.h"
#include "ZEBButton.h"
#include "ZEBInputText.h"
#include "ZEBInputTextMultiLine.h"
#include "ZEBOTPList.h"
#include "ZEBOtpInput.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

// Runs on a real X server: the primary selection (middle-button paste) only exists there.
class TestInputs : public QObject
{
    Q_OBJECT
private:
    static void typeInto(QWidget* w, const QString& text) { QTest::keyClicks(w, text); }

    // Xvfb has no window manager to activate windows: activate and focus by hand.
    static bool showFocused(QWidget* w)
    {
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return false;
        // Activation comes before setFocus(): hasFocus() is true only for a widget in the active
        // window.
        QApplication::setActiveWindow(w);
        w->setFocus();
        return w->hasFocus();
    }

private slots:
    // The kept text and the acceptable flag are separate results. A short entry stays in the field
    // and is only reported as not acceptable, while a character that can never fit is dropped as
    // it is typed. "09123456789" has 11 digits, so the last one is lost and the remaining ten are
    // acceptable.
    void validators_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("phone drops letters") << 1 << "12a" << "12" << false;
        QTest::newRow("phone stops at 10 digits") << 1 << "09123456789" << "0912345678" << true;
        QTest::newRow("password 5 too short") << 2 << "12345" << "12345" << false;
        QTest::newRow("password 6 acceptable") << 2 << "123456" << "123456" << true;
        // Pairs with the rows for 5 and 6 characters: together they pin both ends of the allowed
        // length. Character 31 is refused.
        QTest::newRow("password stops at 30") << 2 << QString(31, 'x') << QString(30, 'x') << true;
        QTest::newRow("plain takes anything") << 0 << "ab c!" << "ab c!" << true;
    }
    void validators()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, acceptable);
        ZEBInputText input(type, QString());
        QVERIFY(showFocused(&input));
        typeInto(&input, typed);
        QCOMPARE(input.text(), kept);
        QCOMPARE(input.hasAcceptableInput(), acceptable);
        QCOMPARE(input.height(), 48);
    }

    void placeholdersAndPasswordToggle()
    {
        // An empty hint makes the phone field use a text of its own, and a given hint replaces it.
        // The plain field shows none, even if one is passed.
        ZEBInputText phone(1, QString());
        QVERIFY(!phone.placeholderText().isEmpty());
        ZEBInputText named(1, QStringLiteral("Phone please"));
        QCOMPARE(named.placeholderText(), QStringLiteral("Phone please"));
        ZEBInputText plain(0, QStringLiteral("ignored"));
        QVERIFY(plain.placeholderText().isEmpty());

        ZEBInputText password(2, QString());
        QCOMPARE(password.echoMode(), QLineEdit::Password);
        QSignalSpy focused(&password, &ZEBInputText::focused);
        password.showHideButton()->click();
        QCOMPARE(password.echoMode(), QLineEdit::Normal);
        // Using the show/hide button also counts as focusing the field, so a form listening to
        // focused reacts as if the field itself had been clicked.
        QCOMPARE(focused.count(), 1);
        password.showHideButton()->click();
        QCOMPARE(password.echoMode(), QLineEdit::Password);
    }

    // True only if at least two different characters occur. Empty and one-character texts
    // therefore give false, and one deviating character at the very end is enough for true.
    void distinctChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("distinct");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one char") << "a" << false;
        QTest::newRow("repeated") << "aaaaaa" << false;
        QTest::newRow("differs at end") << "aaaaab" << true;
    }
    void distinctChars()
    {
        QFETCH(QString, text);
        QFETCH(bool, distinct);
        ZEBInputText input(0, QString());
        input.setText(text);
        QCOMPARE(input.hasDistinctChars(), distinct);
    }

    void everyPastePathIsRefused()
    {
        // Without a primary selection the middle click below would have nothing to paste and would
        // pass for the wrong reason.
        QVERIFY(QGuiApplication::clipboard()->supportsSelection());
        QGuiApplication::clipboard()->setText(QStringLiteral("0999999999"));
        // Each path carries its own digits: 9 for the clipboard, 8 for the selection, 7 for the
        // drop. If one gets through, the failure message shows which. All are ten digits long and
        // would satisfy each field type, so the validators cannot be what keeps them out.
        QGuiApplication::clipboard()->setText(QStringLiteral("0888888888"), QClipboard::Selection);
        for (int type : {0, 1, 2}) {
            ZEBInputText input(type, QString());
            input.resize(300, 48);
            QVERIFY(showFocused(&input));
            QCOMPARE(input.contextMenuPolicy(), Qt::NoContextMenu);
            QTest::keyClick(&input, Qt::Key_V, Qt::ControlModifier);
            // Shift+Insert is the second standard paste shortcut and has to be blocked as well as
            // Ctrl+V.
            QTest::keyClick(&input, Qt::Key_Insert, Qt::ShiftModifier);
            QTest::mouseClick(&input, Qt::MiddleButton, Qt::NoModifier, QPoint(20, 20));
            QCoreApplication::processEvents();
            QVERIFY2(input.text().isEmpty(), qPrintable(input.text()));

            QMimeData mime;
            mime.setText(QStringLiteral("0777777777"));
            QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&input, &enter);
            QVERIFY(!enter.isAccepted());
            // Sent although the enter event was refused, so the drop is tested on its own and does
            // not rely on the earlier refusal.
            QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&input, &drop);
            QVERIFY(input.text().isEmpty());
        }
    }

    // Return and the keypad's Enter are different key codes; both must finish the input.
    void returnEmitsFinish()
    {
        ZEBInputText input(0, QString());
        QVERIFY(showFocused(&input));
        QSignalSpy finish(&input, &ZEBInputText::finish);
        QTest::keyClick(&input, Qt::Key_Return);
        QTest::keyClick(&input, Qt::Key_Enter);
        QCOMPARE(finish.count(), 2);
    }

    void multiLineCutsAt512()
    {
        ZEBInputTextMultiLine edit;
        QVERIFY(showFocused(&edit));
        // A paste of 600 characters into an empty field.
        QGuiApplication::clipboard()->setText(QString(600, 'p'));
        // Unlike the single-line fields, this one accepts a paste and cuts it: of 600 characters
        // the first 512 stay, with the cursor at the end.
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.toPlainText().size(), 512);
        QCOMPARE(edit.textCursor().position(), 512);

        // Typing in the middle of a full field drops what was just typed.
        QTextCursor c = edit.textCursor();
        // Cutting at the end would also leave 512 characters but keep "xyz" and lose three old
        // ones. Comparing the whole text, and the cursor back at 100, rules that out.
        c.setPosition(100);
        edit.setTextCursor(c);
        QTest::keyClicks(&edit, QStringLiteral("xyz"));
        QCOMPARE(edit.toPlainText(), QString(512, 'p'));
        QCOMPARE(edit.textCursor().position(), 100);
    }

    void otpRowWalksForwardAndBack()
    {
        ZEBOTPList row(4);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        const QList<ZEBOtpInput*> boxes = row.inputs();
        QCOMPARE(boxes.size(), 4);
        // Gives the index of the single enabled box, -1 if none is enabled and -2 if there are
        // several. The row's rule is that exactly one box takes input at a time.
        auto enabledIndex = [&]() {
            int found = -1;
            for (int i = 0; i < boxes.size(); ++i) {
                if (boxes[i]->isEnabled()) {
                    if (found >= 0)
                        return -2; // more than one
                    found = i;
                }
            }
            return found;
        };
        QCOMPARE(enabledIndex(), 0);
        QSignalSpy complete(&row, &ZEBOTPList::isCompleteInput);

        const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(boxes[i], digits[i]);
        QCOMPARE(row.code(), QStringLiteral("1234"));
        QCOMPARE(enabledIndex(), 3);
        // One signal for four digits: the first three, which leave the row incomplete, emit
        // nothing.
        QCOMPARE(complete.count(), 1);
        QCOMPARE(complete.last().at(0).toBool(), true);

        // A digit into the filled last box is dropped; Delete and letters do nothing.
        QTest::keyClick(boxes[3], Qt::Key_9);
        QTest::keyClick(boxes[3], Qt::Key_Delete);
        QTest::keyClick(boxes[3], Qt::Key_A);
        QCOMPARE(row.code(), QStringLiteral("1234"));

        // Backspace depends on the box. In the filled last box it empties that box, reports the
        // row as incomplete and stays there. In the now empty box it steps back, clears box 2 and
        // enables it: "1234", then "123", then "12".
        QTest::keyClick(boxes[3], Qt::Key_Backspace);
        QCOMPARE(row.code(), QStringLiteral("123"));
        QCOMPARE(complete.last().at(0).toBool(), false);
        QCOMPARE(enabledIndex(), 3);
        QTest::keyClick(boxes[3], Qt::Key_Backspace);
        QCOMPARE(row.code(), QStringLiteral("12"));
        QCOMPARE(enabledIndex(), 2);
    }

    void otpBoxRefusesPaste()
    {
        ZEBOTPList row(4);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        ZEBOtpInput* box = row.inputs().first();
        // A single digit is just what the box would take from the keyboard, so only the paste
        // itself can be the reason for refusing it.
        QGuiApplication::clipboard()->setText(QStringLiteral("5"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(box, Qt::MiddleButton);
        QVERIFY(box->text().isEmpty());
    }
};

EKLV_TEST_MAIN(TestInputs)
#include "tst_inputs.moc"
