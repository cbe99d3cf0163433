/*
 * Centres a 28 by 28 GIF in the label and runs it from construction; the label owns the movie.
 */
#include "ZEBGridUILoading.h"

#include <QMovie>

ZEBGridUILoading::ZEBGridUILoading(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), this);
    m_movie->setScaledSize(QSize(28, 28));
    setMovie(m_movie);
    m_movie->start();
}
