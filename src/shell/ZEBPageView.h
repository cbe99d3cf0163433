#pragma once

#include "ZEBScreenBase.h"

#include <QPointer>

class QGridLayout;
class QStackedLayout;

// The single page holder of the main window: intro, login container or main tab screen.
class ZEBPageView : public ZEBScreenBase
{
    Q_OBJECT
public:
    enum ePageType { PageIntro = 0, PageLogin = 1, PageHome = 2 };

    static ZEBPageView* instance();

    void setNextPage(QWidget* page, int type);

    QWidget* currentPage() const;
    QWidget* nextPage() const { return m_nextPage; }
    int nextType() const { return m_nextType; }
    QWidget* previousPage() const { return m_previousPage; }
    int previousType() const { return m_previousType; }
    QGridLayout* gridLayout() const { return m_grid; }

signals:
    void setConfigFrameless(bool isFullScreen);

public slots:
    void layoutWidget();
    void changePage(bool modeFromhome);
    void changePage();
    void setConfig(bool isFullScreen);

private slots:
    void slotThreadCallChangePage();

private:
    ZEBPageView();
    void log(const QString& text);

    // Guarded: the previous page may already be gone when the next change records over it.
    QPointer<QWidget> m_previousPage;
    bool m_hasPrevious = false;
    int m_previousType = 0;
    QPointer<QWidget> m_nextPage;
    int m_nextType = 0;
    QStackedLayout* m_stack = nullptr;
    QGridLayout* m_grid = nullptr;
};
