#pragma once

#include "ZEBResCustomView.h"

#include <QWidget>

class QLabel;
class ZEBComImage;
class ZEBInputText;

// One view mode of the side bar (id, name, grid size, one serial per cell): selected by a press,
// renamed after a double click, deleted through its icon. The grids load the view it describes.
class ZEBComCusViewMode : public QWidget
{
    Q_OBJECT
public:
    enum eLook { Normal = 0, Hovered = 1, Selected = 3 };

    explicit ZEBComCusViewMode(const ZEBResCustomView& view, QWidget* parent = nullptr);
    // An unsaved 4-cell view of that name.
    explicit ZEBComCusViewMode(const QString& name, QWidget* parent = nullptr);

    QString id() const { return m_id; }
    void setId(const QString& id) { m_id = id; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    int gridMode() const { return m_gridMode; }
    void setGridMode(int gridMode) { m_gridMode = gridMode; }
    QStringList cameraList() const { return m_cameraList; }
    void setCameraList(const QStringList& cameras) { m_cameraList = cameras; }
    const ZEBResCustomView& record() const { return m_record; }

    bool isSelected() const { return m_selected; }
    // Selecting shows the name, marks the entry and emits snSelected; deselecting emits nothing.
    void setSelected(bool selected);
    // Shows the rename edit as the UI state's inline edit, or puts the name back.
    void setEditing(bool editing);
    bool isEditing() const;
    // Normal and selected are kept; hover is drawn over a normal entry only.
    void applyState(int state);
    int appliedState() const { return m_appliedState; }

    ZEBInputText* renameEdit() const { return m_edit; }
    ZEBComImage* viewIcon() const { return m_viewIcon; }
    ZEBComImage* deleteIcon() const { return m_deleteIcon; }
    QLabel* nameLabel() const { return m_nameLabel; }

signals:
    void snSelected();
    void snDelete();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void build();
    void onDeleteClicked();

    ZEBResCustomView m_record;
    QString m_id;
    int m_gridMode = 4;
    QStringList m_cameraList;
    QString m_name;
    bool m_selected = false;
    bool m_skipNextPress = false;
    int m_appliedState = Normal;
    ZEBComImage* m_viewIcon = nullptr;
    QWidget* m_nameBox = nullptr;
    QLabel* m_nameLabel = nullptr;
    ZEBComImage* m_deleteIcon = nullptr;
    ZEBInputText* m_edit = nullptr;
};
