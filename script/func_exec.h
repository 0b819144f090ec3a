// Command family 29: the scripts' one door to what is particular to this game (the
// message window's face, the screen pictures, the standing characters, automatic saving,
// the title and extras screens, letters and the staff roll, screen effects and effect
// sequences, background voices, pop-up pictures, screenshots and a few queries).
//
// Unlike the other families it is not built per call: the script machine makes one in its
// Create, keeps it for its lifetime and destroys it in its Reset. Execute pops the
// sub-command and then every argument the sub-command takes, whether or not the part it
// addresses is there yet, so that the value stack always stays as the script expects;
// a sub-command whose part is missing pushes the neutral answer where it pushes at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/ifunc.h"
#include "script/presentation_host.h"
#include "script/screen_effect_host.h"

class CCGRegistry;
class IBGVPlay;

class CFuncExec final : public IFunc {
public:
    // Binds to the machine that owns it.
    explicit CFuncExec(CScriptVM& machine);
    ~CFuncExec();

    // Makes the members that the sub-commands keep between calls.
    void Init();
    // Deletes them.
    void Release();

    void Execute(CScript* script) override;

    // Sub-command 14: unless value flag 54 suppresses this one, the screen is captured
    // for the save thumbnails and the automatic save taken; value flag 54 is 0 after it.
    void AutoSave();
    // Sub-command 10009: the scene captured and written as a 1280 × 720 bitmap file into
    // the save folder.
    void Screenshot(const std::string& name);
    // Sub-command 1010: thumbnail file n made w × h × 4 zero bytes long (w and h bounded
    // by the logical screen).
    void WriteBlankThumbnail(int32_t n, int32_t w, int32_t h);

    // The picture-unlock registry of sub-command 12; null outside Init and Release.
    CCGRegistry* GetCGRegistry() { return m_CGRegistry.get(); }
    // Background-voice player 0 or 1 of sub-command 961; null for other numbers and
    // outside Init and Release.
    IBGVPlay* GetVoicePlayer(int32_t player);
    IPopupPictures* GetPopupPictures() { return m_Popups.get(); }
    SHAKE_SLOT& GetShake() { return m_Shake; }

private:
    // The arguments of one sub-command, in popping order.
    int32_t PopInt() { return PopValue().value; }
    std::string PopText() { return PopValue().text; }
    void PopInts(int count);
    bool SceneSkipping() const;

    void ExecuteFace();                // 10
    void SetSpeakerName(const std::string& name);  // 11
    void ExecuteScreenPictures();      // 12
    void ExecuteStandChars();          // 13
    void ExecuteMovieVolume();         // 15
    void ExecuteLetters();             // 33
    void ExecuteBackgroundVoices();    // 961
    void ExecuteShake();               // 993
    void ExecuteScreenEffect();        // 1001
    void ExecuteEffectSequence();      // 1002
    void ExecuteMessageSprite();       // 1003
    void ExecutePopupPictures();       // 1006
    void ExecuteFaceSequence();        // 1007
    int32_t SkipQuery();               // 1009
    // The members of sub-commands 961, 993 and 1006 (func_exec_presentation.cpp).
    void InitPresentations();
    void ReleaseVoices();
    void ReleasePresentations();

    std::unique_ptr<CCGRegistry> m_CGRegistry;
    // The running screen effect of sub-command 1001 and the set that plays it.
    SCREEN_EFFECT_SLOT m_Effect;
    // The two background-voice players (voice channels 1 and 2), the pop-up pictures,
    // and the shake with the set that plays it.
    std::vector<std::unique_ptr<IBGVPlay>> m_Voices;
    std::unique_ptr<IPopupPictures> m_Popups;
    SHAKE_SLOT m_Shake;
};
