#pragma once

#include <QObject>

// The company row chosen last in the company pop-up: exactly that row is highlighted while its places
// are open.
class CompanyGroup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int indexChoose READ indexChoose WRITE setIndexChoose NOTIFY indexChooseChanged)
public:
    static CompanyGroup* instance();
    int indexChoose() const { return m_indexChoose; }

public slots:
    void setIndexChoose(int indexChoose);

signals:
    void indexChooseChanged(int indexChoose);

private:
    CompanyGroup() = default;
    int m_indexChoose = -1;
};
