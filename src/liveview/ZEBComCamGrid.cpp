#include "ZEBComCamGrid.h"

#include "ZEBComCameraView_V2.h"
#include "ZEBConfig.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <cmath>

ZEBComCamGrid::ZEBComCamGrid(int mode, QWidget* parent)
    : QWidget(parent)
    , m_mode(qMax(1, mode))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_saveButton = new QPushButton(this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setEnabled(false);
    layout->addWidget(m_saveButton, 0, Qt::AlignRight);

    m_gridLayout = new QGridLayout;
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(1);
    layout->addLayout(m_gridLayout, 1);
    const int n = side();
    for (int i = 0; i < m_mode; ++i) {
        auto* cell = new ZEBComCameraView_V2(this);
        m_cells << cell;
        m_gridLayout->addWidget(cell, i / n, i % n);
    }
    // A saved custom view leaves no grid with unsaved changes.
    connect(ZEBConfig::instance(), &ZEBConfig::sn_grid_save, this, &ZEBComCamGrid::markSaved);
}

void ZEBComCamGrid::setViewMode(ZEBComCusViewMode* viewMode, bool openMode)
{
    m_viewMode = viewMode;
    m_openMode = openMode;
}

QString ZEBComCamGrid::viewModeName() const
{
    return m_viewMode ? m_viewMode->name() : QString();
}

void ZEBComCamGrid::restoreSaved()
{
    emit snRestore(m_viewMode, m_openMode);
}

QStringList ZEBComCamGrid::getCamsInGrid() const
{
    QStringList serials;
    for (ZEBComCameraView_V2* cell : m_cells) {
        if (cell->hasCamera())
            serials << cell->serial();
    }
    return serials;
}

void ZEBComCamGrid::markSaved()
{
    m_saveButton->setEnabled(false);
}

void ZEBComCamGrid::restoreCell(ZEBComCameraView_V2* cell)
{
    const int index = m_cells.indexOf(cell);
    if (index < 0)
        return;
    const int n = side();
    m_gridLayout->addWidget(cell, index / n, index % n);
    for (ZEBComCameraView_V2* each : m_cells)
        each->show();
}

int ZEBComCamGrid::side() const
{
    return qMax(1, int(std::lround(std::sqrt(double(m_mode)))));
}
