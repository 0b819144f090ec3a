#include "script/script_host.h"

#include <atomic>

namespace {

// Read by the movie and task threads too.
std::atomic<IScriptHost*> g_scriptHost{nullptr};

// Leaves the slots it is given untouched. Callers must still test the getters' answers for null.
class CNoUpperLayers final : public IScriptHost {
public:
    void CreateHub() override {}
    void DeleteHub() override {}
    void RepairDamagedSystemFile() override {}
    void TakeSaveSlotsFromSystemFile() override {}
    bool RunHubAutoSave() override { return false; }
    CMovieVolume* FindMovieVolume() override { return nullptr; }
    IMessageWindow* GetMessageWindow() override { return nullptr; }
    IMessageFace* GetMessageFace() override { return nullptr; }
    IFaceSequence* GetFaceSequence() override { return nullptr; }
    IStandCharManager* GetStandCharManager() override { return nullptr; }
    IFunc* GetMessageFadeSprite() override { return nullptr; }
    void StartScreenEffect(SCREEN_EFFECT_SLOT&, int) override {}
    void StopScreenEffect(SCREEN_EFFECT_SLOT&, int) override {}
    void DeleteScreenEffect(SCREEN_EFFECT_SLOT&) override {}
    void PlaySpiral(int) override {}
    void PlayEffectSequence(SCREEN_EFFECT_SLOT&, int, int, int, int) override {}
    void ShakeOp(SHAKE_SLOT&, int, int) override {}
    void DeleteShake(SHAKE_SLOT&) override {}
    IPopupPictures* CreatePopupPictures() override { return nullptr; }
    int32_t RunExtrasLoop(int) override { return 0; }
    int32_t RunTitleScreen(int32_t) override { return 0; }
    void RunLetterOp(int32_t, const std::array<int32_t, 8>&) override {}
    int32_t RunStaffRoll(int32_t) override { return 0; }
};

CNoUpperLayers g_noUpperLayers;

}  // namespace

void SetScriptHost(IScriptHost* host) { g_scriptHost.store(host); }

IScriptHost* FindScriptHost() { return g_scriptHost.load(); }

IScriptHost& ScriptHost() {
    // Loaded once: with a second load, a host cleared between the test and the use would give a
    // null reference.
    IScriptHost* host = g_scriptHost.load();
    return host ? *host : g_noUpperLayers;
}
