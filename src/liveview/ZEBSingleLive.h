#pragma once

#include <QPointer>
#include <QWidget>

// Holds the cell enlarged as single live. Its hiding and showing (page change, minimising) tell the
// home section when to enter and leave picture-in-picture. One exists at a time.
class ZEBSingleLive : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBSingleLive(QWidget* parent = nullptr);

    static QPointer<ZEBSingleLive> instance();

signals:
    void snShown();
    void snHide();

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The hide that follows creation is not the user leaving the view.
    bool m_firstHide = true;
};
