/*
 * Declares a pop-up that exists at most once behind instance() and keeps the shown places together
 * with the state of the choice. The setters written inline here only store their value: they
 * neither move marks nor emit anything. To change the visible mark as well, selectPlace(),
 * selectIndex() or clearMarks() must be used.
 */
#pragma once

#include "ZEBPlacePopup.h"
#include "ZEBResCompany.h"

#include <QList>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;
class ZEBEmptyWidget;
class ZEBPlaceWidget;

// The place pop-up beside the company pop-up: the places of one company, the current one checked.
// Choosing a place closes both pop-ups and reports it (clickItem; sn_changeMode first when the place
// belongs to another company than the session's).
class ZEBPlaceDialog : public ZEBPlacePopup
{
    Q_OBJECT
public:
    static constexpr int kWidth = 268;
    // ZEBPlaceWidget fixes its own size to the same 268 by 40 with literal numbers, so both places
    // have to change together.
    static constexpr int kRowHeight = 40;

    static ZEBPlaceDialog* instance();
    static ZEBPlaceDialog* existing();
    static void resetInstance();

    void attachTo(QWidget* owner) override;
    void moveTo(int x, int y);
    void setPlaces(const QList<ZEBResPlace>& places);
    // Has to be set again after each hide, since hiding resets it, and before a row is clicked,
    // since the click makes it the owning index.
    void setPendingCompanyIndex(int index) { m_pendingCompanyIndex = index; }
    void setSelectedCompanyIndex(int index) override { m_owningCompanyIndex = index; }
    void setSelectedIndex(int index) override { m_selectedIndex = index; }
    // Decides whether a click counts as a change of company, so it must belong to the same company
    // as the list given to setPlaces().
    void setCompanyLicense(const QString& license) { m_companyLicense = license; }
    void setCurrentPlaceId(const QString& id) override { m_currentPlaceId = id; }
    void selectPlace(const QString& placeId) override;
    void selectIndex(int index);
    int placePermission(const QString& placeId) const override;
    // No place marked (the saved login was cleared).
    void clearMarks();

    int pendingCompanyIndex() const { return m_pendingCompanyIndex; }
    int owningCompanyIndex() const { return m_owningCompanyIndex; }
    int selectedIndex() const { return m_selectedIndex; }
    QString companyLicense() const { return m_companyLicense; }
    QString currentPlaceId() const { return m_currentPlaceId; }
    const QList<ZEBResPlace>& places() const { return m_places; }
    const QList<ZEBPlaceWidget*>& rows() const { return m_rows; }
    QWidget* contentWidget() const { return m_content; }
    QPoint storedPosition() const { return QPoint(m_x, m_y); }

public slots:
    void clickItemManage(int indexClick);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ZEBPlaceDialog();
    void markOnly(int index);

    // Guarded, so it turns null if the owner is deleted.
    QPointer<QWidget> m_owner;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<ZEBResPlace> m_places;
    // Parallel to m_places, in the same order. The content widget owns the rows.
    QList<ZEBPlaceWidget*> m_rows;
    // Null while places are shown; setPlaces() makes a new one for an empty list.
    ZEBEmptyWidget* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_outerLayout = nullptr;
    QWidget* m_content = nullptr;
    // The company whose places are being shown but not yet chosen from, or -1 for none.
    int m_pendingCompanyIndex = -1;
    int m_owningCompanyIndex = 0;
    int m_selectedIndex = 0;
    QString m_companyLicense;
    QString m_currentPlaceId;
    // The last position given to moveTo(); m_y also limits the height in setPlaces().
    int m_x = 0;
    int m_y = 0;
};
