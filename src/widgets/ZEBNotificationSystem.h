#pragma once

#include "ZEBResPayLoad.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class ZEBImageUrl;
class QToolButton;
class QVBoxLayout;
class ZEBElidedLabel;

// The one toast window: a dark card at the bottom-right corner of the primary screen that fades in,
// stays a few seconds and fades out. Push toasts are clickable: a click brings the main window up and
// reports the payload the toast showed. GUI thread only.
class ZEBNotificationSystem : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float ZEBNotificationSystemOpacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
public:
    static ZEBNotificationSystem* instance();

    static constexpr int kWidth = 600;
    static constexpr int kFadeMs = 500;
    static constexpr int kShowMs = 3000;
    static constexpr int kClickHideMs = 100;
    // Test hook: the length of one display second, the fades and the click pause (in ms).
    static void setTimings(int secondMs, int fadeMs, int clickHideMs);

    float opacity() const { return m_opacity; }
    void setOpacity(float opacity);
    // Stores a payload and makes the next thumbnail toast clickable, without showing anything.
    void setPushPayload(const ZEBResPayLoad& payload);
    bool isPush() const { return m_push; }
    ZEBResPayLoad pushPayload() const { return m_payload; }
    QString title() const { return m_title; }
    QString body() const { return m_body; }
    QString imageUrl() const { return m_url; }
    QLabel* thumbnailLabel() const { return m_thumbnail; }
    ZEBElidedLabel* titleLabel() const { return m_titleLabel; }
    ZEBElidedLabel* bodyLabel() const { return m_bodyLabel; }
    // Where the company of a clicked push is made known before the click is reported; unset: at once.
    using CompanyCheck = std::function<void(const QString& companyId, std::function<void()> then)>;
    static void setCompanyCheck(CompanyCheck check);

public slots:
    void showNotificationSystem(QString title, QString body, int typeMess = 1, int time = 5);
    void showNotificationSystem(QString title, QString body, QString urlResource, int typeUrl = 0, int time = 5);
    // The toast takes the widget; a null widget shows nothing.
    void showNotificationSystem(QString title, QString body, QWidget* widget, int time = 5);
    void showPushNotification(ZEBResPayLoad res, int time = 5);
    void show();

signals:
    void clickNotificationToWidget(ZEBResPayLoad payload);
    void opacityChanged(float opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void hideAnimation();
    void hide();
    void onReplyFinished(const QByteArray& data);

private:
    ZEBNotificationSystem();
    void dropThumbnailWidget();
    void setColumn(bool withPicture);
    void begin(const QString& title, const QString& body, int time);
    void finish(int extraHeight);
    void fetchImage(const QString& url);
    void drawPicture(const QImage& source);

    float m_opacity = 0;
    QPropertyAnimation m_fade;
    QTimer m_hideTimer;
    QString m_title;
    QString m_body;
    QString m_url;
    int m_typeMess = 0;
    int m_typeUrl = 0;
    int m_time = 5;
    bool m_push = false;
    ZEBResPayLoad m_payload;
    // The clickable toast that has just left the screen: a press on it may be handled only after it hid.
    bool m_leftPush = false;
    ZEBResPayLoad m_leftPayload;
    // Counts the toasts shown, so that the pause after a click hides only the toast clicked.
    quint64 m_shows = 0;
    QPointer<QWidget> m_thumbnailWidget;
    // The picture of the toast on screen; a newer toast drops it with its download.
    QPointer<ZEBImageUrl> m_imageFetch;

    QHBoxLayout* m_layout = nullptr;
    QLabel* m_thumbnail = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    ZEBElidedLabel* m_titleLabel = nullptr;
    ZEBElidedLabel* m_bodyLabel = nullptr;
    QToolButton* m_close = nullptr;
};
