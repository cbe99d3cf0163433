#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

// Configuration values and the log writer. Reading the encrypted config.cfg and writing log.log
// come with the protection layer.
class ZEBConfigV2 : public QObject
{
    Q_OBJECT
public:
    static QPointer<ZEBConfigV2> instance();

    int useLocal() const { return m_useLocal; }
    int searchTimeMs() const { return m_searchTime * 1000; }
    int researchTimeMs() const { return m_researchTime * 1000; }
    int dssStep() const { return m_dssStep; }
    int delayRetryMs() const { return m_delayRetry * 1000; }

public slots:
    void slLogWrite(const QString& text);
    void slLogWrite(const QStringList& texts);

private:
    ZEBConfigV2();
    int m_useLocal = 0;
    int m_searchTime = 5;
    int m_researchTime = 300;
    int m_dssStep = 500;
    int m_delayRetry = 5;
};
