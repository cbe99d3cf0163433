/*
 * Checks a collapsible section with clickable header images, and a refresh label that gathers
 * quick presses into one click. withRows builds a section from rows of fixed height, so the
 * animated heights can be worked out, and watch writes two signals into one list, so their order
 * can be compared. Where a test clicks with the mouse, it shows the window and waits for its
 * exposure first. Animations, layout passes and delayed clicks finish later, so their results are
 * awaited with QTRY_COMPARE, while direction and signals are checked right after the click.
 */
#include "EklvTest.h"

#include "ZEBComAccordion.h"
#include "ZEBComImage.h"
#include "ZEBComRefesh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {
// Resource paths for the two header images; an empty string in place of one leaves that image out,
// as headerParts checks.
const QString kLeading = QStringLiteral(":/Resources/Images/TilteBar/png/IMG_ArrowDownSmall@3x.png");
const QString kTrailing = QStringLiteral(":/Resources/Images/Home/png/IMG_ActionOff@3x.png");

// Records the order of the accordion's signals.
QStringList* watch(ZEBComAccordion* accordion, QStringList* seen)
{
    // The lambdas keep the bare pointer, so the list has to live as long as the accordion can
    // still signal. One shared list shows which signal came first, which two separate spies would
    // not.
    QObject::connect(accordion, &ZEBComAccordion::snLeadingClicked, [seen]() { *seen << "leading"; });
    QObject::connect(accordion, &ZEBComAccordion::snTrailingClicked, [seen]() { *seen << "trailing"; });
    return seen;
}

ZEBComAccordion* withRows(QWidget* parent, int rows)
{
    auto* accordion = new ZEBComAccordion(QStringLiteral("Cameras"), kLeading, kTrailing, parent);
    auto* layout = new QVBoxLayout;
    for (int i = 0; i < rows; ++i) {
        auto* row = new QLabel(QStringLiteral("row %1").arg(i));
        // The fixed height makes the content's height a plain product: three rows give 3 x 48 =
        // 144, the value the animation test expects.
        row->setFixedHeight(48);
        layout->addWidget(row);
    }
    accordion->setContentLayout(layout);
    // Takes the number of rows, not pixels; with 3 the animations start at 144.
    accordion->setStartHeight(rows);
    return accordion;
}
} // namespace

class TestAccordion : public QObject
{
    Q_OBJECT
private slots:
    void headerParts_data()
    {
        QTest::addColumn<QString>("leading");
        QTest::addColumn<QString>("trailing");
        QTest::addColumn<int>("headerItems");
        // Title and stretch make 2, the leading image 1, the trailing image and its spacing 2:
        // together 5. Without the trailing pair 3 are left, without both images 2.
        QTest::newRow("both images") << kLeading << kTrailing << 5;
        QTest::newRow("leading only") << kLeading << QString() << 3;
        QTest::newRow("no image") << QString() << QString() << 2;
    }
    void headerParts()
    {
        QFETCH(QString, leading);
        QFETCH(QString, trailing);
        QFETCH(int, headerItems);
        ZEBComAccordion accordion(QStringLiteral("Views"), leading, trailing);
        QCOMPARE(accordion.width(), 332);
        QCOMPARE(accordion.titleLabel()->text(), QStringLiteral("Views"));
        QCOMPARE(accordion.titleLabel()->property("class").toStringList(), QStringList{"accordion-title"});
        QCOMPARE(accordion.leadingImage() != nullptr, !leading.isEmpty());
        QCOMPARE(accordion.trailingImage() != nullptr, !trailing.isEmpty());
        // Title and stretch always; each image with its place (the trailing one with a spacing).
        QCOMPARE(accordion.header()->layout()->count(), headerItems);
        // A new section counts as expanded, and Backward is the direction that stands for it.
        QCOMPARE(accordion.direction(), QAbstractAnimation::Backward);
    }

    void leadingClickCollapsesAndExpands()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        ZEBComAccordion* accordion = withRows(&window, 3);
        layout->addWidget(accordion);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(accordion->animations().size(), 2);
        // Both animations are laid out for collapsing, from 144 down to 0, so Forward closes the
        // section and Backward runs the same values in reverse to open it.
        for (QPropertyAnimation* animation : accordion->animations()) {
            QCOMPARE(animation->startValue().toInt(), 144);
            QCOMPARE(animation->endValue().toInt(), 0);
            QCOMPARE(animation->duration(), 200);
            QCOMPARE(animation->easingCurve().type(), QEasingCurve::InExpo);
            QCOMPARE(animation->targetObject(), accordion->content());
        }
        // With Maximum a layout may shrink the content below its size hint, which collapsing
        // needs, but does not stretch it beyond its rows.
        QCOMPARE(accordion->content()->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);

        QStringList seen;
        watch(accordion, &seen);
        QTest::mouseClick(accordion->leadingImage(), Qt::LeftButton);
        QCOMPARE(seen, QStringList{"leading"});
        QCOMPARE(accordion->direction(), QAbstractAnimation::Forward);
        // The animation takes 200 ms, so it must still be running here; the heights below hold
        // once the group has stopped.
        QCOMPARE(accordion->animationGroup()->state(), QAbstractAnimation::Running);
        QTRY_COMPARE(accordion->animationGroup()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(accordion->content()->maximumHeight(), 0);
        QCOMPARE(accordion->content()->height(), 0);

        QTest::mouseClick(accordion->leadingImage(), Qt::LeftButton);
        QCOMPARE(accordion->direction(), QAbstractAnimation::Backward);
        QTRY_COMPARE(accordion->animationGroup()->state(), QAbstractAnimation::Stopped);
        // Expanded, the section is free to follow its rows again.
        QCOMPARE(accordion->content()->maximumHeight(), QWIDGETSIZE_MAX);
        // The lifted limit shows in the height after another layout pass, so the height is awaited
        // rather than read at once.
        QTRY_COMPARE(accordion->content()->height(), 144);
    }

    void trailingClickExpandsFirst_data()
    {
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QStringList>("expected");
        // In a collapsed section the trailing click opens it first, with the same signal a leading
        // click gives, and then reports itself. In an open one there is nothing to open, so
        // trailing comes alone.
        QTest::newRow("collapsed") << true << QStringList{"leading", "trailing"};
        QTest::newRow("expanded") << false << QStringList{"trailing"};
    }
    void trailingClickExpandsFirst()
    {
        QFETCH(bool, collapsed);
        QFETCH(QStringList, expected);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        ZEBComAccordion* accordion = withRows(&window, 2);
        layout->addWidget(accordion);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Collapses without a click and before watch connects, so the list holds just what the
        // click below causes. The end of the animation is not awaited: the click has to turn the
        // direction round even while the section is still closing.
        if (collapsed)
            accordion->animate(QAbstractAnimation::Forward);
        QStringList seen;
        watch(accordion, &seen);
        QTest::mouseClick(accordion->trailingImage(), Qt::LeftButton);
        QCOMPARE(seen, expected);
        QCOMPARE(accordion->direction(), QAbstractAnimation::Backward);
    }

    void trailingClickGates_data()
    {
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("saveAnswer");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("trailing");
        // The first row leaves all three gates open; each of the others closes one: permission to
        // edit, the answer to the save question, visibility.
        QTest::newRow("allowed") << true << true << true << 1;
        QTest::newRow("view may not be edited") << false << true << true << 0;
        QTest::newRow("user stays with unsaved changes") << true << false << true << 0;
        QTest::newRow("hidden") << true << true << false << 0;
    }
    void trailingClickGates()
    {
        QFETCH(bool, canEdit);
        QFETCH(bool, saveAnswer);
        QFETCH(bool, visible);
        QFETCH(int, trailing);
        ZEBComAccordion accordion(QStringLiteral("Views"), kLeading, kTrailing);
        QList<bool> asked;
        ZEBComAccordion::UiState state;
        state.canEditViewMode = [canEdit]() { return canEdit; };
        // Keeps the argument of each question, so the test sees both how often it was asked and
        // with which value.
        state.askSaveViewMode = [&asked, saveAnswer](bool keepGrid) {
            asked << keepGrid;
            return saveAnswer;
        };
        accordion.setUiState(state);
        if (visible) {
            accordion.show();
            QVERIFY(QTest::qWaitForWindowExposed(&accordion));
        }
        QSignalSpy spy(&accordion, &ZEBComAccordion::snTrailingClicked);
        // Emitting the image's own signal instead of clicking lets the hidden accordion be tested
        // the same way as the shown one.
        emit accordion.trailingImage()->clicked();
        QCOMPARE(spy.count(), trailing);
        // Permission comes before the question: without it nothing is asked. The hidden row still
        // expects one question, with true, although no trailing signal follows it.
        if (canEdit)
            QCOMPARE(asked, QList<bool>{true});
        else
            QVERIFY(asked.isEmpty());
    }

    // With a name being edited the header only ends the edit.
    void activeEditBlocks()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        ZEBComAccordion* accordion = withRows(&window, 1);
        layout->addWidget(accordion);
        int finished = 0;
        ZEBComAccordion::UiState state;
        // Always true, even after finishActiveEdit ran, so every further press meets an active
        // edit again and can be counted.
        state.hasActiveEdit = []() { return true; };
        state.finishActiveEdit = [&finished]() { ++finished; };
        accordion->setUiState(state);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy leading(accordion, &ZEBComAccordion::snLeadingClicked);
        QSignalSpy clicked(accordion, &ZEBComAccordion::clicked);

        QTest::mouseClick(accordion->leadingImage(), Qt::LeftButton);
        QCOMPARE(leading.count(), 0);
        QCOMPARE(accordion->direction(), QAbstractAnimation::Backward);
        // The press went on to the accordion, which ended the edit.
        QCOMPARE(finished, 1);
        QTest::mouseClick(accordion->titleLabel(), Qt::LeftButton);
        QCOMPARE(finished, 2);
        // Both presses reached the accordion, yet neither became a clicked signal: during an edit
        // a press is used up by ending it.
        QCOMPARE(clicked.count(), 0);
        // The trailing image keeps its press.
        QTest::mouseClick(accordion->trailingImage(), Qt::LeftButton);
        QCOMPARE(finished, 2);
    }

    void refreshLooks()
    {
        ZEBComRefesh refresh(QStringLiteral("Làm mới"));
        // The first two hex digits of each colour are its alpha: 33 is 51 of 255 or 20 % for
        // inactive, 80 about 50 % for active, CC 80 % for active under the pointer.
        const QString base = QStringLiteral("font-size: 16px;font-weight: normal;font-style: normal;line-height: 1.38;"
                                            "text-align: center;color: %1;");
        QVERIFY(!refresh.isActive());
        QCOMPARE(refresh.textLabel()->styleSheet(), base.arg("#33ffffff"));
        // isHidden tells the labels apart although the widget is not shown; isVisible would be
        // false for both.
        QVERIFY(refresh.spinnerLabel()->isHidden());
        QVERIFY(!refresh.textLabel()->isHidden());
        QCOMPARE(refresh.spinnerLabel()->movie()->scaledSize(), QSize(25, 25));
        QCOMPARE(refresh.spinnerLabel()->movie()->state(), QMovie::Running);

        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        // An inactive label keeps its colour under the pointer.
        QApplication::sendEvent(&refresh, &enter);
        QCOMPARE(refresh.textLabel()->styleSheet(), base.arg("#33ffffff"));
        refresh.setActive(true);
        QCOMPARE(refresh.textLabel()->styleSheet(), base.arg("#80ffffff"));
        // The Enter sent while inactive was not remembered: activation gave the 50 % colour, and a
        // new Enter is needed for the brighter one.
        QApplication::sendEvent(&refresh, &enter);
        QCOMPARE(refresh.textLabel()->styleSheet(), base.arg("#CCffffff"));
        QApplication::sendEvent(&refresh, &leave);
        QCOMPARE(refresh.textLabel()->styleSheet(), base.arg("#80ffffff"));

        refresh.setLoading(true);
        QVERIFY(!refresh.spinnerLabel()->isHidden());
        QVERIFY(refresh.textLabel()->isHidden());
        refresh.setLoading(false);
        QVERIFY(refresh.spinnerLabel()->isHidden());
        QVERIFY(!refresh.textLabel()->isHidden());
    }

    // Presses close together, on one label or two, give one click after the last.
    void refreshDebounce()
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* first = new ZEBComRefesh(QStringLiteral("A"), &window);
        auto* second = new ZEBComRefesh(QStringLiteral("B"), &window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy firstClicks(first, &ZEBComRefesh::clicked);
        QSignalSpy secondClicks(second, &ZEBComRefesh::clicked);

        // Inactive: nothing.
        QTest::mouseClick(first, Qt::LeftButton);
        first->setActive(true);
        second->setActive(true);
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(first, Qt::LeftButton);
        // The first press met an inactive label and counts for nothing; the three after it merge
        // into one click, which comes with a delay.
        QTRY_COMPARE(firstClicks.count(), 1);
        // The earlier presses' timers ran before the last one's: none of them is still to come.
        QCoreApplication::processEvents();
        QCOMPARE(firstClicks.count(), 1);

        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(second, Qt::LeftButton);
        // The press on the second label replaces the pending one on the first, so the first keeps
        // its count of 1 from the round before. The two labels therefore share one debounce.
        QTRY_COMPARE(secondClicks.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(firstClicks.count(), 1);
    }
};

EKLV_TEST_MAIN(TestAccordion)
#include "tst_accordion.moc"
