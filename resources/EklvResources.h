#pragma once

// The compiled-in resources live in a static library: whoever uses them (the program, a test)
// registers them once before the first ":/Resources/..." lookup.
void eklvInitResources();
