#pragma once

#include "ZEBLatestRequest.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QVBoxLayout;
class ZEBButton;
class ZEBComCusViewMode;

// The home section's first page: loads the definition of the chosen view mode (spinner, or an error
// page with a retry button) and hands the view entry back through snDisplayGrid. Also carries the
// grid header shown while the side-bar panel is closed. One page for the life of the program.
class ZEBViewModeUIProcess : public QWidget
{
    Q_OBJECT
public:
    enum eViewModeProcessMode { UiNone = 0, UiFull = 1, UiCompact = 2 };
    Q_ENUM(eViewModeProcessMode)
    enum eViewModeState { StateNone = 0, Loading = 1, Failed = 2 };
    Q_ENUM(eViewModeState)
    Q_PROPERTY(eViewModeProcessMode ui_mode READ uiMode WRITE setUiMode NOTIFY ui_modeChanged)
    Q_PROPERTY(eViewModeState state READ state WRITE setState NOTIFY stateChanged)

    static QPointer<ZEBViewModeUIProcess> instance();

    eViewModeProcessMode uiMode() const { return m_uiMode; }
    void setUiMode(eViewModeProcessMode mode);
    eViewModeState state() const { return m_state; }
    void setState(eViewModeState state);

    // The view being loaded (null when none or when it was deleted).
    ZEBComCusViewMode* viewMode() const { return m_viewMode; }
    QWidget* header() const { return m_header; }
    ZEBButton* retryButton() const { return m_retry; }
    QVBoxLayout* mainLayout() const { return m_mainLayout; }
    // Index of the content's page: 0 spinner, 1 error.
    int pageIndex() const;

public slots:
    // Loads the view's definition; only the latest view asked for is ever displayed.
    void loadViewMode(ZEBComCusViewMode* viewMode);
    // Forgets the view asked for: a reply still on its way is dropped (the place changed, a grid
    // was shown by other means).
    void cancel();
    void slShowUIFullVersion();
    void slShowUICompactVersion();
    void slSetCusBarToggle(bool expand);

signals:
    void ui_modeChanged();
    void stateChanged();
    void snDisplayGrid(ZEBComCusViewMode* viewMode);

private slots:
    void sl_ui_modeChanged();
    void sl_stateChanged();
    void sl_retry_clicked();

private:
    ZEBViewModeUIProcess();
    QWidget* buildErrorPage();
    void onDetail(ZEBComCusViewMode* viewMode, const QJsonObject& reply, int status);

    eViewModeProcessMode m_uiMode = UiNone;
    eViewModeState m_state = StateNone;
    QPointer<ZEBComCusViewMode> m_viewMode;
    ZEBLatestRequest m_request;
    QVBoxLayout* m_mainLayout = nullptr;
    QWidget* m_header = nullptr;
    QStackedLayout* m_stack = nullptr;
    QLabel* m_loading = nullptr;
    ZEBButton* m_retry = nullptr;
};
