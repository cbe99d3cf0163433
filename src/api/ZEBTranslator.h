#pragma once

#include <QString>
#include <QTranslator>

// Turns a (category, key) pair into the text to show, from the compiled translation of the language
// stored under "LANGUAGE" (read once, at the first lookup).
class ZEBTranslator
{
public:
    enum Category { Home = 0, User, FullRecord, Moments, Management, Noti, Common, Setting, Title };

    static ZEBTranslator* instance();
    QString translate(int category, const QString& key) const;
    // 0 Vietnamese ("vi_VN"), 1 English ("en_GB").
    int language() const { return m_language; }
    bool isInstalled() const { return m_installed; }

    // The prefix of a category ("home." ...), empty outside 0 to 8.
    static QString prefix(int category);

private:
    ZEBTranslator();
    ~ZEBTranslator() = default;
    ZEBTranslator(const ZEBTranslator&) = delete;
    ZEBTranslator& operator=(const ZEBTranslator&) = delete;

    QTranslator m_translator;
    int m_language = 0;
    bool m_installed = false;
};
