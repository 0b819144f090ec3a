/*
 * Plays movies from the movie archive, either whole or as segments driven by a cue list. A play
 * releases the old graph, opens the member, builds a new graph around a fresh renderer and runs
 * it; a cue play first reads the cue file and picks a list. When the graph completes, its window
 * message leads to NextCue, which walks the records until one gives frames to play, ends the list
 * or hands over to the successor. m_Built tells whether there is a graph to control, and a list
 * index of -1 marks a whole member.
 */
#include "script/media_stream.h"

#include <algorithm>
#include <new>

#include "core/archive_manager.h"
#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "frame/pelmor_view.h"
#include "frame/window.h"
#include "media/wave_manager.h"
#include "render/sprite_layer.h"
#include "script/func_music.h"
#include "script/pelmor_doc.h"

namespace {

// Set-ups so far in the process; the first one prefers the game's decoders.
int g_SetupCount = 0;

constexpr const char kMovieBroken[] = "ムービーファイルが壊れています。\n%s";
constexpr const char kMovieFailed[] = "ムービーを再生できませんでした。\n%s";
// Takes the cue file's name and a short detail of what is wrong in it.
constexpr const char kCueBroken[] = "キューファイルが壊れています。\n%s\n%s";

// The cue file's form.
constexpr size_t kCueNameOffset = 4;
// The name field fills the space up to the list table: 4 + 526 = 530.
constexpr size_t kCueNameSize = 526;
constexpr size_t kCueTableOffset = 530;
constexpr size_t kCueRecordSize = 276;
constexpr size_t kCueSoundOffset = 12;
// The sound name fills the rest of a record after its three numbers: 12 + 264 = 276.
constexpr size_t kCueSoundSize = 264;

// Little-endian and without a bounds check: the caller makes sure that four bytes follow `at`.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The NUL-terminated name of a field; false when it does not end within the field.
bool ReadName(const std::vector<uint8_t>& bytes, size_t at, size_t size, std::string* name) {
    const uint8_t* begin = bytes.data() + at;
    const uint8_t* end = std::find(begin, begin + size, 0);
    if (end == begin + size) return false;
    name->assign(begin, end);
    return true;
}

// Works without a document too, in which case the text is shown as it is.
void ShowError(const std::string& text) {
    CPelmorDoc* doc = FindDocument();
    App().MessageBox(doc ? doc->FormatError(text) : text, MB_OK);
}

HWND MainWindow() {
    CPelmorView* view = FindView();
    return view ? view->GetHandle() : nullptr;
}

}  // namespace

CMediaStream::CMediaStream() {
    // The window is remembered so that the destructor leaves the same hook chain that was joined
    // here, whatever the main window is by then.
    m_Hooked = MainWindow();
    if (CWinHookList* hooks = CWindow::HookListOf(m_Hooked)) hooks->Add(this);
}

CMediaStream::~CMediaStream() {
    // The graph goes first, while the player is still in the hook chain. StopGraph, unlike Stop,
    // leaves the shared sound cue channel alone.
    StopGraph();
    if (CWinHookList* hooks = CWindow::HookListOf(m_Hooked)) hooks->Remove(this);
}

void CMediaStream::PreferMpegDecoders(CFilterMeritManager (&managers)[3]) {
    static const REGPINTYPES kVideo[] = {{MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Packet}};
    static const REGPINTYPES kAudio[] = {{MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1Packet}};
    static const REGPINTYPES kStream[] = {{MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System},
                                          {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1VideoCD}};
    struct Set {
        const REGPINTYPES* pairs;
        uint32_t count;
        CLSID preferred;
    };
    // The order must match the managers': video, audio, splitter. Each set pairs the media types
    // to enumerate with the decoder to favour among them.
    const Set sets[3] = {{kVideo, 1, CLSID_CMpegVideoCodec},
                         {kAudio, 1, CLSID_CMpegAudioCodec},
                         {kStream, 2, CLSID_MPEG1Splitter}};
    for (int i = 0; i < 3; ++i) {
        if (FAILED(managers[i].Enumerate(sets[i].pairs, sets[i].count))) continue;
        // When the preferred decoder is not among those found, the others keep their merits.
        if (FILTER_ENTRY* preferred = managers[i].Find(sets[i].preferred)) managers[i].Demote(preferred);
    }
}

HRESULT CMediaStream::Setup() {
    // The counter belongs to the process, so the merits are changed through the first player's
    // managers and later players leave them alone.
    if (g_SetupCount++ == 0) PreferMpegDecoders(m_Preference);
    m_Graph.reset(new (std::nothrow) plat::movie::FilterGraph);
    if (!m_Graph) return E_OUTOFMEMORY;
    m_File.reset(new (std::nothrow) CMediaFile);
    if (!m_File) throw CExecException("Media File の作成に失敗しました");
    const bool encoded = GetFileInfoInt(config_keys::kMovieArchiveEncode) == 1;
    m_Archive.reset(new (std::nothrow) CArchiveManager(GetMovieArchiveName(), encoded, true));
    if (!m_Archive) throw CExecException("Movie Archive の作成に失敗しました");
    m_Cues.reset(new (std::nothrow) CFuncHEffect);
    if (!m_Cues) throw CExecException("Effect Function の作成に失敗しました");
    m_ScreenLayer.reset(new (std::nothrow) CSpriteLayer);
    if (!m_ScreenLayer) throw CExecException("レイヤーオブジェクトの作成に失敗しました。");
    ScreenSize size = GetOriginalSize();
    m_ScreenLayer->Create(0, 0, size.width, size.height, 0);
    m_Volume = GetMusicAttenuation();
    return S_OK;
}

bool CMediaStream::OpenEntry(const std::string& name) {
    // Drops what an earlier open left behind, so that the handle and the bytes describe this
    // member alone.
    m_EntryHandle.Close();
    m_EntryBytes.clear();
    m_EntryInMemory = false;
    if (!m_Archive) return false;
    try {
        m_Archive->OpenFile(name);
        m_EntrySize = m_Archive->GetSize();
        if (m_Archive->IsMemberPacked()) {
            // A packed member is LZSS: it is decoded whole and played from memory. Any
            // other is streamed from the archive file, even in an archive read with
            // Encode, where a member stored as it is would not survive decoding.
            m_EntryInMemory = true;
            // The entry size is the decoded size here, as the buffer that receives the whole
            // member is made from it.
            m_EntryBytes.resize(m_EntrySize);
            m_Archive->ReadAll(m_EntryBytes.data(), m_EntrySize);
            m_Archive->CloseFile();
            return true;
        }
        // The movie gets its own handle together with the member's start and size, because the
        // member is only a stretch of the archive file.
        m_EntryPosition = m_Archive->Tell();
        m_EntryHandle = m_Archive->DuplicateHandle();
        if (!m_EntryHandle.IsOpen()) throw CString(FormatString("ファイルを開けませんでした。\n%s", name.c_str()));
        return true;
    } catch (const CString& text) {
        ShowError(text);
    }
    m_EntryBytes.clear();
    m_EntryInMemory = false;
    return false;
}

HRESULT CMediaStream::BuildGraph() {
    if (!m_Graph || !m_File) return E_FAIL;
    // The target and the fade step are handed over at construction, so values set on the player
    // later reach the renderer of the next graph, not this one.
    m_Renderer.reset(new (std::nothrow) CVideoRender(m_Target, m_FadeStep));
    if (!m_Renderer) return E_OUTOFMEMORY;
    HRESULT hr = m_Graph->AddRenderer(m_Renderer.get(), "CVideoRenderer");
    m_Renderer->SetCopyMode(m_CopyMode, m_CopyKey);
    if (SUCCEEDED(hr)) {
        // Both ways move the entry's data into m_File, so OpenEntry has to run again before
        // another graph can be built.
        hr = m_EntryInMemory ? m_File->AttachMemory(std::move(m_EntryBytes))
                             : m_File->Attach(std::move(m_EntryHandle), m_EntryPosition, m_EntrySize);
        // Too short for its header, or a header longer than the member.
        if (FAILED(hr)) ShowError(FormatString(kMovieBroken, m_Name.c_str()));
    }
    if (SUCCEEDED(hr)) {
        m_Reader.reset(new (std::nothrow) CMediaFileReader(m_File.get()));
        hr = m_Reader ? m_Graph->RenderSource(m_Reader->GetStream(), m_Reader->GetOutputType(), "CMediaFileReader")
                      : E_OUTOFMEMORY;
        // Nothing in it can be played: it is no movie, or not one the decoders know.
        if (FAILED(hr)) ShowError(FormatString(kMovieFailed, m_Name.c_str()));
    }
    if (FAILED(hr)) {
        // The graph was given plain pointers to the renderer and the reader's stream, so it lets
        // go of its filters before those objects are deleted. The reader in turn points at m_File,
        // which is detached last.
        m_Graph->RemoveAllFilters();
        m_Reader.reset();
        m_Renderer.reset();
        m_File->Detach();
        return hr;
    }
    // Cue frames are used as they are where the graph counts frames; else converted.
    m_TimeFormat = m_Graph->IsFormatSupported(TIME_FORMAT_FRAME) == S_OK ? TIME_FORMAT_FRAME : TIME_FORMAT_MEDIA_TIME;
    m_Graph->SetTimeFormat(m_TimeFormat);
    // Set only after everything has succeeded; a failed build leaves it false, so later calls do
    // not touch the graph.
    m_Built = true;
    return S_OK;
}

void CMediaStream::ApplyRenderSwitch() {
    if (!m_Renderer) return;
    // Each build makes a new renderer, so the setting is looked up again for every play.
    m_Renderer->AddFlags(GetConfigInt(config_keys::kMoviePlay) != 0 ? CVideoRender::FLAG_DRAW
                                                                   : CVideoRender::FLAG_OFF);
    m_Renderer->AddFlags(CVideoRender::FLAG_ARMED);
}

void CMediaStream::ShowCueError(const char* what) { ShowError(FormatString(kCueBroken, m_Name.c_str(), what)); }

bool CMediaStream::LoadCueFile(const std::string& name) {
    // The bytes stay loaded after a success, since SelectList and NextCue read from them during
    // the play. Any failure leaves them empty.
    m_CueBytes.clear();
    m_ListCount = 0;
    m_ListIndex = -1;
    if (!m_Archive) return false;
    try {
        m_Archive->OpenFile(name);
        const uint32_t size = m_Archive->GetSize();
        m_CueBytes.resize(size);
        m_Archive->ReadAll(m_CueBytes.data(), size);
        m_Archive->CloseFile();
    } catch (const CString& text) {
        m_CueBytes.clear();
        ShowError(text);
        return false;
    }
    // The list table has no count: it runs up to the lowest list, which lies in the file.
    std::string movie;
    if (m_CueBytes.size() < kCueTableOffset + 4) {
        ShowCueError("too short");
    } else if (!ReadName(m_CueBytes, kCueNameOffset, kCueNameSize, &movie)) {
        ShowCueError("the movie's name does not end in its field");
    } else {
        // Each offset read can pull the table's end down. With offsets 538 and 814, the first
        // lowers `lowest` from the file size to 538, the second still fits below it and changes
        // nothing, and the loop ends at 538, giving (538 - 530) / 4 = 2 lists. An offset inside
        // the header is raised to 530, which leaves no list and ends in the error.
        size_t lowest = m_CueBytes.size();
        for (size_t at = kCueTableOffset; at + 4 <= lowest; at += 4)
            lowest = std::min<size_t>(lowest, std::max<size_t>(ReadU32(m_CueBytes, at), kCueTableOffset));
        m_ListCount = static_cast<uint32_t>((lowest - kCueTableOffset) / 4);
        if (m_ListCount > 0) return true;
        ShowCueError("no cue list");
    }
    m_CueBytes.clear();
    return false;
}

bool CMediaStream::SelectList(int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= m_ListCount) {
        ShowCueError(FormatString("no cue list %d", index).c_str());
        return false;
    }
    // The index check keeps this read inside the table. The offset itself may still lie past the
    // end of the file; ReadRecord finds that out.
    m_ListOffset = ReadU32(m_CueBytes, kCueTableOffset + 4 * static_cast<size_t>(index));
    m_ListIndex = index;
    m_RecordIndex = 0;
    return true;
}

bool CMediaStream::ReadRecord(uint32_t* type, uint32_t* first, uint32_t* last, std::string* sound) {
    const size_t at = m_ListOffset + static_cast<size_t>(m_RecordIndex) * kCueRecordSize;
    // Checked for every record, because a list has no length of its own and a missing end record
    // would carry the index past the file.
    if (at < m_ListOffset || at + kCueRecordSize > m_CueBytes.size()) return false;
    *type = ReadU32(m_CueBytes, at);
    *first = ReadU32(m_CueBytes, at + 4);
    *last = ReadU32(m_CueBytes, at + 8);
    sound->clear();
    // Only a sound cue's name is read; an unterminated one is no name.
    if (*type == 5 && !ReadName(m_CueBytes, at + kCueSoundOffset, kCueSoundSize, sound)) sound->clear();
    return true;
}

HRESULT CMediaStream::OpenMovie(int32_t index) {
    std::string member = m_Name;
    // LoadCueFile has already checked that this name ends in its field, so the result is not
    // tested again.
    if (index >= 0) ReadName(m_CueBytes, kCueNameOffset, kCueNameSize, &member);
    const std::string cueName = m_Name;
    m_Name = member;  // the movie's own name in its messages
    const bool opened = OpenEntry(member);
    HRESULT hr = opened ? BuildGraph() : E_FAIL;
    // The cue file's name comes back even after a failure, since later cue errors are reported
    // under it.
    m_Name = cueName;
    if (FAILED(hr)) return hr;
    m_Graph->SetNotifyWindow(MainWindow(), WM_GRAPHNOTIFY, 0);
    return hr;
}

// The order matters: the list is chosen from the loaded bytes, and the renderer and volume can be
// set only once the graph exists.
bool CMediaStream::OpenList(const std::string& cueFile, int32_t index) {
    m_Name = cueFile;
    if (!LoadCueFile(cueFile) || !SelectList(index)) return false;
    if (FAILED(OpenMovie(index))) return false;
    ApplyRenderSwitch();
    m_Graph->put_Volume(m_Volume);
    return true;
}

int CMediaStream::PlayCue(const std::string& cueFile, int32_t index) {
    Stop();
    if (!OpenList(cueFile, index)) return 0;
    // Arming comes before NextCue, so that sound cues ahead of the first frame range are heard.
    m_Flags |= FLAG_PLAYING | FLAG_CUES_ARMED;
    NextCue();
    // NextCue releases the graph when the list is faulty, and then there is nothing left to run.
    if (!m_Built) return 1;
    m_Graph->Run();
    SetMovieStatus(true);
    WaitState(State_Running);
    return 1;
}

int CMediaStream::PrepareCue(const std::string& cueFile, int32_t index) {
    // StopGraph instead of Stop: the sound cue channel belongs to the document, and silencing it
    // here would cut the sound of a player that is still running.
    StopGraph();
    if (!OpenList(cueFile, index)) return 0;
    m_Flags |= FLAG_PLAYING;
    return 1;
}

void CMediaStream::StartPrepared() {
    m_Flags |= FLAG_PLAYING;
    SetMovieStatus(true);
    // The cue list starts here and not in PrepareCue, so the first sound and frame range wait for
    // the actual start.
    NextCue();
    if (m_Renderer) m_Renderer->AddFlags(CVideoRender::FLAG_ARMED);
    if (!m_Built) return;
    m_Graph->Run();
    WaitState(State_Running);
}

uint64_t CMediaStream::CueFrameToMediaTime(uint32_t frame) {
    const uint64_t f = frame;
    // Whole seconds are exact and the remainder is approximated in integers. Frame 45 gives 1 ×
    // 10,000,000 + 15 × 333,333 + 15 / 3 × 15 = 15,000,070. The division by 3 comes before the
    // last multiplication and drops its remainder, so reordering the terms changes the results.
    return f / 30 * 10000000 + f % 30 * 333333 + f % 30 / 3 * (f % 30);
}

HRESULT CMediaStream::SeekSegment(int64_t start, int64_t stop) {
    if (!m_Built) return -1;
    // The graph is stopped before its positions change and runs again afterwards, even when the
    // positioning failed; the caller learns of that from the result.
    m_Graph->StopWhenReady();
    HRESULT hr = m_Graph->SetPositions(start, AM_SEEKING_AbsolutePositioning, stop, AM_SEEKING_AbsolutePositioning);
    m_Graph->Run();
    return hr;
}

int CMediaStream::PlayFile(const std::string& member) {
    // Also resets the list index to -1, by which NextCue knows that the end of the graph is the
    // end of the play.
    Stop();
    m_Name = member;
    if (!OpenEntry(member)) return 0;
    if (FAILED(BuildGraph())) return 0;
    m_Graph->SetNotifyWindow(MainWindow(), WM_GRAPHNOTIFY, 0);
    ApplyRenderSwitch();
    m_Flags |= FLAG_PLAYING;
    SetMovieStatus(true);
    m_Graph->put_Volume(m_Volume);
    m_Graph->Run();
    WaitState(State_Running);
    return 1;
}

void CMediaStream::SetVolume(int32_t volume) {
    m_Volume = volume;
    // Without a graph the value is only kept; the next play applies it before running.
    if (m_Built) m_Graph->put_Volume(volume);
}

void CMediaStream::SetMovieStatus(bool on) {
    CPelmorDoc* doc = FindDocument();
    if (!doc) return;
    if (on)
        doc->SetStatusBits(STATUS_MOVIE_PLAYING);
    else
        doc->ClearStatusBits(STATUS_MOVIE_PLAYING);
}

void CMediaStream::WaitState(FILTER_STATE state) {
    if (!m_Built) return;
    // The streaming thread always follows; the bound only keeps a fault from hanging
    // the game.
    for (int i = 0; i < 200; ++i) {
        FILTER_STATE now;
        if (FAILED(m_Graph->GetState(50, &now)) || now == state) return;
    }
}

void CMediaStream::Stop() {
    if (m_Renderer) m_Renderer->AddFlags(CVideoRender::FLAG_ARMED);
    SetMovieStatus(false);
    // The sound cues play on the first H-SE channel: it stops with the movie.
    if (CPelmorDoc* doc = FindDocument()) {
        auto& channels = doc->GetSoundChannels(CPelmorDoc::kHEffectChannels);
        if (channels.size() >= 2 && channels[0]) channels[0]->Stop(true);
    }
    // This is what StopGraph does not do: silence the cue channel and forget the name.
    m_Name.clear();
    StopGraph();
}

void CMediaStream::StopGraph() {
    if (m_Renderer) m_Renderer->AddFlags(CVideoRender::FLAG_ARMED);
    SetMovieStatus(false);
    if (m_Built) {
        m_Graph->Stop();
        // The filters are removed only after the wait for the stopped state, because the streaming
        // thread may still be using them.
        WaitState(State_Stopped);
        ReleaseGraph();
    }
    // FLAG_CUES_ARMED is kept, so a list prepared after this starts with the arming it had before.
    m_Flags &= ~(FLAG_PLAYING | FLAG_HAND_OVER);
    m_ListIndex = -1;
    m_RecordIndex = 0;
}

void CMediaStream::ReleaseGraph() {
    // Notification is cut first. A message already in the queue can still arrive, and OnGraphEvent
    // ignores it while m_Built is false.
    m_Graph->SetNotifyWindow(nullptr, 0, 0);
    m_Graph->RemoveAllFilters();
    m_Renderer.reset();
    m_Reader.reset();
    // The member's handle or bytes go with the graph.
    m_File->Detach();
    m_Built = false;
}

intptr_t CMediaStream::OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    (void)hwnd, (void)wParam, (void)lParam;
    if (message == WM_GRAPHNOTIFY) OnGraphEvent();
    return 0;
}

HRESULT CMediaStream::OnGraphEvent() {
    if (!m_Built) return E_FAIL;
    int32_t code = 0;
    // A timeout of zero only polls: E_ABORT means that the graph has not completed yet, and the
    // cue list stays where it is.
    HRESULT hr = m_Graph->WaitForCompletion(0, &code);
    if (hr == E_ABORT) return hr;
    if (code == EC_COMPLETE) {
        m_Flags |= FLAG_CUES_ARMED;
        NextCue();
    } else if (code == EC_ERRORABORT) {
        // A movie that cannot be decoded ends here, once: no further cue runs, so a
        // looping list cannot start it again.
        StopGraph();
        ShowError(FormatString(kMovieFailed, m_Name.c_str()));
    }
    return S_OK;
}

void CMediaStream::NextCue() {
    // A whole member has no cue list: its end is the end of the play.
    if (m_ListIndex < 0) {
        // Only the flag changes; the graph stays built until the next stop or play.
        m_Flags &= ~FLAG_PLAYING;
        return;
    }
    // A list that comes round to its loop twice in one pass has no frames to wait for.
    bool looped = false;
    // Records that take no time are worked off in one pass. The loop is left at a frame range,
    // whose completion calls NextCue again, or at an end, a hand-over or an error.
    for (;;) {
        uint32_t type, first, last;
        std::string sound;
        if (!ReadRecord(&type, &first, &last, &sound)) {
            ShowCueError("a cue list has no end");
            StopGraph();
            return;
        }
        switch (type) {
            case 0: {
                int64_t start = first, stop = last;
                if (m_TimeFormat != TIME_FORMAT_FRAME) {
                    start = static_cast<int64_t>(CueFrameToMediaTime(first));
                    stop = static_cast<int64_t>(CueFrameToMediaTime(last));
                }
                if (SeekSegment(start, stop) != S_OK) m_Flags &= ~FLAG_PLAYING;
                // Moves on before returning, so that the next completion continues after this
                // range.
                ++m_RecordIndex;
                return;
            }
            case 3:
            case 4:
                // A hand-over request wins over both the end and the loop. Its flag is used up
                // here, and without a successor the player simply stops.
                if (m_Flags & FLAG_HAND_OVER) {
                    m_Flags &= ~FLAG_HAND_OVER;
                    // This player stops first: its stop silences the cue channel and
                    // clears the movie bit, which must not cut the successor's first
                    // sound cue or leave its movie unmarked.
                    Stop();
                    if (m_Successor) m_Successor->StartPrepared();
                    return;
                }
                if (type == 3) {
                    m_Flags &= ~FLAG_PLAYING;
                    return;
                }
                // A list of frames and a loop record returns at its frames after one loop. A list
                // of only a sound and a loop record comes back here with `looped` set and would
                // otherwise spin forever.
                if (looped) {
                    ShowCueError("a cue list loops without frames");
                    StopGraph();
                    return;
                }
                m_RecordIndex = 0;
                looped = true;
                continue;
            case 5:
                // Unarmed or nameless sound cues are passed over without holding up the list.
                if ((m_Flags & FLAG_CUES_ARMED) && m_Cues && !sound.empty()) m_Cues->Play(sound, 0, 0);
                ++m_RecordIndex;
                continue;
            default: ++m_RecordIndex; continue;
        }
    }
}
