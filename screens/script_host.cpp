// What the script engine asks of the layers above it, answered by the system hub, the
// scene's presentations and the system screens.
#include "screens/script_host.h"

#include "scene/effect_sequences.h"
#include "scene/face_voice.h"
#include "scene/popup_picture.h"
#include "scene/screen_effects.h"
#include "scene/shake_thread.h"
#include "screens/extras_loop.h"
#include "screens/game_system.h"
#include "screens/letter.h"
#include "screens/save_load.h"
#include "screens/staff_roll.h"
#include "screens/system_file_repair.h"
#include "screens/title.h"
#include "script/script_host.h"

namespace {

// Apart from the hub pair, a method here passes its arguments on unchanged to the free function of
// the same name and returns its answer as it is. The leading :: in those calls is needed: inside a
// member the plain name finds the member first, so RunStaffRoll(variant) would call itself without
// end.
class CUpperLayersScriptHost final : public IScriptHost {
public:
    // For the hub pair the names differ, since the interface's hub is the game system here. This
    // object keeps no record of whether a hub exists, so the order of the two calls is up to the
    // caller.
    void CreateHub() override { ::CreateGameSystem(); }
    void DeleteHub() override { ::DeleteGameSystem(); }
    void RepairDamagedSystemFile() override { ::RepairDamagedSystemFile(); }
    void TakeSaveSlotsFromSystemFile() override { ::TakeSaveSlotsFromSystemFile(); }
    bool RunHubAutoSave() override { return ::RunHubAutoSave(); }
    CMovieVolume* FindMovieVolume() override { return ::FindMovieVolume(); }
    IMessageWindow* GetMessageWindow() override { return ::GetMessageWindow(); }
    IMessageFace* GetMessageFace() override { return ::GetMessageFace(); }
    IFaceSequence* GetFaceSequence() override { return ::GetFaceSequence(); }
    IStandCharManager* GetStandCharManager() override { return ::GetStandCharManager(); }
    IFunc* GetMessageFadeSprite() override { return ::GetMessageFadeSprite(); }
    void StartScreenEffect(SCREEN_EFFECT_SLOT& slot, int number) override { ::StartScreenEffect(slot, number); }
    void StopScreenEffect(SCREEN_EFFECT_SLOT& slot, int op) override { ::StopScreenEffect(slot, op); }
    void DeleteScreenEffect(SCREEN_EFFECT_SLOT& slot) override { ::DeleteScreenEffect(slot); }
    void PlaySpiral(int op) override { ::PlaySpiral(op); }
    void PlayEffectSequence(SCREEN_EFFECT_SLOT& effect, int op, int a, int b, int c) override {
        ::PlayEffectSequence(effect, op, a, b, c);
    }
    void ShakeOp(SHAKE_SLOT& slot, int op, int row) override { ::ShakeOp(slot, op, row); }
    void DeleteShake(SHAKE_SLOT& slot) override { ::DeleteShake(slot); }
    IPopupPictures* CreatePopupPictures() override { return ::CreatePopupPictures(); }
    int32_t RunExtrasLoop(int mode) override { return ::RunExtrasLoop(mode); }
    int32_t RunTitleScreen(int32_t page) override { return ::RunTitleScreen(page); }
    void RunLetterOp(int32_t op, const std::array<int32_t, 8>& values) override { ::RunLetterOp(op, values); }
    int32_t RunStaffRoll(int32_t variant) override { return ::RunStaffRoll(variant); }
};

// Holds no data, so one object is enough. Its static storage keeps the registered address valid
// until the program's statics are destroyed.
CUpperLayersScriptHost g_upperLayersHost;

}  // namespace

// Passes the address of a static object, so nobody has to free it, and a second call hands over
// the same address again.
void RegisterScriptHost() { SetScriptHost(&g_upperLayersHost); }
