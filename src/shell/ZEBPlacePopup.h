#pragma once

#include <QWidget>

// What the shell needs of the place pop-up beside the company pop-up (built above the shell).
class ZEBPlacePopup : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void attachTo(QWidget* owner) = 0;
    // Marks the shown place with that id as the current one.
    virtual void selectPlace(const QString& placeId) = 0;
    // Company row of the current place, and row of the current place.
    virtual void setSelectedCompanyIndex(int index) = 0;
    virtual void setSelectedIndex(int index) = 0;
    // The current place's id without marking a row (empty: none is current).
    virtual void setCurrentPlaceId(const QString& id) = 0;
    // Permission of a shown place; 0 when it is not shown.
    virtual int placePermission(const QString& placeId) const = 0;

signals:
    // A place was chosen (its id, its company's licence, its permission and licence type).
    void clickItem(QString idPlace, QString liscen, int permission, int lic_type);
    // The chosen place belongs to another company than the session's.
    void sn_changeMode(QString idPlace, QString liscen, int permission, int lic_type);
    // The pop-up closes after a click.
    void clickItemClose();
};
