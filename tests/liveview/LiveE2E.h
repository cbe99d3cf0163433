#pragma once

// What the live end-to-end tests share: the scenario's cameras and devices of both roads, the signed-in
// client's main window against the local service, and what a streaming cell is.

#include "FramelessWindow.h"
#include "LiveRoads.h"
#include "../account/TestHooks.h"
#include "ZEBApiTimings.h"
#include "ZEBCamProcessV2.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCamItem.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCustomBar.h"
#include "ZEBComTabItem.h"
#include "ZEBComVTabBar.h"
#include "ZEBConfig.h"
#include "ZEBGridUIStream.h"
#include "ZEBPageView.h"
#include "ZEBScreenHomeSection.h"

#include "../account/SignInHarness.h"

#include <QTemporaryDir>

namespace LiveE2E {

// A camera of the place; its relay link plays relay.ts of the service's media folder.
inline QJsonObject camera(const QString& serial, const QString& place, const QString& admission,
                          const QJsonObject& extra = {})
{
    QJsonObject c{{"serial", serial},
                  {"name", serial},
                  {"place", place},
                  {"status", 1},
                  {"permission", -1},
                  {"admission", admission},
                  {"account", QJsonObject{{"username", "admin"}, {"password", "cam-pass"}}},
                  {"relay", QJsonObject{{"0", "relay.ts"}, {"1", "relay.ts"}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

// A device the simulated SDK opens, playing cam.mp4 on both streams.
inline QJsonObject device(const QString& serial, const QJsonObject& behaviour = {})
{
    return QJsonObject{{"serial", serial},
                       {"account", QJsonObject{{"user", "admin"}, {"password", "cam-pass"}}},
                       {"media", QJsonObject{{"main", "cam.mp4"}, {"sub", "cam.mp4"}}},
                       {"behaviour", behaviour}};
}

// Starts the local service on the scenario (written to dir/scenario.json, media from dir/media) and
// shows the client's main window at the sign-in; false when the service does not start.
inline bool startClient(SignIn::Harness& h, const QDir& dir, const QJsonObject& scenario, const QSize& size,
                        FramelessWindow** window, ZEBPageView** view)
{
    QFile file(dir.filePath(QStringLiteral("scenario.json")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(scenario).toJson());
    file.close();
    if (!h.start(10, 10, file.fileName(), dir.filePath(QStringLiteral("media"))))
        return false;
    ZEBApiTimings::setSessionResetDelayMs(20);
    TestHooks::install();
    *window = FramelessWindow::instance();
    *view = ZEBPageView::instance();
    (*window)->setPageView(*view);
    (*window)->resize(size);
    (*window)->show();
    return QTest::qWaitForWindowExposed(*window);
}

// The cell shows video: its process's window has presented frames.
inline bool streaming(ZEBComCameraView_V2* c)
{
    return c && c->status() == ZEBComCameraView_V2::Streaming && c->process() && c->process()->streamRect()
        && c->process()->streamRect()->framesPresented() > 0;
}

inline ZEBComCamItem* sideBarRow(ZEBComCustomBar* bar, const QString& serial)
{
    for (ZEBComCamItem* item : bar->cameraItems()) {
        if (item->serial() == serial)
            return item;
    }
    return nullptr;
}

// Generous: a loaded machine decodes many streams slowly, and a sanitizer build is slower still.
constexpr int kStreamWaitMs = 60000;

// The client of a live end-to-end test: its folder, the local service, the main window and both roads.
class Session : public QObject
{
protected:
    QTemporaryDir m_dir;
    SignIn::Harness h;
    FramelessWindow* m_window = nullptr;
    ZEBPageView* m_view = nullptr;
    LiveRoads m_roads;

    ZEBComVTabBar* tabScreen() const { return qobject_cast<ZEBComVTabBar*>(m_view->currentPage()); }
    static ZEBScreenHomeSection* home() { return ZEBScreenHomeSection::instance(); }
    static ZEBComCamGrid* grid() { return home() ? home()->currentGrid() : nullptr; }
    ZEBComCamItem* sideBarRow(const QString& serial) const { return LiveE2E::sideBarRow(home()->customBar(), serial); }

    // The grid's cell showing the camera, or null.
    static ZEBComCameraView_V2* cellOf(const QString& serial)
    {
        if (!grid())
            return nullptr;
        for (ZEBComCameraView_V2* c : grid()->cells()) {
            if (c->serial() == serial)
                return c;
        }
        return nullptr;
    }

    // Through the sign-in pages to the tab screen showing the place's grid.
    void signIn(const QString& place)
    {
        SignIn::signInThroughPages(m_window, m_view);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY(tabScreen() != nullptr);
        QTRY_COMPARE(ZEBConfig::instance()->currentPlaceId(), place);
        QTRY_VERIFY_WITH_TIMEOUT(grid() != nullptr, kStreamWaitMs);
    }
};

} // namespace LiveE2E
