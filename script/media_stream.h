// CMediaStream: one movie player. Every play builds a movie graph from the movie
// archive's member (through CMediaFile and CMediaFileReader) and the player's own video
// renderer; every stop releases it. The graph's end arrives as window message 0x8001
// through the main window's hook chain, in which the player is a hook that acts on the
// message and lets the chain go on.
//
// It plays a whole member or a list of a cue file (a member of the movie archive too):
// frame ranges, loops, list ends and sound cues on the first channel of the second
// effect set. Each completion of the graph runs the list's next cues; at the end or
// loop of a list the player can hand over to its successor, which has the next list
// prepared (the movie pair's chained plays).
//
// Cue file: u32 (unused); the movie member's name in a field of 526 bytes; from offset
// 530 the u32 offsets of the lists, as many as fit below the lowest of them; the lists,
// each of 276-byte records {u32 type, u32 first frame, u32 last frame, sound name in 264
// bytes} ended by type 3 (end) or 4 (loop). Type 0 plays the frames, 5 plays the sound;
// other types are skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/win_hook.h"
#include "media/filter_merit_manager.h"
#include "media/media_file.h"
#include "media/media_file_reader.h"
#include "platform/movie/filter_graph.h"
#include "script/video_render.h"

class CArchiveManager;
class CFuncHEffect;
class CSpriteLayer;
class CSpriteTexture;

class CMediaStream : public IWinHook {
public:
    enum : uint32_t {
        FLAG_PLAYING = 0x1,
        FLAG_HAND_OVER = 0x08000000,   // hand over to the successor at the end or loop of the list
        FLAG_CUES_ARMED = 0x80000000,  // sound cues play
    };
    // The graph's notification message.
    static constexpr uint32_t WM_GRAPHNOTIFY = 0x8001;

    // Adds itself to the main window's hook chain.
    CMediaStream();
    // Stops, releases the graph, puts back the decoder merits it lowered, leaves the chain.
    ~CMediaStream() override;
    CMediaStream(const CMediaStream&) = delete;
    CMediaStream& operator=(const CMediaStream&) = delete;

    // The decoder preference (first player only), the graph, the movie archive, the
    // screen layer and the volume. Throws CExecException with the part that failed.
    HRESULT Setup();

    // Plays list `index` of the cue file: 1, or 0 when the file, the list or the movie
    // cannot be used (a message tells which). Sound cues are armed.
    int PlayCue(const std::string& cueFile, int32_t index);
    // Builds the graph for the list but runs nothing; StartPrepared runs it. The sound
    // cues' arming stays as it is.
    int PrepareCue(const std::string& cueFile, int32_t index);
    void StartPrepared();
    // Sound cues play from the next completion on (each completion arms them).
    void DisarmCues() { m_Flags &= ~FLAG_CUES_ARMED; }
    // Asks the player to hand over to its successor at the end or loop of its list.
    void SetHandOver() { m_Flags |= FLAG_HAND_OVER; }

    // Plays a whole member of the movie archive: 1, or 0 when it cannot be opened (the
    // archive's message was shown) or no graph can be built from it.
    int PlayFile(const std::string& member);
    // Stops the movie and forgets its name.
    void Stop();
    // Stops and releases the graph; the name stays.
    void StopGraph();
    // Asks the graph's state until it is `state` (or the graph fails to say).
    void WaitState(FILTER_STATE state);

    // Message 0x8001: the graph's events. Never answers, so the chain goes on.
    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Fields that the movie family and the movie pair read and set.
    bool IsPlaying() const { return (m_Flags & FLAG_PLAYING) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    // The graph's control while one is built; null otherwise.
    plat::movie::FilterGraph* GetMediaControl() { return m_Built ? m_Graph.get() : nullptr; }
    CVideoRender* GetRenderer() { return m_Renderer.get(); }
    int GetFadeStep() const { return m_FadeStep; }
    void SetFadeStep(int step) { m_FadeStep = step; }
    CSpriteTexture* GetTarget() const { return m_Target; }
    void SetTarget(CSpriteTexture* target) { m_Target = target; }
    int32_t GetVolume() const { return m_Volume; }
    // Keeps the volume and applies it to a built graph.
    void SetVolume(int32_t volume);
    CMediaStream* GetSuccessor() const { return m_Successor; }
    void SetSuccessor(CMediaStream* successor) { m_Successor = successor; }
    const std::string& GetName() const { return m_Name; }

    // A cue's frame as 100 ns units of media time, as the cue lists have always
    // converted it (not exactly f × 10,000,000 / 30; kept so that cues meet the same
    // frames), in 64 bits.
    static uint64_t CueFrameToMediaTime(uint32_t frame);
    // The graph plays from `start` to `stop` (in its time format): the result of the
    // positioning, or -1 without a graph.
    HRESULT SeekSegment(int64_t start, int64_t stop);

    // Lowers the competitors of the game's MPEG-1 video decoder, audio decoder and
    // splitter, in that order, each through its manager.
    static void PreferMpegDecoders(CFilterMeritManager (&managers)[3]);

private:
    // The member's handle, size and position, or its decoded bytes when it is packed.
    // False after showing the archive's message.
    bool OpenEntry(const std::string& name);
    // Builds the graph over the opened member; a member that cannot be played is named
    // in a message.
    HRESULT BuildGraph();
    void ApplyRenderSwitch();
    void ReleaseGraph();
    HRESULT OnGraphEvent();
    void NextCue();
    void SetMovieStatus(bool on);
    // Reads the cue file whole and checks its form; false after a message.
    bool LoadCueFile(const std::string& name);
    // Makes list `index` current; false after a message when the file has no such list.
    bool SelectList(int32_t index);
    HRESULT OpenMovie(int32_t index);
    // Name, list, graph, render switch and volume of a cue play; false after a message.
    bool OpenList(const std::string& cueFile, int32_t index);
    // The current list's record at m_RecordIndex; false when the list runs off the file.
    bool ReadRecord(uint32_t* type, uint32_t* first, uint32_t* last, std::string* sound);
    void ShowCueError(const char* what);

    CFilterMeritManager m_Preference[3];
    std::unique_ptr<plat::movie::FilterGraph> m_Graph;
    bool m_Built = false;
    std::unique_ptr<CVideoRender> m_Renderer;
    std::unique_ptr<CMediaFileReader> m_Reader;
    std::unique_ptr<CMediaFile> m_File;
    CSpriteTexture* m_Target = nullptr;
    std::unique_ptr<CSpriteLayer> m_ScreenLayer;
    CMediaStream* m_Successor = nullptr;
    std::unique_ptr<CArchiveManager> m_Archive;
    std::string m_Name;
    // The member opened last: in the archive file, or decoded into memory.
    bool m_EntryInMemory = false;
    plat::File m_EntryHandle;
    uint32_t m_EntrySize = 0;
    uint32_t m_EntryPosition = 0;
    std::vector<uint8_t> m_EntryBytes;
    int m_CopyMode = 0;
    uint8_t m_CopyKey[4] = {};
    int m_FadeStep = 0;
    int32_t m_Volume = 0;
    std::unique_ptr<CFuncHEffect> m_Cues;
    std::vector<uint8_t> m_CueBytes;
    uint32_t m_ListCount = 0;
    size_t m_ListOffset = 0;
    TIME_FORMAT m_TimeFormat = TIME_FORMAT_MEDIA_TIME;
    int32_t m_ListIndex = -1;  // the current list, set once it is read; -1 for a whole member
    uint32_t m_RecordIndex = 0;
    uint32_t m_Flags = 0;
    HWND m_Hooked = nullptr;
};
