// The camera grid against the local service: cells built from the view, one batch of stream details,
// size changes, the unsaved-changes state, and saving to the service or the local table with its
// mends (entry in step after each save, failed local writes not reported, bounded empty-answer
// retries, a lost save not blocking later ones, the build-time save only where editing is allowed).
#include "CustomAction.h"
#include "DbManager.h"
#include "EklvTest.h"
#include "LiveViewSession.h"
#include "SocketServiceFixture.h"
#include "ZEBApiSession.h"
#include "ZEBApiTimings.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBCamProcessV2.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComGridChangeBtn.h"
#include "ZEBComMenu.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBDBMViewMode.h"
#include "ZEBDialog.h"
#include "ZEBSettingsStore.h"
#include "ZEBSocketV2.h"
#include "ZEBResourcePaths.h"
#include "ZEBViewModeSaver.h"

#include <QApplication>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <memory>

namespace {
// Paths as the client builds them for the account mode of the test.
QString pathOf(const QString& url)
{
    return QUrl(url).path();
}
// Set once the test environment is in place (the account mode is read from the configuration).
QString kDetails;
QString kSpecialDetails;
QString kCreate;
QString kUpdate;

QJsonObject scenarioWithView()
{
    QJsonObject json = SocketService::scenario();
    json["custom_views"] = QJsonArray{QJsonObject{
        {"id", "cv-a"}, {"place", "p1"}, {"name", "A"}, {"grid", 4}, {"camera_list", QJsonArray{"CAM-ALLOW", "", "", ""}}}};
    return json;
}

// Answers the next modal dialog with its accept or reject button.
void answerDialog(bool accept)
{
    QTimer::singleShot(0, [accept]() {
        auto* dialog = qobject_cast<ZEBDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerDialog(accept);
            return;
        }
        (accept ? dialog->acceptButton() : dialog->rejectButton())->click();
    });
}
} // namespace

class TestCamGrid : public QObject
{
    Q_OBJECT
private:
    SocketService::Fixture m_fixture;
    std::unique_ptr<ZEBComCusViewMode> m_view;

    int calls(const QString& path) const { return m_fixture.calls(path); }
    QJsonObject lastBody(const QString& path) const { return m_fixture.lastBody(path); }
    ZEBComCusViewMode* view(const QString& id, int grid, const QStringList& cameras)
    {
        m_view = std::make_unique<ZEBComCusViewMode>(QStringLiteral("View %1").arg(id));
        m_view->setId(id);
        m_view->setGridMode(grid);
        m_view->setCameraList(cameras);
        return m_view.get();
    }
    // Serials of the disconnect messages the service received, in order.
    QStringList disconnected() const
    {
        QStringList serials;
        for (const QJsonObject& m : m_fixture.received("disconnect_viewer_v2")) {
            for (const QJsonValue& s : m.value("data").toObject().value("cameras").toArray())
                serials << s.toString();
        }
        return serials;
    }
    void script(const QString& path, int status, const QByteArray& body, bool held = false)
    {
        m_fixture.scriptOnce(path, status, body, held);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QPointer<ZEBComCusViewMode>>();
        kDetails = pathOf(urlCameraStreamingInfo());
        kSpecialDetails = pathOf(urlSpecialStreamingInfoV2());
        kCreate = pathOf(urlCustomViewCreate());
        kUpdate = pathOf(urlCustomViewUpdate());
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        QVERIFY(DbManager::instance()->database().isOpen());
        QVERIFY(m_fixture.start(false, scenarioWithView()));
        // The channel names the signed-in user in its handshake.
        ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), SocketService::kPhone);
        ZEBSocketV2::instance()->slGetSocketInfo();
        QVERIFY(QTest::qWaitFor([] { return ZEBSocketV2::instance()->isConnected(); }, EklvTest::kWaitMs));
        ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
        ZEBDBMViewMode::setSignedInPhoneSource([]() { return ZEBConfig::instance()->userPhone(); });
        ZEBDBMViewMode::createTable();
        ZEBComCamGrid::setDetailsRetryDelayMsForTest(20);
    }

    void init()
    {
        QVERIFY(LiveViewSession::fresh(m_fixture));
        m_fixture.service->clearSocketEvents();
        ZEBConfig::instance()->setPlacePermission(1);
        ZEBConfigV2::instance()->setUseSerialList(false);
        ZEBApiTimings::resetToDefaults();
    }

    void cleanupTestCase()
    {
        ZEBSocketV2::instance()->slDisconnect();
        QTRY_VERIFY(ZEBSocketV2::instance()->webSocket()->state() == QAbstractSocket::UnconnectedState);
    }

    void cellsFromTheView_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QStringList>("cameras");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("1 cell") << 1 << QStringList{"A"} << QStringList{"A"};
        QTest::newRow("4, shorter list") << 4 << QStringList{"A", "", "B"} << QStringList{"A", "", "B", ""};
        QTest::newRow("more cameras than cells") << 1 << QStringList{"A", "B", "C"} << QStringList{"A"};
        QStringList sixteen;
        for (int i = 0; i < 16; ++i)
            sixteen << (i % 3 ? QStringLiteral("S%1").arg(i) : QString());
        QTest::newRow("16") << 16 << sixteen << sixteen;
        QTest::newRow("unknown size shown as 4") << 9 << QStringList{"A"} << QStringList{"A", "", "", ""};
    }

    void cellsFromTheView()
    {
        QFETCH(int, grid);
        QFETCH(QStringList, cameras);
        QFETCH(QStringList, cells);
        ZEBComCamGrid g(view("v", grid, cameras), true);
        QCOMPARE(g.cellSerials(), cells);
        const int side = cells.size() == 16 ? 4 : cells.size() == 4 ? 2 : 1;
        for (int i = 0; i < g.cells().size(); ++i) {
            ZEBComCameraView_V2* cell = g.cells().at(i);
            QCOMPARE(cell->gridIndex(), i);
            int row = 0, column = 0, rs = 0, cs = 0;
            g.gridLayout()->getItemPosition(g.gridLayout()->indexOf(cell), &row, &column, &rs, &cs);
            QCOMPARE(row, i / side);
            QCOMPARE(column, i % side);
            // A cell with a camera has its process, waiting for the grid's batch.
            QCOMPARE(cell->process() != nullptr, !cell->serial().isEmpty());
            QCOMPARE(cell->status(), cell->serial().isEmpty() ? ZEBComCameraView_V2::Empty : ZEBComCameraView_V2::Loading);
        }
    }

    void editModeLayout()
    {
        ZEBComCamGrid g(view("v", 4, {}), false);
        QVERIFY(g.footer()->isHidden());
        QCOMPARE(g.mainLayout()->contentsMargins(), QMargins(36, 8, 48, 8));
        QCOMPARE(g.gridLayout()->spacing(), 8);
        QSignalSpy toggled(&g, &ZEBComCamGrid::snToogleCusBar);
        g.setMode(true);
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.first().first().toBool(), true);
        QVERIFY(!g.footer()->isHidden());
        QCOMPARE(g.mainLayout()->contentsMargins(), QMargins(12, 8, 24, 8));
        QCOMPARE(g.gridLayout()->spacing(), 4);
    }

    void oneBatchOfDetails_data()
    {
        QTest::addColumn<QStringList>("cameras");
        QTest::addColumn<bool>("serialList");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("no cameras: nothing sent") << QStringList{"", "", "", ""} << false << QStringList();
        QTest::newRow("empty cells left out") << QStringList{"CAM-ALLOW", "", "CAM-PLAIN", ""} << false
                                              << QStringList{"CAM-ALLOW", "CAM-PLAIN"};
        QTest::newRow("serial list") << QStringList{"", "CAM-PLAIN"} << true << QStringList{"CAM-PLAIN"};
    }

    void oneBatchOfDetails()
    {
        QFETCH(QStringList, cameras);
        QFETCH(bool, serialList);
        QFETCH(QStringList, asked);
        ZEBConfigV2::instance()->setUseSerialList(serialList);
        const QString path = serialList ? kSpecialDetails : kDetails;
        ZEBComCamGrid g(view("v", 4, cameras), false);
        if (asked.isEmpty()) {
            QTest::qWait(100);
            QCOMPARE(calls(kDetails) + calls(kSpecialDetails), 0);
            return;
        }
        QTRY_COMPARE(calls(path), 1);
        const QJsonObject body = lastBody(path);
        QCOMPARE(body.value("app_version").toString(), QStringLiteral("1.4.0"));
        QVERIFY(!body.value("device_name").toString().isEmpty());
        QCOMPARE(body.value(serialList ? "serial_list" : "camera_list").toVariant().toStringList(), asked);
        if (serialList)
            QCOMPARE(body.value("mode").toString(), QStringLiteral("grid"));
        QTest::qWait(100);
        QCOMPARE(calls(kDetails) + calls(kSpecialDetails), 1);
    }

    // Non-2xx: every cell with a process loses its connection.
    void failedDetailsSetConnectionLost()
    {
        script(kDetails, 502, R"({"detail":"bad gateway"})");
        ZEBComCamGrid g(view("v", 4, {"CAM-ALLOW", "", "CAM-PLAIN", "CAM-REFUSE"}), false);
        QTRY_COMPARE(g.cells().at(0)->process()->err(), ZEBCamProcessV2::ConnectionLost);
        QCOMPARE(g.cells().at(2)->process()->err(), ZEBCamProcessV2::ConnectionLost);
        QCOMPARE(g.cells().at(3)->process()->err(), ZEBCamProcessV2::ConnectionLost);
        QVERIFY(!g.cells().at(1)->process());
    }

    // The mend: an empty answer is asked again, a bounded number of times, not at once.
    void emptyDetailsAskedAgainBounded()
    {
        ZEBComCamGrid::setDetailsRetryDelayMsForTest(150);
        ZEBComCamGrid g(view("v", 4, {"NOT-KNOWN-1", "NOT-KNOWN-2"}), false);
        QTRY_COMPARE(calls(kDetails), 1);
        QTest::qWait(50);
        QCOMPARE(calls(kDetails), 1);
        QTRY_COMPARE(calls(kDetails), 1 + ZEBComCamGrid::kDetailsRetries);
        QTest::qWait(500);
        QCOMPARE(calls(kDetails), 1 + ZEBComCamGrid::kDetailsRetries);
        QVERIFY(g.cells().at(0)->process());
        QCOMPARE(g.cells().at(0)->status(), ZEBComCameraView_V2::Loading);
        ZEBComCamGrid::setDetailsRetryDelayMsForTest(20);
    }

    void sizeChanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("16 to 4") << 16 << 4;
        QTest::newRow("16 to 1") << 16 << 1;
        QTest::newRow("4 to 16") << 4 << 16;
        QTest::newRow("1 to 4") << 1 << 4;
    }

    void sizeChanges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QStringList cameras;
        // Serials of this row only: the grids of earlier rows say goodbye as they go too.
        const QString prefix = QStringLiteral("R%1-%2-").arg(from).arg(to);
        for (int i = 0; i < from; ++i)
            cameras << prefix + QString::number(i);
        // Unknown cameras get an empty answer: no retry within this test.
        ZEBComCamGrid::setDetailsRetryDelayMsForTest(600000);
        ZEBComCamGrid g(view("saved", from, cameras), true);
        QTRY_COMPARE(calls(kDetails), 1);
        QList<QPointer<ZEBComCameraView_V2>> before;
        QList<QPointer<ZEBCamProcessV2>> processes;
        for (ZEBComCameraView_V2* cell : g.cells()) {
            before << cell;
            processes << cell->process();
        }
        QSignalSpy changed(&g, &ZEBComCamGrid::snGridChanged);
        g.slGridSelected(to);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(g.gridMode(), to);
        QCOMPARE(g.cells().size(), to);
        QVERIFY(g.saveButton()->isEnabled());
        for (int i = 0; i < from; ++i) {
            // Kept cells keep their camera and process; the others are gone with theirs.
            QCOMPARE(!before.at(i).isNull(), i < to);
            QCOMPARE(!processes.at(i).isNull(), i < to);
        }
        for (int i = 0; i < to; ++i) {
            QCOMPARE(g.cells().at(i)->gridMode(), to);
            QCOMPARE(g.cells().at(i)->serial(), i < from ? cameras.at(i) : QString());
        }
        // No new request for the kept or new cells; each camera that left says goodbye to the service.
        QStringList gone;
        for (int i = to; i < from; ++i)
            gone << cameras.at(i);
        auto left = [this, prefix]() {
            QStringList serials = disconnected().filter(prefix);
            serials.sort();
            return serials;
        };
        gone.sort();
        QTRY_COMPARE(left(), gone);
        QTest::qWait(100);
        QCOMPARE(calls(kDetails), 1);
        QCOMPARE(left(), gone);
        QCOMPARE(m_fixture.received("connect_viewer_v3").size(), 0);
        ZEBComCamGrid::setDetailsRetryDelayMsForTest(20);
    }

    // The header's size chooser: the user picks 4 -> 16 -> 1 from its menu where the view may be
    // edited; elsewhere it is greyed and never opens, and the grid keeps its size.
    void headerChooser_data()
    {
        QTest::addColumn<QString>("placeId");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<bool>("serialList");
        QTest::addColumn<bool>("editable");
        QTest::newRow("place, editable") << "p1" << false << false << true;
        QTest::newRow("no place flag") << "p1" << true << false << false;
        QTest::newRow("no place") << "" << false << false << false;
        QTest::newRow("serial lists") << "" << true << true << true;
    }

    void headerChooser()
    {
        QFETCH(QString, placeId);
        QFETCH(bool, restricted);
        QFETCH(bool, serialList);
        QFETCH(bool, editable);
        ZEBConfig::instance()->setCurrentPlaceId(placeId);
        ZEBConfig::instance()->setPlaceRestricted(restricted);
        ZEBConfigV2::instance()->setUseSerialList(serialList);
        ZEBComCamGrid g(view("saved", 4, {}), true);
        g.resize(900, 700);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));

        ZEBComGridChangeBtn* chooser = g.gridChangeButton();
        QVERIFY(chooser);
        QVERIFY(chooser->isVisible());
        // At the header's right end, after the title and the stretch.
        QLayout* header = chooser->parentWidget()->layout();
        QCOMPARE(header->itemAt(header->count() - 1)->widget(), static_cast<QWidget*>(chooser));
        QCOMPARE(chooser->grid(), 4);
        QCOMPARE(chooser->isEnabled(), editable);
        QCOMPARE(chooser->iconPath(), imageHome(editable ? "IMG_GridBtn" : "IMG_GridBtn_Dis"));

        auto choose = [&](int rowIndex) {
            QTest::mouseClick(chooser, Qt::LeftButton);
            if (!editable) {
                QCoreApplication::processEvents();
                QVERIFY(!chooser->menu()->isVisible());
                return;
            }
            QTRY_VERIFY(chooser->menu()->isVisible());
            QTest::mouseClick(chooser->rows().at(rowIndex), Qt::LeftButton);
            QTRY_VERIFY(!chooser->menu()->isVisible());
        };
        QSignalSpy changed(&g, &ZEBComCamGrid::snGridChanged);
        choose(2);
        QCOMPARE(g.gridMode(), editable ? 16 : 4);
        QCOMPARE(g.cells().size(), g.gridMode());
        QCOMPARE(chooser->grid(), g.gridMode());
        QCOMPARE(changed.size(), editable ? 1 : 0);
        QCOMPARE(g.saveButton()->isEnabled(), editable);
        if (!editable)
            return;
        // The menu marks the size the grid now has.
        choose(0);
        QCOMPARE(g.gridMode(), 1);
        QCOMPARE(g.cells().size(), 1);
        QCOMPARE(chooser->grid(), 1);
        QTest::mouseClick(chooser, Qt::LeftButton);
        QTRY_VERIFY(chooser->menu()->isVisible());
        for (CustomAction* row : chooser->rows())
            QCOMPARE(row->state(), row->grid() == 1 ? int(CustomAction::Current) : int(CustomAction::Normal));
        chooser->menu()->hide();
    }

    void batchAdmission_data()
    {
        QTest::addColumn<QStringList>("cameras");
        QTest::addColumn<QStringList>("admitted");
        QTest::newRow("no cameras: nothing sent") << QStringList{"", "", "", ""} << QStringList();
        QTest::newRow("every camera answered") << QStringList{"CAM-ALLOW", "", "CAM-PLAIN", "CAM-REFUSE"}
                                               << QStringList{"CAM-ALLOW", "CAM-PLAIN", "CAM-REFUSE"};
        QTest::newRow("partial answers") << QStringList{"NOT-KNOWN", "CAM-PLAIN", "", ""} << QStringList{"CAM-PLAIN"};
        QTest::newRow("duplicate serial") << QStringList{"CAM-ALLOW", "CAM-ALLOW", "", ""} << QStringList{"CAM-ALLOW"};
    }

    // One admission message for the whole grid, with the cells whose camera was accepted, in order.
    void batchAdmission()
    {
        QFETCH(QStringList, cameras);
        QFETCH(QStringList, admitted);
        // The owner of the place owns its cameras (is_owner).
        ZEBConfig::instance()->setPlacePermission(-1);
        ZEBComCamGrid g(view("v", 4, cameras), false);
        if (admitted.isEmpty()) {
            QTest::qWait(200);
            QCOMPARE(m_fixture.received("connect_viewer_v3").size(), 0);
            return;
        }
        QTRY_COMPARE(m_fixture.received("connect_viewer_v3").size(), 1);
        const QJsonObject message = m_fixture.received("connect_viewer_v3").first();
        QCOMPARE(message.value("session_id").toString(), QStringLiteral("999999999"));
        QStringList serials;
        for (const QJsonValue& c : message.value("data").toObject().value("cameras").toArray()) {
            serials << c.toObject().value("serial").toString();
            QCOMPARE(c.toObject().value("is_owner").toBool(), true);
        }
        QCOMPARE(serials, admitted);
        // A cell left without its detail keeps waiting: no device name, still loading.
        for (ZEBComCameraView_V2* cell : g.cells()) {
            if (cell->process() && !admitted.contains(cell->serial()))
                QVERIFY(cell->process()->deviceName().isEmpty());
        }
        if (cameras.at(1) == cameras.at(0))
            QVERIFY(g.cells().at(1)->process()->deviceName().isEmpty());
        QTest::qWait(100);
        QCOMPARE(m_fixture.received("connect_viewer_v3").size(), 1);
    }

    void failedDetailsSendNoAdmission()
    {
        script(kDetails, 500, R"({"detail":"down"})");
        ZEBComCamGrid g(view("v", 4, {"CAM-ALLOW", "CAM-PLAIN"}), false);
        QTRY_COMPARE(g.cells().at(1)->process()->err(), ZEBCamProcessV2::ConnectionLost);
        QTest::qWait(100);
        QCOMPARE(m_fixture.received("connect_viewer_v3").size(), 0);
    }

    void duplicateSerialFindsFirstCell()
    {
        ZEBComCamGrid g(view("v", 4, {"", "CAM-ALLOW", "CAM-PLAIN", "CAM-ALLOW"}), false);
        QCOMPARE(g.getInsBySerial(QStringLiteral("CAM-ALLOW")).data(), g.cells().at(1));
        QCOMPARE(g.getInsBySerial(QStringLiteral("CAM-PLAIN")).data(), g.cells().at(2));
        QVERIFY(!g.getInsBySerial(QString()));
        QVERIFY(!g.getInsBySerial(QStringLiteral("NONE")));
    }

    void addOneCam_data()
    {
        QTest::addColumn<QStringList>("cameras");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first empty cell") << QStringList{"A", "", "B", ""} << QStringList{"A", "N", "B", ""};
        QTest::newRow("full grid") << QStringList{"A", "B", "C", "D"} << QStringList{"A", "B", "C", "D"};
        QTest::newRow("blank but not empty") << QStringList{"A", " ", "B", "C"} << QStringList{"A", " ", "B", "N"};
    }

    void addOneCam()
    {
        QFETCH(QStringList, cameras);
        QFETCH(QStringList, after);
        ZEBComCamGrid g(view("saved", 4, cameras), true);
        g.addOneCam(QStringLiteral("N"));
        QCOMPARE(g.cellSerials(), after);
        QCOMPARE(g.saveButton()->isEnabled(), after != cameras);
    }

    void unsavedChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("editable");
        for (bool editable : {true, false}) {
            const char* suffix = editable ? "" : ", not editable";
            for (const char* change : {"add", "drop", "remove", "resize"})
                QTest::addRow("%s%s", change, suffix) << QString::fromLatin1(change) << editable;
        }
    }

    void unsavedChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, editable);
        ZEBConfig::instance()->setPlaceRestricted(!editable);
        ZEBComCamGrid g(view("saved", 4, {"CAM-ALLOW", "", "", ""}), true);
        QVERIFY(!g.saveButton()->isEnabled());
        if (change == "add")
            g.addOneCam(QStringLiteral("CAM-PLAIN"));
        else if (change == "drop") // a camera dropped on a cell marks the current grid
            g.markDataChange();
        else if (change == "remove")
            g.cells().at(0)->removeCamera();
        else
            g.slGridSelected(16);
        QCOMPARE(g.saveButton()->isEnabled(), editable);
        g.markSaved();
        QVERIFY(!g.saveButton()->isEnabled());
        // Removing from an empty cell changes nothing.
        g.cells().at(3)->removeCamera();
        QVERIFY(!g.saveButton()->isEnabled());
    }

    // The mend: a view never saved is created as it is shown only where views may be changed.
    void buildTimeSaveOnlyWhereEditable_data()
    {
        QTest::addColumn<QString>("placeId");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<bool>("created");
        QTest::newRow("place, editable") << "p1" << false << true;
        QTest::newRow("no place flag") << "p1" << true << false;
        QTest::newRow("no place") << "" << false << false;
    }

    void buildTimeSaveOnlyWhereEditable()
    {
        QFETCH(QString, placeId);
        QFETCH(bool, restricted);
        QFETCH(bool, created);
        ZEBConfig::instance()->setCurrentPlaceId(placeId);
        ZEBConfig::instance()->setPlaceRestricted(restricted);
        ZEBComCusViewMode* entry = view(QString(), 4, {"CAM-ALLOW"});
        QSignalSpy saved(ZEBConfig::instance(), &ZEBConfig::sn_grid_save);
        ZEBComCamGrid g(entry, false);
        if (!created) {
            QTest::qWait(100);
            QCOMPARE(calls(kCreate), 0);
            QVERIFY(entry->id().isEmpty());
            return;
        }
        QTRY_VERIFY(!entry->id().isEmpty());
        QCOMPARE(calls(kCreate), 1);
        const QJsonObject body = lastBody(kCreate);
        QCOMPARE(body.value("custom_view_id").toString(), QString());
        QVERIFY(body.contains("custom_view_id"));
        QCOMPARE(body.value("grid").toInt(), 4);
        QCOMPARE(body.value("camera_list").toVariant().toStringList(), (QStringList{"CAM-ALLOW", "", "", ""}));
        // Without a message: no toast and no saved signal.
        QCOMPARE(saved.size(), 0);
        QVERIFY(!ZEBConfig::instance()->isSavingViewMode());
    }

    // The mend: after a save the entry holds what was saved, so a later save of the entry alone (a
    // rename) never undoes it; the saver saves an entry under its own id.
    void savedEntryFollowsTheGrid()
    {
        ZEBComCusViewMode* entry = view(QStringLiteral("cv-a"), 4, {"CAM-ALLOW", "", "", ""});
        ZEBComCamGrid g(entry, true);
        g.addOneCam(QStringLiteral("CAM-PLAIN"));
        g.slGridSelected(16);
        QSignalSpy saved(ZEBConfig::instance(), &ZEBConfig::sn_grid_save);
        g.saveButton()->click();
        QTRY_COMPARE(saved.size(), 1);
        QVERIFY(!g.saveButton()->isEnabled());
        QCOMPARE(lastBody(kUpdate).value("custom_view_id").toString(), QStringLiteral("cv-a"));
        QCOMPARE(entry->gridMode(), 16);
        QCOMPARE(entry->cameraList(), g.cellSerials());

        // Another entry saved alone goes under its own id with its own content.
        ZEBComCusViewMode other(QStringLiteral("Other"));
        other.setId(QStringLiteral("cv-a"));
        other.setGridMode(1);
        other.setCameraList({"CAM-PLAIN"});
        QObject receiver;
        ZEBViewModeSaver::Result result = ZEBViewModeSaver::Busy;
        ZEBViewModeSaver::save(&other, other.gridMode(), other.cameraList(), &receiver,
                               [&result](ZEBViewModeSaver::Result r) { result = r; });
        QTRY_COMPARE(result, ZEBViewModeSaver::Saved);
        const QJsonObject body = lastBody(kUpdate);
        QCOMPARE(body.value("name").toString(), QStringLiteral("Other"));
        QCOMPARE(body.value("grid").toInt(), 1);
    }

    void failedUpdateAsksToRetry_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::newRow("retry") << true;
        QTest::newRow("give up") << false;
    }

    void failedUpdateAsksToRetry()
    {
        QFETCH(bool, retry);
        script(kUpdate, 500, R"({"detail":"down"})");
        ZEBComCusViewMode* entry = view(QStringLiteral("cv-a"), 4, {"CAM-ALLOW", "", "", ""});
        ZEBComCamGrid g(entry, true);
        g.addOneCam(QStringLiteral("CAM-PLAIN"));
        QSignalSpy restore(&g, &ZEBComCamGrid::snRestore);
        QSignalSpy saved(ZEBConfig::instance(), &ZEBConfig::sn_grid_save);
        answerDialog(retry);
        g.saveButton()->click();
        if (retry) {
            QTRY_COMPARE(saved.size(), 1);
            QCOMPARE(calls(kUpdate), 2);
            QCOMPARE(restore.size(), 0);
        } else {
            QTRY_COMPARE(restore.size(), 1);
            QCOMPARE(restore.first().at(0).value<QPointer<ZEBComCusViewMode>>(), entry);
            QCOMPARE(restore.first().at(1).toBool(), true);
            QCOMPARE(calls(kUpdate), 1);
            // The entry keeps what was saved before.
            QCOMPARE(entry->cameraList(), (QStringList{"CAM-ALLOW", "", "", ""}));
        }
        QVERIFY(!ZEBConfig::instance()->isSavingViewMode());
    }

    void localTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("saved");
        QTest::newRow("insert") << "Local" << false << true;
        QTest::newRow("update") << "Local" << true << true;
        // The mend: rows that cannot be written are not reported as saved.
        QTest::newRow("failed insert") << "" << false << false;
        QTest::newRow("update of a missing row") << "Local" << false << false;
    }

    void localTable()
    {
        QFETCH(QString, name);
        QFETCH(bool, existing);
        QFETCH(bool, saved);
        ZEBConfigV2::instance()->setUseSerialList(true);
        auto entry = std::make_unique<ZEBComCusViewMode>(name);
        entry->setGridMode(4);
        const bool missingRow = saved == false && !name.isEmpty();
        if (existing) {
            ZEBDBMViewMode row;
            row.setViewJson(name, 4, {"", "", "", ""});
            QVERIFY(row.insert());
            entry->setId(row.viewModeId());
        } else if (missingRow) {
            entry->setId(QStringLiteral("missing-row"));
        }
        const QString idBefore = entry->id();
        ZEBComCamGrid g(entry.get(), true);
        g.addOneCam(QStringLiteral("CAM-ALLOW"));
        QSignalSpy savedSignal(ZEBConfig::instance(), &ZEBConfig::sn_grid_save);
        if (missingRow)
            answerDialog(false);
        QSignalSpy restore(&g, &ZEBComCamGrid::snRestore);
        g.callUpdateViewModeAPI(true);
        QCOMPARE(savedSignal.size(), saved ? 1 : 0);
        QCOMPARE(g.saveButton()->isEnabled(), !saved);
        QCOMPARE(calls(kCreate) + calls(kUpdate), 0);
        QVERIFY(!ZEBConfig::instance()->isSavingViewMode());
        if (saved) {
            QVERIFY(!entry->id().isEmpty());
            QPointer<ZEBDBMViewMode> row =
                ZEBDBMViewMode::selectByUserAndViewModeId(SocketService::kPhone, entry->id());
            QVERIFY(row);
            QCOMPARE(row->cameraList(), (QStringList{"CAM-ALLOW", "", "", ""}));
            delete row.data();
            QCOMPARE(entry->cameraList(), (QStringList{"CAM-ALLOW", "", "", ""}));
        } else {
            QCOMPARE(entry->id(), idBefore);
            QVERIFY(entry->cameraList().isEmpty());
            // An existing view that could not be written asks to retry; a new one stays unsaved.
            QCOMPARE(restore.size(), missingRow ? 1 : 0);
        }
    }

    // The mend: a save whose request never returns is ended by the REST time-out and does not
    // block the next save.
    void lostSaveDoesNotBlock()
    {
        ZEBApiTimings::setRequestTimeoutMs(300);
        script(kUpdate, 200, R"({"code_status":1200,"data":[]})", true);
        ZEBComCamGrid g(view(QStringLiteral("cv-a"), 4, {"CAM-ALLOW"}), true);
        g.addOneCam(QStringLiteral("CAM-PLAIN"));
        answerDialog(false);
        g.saveButton()->click();
        QVERIFY(ZEBConfig::instance()->isSavingViewMode());
        QTRY_VERIFY(!ZEBConfig::instance()->isSavingViewMode());
        ZEBApiTimings::resetToDefaults();
        // On a busy machine the client can give the request up before it has reached the service: the
        // held answer is then still armed and took the next save too, which waited out the whole time-out
        // and then asked to retry with nobody to answer. What the lost save left at the service goes.
        QVERIFY(LiveViewSession::fresh(m_fixture));
        QSignalSpy saved(ZEBConfig::instance(), &ZEBConfig::sn_grid_save);
        g.callUpdateViewModeAPI(true);
        QTRY_COMPARE(saved.size(), 1);
    }

    // The mend: an answer after its grid is gone does nothing but end the save.
    void replyAfterGridGone()
    {
        script(kCreate, 200, R"({"code_status":1200,"result":true,"data":[{"custom_view_id":"cv-late"}]})", true);
        ZEBComCusViewMode* entry = view(QString(), 4, {"CAM-ALLOW"});
        QSignalSpy saved(ZEBConfig::instance(), &ZEBConfig::sn_grid_save);
        auto g = std::make_unique<ZEBComCamGrid>(entry, true);
        g->callUpdateViewModeAPI(true); // the build-time save runs already: this one is refused
        QVERIFY(ZEBConfig::instance()->isSavingViewMode());
        QTRY_COMPARE(calls(kCreate), 1);
        g.reset();
        QVERIFY(QTest::qWaitFor([this] { return m_fixture.service->releaseHeld(kCreate); }, EklvTest::kWaitMs));
        QTRY_VERIFY(!ZEBConfig::instance()->isSavingViewMode());
        QCOMPARE(saved.size(), 0);
        // The entry still takes the id the service gave, so its next save updates.
        QCOMPARE(entry->id(), QStringLiteral("cv-late"));
        QCOMPARE(calls(kCreate), 1);
    }
};

EKLV_TEST_MAIN(TestCamGrid)
#include "tst_camgrid.moc"
