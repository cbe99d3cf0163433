#pragma once

#include "ZEBGridUIStream.h"
#include "ZEBSocBase.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Opens one camera's live stream in one grid cell: stream details, viewer admission, then the
// relay or device way into the native window of its stream widget. Progress and failure reach the
// cell through its status and error properties and its signals. GUI thread only.
class ZEBCamProcessV2 : public QObject
{
    Q_OBJECT
public:
    enum eStreamState {
        Idle = 0,
        FetchDetails = 1,
        CheckViewer = 2,
        FetchDssLink = 3,
        ChooseFlow = 4,
        SdkLogin = 5,
        SdkRealPlay = 6,
        SwitchStream = 7,
        WaitFrame = 8,
        Failed = 9
    };
    Q_ENUM(eStreamState)

    enum eStreamErr {
        NoError = 0,
        CameraOffline = 1,
        ConnectionLost = 2,
        NoPackage = 3,
        Unpaid = 4,
        StorageExpired = 5,
        TooManyViewers = 6
    };
    Q_ENUM(eStreamErr)

    Q_PROPERTY(eStreamState status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(QPointer<ZEBGridUIStream> streamRect READ streamRect NOTIFY streamRectChanged)
    Q_PROPERTY(QString serial READ serial WRITE setSerial NOTIFY serialChanged)
    Q_PROPERTY(eStreamErr err READ err WRITE setErr NOTIFY errChanged)

    // Session id of the grid's batch admission message.
    static constexpr const char* kBatchSessionId = "999999999";
    static constexpr int kViewerRetries = 3;

    ZEBCamProcessV2(const WId& ownerWinId, QObject* parent = nullptr);
    ~ZEBCamProcessV2() override;

    eStreamState status() const { return m_status; }
    eStreamErr err() const { return m_err; }
    QString serial() const { return m_serial; }
    QPointer<ZEBGridUIStream> streamRect() const { return m_streamRect; }
    long streamWinId() const { return m_streamWinId; }
    long ownerWinId() const { return m_ownerWinId; }
    // The relay play URL with "%1" for the stream kind; empty when the relay way is closed.
    QString dssUrlTemplate() const { return m_dssUrlTemplate; }

    // Stores a new serial; without offFlowDetails the process fetches its own details, with it the
    // grid delivers them in a batch and the process stays where it is.
    void setSerial(const QString& serial, bool offFlowDetails = false);

    // The permission sent as is_owner when it is -1 (owner): the stream detail's when not 0, else
    // the current place's.
    int permission() const;
    // The stream detail's camera permission (kept in serial-list mode).
    void setCameraPermission(int permission) { m_cameraPermission = permission; }

    // A relay link as the service protects it with the session token, made into the play URL with
    // "%1" in place of the stream-kind character; empty when it cannot be read.
    static QString decryptDssLink(const QString& link, const QString& token);

public slots:
    void setStatus(eStreamState status);
    void setErr(eStreamErr err);
    void slConnectViewerV3(QString sessionId, bool result, ZEBSocBase data);
    void slGetDssLink(QString sessionId, bool result, ZEBSocBase data);
    void slRecordFinished(QJsonObject json);
    void slRecordFail();

signals:
    void statusChanged(eStreamState status);
    void errChanged(eStreamErr err);
    void serialChanged(QString serial);
    void streamRectChanged(QPointer<ZEBGridUIStream> streamRect);
    void snStreamFail(eStreamErr err);
    void snRecordFinished(QJsonObject json);
    void snRecordFail();

private slots:
    void slStatusChanged(eStreamState status);

private:
    bool isOwnReply(const QString& sessionId) const;
    void finishAfterRecording();

    eStreamState m_status = Idle;
    eStreamErr m_err = NoError;
    QString m_serial;
    QPointer<ZEBGridUIStream> m_streamRect;
    long m_streamWinId = 0;
    long m_ownerWinId = 0;
    QString m_dssUrlTemplate;
    int m_viewerRetries = kViewerRetries;
    int m_cameraPermission = 0;
    // The WebSocket client's reply signals, connected while the process waits for that reply.
    QMetaObject::Connection m_viewerReply;
    QMetaObject::Connection m_dssLinkReply;
};
