#pragma once

// The program's start-up: scale factor, application object, style, lock, singletons, main window.
namespace AppStartup {
int run(int argc, char** argv);
}
