/*
 * Drives a real ZEBComCustomBar, with its view entries and camera rows, against a local service
 * and a local database table. The views and cameras are fetched once and kept for the whole run; a
 * test fills a fresh bar by emitting the bar's own snFnGet signals, acts on it through mouse, keys
 * or entry signals, then checks names, selection, emitted signals and what is left in storage.
 * Many of the bar's reactions come after the event loop has run, so the checks wait where a change
 * is expected, and let events run first where none may come. The UI state, the service, the
 * database and the toast are shared between tests: init() puts the UI state back, and tests that
 * depend on the others reset them themselves.
 */
#include "SideBarFixture.h"

#include "DbManager.h"
#include "IZEBCamGrid.h"
#include "ZEBCamItemManager.h"
#include "ZEBCamToolTip.h"
#include "ZEBComAccordion.h"
#include "ZEBComCamItem.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComCustomBar.h"
#include "ZEBComImage.h"
#include "ZEBComRefesh.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBDBMViewMode.h"
#include "ZEBInputText.h"
#include "ZEBNotificationSystem.h"
#include "ZEBResourcePaths.h"

#include <QPropertyAnimation>
#include <QPushButton>

using namespace SideBar;

// The shown grid as the UI state sees it.
class GridStandIn : public QWidget, public IZEBCamGrid
{
public:
    QPushButton save;
    // The interface's getter is const but hands out a button the caller may change, hence the
    // cast. The button is a member, so the pointer is good only as long as this grid lives.
    QAbstractButton* saveButton() const override { return const_cast<QPushButton*>(&save); }
    QString viewModeName() const override { return QStringLiteral("shown"); }
    void restoreSaved() override {}
};

class TestSideBar : public QObject
{
    Q_OBJECT
private:
    // Started once for the run, so what a test removes there stays removed until someone calls
    // service->reset(). Tests that delete through it reset it first.
    Service m_service;
    // Both lists are owned here and freed in cleanupTestCase(). They are a copy taken at the
    // start: a view deleted at the service is still in m_views, so filledBar() gives the same
    // three views each time.
    QList<ZEBResCamera*> m_cameras;
    QList<ZEBResCustomView*> m_views;

    ZEBConfig* ui() { return ZEBConfig::instance(); }

    // A bar filled from the service's lists, as the home section fills it.
    std::unique_ptr<ZEBComCustomBar> filledBar()
    {
        auto bar = std::make_unique<ZEBComCustomBar>();
        emit bar->snFnGet_ViewModeByPlace(m_views);
        emit bar->snFnGet_CameraByPlace(m_cameras);
        // QTRY_COMPARE leaves its function with a bare return, which does not compile in a
        // function returning a unique_ptr, so it runs in a void lambda. On a timeout the test is
        // marked failed, but the bar is still returned.
        [&]() { QTRY_COMPARE(bar->viewModes().size(), m_views.size()); }();
        [&]() { QTRY_COMPARE(bar->cameraItems().size(), m_cameras.size()); }();
        return bar;
    }
    // The rows read back are the caller's to free: these read and free them.
    static int storedViewCount()
    {
        const QList<QPointer<ZEBDBMViewMode>> rows = ZEBDBMViewMode::selectByUser(kPhone);
        qDeleteAll(rows);
        // Deleting the objects turns the QPointers null but leaves them in the list, so size() is
        // still the number of rows read.
        return rows.size();
    }
    static bool isViewStored(const QString& id)
    {
        // The temporary unique_ptr takes the row over and frees it at the end of the statement,
        // after the comparison. A null row means the id is not in the table.
        return std::unique_ptr<ZEBDBMViewMode>(ZEBDBMViewMode::selectByUserAndViewModeId(kPhone, id).data()) != nullptr;
    }
    static ZEBComCusViewMode* entryNamed(ZEBComCustomBar* bar, const QString& name)
    {
        // Gives the first entry of that name, or null. Refilling the list replaces its entries, so
        // a pointer from here must not be used after a refill.
        for (ZEBComCusViewMode* entry : bar->viewModes()) {
            if (entry->name() == name)
                return entry;
        }
        return nullptr;
    }
    QStringList serverViewIds()
    {
        // Asks the service again instead of trusting the bar, so a deletion is checked where the
        // views are stored. The records are freed once their ids are copied out.
        QList<ZEBResCustomView*> views =
            Service::records<ZEBResCustomView>(urlCustomViewListByPlace(), ZEBApiBodies::customViewListByPlace("p1"));
        QStringList ids;
        for (ZEBResCustomView* view : views)
            ids << view->id;
        qDeleteAll(views);
        return ids;
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy stores signal arguments as QVariants, which needs this type registered; the
        // tests read the entry back from them with value().
        qRegisterMetaType<QPointer<ZEBComCusViewMode>>();
        QVERIFY(m_service.start());
        m_cameras = Service::records<ZEBResCamera>(urlCameraListByPlace(), ZEBApiBodies::cameraListByPlace("p1"));
        m_views = Service::records<ZEBResCustomView>(urlCustomViewListByPlace(),
                                                     ZEBApiBodies::customViewListByPlace("p1"));
        // Later tests count on these sizes: indexes 0 to 2, heights of 3 * 48 and 2 * 48, and four
        // entries after an add. Service data that changes must be followed there.
        QCOMPARE(m_cameras.size(), 2);
        QCOMPARE(m_views.size(), 3);
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        // The phone is read at each call, not captured once, so the number init() sets after its
        // reset is the one used.
        ZEBDBMViewMode::setSignedInPhoneSource([]() { return ZEBConfig::instance()->userPhone(); });
    }
    void cleanupTestCase()
    {
        qDeleteAll(m_cameras);
        qDeleteAll(m_views);
    }
    void init()
    {
        // QTest runs init() before each test and each data row. The reset comes first, so that the
        // phone and place set below it hold.
        ui()->reset();
        ui()->setUserPhone(kPhone);
        ui()->setCurrentPlaceId(QStringLiteral("p1"));
        ui()->setPlaceRestricted(false);
        // This switch is in another singleton, which ui()->reset() is not relied on to cover;
        // deleteLocalView() turns it on.
        ZEBConfigV2::instance()->setUseSerialList(false);
    }

    // Follows one bar through its life: filled, the last view selected again, then filled a second
    // time.
    void listsFilledFromService()
    {
        auto bar = filledBar();
        QCOMPARE(bar->objectName(), QStringLiteral("navbar-container"));
        QCOMPARE(ZEBComCustomBar::instance().data(), bar.get());
        QCOMPARE(bar->viewModeNames(), (QStringList{"Tùy chỉnh 1", "Phòng khách", "Tùy chỉnh 7"}));
        ZEBComCusViewMode* living = bar->viewModes().at(1);
        QCOMPARE(living->id(), QStringLiteral("v2"));
        QCOMPARE(living->gridMode(), 1);
        QCOMPARE(living->cameraList(), QStringList{"CAM-2"});
        // The list holds one serial for each cell, and an empty cell is an empty string: CAM-1 in
        // the first of four cells gives four entries, three of them empty.
        QCOMPARE(bar->viewModes().at(0)->cameraList(), (QStringList{"CAM-1", "", "", ""}));
        QCOMPARE(bar->cameraSerials(), (QStringList{"CAM-1", "CAM-2"}));
        // Names from the service stay plain text.
        QLabel* label = bar->cameraItems().at(1)->nameLabel();
        QCOMPARE(label->text(), QStringLiteral("#Sân <b>sau</b>"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The start value follows the number of entries at 48 each, so three views give 144 and
        // two cameras 96. It has to be worked out again whenever a list changes.
        for (QPropertyAnimation* animation : bar->viewModeAccordion()->animations())
            QCOMPARE(animation->startValue().toInt(), 3 * 48);
        for (QPropertyAnimation* animation : bar->cameraAccordion()->animations())
            QCOMPARE(animation->startValue().toInt(), 2 * 48);

        // The view last shown is selected again and loaded.
        ui()->setCurrentViewModeId(QStringLiteral("v2"));
        QSignalSpy select(bar.get(), &ZEBComCustomBar::snSelectViewMode);
        QSignalSpy autoSelected(bar.get(), &ZEBComCustomBar::snAutoSelected);
        emit bar->snFnGet_LastViewMode();
        QTRY_COMPARE(select.count(), 1);
        QCOMPARE(select.at(0).at(0).value<QPointer<ZEBComCusViewMode>>(), living);
        QCOMPARE(autoSelected.count(), 1);
        QVERIFY(living->isSelected());
        QCOMPARE(living->appliedState(), 3);
        QVERIFY(!bar->viewModes().at(0)->isSelected());

        // A rebuild replaces every entry.
        QPointer<ZEBComCusViewMode> old = living;
        emit bar->snFnGet_ViewModeByPlace(m_views);
        // The replaced entries are destroyed later, not necessarily within the emit, hence the
        // wait. The QPointer turning null shows the entry is destroyed and not just taken off the
        // list; the plain pointer living must not be used from here on.
        QTRY_VERIFY(!old);
        QCOMPARE(bar->viewModes().size(), 3);
    }

    void lastViewUnknownSelectsFirst()
    {
        auto bar = filledBar();
        // The id matches none of the listed views, as when the view last shown has since been
        // deleted; the first entry is then selected instead of none.
        ui()->setCurrentViewModeId(QStringLiteral("gone"));
        QSignalSpy select(bar.get(), &ZEBComCustomBar::snSelectViewMode);
        emit bar->snFnGet_LastViewMode();
        QTRY_COMPARE(select.count(), 1);
        QCOMPARE(select.at(0).at(0).value<QPointer<ZEBComCusViewMode>>(), bar->viewModes().first());
    }

    void noViewGivesDefault()
    {
        ZEBComCustomBar bar;
        emit bar.snFnGet_ViewModeByPlace({});
        QTRY_COMPARE(bar.viewModes().size(), 1);
        ZEBComCusViewMode* entry = bar.viewModes().first();
        QCOMPARE(entry->name(), QStringLiteral("Tùy chỉnh 1"));
        QCOMPARE(entry->gridMode(), 4);
        // The default entry stands for no stored view: it has no id, and its camera list is empty,
        // not four blank cells.
        QVERIFY(entry->id().isEmpty());
        QVERIFY(entry->cameraList().isEmpty());
    }

    void localTableFills()
    {
        // The table outlives a single test, and even a run, so rows left by others are cleared
        // before rows are counted.
        QCOMPARE(DbManager::instance()->exec({QStringLiteral("DELETE FROM tbl_view_mode"), {}}).type(),
                 QSqlError::NoError);
        ZEBDBMViewMode first;
        first.setViewJson(QStringLiteral("Cửa hàng"), 4, {QStringLiteral("CAM-1")});
        QVERIFY(first.insert());
        ZEBDBMViewMode second;
        second.setViewJson(QStringLiteral("Kho"), 1, {QStringLiteral("CAM-2")});
        QVERIFY(second.insert());

        ZEBComCustomBar bar;
        QList<QPointer<ZEBDBMViewMode>> rows = ZEBDBMViewMode::selectByUser(kPhone);
        QCOMPARE(rows.size(), 2);
        emit bar.snFnGet_SpecViewModeByPlace(rows);
        // Read straight after the emit, without waiting: unlike the service's list, the one from
        // the local table is filled before the emit returns.
        QCOMPARE(bar.viewModeNames(), (QStringList{"Cửa hàng", "Kho"}));
        QCOMPARE(bar.viewModes().at(0)->id(), first.viewModeId());
        // Saved with one serial for a grid of 4, the list comes back with one entry a cell: CAM-1,
        // then three empty strings.
        QCOMPARE(bar.viewModes().at(0)->cameraList(), (QStringList{"CAM-1", "", "", ""}));
        QCOMPARE(bar.viewModes().at(1)->gridMode(), 1);
        // The rows are released once read.
        QTRY_VERIFY(!rows.at(0) && !rows.at(1));

        // An empty table gives the same default entry as an empty list from the service.
        emit bar.snFnGet_SpecViewModeByPlace({});
        QCOMPARE(bar.viewModeNames(), QStringList{"Tùy chỉnh 1"});
    }

    // The next number is the highest one in use plus one, not the first gap: 1, 7 and 9 give 10. A
    // name counts only if, trimmed and with case ignored, all of it is the prefix, one blank and
    // digits. With no such name the numbering starts at 1.
    void nextViewName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("next");
        QTest::newRow("case ignored") << QStringList{"Tùy chỉnh 1", "Tùy chỉnh 7", "tùy chỉnh 9"} << "Tùy chỉnh 10";
        QTest::newRow("others ignored") << QStringList{"Tùy chỉnh 3a", "My view 5", "Tùy chỉnh"} << "Tùy chỉnh 1";
        QTest::newRow("none") << QStringList{} << "Tùy chỉnh 1";
        QTest::newRow("blanks around") << QStringList{"  Tùy chỉnh 4  "} << "Tùy chỉnh 5";
        QTest::newRow("two blanks inside") << QStringList{"Tùy  chỉnh 4"} << "Tùy chỉnh 1";
        QTest::newRow("part of a longer name") << QStringList{"Tùy chỉnh 2 Tùy chỉnh 8", "xTùy chỉnh 6"}
                                               << "Tùy chỉnh 1";
        // The digits are read as a number, so 007 is 7 and the next name is 8, without the zeros.
        QTest::newRow("leading zeros") << QStringList{"Tùy chỉnh 007"} << "Tùy chỉnh 8";
    }
    void nextViewName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, next);
        QCOMPARE(ZEBComCustomBar::nextViewName(QStringLiteral("Tùy chỉnh"), names), next);
    }

    // A name is 1 to 30 characters of plain letters, digits and blanks, judged after the accents
    // are taken off its letters.
    void renameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("accents removed") << "Phòng khách 2" << true;
        // Unicode does not split đ and Đ into a letter and a mark, so stripping accents leaves
        // them as they are; they need a rule of their own to pass as letters.
        QTest::newRow("đ and Đ") << "Đường đi" << true;
        QTest::newRow("digits and blanks") << "Cam 01 02" << true;
        QTest::newRow("one letter") << "a" << true;
        QTest::newRow("30 characters") << QString(30, QLatin1Char('x')) << true;
        QTest::newRow("31 characters") << QString(31, QLatin1Char('x')) << false;
        // Each of these characters splits into a letter and a combining mark. Counted after the
        // split the name would be 60 long and refused, so the limit has to apply to the characters
        // as typed.
        QTest::newRow("30 with accents") << QString(30, QChar(0x1EA1)) << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dash") << "Tùy-chỉnh" << false;
        QTest::newRow("underscore") << "a_b" << false;
        QTest::newRow("markup") << "<b>x</b>" << false;
        QTest::newRow("other script") << "камера" << false;
        // A single blank passes although an empty name does not: the rule looks at the length and
        // the kind of characters, not at whether anything is visible.
        QTest::newRow("blank only") << " " << true;
    }
    void renameRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ZEBComCustomBar::isValidViewName(name), valid);
    }

    void renameFlow_data()
    {
        QTest::addColumn<QString>("typed");
        // The button pressed in the invalid-name question, or -1 when no question is expected. The
        // columns after it are the name the entry ends with, the number of change signals and
        // whether the edit is still open.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("changed");
        QTest::addColumn<bool>("stillEditing");
        QTest::newRow("accepted") << "Phòng ngủ 3" << -1 << "Phòng ngủ 3" << 1 << false;
        QTest::newRow("same text") << "Phòng khách" << -1 << "Phòng khách" << 0 << false;
        QTest::newRow("invalid, skipped") << "a-b" << int(ZEBDialog::Rejected) << "Phòng khách" << 0 << false;
        QTest::newRow("invalid, retried") << "a-b" << int(ZEBDialog::Accepted) << "Phòng khách" << 0 << true;
    }
    void renameFlow()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, name);
        QFETCH(int, changed);
        QFETCH(bool, stillEditing);
        auto bar = filledBar();
        bar->show();
        ZEBComCusViewMode* entry = entryNamed(bar.get(), QStringLiteral("Phòng khách"));
        entry->setEditing(true);
        QCOMPARE(ui()->activeInput(), entry->renameEdit());
        QVERIFY(entry->isEditing());
        QSignalSpy nameChanged(bar.get(), &ZEBComCustomBar::snViewModeNameChanged);
        // Made before the edit is finished, so that it is there when the question opens. It stays
        // null for rows that expect no question.
        std::unique_ptr<DialogAnswer> question(answer >= 0 ? new DialogAnswer(answer) : nullptr);
        entry->renameEdit()->setText(typed);
        // Ends the edit by its signal, without keys or focus; doubleClickRenamesView() covers the
        // road through the keyboard.
        emit entry->renameEdit()->finish();
        if (question) {
            QTRY_VERIFY(question->answered);
            QCOMPARE(question->title, QStringLiteral("Tên không hợp lệ"));
        } else {
            QTRY_COMPARE(entry->isEditing(), false);
        }
        // For an invalid name the answer decides: Rejected closes the edit, Accepted leaves it
        // open for another try. Either way the entry keeps its old name and no change is
        // signalled.
        QTRY_COMPARE(entry->isEditing(), stillEditing);
        QCOMPARE(entry->name(), name);
        QCOMPARE(nameChanged.count(), changed);
        // The signal names the entry renamed, whatever view is on screen.
        if (changed)
            QCOMPARE(nameChanged.first().first().value<QPointer<ZEBComCusViewMode>>(), entry);
        QCOMPARE(ui()->activeInput() == entry->renameEdit(), stillEditing);
        // The retried row leaves its edit as the active input. The edit goes with the bar at the
        // end of this test, so the shared UI state must let go of it first.
        ui()->setActiveInput(nullptr);
    }

    // The user's road to a rename: a click on the view, then a double click on it, each delivered as
    // the window delivers them (to the child under the pointer, from where a press nobody takes climbs
    // through the entry into the accordion), then the new name typed and Enter.
    void doubleClickRenamesView_data()
    {
        QTest::addColumn<QString>("under");
        QTest::newRow("on the name") << "name";
        QTest::newRow("on the view icon") << "icon";
        QTest::newRow("left of the icon") << "margin";
    }
    void doubleClickRenamesView()
    {
        QFETCH(QString, under);
        auto bar = filledBar();
        bar->show();
        // The window has to be active, not just exposed, because the test later checks that the
        // edit has the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(bar.get()));
        ZEBComCusViewMode* entry = entryNamed(bar.get(), QStringLiteral("Phòng khách"));
        QVERIFY(entry);
        QWidget* target = nullptr;
        QPoint at;
        if (under == QLatin1String("name")) {
            target = entry->nameLabel();
            at = QPoint(8, target->height() / 2);
        } else if (under == QLatin1String("icon")) {
            target = entry->viewIcon();
            at = target->rect().center();
        } else {
            target = entry;
            at = QPoint(20, entry->height() / 2);
        }
        // The deepest child there gets the events, as from the window.
        const QPoint inEntry = target->mapTo(entry, at);
        // childAt() gives null where no child covers the point, as may be so in the margin; the
        // target then stays the entry itself. Otherwise the same point is converted to the child's
        // own coordinates.
        if (QWidget* child = entry->childAt(inEntry)) {
            at = child->mapFrom(entry, inEntry);
            target = child;
        }
        QVERIFY(entry->isAncestorOf(target) || target == entry);
        QSignalSpy select(bar.get(), &ZEBComCustomBar::snSelectViewMode);
        QSignalSpy nameChanged(bar.get(), &ZEBComCustomBar::snViewModeNameChanged);

        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        // The single click selects the view. Waiting for it here lets the last check of this test
        // show that the double click did not select the view a second time.
        QTRY_COMPARE(select.count(), 1);
        QVERIFY(entry->isSelected());

        // A double click reaches a widget as press, release, double click, release. Sending all
        // four matters, since a press that climbs to the accordion could end the edit that the
        // double click opens.
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
        // Whatever the double click left queued has run: the edit is still open, and the user's.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QVERIFY(entry->isEditing());
        QCOMPARE(ui()->activeInput(), entry->renameEdit());
        QTRY_VERIFY(entry->renameEdit()->hasFocus());

        // The old name is selected whole, so the first key typed replaces it and nothing of it is
        // left in the new one.
        entry->renameEdit()->selectAll();
        // Typed one key at a time (the letters are not on a plain keyboard layout).
        for (const QChar c : QStringLiteral("Sân trước"))
            QTest::sendKeyEvent(QTest::Click, entry->renameEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(entry->renameEdit(), Qt::Key_Return);
        QTRY_COMPARE(nameChanged.count(), 1);
        QCOMPARE(nameChanged.first().first().value<QPointer<ZEBComCusViewMode>>(), entry);
        QCOMPARE(entry->name(), QStringLiteral("Sân trước"));
        QVERIFY(!entry->isEditing());
        QCOMPARE(ui()->activeInput(), nullptr);
        QCOMPARE(select.count(), 1);
    }

    // While a name is edited, a press anywhere but in the edit ends the edit.
    void pressElsewhereEndsRename_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("section title") << "title";
        QTest::newRow("other view") << "other";
        QTest::newRow("camera row") << "camera";
        QTest::newRow("own icon") << "icon";
    }
    void pressElsewhereEndsRename()
    {
        QFETCH(QString, where);
        auto bar = filledBar();
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        ZEBComCusViewMode* entry = entryNamed(bar.get(), QStringLiteral("Phòng khách"));
        entry->setSelected(true);
        entry->setEditing(true);
        entry->renameEdit()->setText(QStringLiteral("Không lưu"));
        QSignalSpy nameChanged(bar.get(), &ZEBComCustomBar::snViewModeNameChanged);
        // Each branch of the conditional must convert to one pointer type. The cast on the camera
        // row makes the innermost pair a QWidget pointer, and the others follow from it.
        QWidget* target = where == QLatin1String("title")   ? bar->viewModeAccordion()->titleLabel()
                          : where == QLatin1String("other") ? entryNamed(bar.get(), QStringLiteral("Tùy chỉnh 7"))
                          : where == QLatin1String("camera") ? static_cast<QWidget*>(bar->cameraItems().first())
                                                              : entry->viewIcon();
        // A press in the edit itself is the edit's.
        QTest::mouseClick(entry->renameEdit(), Qt::LeftButton);
        // Lets an end of the edit that was merely queued run now, so that the check below would
        // see it.
        QCoreApplication::sendPostedEvents();
        QVERIFY(entry->isEditing());

        QTest::mouseClick(target, Qt::LeftButton);
        QTRY_VERIFY(!entry->isEditing());
        QCOMPARE(ui()->activeInput(), nullptr);
        // The text typed was a valid name: ending the edit keeps it, as Enter does.
        QCOMPARE(entry->name(), QStringLiteral("Không lưu"));
        QCOMPARE(nameChanged.count(), 1);
    }

    void addViewListsItInRenameMode()
    {
        auto bar = filledBar();
        bar->show();
        QSignalSpy select(bar.get(), &ZEBComCustomBar::snSelectViewMode);
        // The accordion's trailing control is the add button; its signal is emitted directly
        // instead of clicking it.
        emit bar->viewModeAccordion()->snTrailingClicked();
        QTRY_COMPARE(bar->viewModes().size(), 4);
        ZEBComCusViewMode* added = bar->viewModes().last();
        // The listed names hold the numbers 1 and 7, and Phòng khách does not count, so the next
        // one is 8.
        QCOMPARE(added->name(), QStringLiteral("Tùy chỉnh 8"));
        QCOMPARE(added->gridMode(), 4);
        QVERIFY(added->id().isEmpty());
        QVERIFY(added->isEditing());
        QCOMPARE(ui()->activeInput(), added->renameEdit());
        QVERIFY(ui()->isViewJustAdded());
        // The grid keeps the shown view: the new entry's own selection is taken back.
        QTRY_VERIFY(!added->isSelected());
        QCOMPARE(added->appliedState(), 0);
        QVERIFY(added->isEditing());
        // The new entry is selected for a moment, but that must not reach the grid as a request to
        // show it.
        QCOMPARE(select.count(), 0);
        for (QPropertyAnimation* animation : bar->viewModeAccordion()->animations())
            QCOMPARE(animation->startValue().toInt(), 4 * 48);

        // While the name is edited, another add only ends the edit.
        emit bar->viewModeAccordion()->snTrailingClicked();
        QTRY_VERIFY(!added->isEditing());
        QCOMPARE(bar->viewModes().size(), 4);
        QCOMPARE(added->name(), QStringLiteral("Tùy chỉnh 8"));
    }

    void addViewNeedsEditableView()
    {
        ui()->setPlaceRestricted(true);
        auto bar = filledBar();
        emit bar->viewModeAccordion()->snTrailingClicked();
        // Gives a queued add the chance to run before the entries are counted; without it the
        // check could pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(bar->viewModes().size(), 3);
    }

    void lastViewCannotBeDeleted()
    {
        ZEBComCustomBar bar;
        emit bar.snFnGet_ViewModeByPlace({m_views.first()});
        QTRY_COMPARE(bar.viewModes().size(), 1);
        // The service is not reset here, so it may still count removals from other tests; just the
        // difference matters.
        const int removesBefore = m_service.requestsTo(QStringLiteral("custom-view/remove"));
        DialogAnswer alert(ZEBDialog::Accepted);
        emit bar.viewModes().first()->snDelete();
        QTRY_VERIFY(alert.answered);
        QCOMPARE(alert.title, QStringLiteral("Không thể xóa"));
        QCOMPARE(alert.description, QStringLiteral("Bạn không thể xóa do cần có tối thiểu 01 chế độ xem tùy chỉnh."));
        // The alert only informs, so it offers no second button; accepting it must not start the
        // deletion.
        QVERIFY(!alert.rejectShown);
        QCOMPARE(bar.viewModes().size(), 1);
        QCOMPARE(m_service.requestsTo(QStringLiteral("custom-view/remove")), removesBefore);
    }

    void deleteThroughService_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("selectedAfter");
        // The entry that moves into the deleted one's place is selected, or the new last one if
        // there is none. Deleting index 2 of three selects index 1; deleting index 1 selects the
        // entry that was at index 2.
        QTest::newRow("selected last entry") << "Tùy chỉnh 7" << QStringList{"Tùy chỉnh 1", "Phòng khách"}
                                             << "Phòng khách";
        QTest::newRow("selected middle entry") << "Phòng khách" << QStringList{"Tùy chỉnh 1", "Tùy chỉnh 7"}
                                               << "Tùy chỉnh 7";
    }
    void deleteThroughService()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, left);
        QFETCH(QString, selectedAfter);
        // The previous data row removed a view at the service while m_views still lists it; the
        // reset makes both agree again.
        QVERIFY(m_service.service->reset());
        auto bar = filledBar();
        ZEBComCusViewMode* entry = entryNamed(bar.get(), name);
        const QString id = entry->id();
        entry->setSelected(true);
        QSignalSpy select(bar.get(), &ZEBComCustomBar::snSelectViewMode);
        // Waiting for the first selection keeps it apart from the one the deletion causes, which
        // is then the second.
        QTRY_COMPARE(select.count(), 1);

        // Refused first: the entry stays.
        DialogAnswer cancel(ZEBDialog::Rejected);
        emit entry->snDelete();
        QTRY_VERIFY(cancel.answered);
        QCOMPARE(cancel.title, QStringLiteral("Xóa chế độ xem"));
        QVERIFY(cancel.description.contains(QStringLiteral("\"%1\"").arg(name)));
        QCoreApplication::processEvents();
        QCOMPARE(bar->viewModes().size(), 3);

        DialogAnswer confirm(ZEBDialog::Accepted);
        emit entry->snDelete();
        QTRY_VERIFY(confirm.answered);
        QTRY_COMPARE(bar->viewModeNames(), left);
        QVERIFY(!serverViewIds().contains(id));
        QTRY_COMPARE(select.count(), 2);
        QCOMPARE(select.at(1).at(0).value<QPointer<ZEBComCusViewMode>>()->name(), selectedAfter);
    }

    // The remove reply comes after the list was rebuilt: nothing of the new list goes with it.
    void deleteAfterRebuildRemovesNothingElse()
    {
        QVERIFY(m_service.service->reset());
        auto bar = filledBar();
        ZEBFakeScript hold;
        // Scripts are matched by path, so the full address is cut down to it.
        hold.path = QUrl(urlCustomViewRemove()).path();
        hold.status = 0;
        hold.held = true;
        // Just the first remove request is held; the deletion at the end of this test is answered
        // without help. Once released, the held request is still carried out, as v2 is gone from
        // the service afterwards.
        hold.times = 1;
        m_service.service->addScript(hold);

        ZEBComCusViewMode* entry = entryNamed(bar.get(), QStringLiteral("Phòng khách"));
        DialogAnswer confirm(ZEBDialog::Accepted);
        emit entry->snDelete();
        QTRY_VERIFY(confirm.answered);
        // The list is rebuilt (a reload) while the request waits at the service.
        bar->fillViewModes(m_views);
        // The pointer is only compared, never followed: the refill may already have destroyed the
        // entry.
        QVERIFY(!bar->viewModes().contains(entry));
        // Not QTRY: it evaluates its condition once more at the end.
        QVERIFY(QTest::qWaitFor([&] { return m_service.service->releaseHeld(hold.path); }, EklvTest::kWaitMs));
        // Waits until the reply has been taken, then lets queued work run, so that a wrong removal
        // would have happened before the names are checked.
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!serverViewIds().contains(QStringLiteral("v2")));
        // The refilled list has a new entry for v2 at the same index. The late reply belongs to
        // the old entry, so neither the index nor the id may be used to pick what to remove.
        QCOMPARE(bar->viewModeNames(), (QStringList{"Tùy chỉnh 1", "Phòng khách", "Tùy chỉnh 7"}));

        // The deletion is over: another one may start.
        DialogAnswer again(ZEBDialog::Accepted);
        emit bar->viewModes().at(2)->snDelete();
        QTRY_VERIFY(again.answered);
        QTRY_COMPARE(bar->viewModeNames(), (QStringList{"Tùy chỉnh 1", "Phòng khách"}));
    }

    void failedRemoveKeepsEntry()
    {
        QVERIFY(m_service.service->reset());
        auto bar = filledBar();
        ZEBFakeScript refuse;
        refuse.path = QUrl(urlCustomViewRemove()).path();
        refuse.status = 500;
        refuse.body = "{}";
        refuse.times = 1;
        m_service.service->addScript(refuse);
        DialogAnswer confirm(ZEBDialog::Accepted);
        emit bar->viewModes().at(0)->snDelete();
        QTRY_VERIFY(confirm.answered);
        // The reset at the start also cleared the request count, so exactly one is expected.
        QTRY_COMPARE(m_service.requestsTo(QStringLiteral("custom-view/remove")), 1);
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(bar->viewModes().size(), 3);
        // Not deleting any more: the next delete asks again.
        DialogAnswer next(ZEBDialog::Rejected);
        emit bar->viewModes().at(0)->snDelete();
        QTRY_VERIFY(next.answered);
        QCOMPARE(bar->viewModes().size(), 3);
    }

    void deleteLocalView_data()
    {
        QTest::addColumn<bool>("refused"); // the database refuses the delete
        QTest::newRow("deleted") << false;
        QTest::newRow("database refuses: row and entry kept, failure toast") << true;
    }

    void deleteLocalView()
    {
        QFETCH(bool, refused);
        // With serial lists on, views are kept in the local table, and a delete goes there and not
        // to the service.
        ZEBConfigV2::instance()->setUseSerialList(true);
        DbManager* db = DbManager::instance();
        // The trigger is stored in the database, so one left by a failed run would block the
        // DELETE that follows. It has to be dropped first.
        QCOMPARE(db->exec({QStringLiteral("DROP TRIGGER IF EXISTS refuse_view_delete"), {}}).type(), QSqlError::NoError);
        QCOMPARE(DbManager::instance()->exec({QStringLiteral("DELETE FROM tbl_view_mode"), {}}).type(),
                 QSqlError::NoError);
        for (const QString& name : {QStringLiteral("A"), QStringLiteral("B")}) {
            ZEBDBMViewMode row;
            row.setViewJson(name, 4, {});
            QVERIFY(row.insert());
        }
        ZEBComCustomBar bar;
        emit bar.snFnGet_SpecViewModeByPlace(ZEBDBMViewMode::selectByUser(kPhone));
        QCOMPARE(bar.viewModeNames(), (QStringList{"A", "B"}));
        // Copied now, because the entry is destroyed when its deletion succeeds and the id is
        // still needed to look for the row.
        const QString id = bar.viewModes().at(1)->id();
        if (refused) {
            // RAISE(ABORT) makes SQLite fail a DELETE that hits a row of this table and undo it,
            // which gives a real database error without touching the bar.
            QCOMPARE(db->exec({QStringLiteral("CREATE TRIGGER refuse_view_delete BEFORE DELETE ON tbl_view_mode "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                               {}})
                         .type(),
                     QSqlError::NoError);
        }
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        // The toast is one object for the whole program. Hidden beforehand, its being visible
        // later can only come from this deletion.
        toast->setOpacity(0);
        QMetaObject::invokeMethod(toast, "hide");
        DialogAnswer confirm(ZEBDialog::Accepted);
        emit bar.viewModes().at(1)->snDelete();
        QTRY_VERIFY(confirm.answered);
        if (refused) {
            QTRY_VERIFY(toast->isVisible());
            QCOMPARE(toast->title(), QString::fromUtf8("Không thể xóa"));
            QCOMPARE(toast->body(), QString::fromUtf8("Chế độ xem \"B\" chưa được xóa. Vui lòng thử lại sau."));
            QCOMPARE(bar.viewModeNames(), (QStringList{"A", "B"}));
            QVERIFY(isViewStored(id));
            QCOMPARE(storedViewCount(), 2);
            // With the trigger gone the same deletion can succeed, so the rest of the test checks
            // both data rows alike.
            QCOMPARE(db->exec({QStringLiteral("DROP TRIGGER refuse_view_delete"), {}}).type(), QSqlError::NoError);
            // Not deleting any more: the next delete goes through.
            DialogAnswer again(ZEBDialog::Accepted);
            emit bar.viewModes().at(1)->snDelete();
            QTRY_VERIFY(again.answered);
        } else {
            QVERIFY(!toast->isVisible());
        }
        QTRY_COMPARE(bar.viewModeNames(), QStringList{"A"});
        QVERIFY(!isViewStored(id));
        QCOMPARE(storedViewCount(), 1);
    }

    void cameraRowDisabledWhileInCell()
    {
        auto bar = filledBar();
        ZEBComCamItem* row = bar->cameraItems().at(0);
        ZEBComCamItem* other = bar->cameraItems().at(1);
        GridStandIn grid;
        grid.show();
        // A double click on a camera row counts only while the current view is a grid on screen,
        // so one is shown and registered here.
        ui()->setCurrentView(&grid);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        QSignalSpy doubleClicked(bar.get(), &ZEBComCustomBar::snDoubleClickCamera);

        // The manager finds the row by its serial, as it does when a grid cell takes the camera.
        ZEBCamItemManager::instance()->slSetDisable(QStringLiteral("CAM-1"));
        QCOMPARE(row->state(), int(ZEBComCamItem::Disabled));
        QCOMPARE(other->state(), int(ZEBComCamItem::Normal));
        QCOMPARE(row->icon()->imagePath(), imageHome(QStringLiteral("IMG_CameraSmallOff")));
        QVERIFY(row->nameLabel()->styleSheet().contains(QStringLiteral("color: #323234")));
        QTest::mousePress(row, Qt::LeftButton);
        QCOMPARE(row->state(), int(ZEBComCamItem::Disabled));
        // The pressed look must not appear either: a disabled row keeps both its state and its
        // background.
        QVERIFY(!row->styleSheet().contains(QStringLiteral("#282a2f")));
        QTest::mouseRelease(row, Qt::LeftButton);
        QTest::mouseDClick(row, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(doubleClicked.count(), 0);

        // Released by its cell: the row is back.
        ZEBCamItemManager::instance()->slSetNormal(QStringLiteral("CAM-1"));
        QCOMPARE(row->state(), int(ZEBComCamItem::Normal));
        QCOMPARE(row->icon()->imagePath(), imageHome(QStringLiteral("IMG_CameraSmall")));
        QTest::mouseDClick(row, Qt::LeftButton);
        QTRY_COMPARE(doubleClicked.count(), 1);
        QCOMPARE(doubleClicked.at(0).at(0).toString(), QStringLiteral("CAM-1"));

        // No grid on screen: the double click does nothing.
        grid.hide();
        // This row was never disabled, so the hidden grid is all that can stop the signal.
        QTest::mouseDClick(other, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(doubleClicked.count(), 1);
    }

    void cameraRowToolTip()
    {
        auto bar = filledBar();
        // Moved off the screen's corner, so that a tooltip placed in the row's local coordinates
        // instead of global ones would be noticed.
        bar->move(40, 30);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        ZEBComCamItem* row = bar->cameraItems().at(0);
        row->applyState(ZEBComCamItem::Hovered);
        ZEBCamToolTip* tip = row->toolTipWidget();
        QVERIFY(tip->isVisible());
        QVERIFY(tip->isWindow());
        QCOMPARE(tip->sizeHint(), QSize(282, 64));
        const QPoint rowTop = row->mapToGlobal(QPoint(0, 0));
        // The tip stands 10 to the right of the row, centred on its height. For a row 48 high, (48
        // - 64) / 2 is -8, so the tip starts 8 above the row.
        QCOMPARE(tip->pos(), QPoint(rowTop.x() + row->width() + 10, rowTop.y() + (row->height() - 64) / 2));
        QVERIFY(tip->label()->text().contains(QStringLiteral("Kéo và thả camera vào lưới bên cạnh")));
        row->applyState(ZEBComCamItem::Normal);
        QVERIFY(!tip->isVisible());
        row->applyState(ZEBComCamItem::Hovered);
        // Hovered again first, so the tip is up when the drag starts and its going away is really
        // tested.
        row->applyState(ZEBComCamItem::Dragging);
        QVERIFY(!tip->isVisible());
    }

    void removeCameraItem()
    {
        auto bar = filledBar();
        // A static call with no bar passed: it works on the bar that instance() gives, here the
        // one just filled.
        ZEBComCustomBar::removeCameraItem(QStringLiteral("CAM-1"));
        QCOMPARE(bar->cameraSerials(), QStringList{"CAM-2"});
        for (QPropertyAnimation* animation : bar->cameraAccordion()->animations())
            QCOMPARE(animation->startValue().toInt(), 48);
    }

    void toggleOpensPanel()
    {
        ZEBComCustomBar bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(!bar.panel()->isVisible());
        QCOMPARE(bar.toggleImage()->imagePath(), imageHome(QStringLiteral("IMG_SidebarShow")));
        QSignalSpy toggled(&bar, &ZEBComCustomBar::snToggleCusBar);
        QTest::mouseClick(bar.toggleImage(), Qt::LeftButton);
        QTRY_COMPARE(toggled.count(), 1);
        QVERIFY(ui()->isCustomBarShown());
        QVERIFY(bar.panel()->isVisible());
        QCOMPARE(bar.panel()->width(), 332);
        QCOMPARE(bar.toggleImage()->imagePath(), imageHome(QStringLiteral("IMG_SidebarHide")));

        // A name being edited keeps the panel as it is.
        ZEBInputText edit(ZEBInputText::Plain, QString());
        // Any active input blocks the toggle, even one that is not part of the bar.
        ui()->setActiveInput(&edit);
        QTest::mouseClick(bar.toggleImage(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(toggled.count(), 1);
        QVERIFY(bar.panel()->isVisible());
        // Cleared before the next click, which would otherwise be ignored too, and before the
        // local edit is destroyed.
        ui()->setActiveInput(nullptr);

        QTest::mouseClick(bar.toggleImage(), Qt::LeftButton);
        QTRY_COMPARE(toggled.count(), 2);
        QVERIFY(!bar.panel()->isVisible());
    }

    void refreshAsksReload()
    {
        ZEBComCustomBar bar;
        QSignalSpy reload(&bar, &ZEBComCustomBar::snReloadPlace);
        bar.refreshPlace();
        QCOMPARE(reload.count(), 1);
        // The bar is never shown here, so isVisible() would be false either way; isHidden() tells
        // whether the spinner itself was turned on.
        QVERIFY(!bar.refreshControl()->spinnerLabel()->isHidden());
        ui()->setPlaceRestricted(true);
        bar.refreshPlace();
        // Still 1 from the first call: a restricted place is not reloaded.
        QCOMPARE(reload.count(), 1);
    }

    void emptyModeClearsLists()
    {
        auto bar = filledBar();
        // Switched on first, so that finding it off afterwards shows that the empty mode did it.
        bar->refreshControl()->setActive(true);
        emit bar->snShowEmptyMode();
        QVERIFY(bar->viewModes().isEmpty());
        QVERIFY(bar->cameraItems().isEmpty());
        QVERIFY(!bar->refreshControl()->isActive());
        QCOMPARE(bar->viewModeAccordion()->trailingImage()->imagePath(), imageHome(QStringLiteral("IMG_ActionOff")));
        // No entries leave a start value of 0, so the emptied section has nothing to open to.
        for (QPropertyAnimation* animation : bar->viewModeAccordion()->animations())
            QCOMPARE(animation->startValue().toInt(), 0);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included at the end of
// this file, after the class.
EKLV_TEST_MAIN(TestSideBar)
#include "tst_sidebar.moc"
