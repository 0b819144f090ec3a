/*
 * Stores one archive pointer for all threads to exchange atomically, without owning it.
 */
#include "render/data_archive.h"

#include <atomic>

namespace {
std::atomic<CArchiveManager*> g_DataArchive{nullptr};
}

void SetDataArchive(CArchiveManager* archive) { g_DataArchive = archive; }
CArchiveManager* GetDataArchive() { return g_DataArchive; }
