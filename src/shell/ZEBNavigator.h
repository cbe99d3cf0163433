#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class IZEBPage;

// The back/forward history of the main tab screen's destinations (Home, Moments, Management,
// Settings). Owns every page it holds. GUI thread only.
class ZEBNavigator : public QObject
{
    Q_OBJECT
public:
    // Built anew (empty) when none exists.
    static ZEBNavigator* instance();
    ~ZEBNavigator() override;

    IZEBPage* current() const { return m_current; }
    const QVector<IZEBPage*>& backPages() const { return m_backPages; }
    const QVector<IZEBPage*>& forwardPages() const { return m_forwardPages; }

    // The home section opened its full-record view, or enlarged one camera: the next back on Home
    // undoes that first.
    void setHomeOverlayBack(bool value);
    void setHomeGridRestoreBack(bool value);
    bool homeOverlayBack() const { return m_homeOverlayBack; }
    bool homeGridRestoreBack() const { return m_homeGridRestoreBack; }

public slots:
    // Takes the page; a page named as the current one is discarded.
    void pushPage(IZEBPage* page);
    void back();
    void forward();
    void reset();

signals:
    void sn_setEnableBack(bool available);
    void sn_setEnableForward(bool available);
    void snBackPagesCallb(bool available);
    void snFowardPagesCallb(bool available);

private:
    ZEBNavigator() = default;
    void clearForward();

    IZEBPage* m_current = nullptr;
    QVector<IZEBPage*> m_backPages;
    QVector<IZEBPage*> m_forwardPages;
    bool m_homeGridRestoreBack = false;
    bool m_homeOverlayBack = false;
};
