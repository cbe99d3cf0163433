/*
 * Couples one network request to a ticking progress bar and a message banner. start() arms the
 * timer and filters the reply, and updateProgressbar counts the ticks and gives up when they run
 * out. An accepted reply does not stop the timer: the callback has to end the run with
 * finishProgress or stopProgress, otherwise timedOut still follows.
 */
#include "ZEBLoginRequestCycle.h"

#include "ZEBAccountTimings.h"
#include "ZEBBanner.h"
#include "ZEBProgressbar.h"
#include "ZEBRequest.h"
#include "ZEBScreenBase.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

ZEBLoginRequestCycle::ZEBLoginRequestCycle(ZEBBanner* banner, ZEBProgressbar* bar, QObject* parent)
    : QObject(parent)
    , m_banner(banner)
    , m_bar(bar)
    , m_timer(new QTimer(this))
{
    // Messages come from the service: they are shown as written, never as rich text.
    if (m_banner)
        m_banner->setTextFormat(Qt::PlainText);
    connect(m_timer, &QTimer::timeout, this, &ZEBLoginRequestCycle::updateProgressbar);
}

// A null request is accepted: nothing is connected, but the timer runs all the same and ends in
// timedOut. Starting again while the timer runs restarts the count from zero.
void ZEBLoginRequestCycle::start(ZEBRequest* request, std::function<void(const QJsonObject&)> onOk)
{
    m_request.replace(request);
    if (request) {
        QPointer<ZEBRequest> sent(request);
        connect(request, &ZEBRequest::sendSignal, this,
                [this, sent, onOk = std::move(onOk)](const QJsonObject& obj, int status) {
                    // Only the running request may answer; anything else was cut off already.
                    if (!sent || sent != m_request.current())
                        return;
                    m_request.drop();
                    if (!isStatusOk(status)) {
                        qDebug() << "Status code: " << status;
                        return;
                    }
                    onOk(obj);
                });
    }
    m_ticks = 0;
    if (m_bar)
        m_bar->setValue(0);
    m_timer->start(ZEBAccountTimings::progressTickMs());
}

void ZEBLoginRequestCycle::cancel()
{
    m_request.drop();
    stopProgress();
}

void ZEBLoginRequestCycle::finishProgress()
{
    if (m_bar) {
        // The bar is hidden two lines on, so the full value is painted at once instead of waiting
        // for the event loop.
        m_bar->setValue(m_bar->maximum());
        m_bar->repaint();
        m_bar->hide();
    }
    m_timer->stop();
}

void ZEBLoginRequestCycle::stopProgress()
{
    m_timer->stop();
    if (m_bar)
        m_bar->hide();
}

void ZEBLoginRequestCycle::updateProgressbar()
{
    ++m_ticks;
    if (m_bar) {
        // The bar appears with the first tick, not in start(), so a reply handled before that tick
        // never makes it flash up.
        if (m_bar->isHidden())
            m_bar->show();
        m_bar->setValue(m_ticks);
        m_bar->repaint();
    }
    // The tick count is the time limit: with a maximum of 300 the request is given up on tick 300.
    // The constant stands in when the bar no longer exists.
    const int maximum = m_bar ? m_bar->maximum() : ZEBAccountTimings::kProgressTicks;
    if (m_ticks >= maximum) {
        m_request.drop();
        stopProgress();
        // Emitted last, when the request is cut off and the timer stopped, so a receiver may start
        // a new request.
        emit timedOut();
    }
}

void ZEBLoginRequestCycle::showMessage(const QString& text)
{
    if (!m_banner)
        return;
    m_banner->setText(text);
    m_banner->show();
    animateBanner();
}

void ZEBLoginRequestCycle::hideBanner()
{
    if (m_banner && m_banner->isVisible())
        m_banner->hide();
}

bool ZEBLoginRequestCycle::isBannerVisible() const
{
    return m_banner && m_banner->isVisible();
}

void ZEBLoginRequestCycle::animateBanner()
{
    const QRect end = m_banner->geometry();
    // Owned by what they animate: a page or a message replaced mid-animation takes its animation along.
    auto* slide = new QPropertyAnimation(m_banner, "geometry", m_banner);
    slide->setDuration(100);
    slide->setStartValue(end.translated(0, -30));
    slide->setEndValue(end);
    slide->setEasingCurve(QEasingCurve::Linear);

    auto* effect = new QGraphicsOpacityEffect(m_banner);
    // The banner owns its effect and deletes the previous one here, which also ends a fade still
    // running on it.
    m_banner->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(100);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutQuad);

    slide->start(QAbstractAnimation::DeleteWhenStopped);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
