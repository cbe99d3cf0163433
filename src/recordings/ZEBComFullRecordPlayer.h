#pragma once

#include "ZEBFullRecordPlayerBase.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;
class ZEBReplyBody;
class ZEBComFullRecordError;
class ZEBQVideoWidget;

// The cloud-recording player of the full-record page. The recording is fetched by our own network
// code (TLS verified with the installation's trust) into a private temporary file that the media
// player reads: the media back end never opens the service's URL itself. Only http and https are
// fetched; a non-2xx status, a redirect, no answer in time or a broken transfer shows the
// connection-error page, whose retry loads the same URL again. The temporary file lasts only while
// its recording is the player's: a new load, stop, a failure or the player's end removes it.
class ZEBComFullRecordPlayer : public ZEBFullRecordPlayerBase
{
    Q_OBJECT
public:
    explicit ZEBComFullRecordPlayer(QWidget* parent = nullptr);
    ~ZEBComFullRecordPlayer() override;

    void loadUrl(const QString& url);
    QString url() const { return m_url; }
    QMediaPlayer* mediaPlayer() const { return m_player; }
    ZEBComFullRecordError* errorPage() const { return m_error; }
    ZEBQVideoWidget* videoWidget() const { return m_video; }
    bool isErrorShown() const;
    bool isFetching() const { return !m_reply.isNull(); }

    void play() override;
    void pause() override;
    void stop();
    void togglePlay() override;
    void rewind() override;
    void skipForward() override { fastforward(); }
    void fastforward();
    void setPosition(int position);
    void seekTo(qint64 positionMs) override { setPosition(int(positionMs)); }

    static qreal rateFor(ZEBPlayerControl::SpeedRate rate);

signals:
    // The media player's status, relayed: stays connected whatever the player rebuilds.
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    // A load ended in the error page.
    void loadFailed();

private:
    void abortFetch();
    void onMetaData();
    void onFinished();
    void fail();
    void dropFile();
    void startMedia();
    void onState(QMediaPlayer::State state);
    void onStatus(QMediaPlayer::MediaStatus status);
    void applySpeed(ZEBPlayerControl::SpeedRate rate) override;
    void applyAskedPosition();

    QMediaPlayer* m_player = nullptr;
    ZEBQVideoWidget* m_video = nullptr;
    ZEBPlayerControl* m_control = nullptr;
    ZEBComFullRecordError* m_error = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPointer<ZEBReplyBody> m_body; // of m_reply
    QTemporaryFile* m_file = nullptr;
    QTimer m_probeGuard;
    // The user's seek until the media player has taken it (-1: none): the back end drops a position
    // asked while the media loads, is not yet seekable or changes state, without a word.
    qint64 m_askedPosition = -1;
    QTimer m_seekRetry;
    QString m_url;
    bool m_statusSeen = false;
};
