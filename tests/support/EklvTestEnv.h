#pragma once

#include <QString>

// Gives the test process its own HOME, XDG folders, runtime folder, temporary folder and working
// directory, so tests never touch the user's files or each other's. Call before the application
// object exists.
namespace EklvTestEnv {
void isolate(const char* testName);
QString root();
// Folder of the build tree (bin/, tests/bin/), from the environment CTest sets.
QString buildDir();
QString sourceDir();
}
