#pragma once

#include "ZEBComponentBase.h"
#include "ZEBResCamera.h"
#include "ZEBResCustomView.h"

#include <QList>
#include <QPointer>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class ZEBComAccordion;
class ZEBComCamItem;
class ZEBComCusViewMode;
class ZEBComImage;
class ZEBComRefesh;
class ZEBDBMViewMode;

// The home section's side bar: the place's view modes (select, add, rename, delete) and its cameras
// (dragged into the grid). The toggle at its edge opens and closes the panel, which is also the
// grids' edit mode. One bar is alive at a time and reachable statically.
class ZEBComCustomBar : public ZEBComponentBase
{
    Q_OBJECT
public:
    explicit ZEBComCustomBar(QWidget* parent = nullptr);

    static QPointer<ZEBComCustomBar> instance();
    // Removes that camera's row from the bar alive (a withdrawn permission); nothing without a bar.
    static void removeCameraItem(QString serial);

    QList<ZEBComCusViewMode*> viewModes() const { return m_entries; }
    QList<ZEBComCamItem*> cameraItems() const { return m_cameras; }
    QStringList cameraSerials() const;
    QStringList viewModeNames() const;
    ZEBComAccordion* viewModeAccordion() const { return m_viewAccordion; }
    ZEBComAccordion* cameraAccordion() const { return m_cameraAccordion; }
    ZEBComRefesh* refreshControl() const { return m_refresh; }
    ZEBComImage* toggleImage() const { return m_toggle; }
    QWidget* panel() const { return m_panel; }

    // The name a new view gets: the base name and one more than the highest number in use.
    static QString nextViewName(const QString& base, const QStringList& names);
    // A view name the user may give: 1 to 30 letters, digits or blanks once accents are removed.
    static bool isValidViewName(const QString& name);

public slots:
    void fillViewModes(QList<ZEBResCustomView*> lstData);
    void fillLocalViewModes(QList<QPointer<ZEBDBMViewMode>> lstData);
    void setCameras(QList<ZEBResCamera*> lstData);
    void selectLastViewMode();
    void addViewMode();
    void toggleCusBar();
    void refreshPlace();
    void clearLists();

signals:
    void snReloadPlace();
    void snShowEmptyMode();
    void snFnGet_LastViewMode();
    void snFnGet_ViewModeByPlace(QList<ZEBResCustomView*> lstData);
    void snFnGet_SpecViewModeByPlace(QList<QPointer<ZEBDBMViewMode>> lstData);
    void snFnGet_CameraByPlace(QList<ZEBResCamera*> lstData);
    void snToggleCusBar();
    // The entries travel guarded: the home section takes them queued, and a rebuilt list may have
    // freed them by then.
    void snSelectViewMode(QPointer<ZEBComCusViewMode> pViewMode);
    void snDoubleClickCamera(QString serial);
    // The entry renamed (not necessarily the view shown).
    void snViewModeNameChanged(QPointer<ZEBComCusViewMode> pViewMode);
    void snAutoSelected();

protected:
    void initLayout() override;
    void initConnections() override;
    void initAnimations() override;
    void initSizePolicy() override;

private:
    void fillEntries(const QList<ZEBResCustomView>& views);
    void removeEntries();
    void removeCameraRows();
    ZEBComCusViewMode* createEntry(const ZEBResCustomView& view);
    void onEntrySelected(ZEBComCusViewMode* entry);
    void renameViewMode(QPointer<ZEBComCusViewMode> entry);
    void deleteViewMode(QPointer<ZEBComCusViewMode> entry);
    bool confirmDelete(const QString& name);
    void deleteLocalView(QPointer<ZEBComCusViewMode> entry);
    void removeEntry(ZEBComCusViewMode* entry);
    void removeItem(const QString& serial);
    void onLeadingClicked(ZEBComAccordion* accordion);
    QString text(const char* key) const;

    QHBoxLayout* m_mainLayout = nullptr;
    QWidget* m_panel = nullptr;
    QWidget* m_titleBar = nullptr;
    ZEBComRefesh* m_refresh = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    ZEBComAccordion* m_viewAccordion = nullptr;
    QVBoxLayout* m_viewLayout = nullptr;
    ZEBComAccordion* m_cameraAccordion = nullptr;
    QVBoxLayout* m_cameraLayout = nullptr;
    ZEBComImage* m_toggle = nullptr;
    QList<ZEBComCusViewMode*> m_entries;
    QList<ZEBComCamItem*> m_cameras;
    bool m_renaming = false;
    bool m_deleting = false;
};
