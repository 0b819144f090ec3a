#include "core/archive_host.h"

#include <atomic>

namespace {
// Read by archive sets on the task, sound and movie threads too.
std::atomic<IArchiveHost*> g_archiveHost{nullptr};
}  // namespace

void SetArchiveHost(IArchiveHost* host) { g_archiveHost.store(host); }
IArchiveHost* GetArchiveHost() { return g_archiveHost.load(); }
