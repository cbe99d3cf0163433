#pragma once

// What the recordings tests through the signed-in client share: a camera whose day holds cloud records
// around a segment its device keeps, that device, the client started on them, and the way a user
// opens the camera's recordings page.

#include "FullRecordScenario.h"
#include "ZEBComTileBtn.h"
#include "ZEBDialog.h"
#include "ZEBFullRecord.h"
#include "ZEBSessionEnd.h"

#include "../liveview/LiveE2E.h"

namespace RecordingsE2E {

// The camera's day: cloud records of cloudSeconds (playing rec.mp4) around a segment its device keeps.
inline QJsonObject recordedCamera(const QString& serial, const QString& place, int cloudSeconds)
{
    using FullRecordScenario::cloud;
    const QJsonObject today{{"today", QJsonArray{cloud("07:30:00", cloudSeconds, "rec.mp4"),
                                                 cloud("09:15:00", cloudSeconds, "rec.mp4"),
                                                 QJsonObject{{"start", "11:00:00"}, {"duration", 600}, {"anr", true}},
                                                 cloud("12:00:00", cloudSeconds, "rec.mp4")}}};
    return LiveE2E::camera(serial, place, QStringLiteral("allow"), {{"recordings", today}});
}

// Its device: two records inside the segment, each playing cam.mp4.
inline QJsonObject recordingDevice(const QString& serial, int loginDelayMs)
{
    using FullRecordScenario::today;
    QJsonObject device = LiveE2E::device(serial, QJsonObject{{"login_delay_ms", loginDelayMs}});
    device.insert("recordings",
                  QJsonArray{QJsonObject{{"file", "a.h264"}, {"begin", today("11:01:00")}, {"end", today("11:01:30")},
                                         {"type", 0}, {"media", "cam.mp4"}},
                             QJsonObject{{"file", "b.h264"}, {"begin", today("11:05:00")}, {"end", today("11:05:30")},
                                         {"type", 0}, {"media", "cam.mp4"}}});
    return device;
}

class Session : public LiveE2E::Session
{
protected:
    // The client at the sign-in, on the companies and cameras given and a 4-cell view of the cameras
    // in place; the account signs in any number of times, and its sign-out questions are answered yes.
    bool startClient(const QJsonArray& companies, const QJsonArray& cameras, const QString& place)
    {
        QJsonObject s = SignIn::scenarioSigningInAgain();
        s.insert("companies", companies);
        s.insert("cameras", cameras);
        QJsonArray serials;
        for (const QJsonValue& camera : cameras)
            serials.append(camera.toObject().value("serial"));
        s.insert("custom_views", QJsonArray{QJsonObject{{"id", "cv-rec"},
                                                        {"place", place},
                                                        {"name", QString::fromUtf8("Cổng")},
                                                        {"grid", 4},
                                                        {"camera_list", serials}}});
        if (!LiveE2E::startClient(h, QDir(m_dir.path()), s, QSize(1600, 1000), &m_window, &m_view))
            return false;
        connect(m_window->sessionEnd(), &ZEBSessionEnd::dialogShown, this,
                [](ZEBDialog* dialog) { dialog->done(ZEBDialog::Accepted); });
        return true;
    }

    // From the place's grid to the camera's recordings page, as a user goes there; null when it does
    // not open.
    ZEBFullRecord* openRecordings(const QString& serial)
    {
        ZEBComCameraView_V2* cell = nullptr;
        if (!QTest::qWaitFor([&] { return (cell = cellOf(serial)) && cell->status() != ZEBComCameraView_V2::Empty; },
                             LiveE2E::kStreamWaitMs))
            return nullptr;
        if (home()->getSingleLiveView().data() != cell) {
            QTest::mouseDClick(cell, Qt::LeftButton);
            if (!QTest::qWaitFor([cell] { return home()->getSingleLiveView().data() == cell; }, EklvTest::kWaitMs))
                return nullptr;
        }
        QTest::mousePress(home()->fullRecordTile(), Qt::LeftButton);
        ZEBFullRecord* page = home()->getFullRecord();
        const bool opened = QTest::qWaitFor(
            [page, serial] { return page->isVisible() && page->openedSerial() == serial; }, EklvTest::kWaitMs);
        return opened ? page : nullptr;
    }
};

} // namespace RecordingsE2E
