#pragma once

// Registers the service records that travel in queued signals under their names. Safe to call more
// than once.
void registerApiMetaTypes();
