/*
 * Holds the process-wide SDK pointer and builds the simulated SDK on first use, or again after the
 * pointer was set to null.
 */
#include "DeviceSdk.h"

#include "SimulatedDeviceSdk.h"

#include <QCoreApplication>

#include <mutex>

namespace {
std::mutex g_lock;
std::shared_ptr<DeviceSdk> g_sdk;
// Kept apart from g_sdk so the exit routine still reaches the simulated SDK after setInstance()
// replaced it.
std::shared_ptr<SimulatedDeviceSdk> g_simulated;

// Streams and threads end with the application, not at static destruction.
void shutdownSimulated()
{
    std::shared_ptr<SimulatedDeviceSdk> simulated;
    {
        // Only the copy needs the lock; shutdown() runs after its release.
        std::lock_guard<std::mutex> lock(g_lock);
        simulated = g_simulated;
    }
    if (simulated)
        simulated->shutdown();
}
} // namespace

std::shared_ptr<DeviceSdk> DeviceSdk::instance()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_sdk) {
        g_simulated = std::make_shared<SimulatedDeviceSdk>();
        g_sdk = g_simulated;
        static bool routineAdded = false;
        if (!routineAdded && QCoreApplication::instance()) {
            qAddPostRoutine(shutdownSimulated);
            routineAdded = true;
        }
    }
    return g_sdk;
}

void DeviceSdk::setInstance(std::shared_ptr<DeviceSdk> sdk)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_sdk = std::move(sdk);
}
