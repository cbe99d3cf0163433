#pragma once

#include "ZEBResCompany.h"

#include <QList>
#include <QWidget>

// What the shell needs of the title bar's company pop-up (built above the shell, one per session).
// It also caches the user's companies and places for lookups.
class ZEBCompanyPopup : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void attachTo(QWidget* owner) = 0;
    // Sizes the pop-up and moves it to (x, y), global coordinates.
    virtual void showAt(int x, int y) = 0;
    // Shows the cached list, or fetches it again when it was marked stale.
    virtual void reload() = 0;
    // Row index highlighted; -1 for none.
    virtual void highlightRow(int index) = 0;

    virtual void setCompanies(const QList<ZEBResCompany>& companies) = 0;
    virtual QList<ZEBResCompany> companies() const = 0;
    // Marks the company of that licence and prepares its places in the place pop-up.
    virtual void selectCompanyByLicense(const QString& license) = 0;
    virtual void setSelectedIndex(int index) = 0;

    // Name of the first company with that licence; empty when none.
    virtual QString companyOfLicense(const QString& license) const = 0;

    // Lookups in the cached list.
    bool hasCompany(const QString& companyId) const;
    // Licence of the company with that id; empty when none has it (or for the family account).
    QString licenseOfCompany(const QString& companyId) const;
    bool hasCompanyPlace(const QString& license, const QString& placeId) const;
    // First place of the first company with that licence; empty when it has none.
    QString firstPlaceOfLicense(const QString& license) const;

signals:
    // A list fetched again no longer holds the current company and place.
    void sn_reloadCompanyPlace(QList<ZEBResCompany> value);
};
