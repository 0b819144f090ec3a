// Movies from the movie archive through CMediaFile into a movie graph, paced by mixing
// the sound device by hand: every frame in order with its colour, the "VSD1" header,
// encoded members, pause and resume, the tone in the mix, one completion at the end.
#include <gtest/gtest.h>

#include <cmath>

#include "core/archive_manager.h"
#include "media/media_file.h"
#include "platform/audio/audio_device.h"
#include "platform/movie/filter_graph.h"
#include "platform/movie/filter_registry.h"
#include "platform/window.h"
#include "tests/support/movie_frames.h"
#include "tests/support/temp_dir.h"
#include "tools/arctool/arc_writer.h"
#include "tools/movtool/movie_writer.h"

using testing_support::FrameRecorder;

namespace {

constexpr uint32_t kNotify = 0x8001;
constexpr uint32_t kPeriod = 735;  // 1/60 s of output
const REGPINTYPES kSystemStream{MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System};

// Sums in double, since three full-scale squares no longer fit an int. The empty case answers 0
// instead of dividing by zero.
double Rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class MovieEngineTest : public testing::Test {
protected:
    // Manual mixing goes on before the device opens and off after it closes. Old messages are
    // taken out because the first test counts its own to exactly one.
    void SetUp() override {
        plat::movie::filter_registry::RestoreDefaults();
        plat::audio::manual_mixing::Enable();
        ASSERT_TRUE(plat::audio::OpenDevice(nullptr));
        testing_support::TakeMessages(kNotify);
    }
    void TearDown() override {
        plat::audio::CloseDevice();
        plat::audio::manual_mixing::Disable();
    }

    // An archive of the members in the test's folder.
    std::string Archive(const std::vector<arctool::Member>& members, arctool::Packing packing) {
        // The file name is fixed, so a second archive takes the place of the first; a CMediaFile
        // on the first must be gone by then, as it is in the loop over both packings.
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(arctool::BuildArchive(members, packing, bytes, &error)) << error;
        dir.Write("movie.arc", bytes);
        return dir.WindowsPath() + "movie.arc";
    }

    // The member attached as the game attaches it: straight from the archive file, or
    // decoded into memory when the archive is encoded.
    HRESULT Attach(CMediaFile& file, const std::string& archive, bool encode, const std::string& member) {
        // The manager goes away when this returns, so the file gets a duplicate handle, with the
        // position right after OpenFile as the member's start.
        CArchiveManager manager(archive, encode, true);
        manager.OpenFile(member);
        const uint32_t size = manager.GetSize();
        if (encode) {
            std::vector<uint8_t> bytes(size);
            manager.ReadAll(bytes.data(), size);
            return file.AttachMemory(std::move(bytes));
        }
        return file.Attach(manager.DuplicateHandle(), manager.Tell(), size);
    }

    // Mixes `frames` frames period by period, letting the graph catch up after each.
    std::vector<int16_t> Mix(plat::movie::FilterGraph& graph, uint32_t frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        // The last stretch may be shorter than a period: 1000 frames are mixed as 735 and 265.
        for (uint32_t done = 0; done < frames; done += kPeriod) {
            uint32_t n = std::min(kPeriod, frames - done);
            plat::audio::manual_mixing::Mix(out.data() + 2 * static_cast<size_t>(done), n);
            // Without this wait the graph's threads could fall behind the sound, and the frames
            // counted after Mix would differ from run to run.
            EXPECT_TRUE(graph.WaitSettled(10000));
        }
        return out;
    }

    // Plays the graph to its end (at most `seconds`); answers the frames recorded.
    std::vector<int> PlayToEnd(plat::movie::FilterGraph& graph, FrameRecorder& renderer, int seconds) {
        graph.Run();
        FILTER_STATE state;
        EXPECT_EQ(graph.GetState(5000, &state), S_OK);
        int32_t code = 0;
        // A zero timeout makes this a poll that answers E_ABORT while the movie runs. For 3
        // seconds it allows 180 periods; a movie still running then leaves code at 0 and fails the
        // check below.
        for (int i = 0; i < seconds * 60 && graph.WaitForCompletion(0, &code) == E_ABORT; ++i) Mix(graph, kPeriod);
        EXPECT_EQ(code, EC_COMPLETE);
        return renderer.indexes;
    }

    testing_support::TempDir dir;
};

}  // namespace

TEST_F(MovieEngineTest, EveryFrameArrivesInOrderWithTheToneAndOneCompletion) {
    const int kFrames = 45;
    std::string archive = Archive({{"TONE.MPG", testing_support::MakeMovie(kFrames, 160, 120, 440)}},
                                  arctool::Packing::Raw);
    CMediaFile file;
    ASSERT_EQ(Attach(file, archive, false, "TONE.MPG"), S_OK);
    // Declared before the graph and so destroyed after it, because the graph is given a plain
    // pointer to the renderer.
    FrameRecorder renderer;
    plat::movie::FilterGraph graph;
    graph.AddRenderer(&renderer, "Renderer");
    ASSERT_EQ(graph.RenderSource(&file, kSystemStream, "Source"), S_OK);
    ASSERT_TRUE(graph.HasAudio());
    graph.SetNotifyWindow(nullptr, kNotify, 0);
    graph.put_Volume(0);
    graph.Run();
    FILTER_STATE state;
    ASSERT_EQ(graph.GetState(5000, &state), S_OK);

    // Half a second: the frames up to 0.5 s, and the tone.
    std::vector<int16_t> first = Mix(graph, 22050);
    // 22050 frames are 30 periods and a movie frame lasts two, which gives 15; the tolerance
    // covers a frame due right at the edge.
    const int shown = static_cast<int>(renderer.indexes.size());
    EXPECT_NEAR(shown, 15, 1) << "a frame every 1/30 s";
    EXPECT_EQ(renderer.indexes, testing_support::Sequence(shown));
    EXPECT_GT(Rms(first), 3000.0) << "the tone reaches the mix";

    // Paused, the movie is silent and shows nothing new.
    graph.Pause();
    ASSERT_EQ(graph.GetState(5000, &state), S_OK);
    EXPECT_EQ(state, State_Paused);
    std::vector<int16_t> paused = Mix(graph, 22050);
    EXPECT_EQ(Rms(paused), 0.0);
    EXPECT_EQ(renderer.indexes.size(), static_cast<size_t>(shown));

    graph.Run();
    ASSERT_EQ(graph.GetState(5000, &state), S_OK);
    // Three periods are 0.05 s, longer than the 1/30 s between frames, so a new one must fall due.
    std::vector<int16_t> resumed = Mix(graph, kPeriod * 3);
    EXPECT_GT(Rms(resumed), 3000.0);
    EXPECT_GT(renderer.indexes.size(), static_cast<size_t>(shown));
    EXPECT_EQ(renderer.indexes, testing_support::Sequence(static_cast<int>(renderer.indexes.size())))
        << "it goes on where it stopped";

    int32_t code = 0;
    // Some 57 periods of the 1.5 s movie are left; the bound of 240 ends the loop if the
    // completion does not come.
    for (int i = 0; i < 240 && graph.WaitForCompletion(0, &code) == E_ABORT; ++i) Mix(graph, kPeriod);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(renderer.indexes, testing_support::Sequence(kFrames));
    // One more second passes before the count, so that a repeated completion would be in it.
    Mix(graph, 44100);
    EXPECT_EQ(testing_support::TakeMessages(kNotify), 1);
    EXPECT_EQ(Rms(Mix(graph, 4410)), 0.0) << "silent after its end";
}

// The stream is stored bare, behind a header with L = 0 and behind one with L = 16, where 16 more
// bytes precede the stream. Size must give the bare stream's length in each case, whether read
// from the archive or from memory.
TEST_F(MovieEngineTest, HeaderLengthsAndEncodedMembersGiveTheSameFrames) {
    const int kFrames = 12;
    std::vector<uint8_t> stream = testing_support::MakeMovie(kFrames, 96, 64, 880);
    std::vector<arctool::Member> members = {
        {"PLAIN.MPG", stream},
        {"V0.MPG", movtool::WrapVsd1(stream, 0)},
        {"V16.MPG", movtool::WrapVsd1(stream, 16)},
    };
    for (bool encode : {false, true}) {
        std::string archive = Archive(members, encode ? arctool::Packing::Lzss : arctool::Packing::Raw);
        for (const auto& member : members) {
            SCOPED_TRACE(member.name + (encode ? " encoded" : " raw"));
            CMediaFile file;
            ASSERT_EQ(Attach(file, archive, encode, member.name), S_OK);
            EXPECT_EQ(file.Size(), static_cast<int64_t>(stream.size()));
            FrameRecorder renderer;
            plat::movie::FilterGraph graph;
            graph.AddRenderer(&renderer, "Renderer");
            ASSERT_EQ(graph.RenderSource(&file, kSystemStream, "Source"), S_OK);
            EXPECT_EQ(PlayToEnd(graph, renderer, 3), testing_support::Sequence(kFrames));
        }
    }
}

TEST_F(MovieEngineTest, AHeaderLengthBeyondTheMemberIsRefused) {
    std::vector<uint8_t> stream = testing_support::MakeMovie(2, 32, 32);
    std::vector<uint8_t> beyond = movtool::WrapVsd1(stream, 0);
    // L one byte more than the member holds after its eight header bytes.
    const uint32_t tooLong = static_cast<uint32_t>(stream.size()) + 1;
    // L is stored lowest byte first, so 0x1234 becomes 34 12 00 00.
    for (int i = 0; i < 4; ++i) beyond[4 + i] = static_cast<uint8_t>(tooLong >> (8 * i));
    std::vector<uint8_t> huge = movtool::WrapVsd1(stream, 0);
    // For this L the sum 8 + L wraps to 7 in 32 bits and would seem to fit the member, so the
    // refusal needs a comparison that cannot wrap.
    for (int i = 4; i < 8; ++i) huge[i] = 0xFF;
    // Here L equals the number of bytes that follow the eight, the largest length accepted; the
    // file attaches and is empty.
    std::vector<uint8_t> exact = movtool::WrapVsd1({}, 5);  // a header and nothing after it
    // One of the four length bytes is present. A header cut short gives E_FAIL, while a complete
    // one with an impossible L gives the format error.
    std::vector<uint8_t> cut = {'V', 'S', 'D', '1', 0};

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        HRESULT expected;
        int64_t size;
    } cases[] = {
        {"BEYOND.MPG", beyond, VFW_E_INVALID_FILE_FORMAT, 0},
        {"HUGE.MPG", huge, VFW_E_INVALID_FILE_FORMAT, 0},
        {"EXACT.MPG", exact, S_OK, 0},
        {"CUT.MPG", cut, E_FAIL, 0},
        {"TINY.MPG", {'V', 'S'}, E_FAIL, 0},
    };
    std::vector<arctool::Member> members;
    for (const Case& c : cases) members.push_back({c.name, c.bytes});
    std::string archive = Archive(members, arctool::Packing::Raw);
    for (const Case& c : cases) {
        CMediaFile file;
        EXPECT_EQ(Attach(file, archive, false, c.name), c.expected) << c.name;
        if (c.expected != S_OK) continue;
        EXPECT_EQ(file.Size(), c.size) << c.name;
        uint8_t byte;
        // Starts at 1 so the 0 below has to come from Read, which reports the end as S_OK with no
        // bytes.
        uint32_t read = 1;
        EXPECT_EQ(file.Read(&byte, 1, &read), S_OK);
        EXPECT_EQ(read, 0u) << "nothing is read past the member";
    }
}
