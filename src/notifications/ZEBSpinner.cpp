/*
 * Makes the loading animation and empties layouts, so that a page can swap its content for a
 * spinner and back.
 */
#include "ZEBSpinner.h"

#include <QLabel>
#include <QLayout>
#include <QMovie>

const char* const kSpinnerMargins = "margin-top: 26px; margin-bottom: 26px";

QLabel* makeSpinner(int size, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("loadingSpinner"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    // The movie is a child of the label and is deleted with it.
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), label);
    movie->setScaledSize(QSize(size, size));
    label->setMovie(movie);
    movie->start();
    return label;
}

void clearLayout(QLayout* layout)
{
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Later: the widget may be the one whose signal got us here.
            w->hide();
            // Detached at once, so the old parent no longer lists a widget that is still waiting
            // for deletion.
            w->setParent(nullptr);
            w->deleteLater();
        }
        // A nested layout is its own item: it is emptied first, then the delete below removes it.
        if (QLayout* nested = item->layout())
            clearLayout(nested);
        delete item;
    }
}
