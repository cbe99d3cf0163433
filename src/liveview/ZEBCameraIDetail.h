/*
 * Declares a fixed-size card that shows one camera and reports a click on it with the index it was
 * given. The card keeps its own hover and selection state, while its owner clears a selection
 * through setSelected.
 */
#pragma once

#include "ZEBResCameraInfo.h"

#include <QWidget>

class QLabel;
class ZEBCameraImage;
class ZEBOnOff;

// One camera card of the management page: picture, on-line badge, name and package texts.
class ZEBCameraIDetail : public QWidget
{
    Q_OBJECT
public:
    ZEBCameraIDetail(const ZEBResCameraInfo& camera, int index, QWidget* parent = nullptr);

    // Does not emit itemClick, so a slot of itemClick can call it without a loop.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    int index() const { return m_index; }
    const ZEBResCameraInfo& camera() const { return m_camera; }
    ZEBCameraImage* image() const { return m_image; }
    ZEBOnOff* badge() const { return m_badge; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* packageNameLabel() const { return m_packageName; }
    QLabel* packageStatusLabel() const { return m_packageStatus; }
    // The colour of the card's state.
    QColor stateColor() const;

    static constexpr int kWidth = 595;
    static constexpr int kHeight = 204;

signals:
    // Sent on a left press of a card that is not selected yet.
    void itemClick(ZEBResCameraInfo camera, int index);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyStyle();

    // The camera as given at construction, when the texts are set too.
    ZEBResCameraInfo m_camera;
    int m_index = 0;
    bool m_selected = false;
    bool m_hovered = false;
    ZEBCameraImage* m_image = nullptr;
    ZEBOnOff* m_badge = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_packageName = nullptr;
    QLabel* m_packageStatus = nullptr;
};
