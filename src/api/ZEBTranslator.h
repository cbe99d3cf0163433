#pragma once

#include <QString>
#include <QTranslator>

// Turns a (category, key) pair into the text to show, from the compiled translation of the
// configured language.
class ZEBTranslator
{
public:
    enum Category { Home = 0, User, FullRecord, Moments, Management, Noti, Common, Setting, Title };

    static ZEBTranslator* instance();
    QString translate(int category, const QString& key) const;
    int language() const { return m_language; }

private:
    ZEBTranslator();
    QTranslator m_translator;
    int m_language = 0;
};
