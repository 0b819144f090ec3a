/*
 * Holds the registered hub in one atomic pointer, null until set.
 */
#include "scene/system_hub.h"

#include <atomic>

namespace {
std::atomic<ISystemHub*> g_systemHub{nullptr};
}  // namespace

void SetSystemHub(ISystemHub* hub) { g_systemHub.store(hub); }
ISystemHub* FindSystemHub() { return g_systemHub.load(); }
