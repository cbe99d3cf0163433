#pragma once

#include "ZEBCamProcessV2.h"

#include <QLabel>
#include <QPixmap>

class ZEBButton;

// What a grid cell shows when its camera failed: the kind's icon, title, description and action
// over the camera's last picture behind a dark mask.
class ZEBGridUIError : public QLabel
{
    Q_OBJECT
public:
    explicit ZEBGridUIError(QWidget* parent = nullptr);

    // Icon, texts and button of the kind; a value outside the known kinds changes nothing.
    void setErrorKind(ZEBCamProcessV2::eStreamErr kind);
    // The compact form of small cells shows only the title and the button.
    void hideDetails();
    void showDetails();
    void setLastImage(const QPixmap& pixmap);
    QPixmap lastImage() const { return m_lastImage; }

    QLabel* iconLabel() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }
    ZEBButton* actionButton() const { return m_action; }
    QString iconPath() const { return m_iconPath; }

public slots:
    void slSetPixLstImg(QPixmap ppix);

signals:
    void snActionClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_lastImage;
    QString m_iconPath;
    QLabel* m_mask = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    ZEBButton* m_action = nullptr;
};
