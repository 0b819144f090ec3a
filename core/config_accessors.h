// Typed readers and writers of the settings: sound attenuations, per-character voice
// switches and volumes, the switches of the settings pages, screen sizes, the font
// face, the start script and the archive names. Every read names its own default; a
// missing key, store or file gives that default, so none of them fails.
#pragma once

#include <cstdint>
#include <string>

#include "core/config_keys.h"
#include "core/windows_version.h"

// Integer at a path of the user configuration, or `def`; null-safe before start-up.
int32_t GetConfigInt(const std::string& path, int32_t def);
int32_t GetConfigInt(const IntKey& key);
void SetConfigInt(const std::string& path, int32_t value);
std::string GetConfigText(const TextKey& key);
// The same on the data-version file.
int32_t GetFileInfoInt(const IntKey& key);
std::string GetFileInfoText(const TextKey& key);

// Sound. Attenuations are in hundredths of a decibel: 0 full volume, -5000 volume 0,
// -10000 switched off.
int32_t GetMusicAttenuation();
int32_t GetEffectAttenuation();
int32_t GetHEffectAttenuation();
int32_t GetVoiceAttenuation(unsigned character);
bool IsVoiceLoop();
// Characters 0-5 are those of the sound page; 6 stands for every other speaker.
bool IsCharVoiceEnabled(unsigned character);
void SetCharVoiceEnabled(int32_t value, unsigned character);
float GetCharVoiceVolume(unsigned character);
void SetCharVoiceVolume(unsigned character, float factor);
// A fraction setting (0.0-1.0) as the percent stored for it, truncated.
int32_t FractionToPercent(float fraction);
// Factory default of a settings item: 32-37 the character volumes, 49 the value of
// every per-character and per-dialog switch.
int32_t GetConfigDefault(unsigned item);
std::string GetOkSoundName();
std::string GetCancelSoundName();

// Message window and play.
int32_t GetBackLogMode();
bool IsOneMes();
bool IsAutoRead();
bool IsAutoVoiceWait();
int32_t GetMesWndPos();
int32_t GetMesWndOpen();
int32_t GetSystemSetting();
bool IsDialogEnabled(unsigned kind);
void SetDialogEnabled(int32_t value, unsigned kind);
bool IsAutoSaveEnabled();
bool IsAutoContinueEnabled();
bool IsMesHelpEnabled();
bool IsMoveMovieEnabled();
bool IsSkipContinueEnabled();
void SetAutoSaveEnabled(int32_t value);
void SetAutoContinueEnabled(int32_t value);
void SetMesHelpEnabled(int32_t value);
void SetMoveMovieEnabled(int32_t value);
void SetSkipContinueEnabled(int32_t value);

// Screen, font, files.
struct ScreenSize {
    int32_t width;
    int32_t height;
};
ScreenSize GetOriginalSize();
ScreenSize GetWindowSize();
ScreenSize GetFullScreenSize();
// Full-screen method: 0 virtual, 1 real (exclusive). Windows 8 and later offer only
// the virtual one; before that the setting decides, by default 0 on Windows 7 and 1
// on older systems.
int32_t GetChangeMode();
int32_t GetChangeMode(const WindowsVersion& version);
std::string GetFontFace();
std::string GetStartScriptName();
std::string GetScriptArchiveName();
std::string GetLayerArchiveName();
std::string GetDataArchiveName();
std::string GetMovieArchiveName();
std::string GetMusicArchiveName();
std::string GetEffectArchiveName();
std::string GetVoiceArchiveName();
std::string GetUpdateArchiveName();
