#pragma once

// Connects the shell to the subsystems built on top of it (pages, device services, download bar).
namespace ZEBAppHooks {
void install();
}
