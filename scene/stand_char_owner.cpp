// Who owns the standing-character manager until the system hub does: the document makes
// it where the hub's creation belongs in its start-up and deletes it where the hub goes.
// The hub takes it over as one of its members (step 12 of its creation); this file then
// gives way to the hub's.
#include <memory>
#include <new>

#include "app/exceptions.h"
#include "scene/stand_char_manager.h"
#include "script/stand_char_host.h"

namespace {

std::unique_ptr<CStandCharManager> g_StandChars;

}  // namespace

IStandCharManager* GetStandCharManager() { return g_StandChars.get(); }

void CreateStandCharManager() {
    g_StandChars.reset(new (std::nothrow) CStandCharManager);
    if (!g_StandChars) throw CExecException("キャラクターオブジェクトの作成に失敗しました。");
}

void DeleteStandCharManager() { g_StandChars.reset(); }
