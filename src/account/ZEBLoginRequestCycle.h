#pragma once

#include "ZEBLatestRequest.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class ZEBBanner;
class ZEBProgressbar;
class ZEBRequest;

// The request cycle every login page shares: one running request at a time, a progress bar that
// gives the request 30 s, and the banner that shows what went wrong. Owned by its page, so a reply
// that arrives after the page is gone reaches nobody.
//
// A reply is applied only while its request is the running one: a request that timed out or was
// replaced by a newer one is cut off and its late reply is dropped.
class ZEBLoginRequestCycle : public QObject
{
    Q_OBJECT
public:
    ZEBLoginRequestCycle(ZEBBanner* banner, ZEBProgressbar* bar, QObject* parent);

    // Sends nothing itself: takes the request just made, cuts any earlier one off and starts the
    // progress. onOk gets the reply of a call answered with status 200; other statuses are only traced
    // and the progress runs on to its time-out.
    void start(ZEBRequest* request, std::function<void(const QJsonObject&)> onOk);
    bool isRunning() const { return m_request.isPending(); }
    // Cuts the running request off and stops the progress, without a message.
    void cancel();

    // Success: the bar runs full and disappears.
    void finishProgress();
    // Failure or time-out: the bar stops where it is and disappears.
    void stopProgress();
    // Shows a text of the service (never interpreted as markup) in the banner, sliding it in.
    void showMessage(const QString& text);
    void hideBanner();
    bool isBannerVisible() const;

    int tickCount() const { return m_ticks; }
    QTimer* timer() const { return m_timer; }

signals:
    // The request was given up after the bar's full run; the page becomes usable again.
    void timedOut();

private slots:
    void updateProgressbar();

private:
    void animateBanner();

    QPointer<ZEBBanner> m_banner;
    QPointer<ZEBProgressbar> m_bar;
    QTimer* m_timer = nullptr;
    int m_ticks = 0;
    ZEBLatestRequest m_request;
};
