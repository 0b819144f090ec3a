/*
 * Turns the stored settings into typed values, from the user configuration and from the
 * data-version file. Integer reads of the user configuration end in GetConfigInt(path, def), where
 * a null store yields the default; text goes through the application object. Nothing is cached
 * here, so each call looks its keys up again. The sound functions combine several keys into one
 * attenuation.
 */
#include "core/config_accessors.h"

#include <cmath>

#include "core/str_util.h"
#include "core/win_app.h"
#include "core/xml_document.h"

namespace keys = config_keys;

namespace {

// A float to int toward zero that cannot overflow: a setting far out of range must
// not make the conversion undefined.
int32_t Truncate(float value) {
    // NaN goes first: it fails both comparisons below and would reach the cast, which is undefined
    // for it. The limits stop short of the int32_t range so that -5000 - Truncate(t) cannot
    // overflow either.
    if (std::isnan(value)) return 0;
    if (value < -2.0e9f) return -2000000000;
    if (value > 2.0e9f) return 2000000000;
    return static_cast<int32_t>(value);
}

// The two percentages multiply and scale the span from -5000 to 0 linearly. Volume 75 with master
// 100 gives t = -3750 and a result of -1250; with master 50, t is -1875 and the result -3125.
int32_t Attenuation(const IntKey& enable, const IntKey& volumeKey) {
    if (GetConfigInt(enable) == 0 || GetConfigInt(keys::kSoundEnable) == 0) return -10000;
    float volume = static_cast<float>(GetConfigInt(volumeKey));
    float master = static_cast<float>(GetConfigInt(keys::kMasterVolume));
    float t = ((volume / 100.0f) * -5000.0f) * (master / 100.0f);
    return -5000 - Truncate(t);
}

std::string KeyOf(const IntKeyFormat& key, unsigned n) { return FormatString(key.format, n); }

}  // namespace

int32_t GetConfigInt(const std::string& path, int32_t def) {
    CXMLDocument* store = App().GetConfigStore();
    return store ? store->GetInt(path, def) : def;
}

int32_t GetConfigInt(const IntKey& key) { return GetConfigInt(key.path, key.def); }

void SetConfigInt(const std::string& path, int32_t value) {
    // Without a store the value is dropped and the caller is not told.
    if (CXMLDocument* store = App().GetConfigStore()) store->SetInt(path, value);
}

std::string GetConfigText(const TextKey& key) { return App().GetConfigString(key.path, key.def); }

int32_t GetFileInfoInt(const IntKey& key) {
    CXMLDocument* store = App().GetFileInfoStore();
    return store ? store->GetInt(key.path, key.def) : key.def;
}

std::string GetFileInfoText(const TextKey& key) { return App().GetFileInfoString(key.path, key.def); }

int32_t GetMusicAttenuation() { return Attenuation(keys::kMusicEnable, keys::kMusicVolume); }
int32_t GetEffectAttenuation() { return Attenuation(keys::kEffectEnable, keys::kEffectVolume); }
int32_t GetHEffectAttenuation() { return Attenuation(keys::kHEffectEnable, keys::kHEffectVolume); }

// Attenuation's formula with a third switch and a third factor, both the character's own.
// Character 0 at the defaults: -5000 times 0.85 is -4250, so the result is -750.
int32_t GetVoiceAttenuation(unsigned character) {
    if (GetConfigInt(keys::kVoiceEnable) == 0 || GetConfigInt(keys::kSoundEnable) == 0 || !IsCharVoiceEnabled(character))
        return -10000;
    float master = static_cast<float>(GetConfigInt(keys::kMasterVolume));
    float voice = static_cast<float>(GetConfigInt(keys::kVoiceVolume));
    float t = (((master / 100.0f) * -5000.0f) * (voice / 100.0f)) * GetCharVoiceVolume(character);
    return -5000 - Truncate(t);
}

bool IsVoiceLoop() { return GetConfigInt(keys::kVoiceLoop) != 0; }

bool IsCharVoiceEnabled(unsigned character) {
    return GetConfigInt(KeyOf(keys::kCharVoiceEnable, character), GetConfigDefault(49)) != 0;
}

void SetCharVoiceEnabled(int32_t value, unsigned character) { SetConfigInt(KeyOf(keys::kCharVoiceEnable, character), value); }

float GetCharVoiceVolume(unsigned character) {
    // Must precede the read: item 38 has no default volume, so without a stored value character 6
    // would come out at 0 percent.
    if (character == 6) return 1.0f;
    int32_t percent = GetConfigInt(KeyOf(keys::kCharVoiceVolume, character), GetConfigDefault(32 + character));
    return static_cast<float>(percent) / 100.0f;
}

void SetCharVoiceVolume(unsigned character, float factor) {
    SetConfigInt(KeyOf(keys::kCharVoiceVolume, character), FractionToPercent(factor));
}

int32_t FractionToPercent(float fraction) {
    // Truncated toward zero, but a product that misses a whole number by float noise
    // alone (0.53f * 100 is 52.99998) counts as that number, so that loading and
    // storing a setting never lowers it.
    float product = fraction * 100.0f;
    // The nudge follows the sign, so negative products are treated alike. It is too small to round
    // up a real fraction: 0.539f still gives 53.
    return Truncate(product + (product < 0.0f ? -0.001f : 0.001f));
}

int32_t GetConfigDefault(unsigned item) {
    static const int32_t kCharacterVolumes[] = {85, 85, 88, 85, 88, 100};
    // The range check keeps the index inside the table: item 34 gives 88.
    if (item >= 32 && item <= 37) return kCharacterVolumes[item - 32];
    if (item == 49) return 1;
    return 0;
}

std::string GetOkSoundName() { return GetConfigText(keys::kSoundOk); }
std::string GetCancelSoundName() { return GetConfigText(keys::kSoundCancel); }

int32_t GetBackLogMode() { return GetConfigInt(keys::kBackLogMode); }
// Exactly 1 is on here: a stored 2 reads as off, whereas IsAutoSaveEnabled and the others that
// test against 0 would take it as on.
bool IsOneMes() { return GetConfigInt(keys::kOneMes) == 1; }
bool IsAutoRead() { return GetConfigInt(keys::kAutoRead) == 1; }
bool IsAutoVoiceWait() { return GetConfigInt(keys::kAutoVoiceWait) == 1; }
int32_t GetMesWndPos() { return GetConfigInt(keys::kMesWndPos); }
int32_t GetMesWndOpen() { return GetConfigInt(keys::kMesWndWndOpen); }
int32_t GetSystemSetting() { return GetConfigInt(keys::kSystem); }

bool IsDialogEnabled(unsigned kind) { return GetConfigInt(KeyOf(keys::kDialogEnable, kind), GetConfigDefault(49)) != 0; }
void SetDialogEnabled(int32_t value, unsigned kind) { SetConfigInt(KeyOf(keys::kDialogEnable, kind), value); }

bool IsAutoSaveEnabled() { return GetConfigInt(keys::kAutoSaveEnable) != 0; }
bool IsAutoContinueEnabled() { return GetConfigInt(keys::kAutoContinueEnable) != 0; }
bool IsMesHelpEnabled() { return GetConfigInt(keys::kMesHelpEnable) != 0; }
bool IsMoveMovieEnabled() { return GetConfigInt(keys::kMovieMoveMovie) != 0; }
bool IsSkipContinueEnabled() { return GetConfigInt(keys::kSkipContinueEnable) != 0; }
// These setters store the value as given; their readers take anything but 0 as on.
void SetAutoSaveEnabled(int32_t value) { SetConfigInt(keys::kAutoSaveEnable.path, value); }
void SetAutoContinueEnabled(int32_t value) { SetConfigInt(keys::kAutoContinueEnable.path, value); }
void SetMesHelpEnabled(int32_t value) { SetConfigInt(keys::kMesHelpEnable.path, value); }
void SetMoveMovieEnabled(int32_t value) { SetConfigInt(keys::kMovieMoveMovie.path, value); }
void SetSkipContinueEnabled(int32_t value) { SetConfigInt(keys::kSkipContinueEnable.path, value); }

ScreenSize GetOriginalSize() { return {GetConfigInt(keys::kScreenOriginalWidth), GetConfigInt(keys::kScreenOriginalHeight)}; }

ScreenSize GetWindowSize() {
    ScreenSize logical = GetOriginalSize();
    // Width and height fall back separately: a stored width of 1920 alone, with the original size
    // at its defaults, gives 1920 by 720.
    return {GetConfigInt(keys::kScreenWindowWidth, logical.width), GetConfigInt(keys::kScreenWindowHeight, logical.height)};
}

ScreenSize GetFullScreenSize() {
    ScreenSize logical = GetOriginalSize();
    return {GetConfigInt(keys::kScreenFullWidth, logical.width), GetConfigInt(keys::kScreenFullHeight, logical.height)};
}

int32_t GetChangeMode() { return GetChangeMode(GetWindowsVersion()); }

int32_t GetChangeMode(const WindowsVersion& version) {
    // Returns before the setting is read, so a 1 stored on an older system has no effect. Version
    // 6.2 passes by its minor number, 10.0 by its major.
    if (version.major > 6 || (version.major == 6 && version.minor > 1)) return 0;
    bool windows7 = version.major == 6 && version.minor == 1;
    return GetConfigInt(keys::kScreenChangeMode, windows7 ? 0 : 1);
}

std::string GetFontFace() { return GetConfigText(keys::kFontFace); }
std::string GetStartScriptName() { return GetConfigText(keys::kStartUpScript); }

// The archive names come from the data-version file, unlike the start script above, which the user
// configuration names.
std::string GetScriptArchiveName() { return GetFileInfoText(keys::kScriptArchive); }
std::string GetLayerArchiveName() { return GetFileInfoText(keys::kLayerArchive); }
std::string GetDataArchiveName() { return GetFileInfoText(keys::kDataArchive); }
std::string GetMovieArchiveName() { return GetFileInfoText(keys::kMovieArchive); }
std::string GetMusicArchiveName() { return GetFileInfoText(keys::kMusicArchive); }
std::string GetEffectArchiveName() { return GetFileInfoText(keys::kEffectArchive); }
std::string GetVoiceArchiveName() { return GetFileInfoText(keys::kVoiceArchive); }
std::string GetUpdateArchiveName() { return GetFileInfoText(keys::kUpdateArchive); }
