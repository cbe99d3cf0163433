#pragma once

#include <QLabel>

class QMovie;

// The spinner a grid cell shows while its camera opens.
class ZEBGridUILoading : public QLabel
{
    Q_OBJECT
public:
    explicit ZEBGridUILoading(QWidget* parent = nullptr);

    QMovie* spinner() const { return m_movie; }

private:
    QMovie* m_movie = nullptr;
};
