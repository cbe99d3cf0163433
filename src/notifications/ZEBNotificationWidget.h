#pragma once

#include "ZEBResNotification.h"

#include <QWidget>

class QLabel;
class ZEBElidedLabel;
class ZEBImageUrl;

// One row of the bell list: type icon, title, date and, when the notification has one, a thumbnail.
// Read rows look dimmer than unread ones.
class ZEBNotificationWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 342;
    static constexpr int kHeightWithImage = 158;
    static constexpr int kHeightPlain = 98;
    static int heightFor(const ZEBResNotification& notification);

    ZEBNotificationWidget(const ZEBResNotification& notification, int row, QWidget* parent = nullptr);

    int row() const { return m_row; }
    const ZEBResNotification& notification() const { return m_notification; }
    QString titleText() const;
    QString dateText() const;
    bool hasImage() const { return m_image != nullptr; }

public slots:
    void onReplyIconFinished(QByteArray data);
    void onReplyFinished(QByteArray data);

private:
    ZEBResNotification m_notification;
    int m_row;
    QLabel* m_icon = nullptr;
    ZEBElidedLabel* m_title = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_image = nullptr;
    ZEBImageUrl* m_iconFetch = nullptr;
    ZEBImageUrl* m_imageFetch = nullptr;
};
