#pragma once

// Registers the program's Open Sans faces once per process.
class ZEBFontLoader
{
public:
    static ZEBFontLoader* instance();
    int registeredCount() const { return m_registered; }

private:
    ZEBFontLoader();
    int m_registered = 0;
};
