/*
 * Makes the title bar and the thin line for the top of a settings page; both belong to the given
 * parent, and the caller places them in its own layout.
 */
#include "ZEBPageParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

QWidget* makePageTitle(const QString& text, QWidget* parent)
{
    auto* title = new QWidget(parent);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setFixedHeight(48);
    auto* layout = new QHBoxLayout(title);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(0);
    auto* label = new QLabel(text, title);
    label->setObjectName(QStringLiteral("pageTitleText"));
    label->setStyleSheet(QStringLiteral("color: #CCffffff; font-size: 20px;font-weight: bold;"));
    layout->addWidget(label);
    return title;
}

QWidget* makePageSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    // A plain-shadowed HLine is drawn in the foreground colour, so "color" paints the line: alpha
    // 0D is 13 of 255, a white of about 5 %.
    line->setStyleSheet(QStringLiteral("background-color: #1a1b1d;color: #0Dffffff;"));
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}
