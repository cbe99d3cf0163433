#pragma once

#include "ZEBComponentBase.h"

class QHBoxLayout;
class QLabel;

// A fixed-size component showing one image, scaled to the label's size.
class ZEBComImage : public ZEBComponentBase
{
    Q_OBJECT
public:
    explicit ZEBComImage(const QString& imagePath, QWidget* parent = nullptr);

    void setImageSize(int w, int h);
    void setImage(const QString& path);
    QString imagePath() const { return m_imagePath; }
    QLabel* imageLabel() const { return m_label; }
    // An image that is a button of its own keeps its presses from the widget under it.
    void setPassesPresses(bool passes) { m_passesPresses = passes; }

signals:
    // Emitted after the base's clicked() for the same press.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void initLayout() override;
    void initSizePolicy() override;

private:
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    QString m_imagePath;
    bool m_passesPresses = true;
};
