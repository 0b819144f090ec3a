// The movie layer: its filter registry, the choice of decoders by merit, and graphs
// played by the test clock (no sound device): frames in order when due, pause, the one
// completion message, failures of the source.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/movie/filter_graph.h"
#include "platform/movie/filter_registry.h"
#include "platform/window.h"
#include "tests/support/movie_frames.h"

namespace movie = plat::movie;

namespace {

// Given to SetNotifyWindow as the completion message and to TakeMessages to count it. SetUp drains
// it, so that a message left by one test isn't counted in the next.
constexpr uint32_t kNotify = 0x8001;

using testing_support::FrameRecorder;
using testing_support::MemoryStream;

std::vector<uint8_t> Movie(int frames, int width = 64, int height = 48) {
    return testing_support::MakeMovie(frames, width, height);
}

// Gives each test the default filters and a test clock that starts at 1000. Registry and clock are
// shared by all graphs, so TearDown puts both back for the tests that follow.
class MovieGraphTest : public testing::Test {
protected:
    void SetUp() override {
        movie::filter_registry::RestoreDefaults();
        plat::test_clock::Enable(1000);
        testing_support::TakeMessages(kNotify);
    }
    void TearDown() override {
        plat::test_clock::Disable();
        movie::filter_registry::RestoreDefaults();
    }
    // Advances the test clock by `ms` and lets the graph catch up.
    void Advance(movie::FilterGraph& graph, uint32_t ms) {
        plat::test_clock::Advance(ms);
        // An ASSERT in a helper leaves the helper but not the test that called it: a graph that
        // doesn't settle in time marks the test as failed, and the test goes on.
        ASSERT_TRUE(graph.WaitSettled(5000));
    }
};

const REGPINTYPES kSystemStream{MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System};

}  // namespace

TEST(FilterRegistryTest, ClassIdTextRoundTripsAndRefusesMalformedText) {
    EXPECT_EQ(StringFromCLSID(CLSID_CMpegVideoCodec), "{FEB50740-7BEF-11CE-9BD9-0000E202599C}");
    CLSID c;
    ASSERT_EQ(CLSIDFromString("{336475d0-942a-11ce-a870-00aa002feab5}", &c), S_OK);
    EXPECT_EQ(c, CLSID_MPEG1Splitter);
    // Refused in turn: no text at all, no braces, one digit too few, a letter that is no hex
    // digit, and a plus where a dash belongs. Lower-case digits are fine, as the line above shows.
    for (const char* bad : {"", "336475D0-942A-11CE-A870-00AA002FEAB5", "{336475D0-942A-11CE-A870-00AA002FEAB}",
                            "{336475D0-942A-11CE-A870-00AA002FEAGX}", "{336475D0+942A-11CE-A870-00AA002FEAB5}"})
        EXPECT_EQ(CLSIDFromString(bad, &c), E_INVALIDARG) << bad;
}

TEST(FilterRegistryTest, EnumeratesTakersOfATypeByMeritAndFollowsRegistration) {
    // This test doesn't use the fixture, so it restores the default filters itself, here and at
    // its end.
    movie::filter_registry::RestoreDefaults();
    // Lists the friendly names in the order the mapper gives them, so that comparing the lists
    // checks the order by merit as well as the choice.
    auto names = [](const REGPINTYPES& type, uint32_t minMerit) {
        std::vector<movie::Moniker> found;
        EXPECT_EQ(movie::filter_mapper::EnumMatchingFilters(&found, true, minMerit, {type}, false), S_OK);
        std::vector<std::string> out;
        for (const auto& m : found) {
            std::string name;
            m.ReadProperty("FriendlyName", &name);
            out.push_back(name);
        }
        return out;
    };
    const REGPINTYPES video{MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Packet};
    EXPECT_EQ(names(video, MERIT_DO_NOT_USE + 1),
              (std::vector<std::string>{"FFmpeg MPEG Video Decoder", "MPEG Video Decoder"}));
    EXPECT_EQ(names(video, MERIT_PREFERRED + 1), std::vector<std::string>{});
    EXPECT_EQ(names(kSystemStream, 0), std::vector<std::string>{"MPEG-I Stream Splitter"});

    // A registration rewrites the merit and keeps the implementation.
    REGFILTER2 data;
    std::vector<movie::Moniker> found;
    movie::filter_mapper::EnumMatchingFilters(&found, true, 0, {video}, false);
    // The decoder with the highest merit comes first, so found[0] is the FFmpeg decoder. Its data
    // is read before the change so that everything but the merit is registered again as it was.
    ASSERT_EQ(found[0].ReadFilterData(&data), S_OK);
    data.dwMerit = MERIT_UNLIKELY;
    EXPECT_EQ(movie::filter_mapper::RegisterFilter(movie::CLSID_FFmpegVideoDecoder, "FFmpeg MPEG Video Decoder",
                                                   &found[0], CLSID_ActiveMovieCategories, nullptr, data),
              S_OK);
    // The rewritten merit is now below the other decoder's but still above MERIT_DO_NOT_USE, so
    // the FFmpeg decoder moves to second place instead of dropping out of the list.
    EXPECT_EQ(names(video, MERIT_DO_NOT_USE + 1),
              (std::vector<std::string>{"MPEG Video Decoder", "FFmpeg MPEG Video Decoder"}));
    std::string server;
    EXPECT_EQ(movie::QueryServerPath(movie::CLSID_FFmpegVideoDecoder, &server), S_OK);
    EXPECT_EQ(server, "libavcodec:mpeg1video,mpeg2video");

    // A filter taken out of the registry can no longer be read through its moniker.
    movie::filter_registry::Uninstall(movie::CLSID_FFmpegVideoDecoder);
    EXPECT_EQ(found[0].ReadProperty("FriendlyName", &server), E_FAIL);
    EXPECT_EQ(names(video, MERIT_DO_NOT_USE + 1), std::vector<std::string>{"MPEG Video Decoder"});
    movie::filter_registry::RestoreDefaults();
}

TEST_F(MovieGraphTest, DecodersAreChosenByMeritAndTheRendererGetsConvertedFrames) {
    MemoryStream source(Movie(3));
    FrameRecorder renderer;
    movie::FilterGraph graph;
    // The renderer goes in first, so that RenderSource finds it as the end of the chain it builds.
    // That is also why it heads the list of names.
    ASSERT_EQ(graph.AddRenderer(&renderer, "Renderer"), S_OK);
    ASSERT_EQ(graph.RenderSource(&source, kSystemStream, "Source"), S_OK);
    EXPECT_EQ(graph.FilterNames(), (std::vector<std::string>{"Renderer", "Source", "MPEG-I Stream Splitter",
                                                             "FFmpeg MPEG Video Decoder", "Color Space Converter"}));
    // The decoder's own picture first, then the converted one.
    EXPECT_EQ(renderer.offered, (std::vector<SUB_TYPE>{MEDIASUBTYPE_IYUV, MEDIASUBTYPE_RGB32}));
    EXPECT_EQ(renderer.type.bmiHeader.biWidth, 64);
    EXPECT_EQ(renderer.type.bmiHeader.biHeight, 48);
    EXPECT_EQ(renderer.type.bmiHeader.biBitCount, 32);
    // The unit is 100 ns: 10,000,000 / 30 gives 333,333 with the fraction dropped, so the test
    // movies run at 30 frames a second. The frame times used in the other tests follow from this.
    EXPECT_EQ(renderer.type.AvgTimePerFrame, 333333);
    EXPECT_FALSE(graph.HasAudio());
    // The movie has no sound, so there is nothing to set a volume on, and the call says so instead
    // of reporting success.
    EXPECT_EQ(graph.put_Volume(-500), E_NOTIMPL);

    // With the general decoder below the game's, the game's is taken.
    REGFILTER2 data;
    // This data is not read from a moniker first, so the merit and the input type are both set by
    // hand. The type is the one the splitter's video is matched by.
    data.dwMerit = MERIT_NORMAL - 1;
    data.inputs[data.inputCount++] = {MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Packet};
    movie::filter_mapper::RegisterFilter(movie::CLSID_FFmpegVideoDecoder, "FFmpeg MPEG Video Decoder", nullptr,
                                         CLSID_ActiveMovieCategories, nullptr, data);
    MemoryStream again(Movie(3));
    FrameRecorder renderer2;
    // Decoders are picked while RenderSource builds the chain, so the new merit is tested on a
    // second graph. Index 3 is the decoder, after renderer, source and splitter.
    movie::FilterGraph graph2;
    graph2.AddRenderer(&renderer2, "Renderer");
    ASSERT_EQ(graph2.RenderSource(&again, kSystemStream, "Source"), S_OK);
    EXPECT_EQ(graph2.FilterNames()[3], "MPEG Video Decoder");
}

TEST_F(MovieGraphTest, FramesComeInOrderWhenDueAndPauseHoldsTheClock) {
    MemoryStream source(Movie(12));
    FrameRecorder renderer;
    movie::FilterGraph graph;
    graph.AddRenderer(&renderer, "Renderer");
    ASSERT_EQ(graph.RenderSource(&source, kSystemStream, "Source"), S_OK);
    graph.SetNotifyWindow(nullptr, kNotify, 0);
    FILTER_STATE state;
    ASSERT_EQ(graph.Run(), S_OK);
    // GetState waits for the change of state to finish. The clock is moved only after that, or the
    // frames counted below would depend on how fast the graph's threads start.
    ASSERT_EQ(graph.GetState(5000, &state), S_OK);
    EXPECT_EQ(state, State_Running);
    ASSERT_TRUE(graph.WaitSettled(5000));
    EXPECT_EQ(renderer.indexes, std::vector<int>{0});  // frame 0 is due at once

    Advance(graph, 100);  // frames 1-3 (at 33, 67 and 100 ms)
    EXPECT_EQ(renderer.indexes, (std::vector<int>{0, 1, 2, 3}));

    ASSERT_EQ(graph.Pause(), S_OK);
    ASSERT_EQ(graph.GetState(5000, &state), S_OK);
    EXPECT_EQ(state, State_Paused);
    // If the pause didn't hold the stream time, this second would make all the remaining frames
    // due and the movie would complete.
    Advance(graph, 1000);
    EXPECT_EQ(renderer.indexes.size(), 4u);
    int32_t code = 0;
    EXPECT_EQ(graph.WaitForCompletion(0, &code), E_ABORT);

    graph.Run();
    ASSERT_EQ(graph.GetState(5000, &state), S_OK);
    // The stream goes on from 100 ms: 34 more make 134, just past frame 4 at 133 ms, while frame 5
    // waits until 167 ms.
    Advance(graph, 34);
    EXPECT_EQ(renderer.indexes.back(), 4);
    // This makes frames 5 to 11 due at once. They must all arrive, in order, and none may be
    // dropped for being late.
    Advance(graph, 1000);
    ASSERT_EQ(renderer.indexes.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(renderer.indexes[i], i);
    for (int i = 1; i < 12; ++i) EXPECT_GT(renderer.times[i], renderer.times[i - 1]);
    ASSERT_EQ(graph.WaitForCompletion(5000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    // Time after the end gives a second completion message the chance to appear, so the count of
    // one below means something.
    Advance(graph, 1000);
    EXPECT_EQ(testing_support::TakeMessages(kNotify), 1);

    // Stopped, it plays again from the start.
    graph.Stop();
    // Stop also takes back the completion, so a wait without a timeout answers E_ABORT again.
    EXPECT_EQ(graph.WaitForCompletion(0, &code), E_ABORT);
    renderer.indexes.clear();
    graph.Run();
    graph.GetState(5000, &state);
    // Advancing by 0 moves no time; it just waits until the graph has delivered the frame due at
    // the start.
    Advance(graph, 0);
    EXPECT_EQ(renderer.indexes, std::vector<int>{0});
}

TEST_F(MovieGraphTest, ASourceThatIsNoMovieIsNotRenderedAndAFailingOneEndsWithAnError) {
    std::vector<uint8_t> noise(20000);
    // The noise is computed, so every run gets the same bytes. For i = 1, 7919 >> 3 is 989, and
    // the cast keeps its low 8 bits, 221.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
    MemoryStream garbage(noise);
    FrameRecorder renderer;
    {
        // The inner scope ends this graph before the renderer is handed to the next one.
        movie::FilterGraph graph;
        graph.AddRenderer(&renderer, "Renderer");
        EXPECT_TRUE(FAILED(graph.RenderSource(&garbage, kSystemStream, "Source")));
        EXPECT_EQ(graph.Run(), VFW_E_NOT_CONNECTED);
    }

    // Reads fail half-way through the movie: the graph ends with an error, once.
    std::vector<uint8_t> bytes = Movie(60, 160, 120);
    MemoryStream failing(bytes);
    movie::FilterGraph graph;
    graph.AddRenderer(&renderer, "Renderer");
    ASSERT_EQ(graph.RenderSource(&failing, kSystemStream, "Source"), S_OK);
    graph.SetNotifyWindow(nullptr, kNotify, 0);
    // Set after the graph is built, so that the reads RenderSource makes succeed and the failure
    // falls into playback.
    failing.failAt = static_cast<int64_t>(bytes.size() / 2);
    graph.Run();
    // 100 steps of 33 ms are 3.3 s, more than the 2 s that 60 frames last. A graph that missed the
    // failure would reach the end and report EC_COMPLETE.
    for (int i = 0; i < 100; ++i) Advance(graph, 33);
    int32_t code = 0;
    ASSERT_EQ(graph.WaitForCompletion(0, &code), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_NE(graph.ErrorText(), "");
    EXPECT_LT(renderer.indexes.size(), 60u);
    EXPECT_EQ(testing_support::TakeMessages(kNotify), 1);
    EXPECT_EQ(graph.Stop(), S_OK);
}

TEST_F(MovieGraphTest, ASegmentGivesExactlyItsFramesAndOneCompletionInEitherTimeFormat) {
    struct Case {
        TIME_FORMAT format;
        // Both ends belong to the segment. As media time, the stop of 19,666,918 lies after the
        // start of frame 59 at 19,666,667 and before frame 60 at 20,000,000, so 59 is the last
        // frame in every case.
        int64_t start, stop;
    };
    // Frames 30-59, as frames and as the media times a cue list asks for them (frame 29
    // converts to 9,666,918, just past the frame's own time; it still means frame 29).
    for (const Case& c : {Case{TIME_FORMAT_FRAME, 30, 59}, Case{TIME_FORMAT_MEDIA_TIME, 10000000, 19666918},
                          Case{TIME_FORMAT_MEDIA_TIME, 9666918, 19666918}}) {
        SCOPED_TRACE(c.start);
        MemoryStream source(Movie(90));
        FrameRecorder renderer;
        movie::FilterGraph graph;
        graph.AddRenderer(&renderer, "Renderer");
        ASSERT_EQ(graph.RenderSource(&source, kSystemStream, "Source"), S_OK);
        graph.SetNotifyWindow(nullptr, kNotify, 0);
        EXPECT_EQ(graph.IsFormatSupported(TIME_FORMAT_FRAME), S_OK);
        ASSERT_EQ(graph.SetTimeFormat(c.format), S_OK);
        ASSERT_EQ(graph.StopWhenReady(), S_OK);
        ASSERT_EQ(graph.SetPositions(c.start, AM_SEEKING_AbsolutePositioning, c.stop, AM_SEEKING_AbsolutePositioning),
                  S_OK);
        graph.Run();
        Advance(graph, 0);
        int32_t code = 0;
        // 40 steps of 33 ms are 1.32 s, enough for a segment of about one second. If it doesn't
        // complete by then, code is still 0 and the check below fails.
        for (int i = 0; i < 40 && graph.WaitForCompletion(0, &code) == E_ABORT; ++i) Advance(graph, 33);
        ASSERT_EQ(code, EC_COMPLETE);
        const int first = c.start == 9666918 ? 29 : 30;
        std::vector<int> want;
        for (int f = first; f <= 59; ++f) want.push_back(f);
        EXPECT_EQ(renderer.indexes, want);
        Advance(graph, 1000);
        EXPECT_EQ(testing_support::TakeMessages(kNotify), 1);

        // Stopped, the next run plays the segment again.
        graph.Stop();
        renderer.indexes.clear();
        graph.Run();
        Advance(graph, 0);
        EXPECT_EQ(renderer.indexes, std::vector<int>{first});
    }
}

TEST_F(MovieGraphTest, SegmentsFarIntoALongMovieAndBeyondItsEndAreFoundOrEndAtOnce) {
    // Seeking lands on a key picture before the frame and drops what comes before it.
    MemoryStream source(Movie(400, 32, 32));
    FrameRecorder renderer;
    movie::FilterGraph graph;
    graph.AddRenderer(&renderer, "Renderer");
    ASSERT_EQ(graph.RenderSource(&source, kSystemStream, "Source"), S_OK);
    graph.SetNotifyWindow(nullptr, kNotify, 0);
    graph.SetTimeFormat(TIME_FORMAT_FRAME);
    // Due times count from the start of the segment. In the whole movie frame 337 comes after
    // about 11.2 s, yet the ten steps of 33 ms below are enough to show all four frames.
    ASSERT_EQ(graph.SetPositions(337, AM_SEEKING_AbsolutePositioning, 340, AM_SEEKING_AbsolutePositioning), S_OK);
    graph.Run();
    for (int i = 0; i < 10; ++i) Advance(graph, 33);
    // The number read back from a picture starts again at 0 after 215, so frame 337 reads as 121
    // and frame 340 as 124.
    EXPECT_EQ(renderer.indexes, (std::vector<int>{337 % 216, 338 % 216, 339 % 216, 340 % 216}));
    int32_t code = 0;
    EXPECT_EQ(graph.WaitForCompletion(0, &code), S_OK);

    // Past the end (a 32-bit cue field's frame), the segment plays nothing and completes.
    renderer.indexes.clear();
    testing_support::TakeMessages(kNotify);
    // Both positions are too large for int32_t. Narrowed to 32 bits, 4,000,000,000 would become
    // -294,967,296, and a negative start is refused, as the last check shows.
    ASSERT_EQ(graph.SetPositions(4000000000LL, AM_SEEKING_AbsolutePositioning, 4000000010LL,
                                 AM_SEEKING_AbsolutePositioning),
              S_OK);
    graph.Run();
    Advance(graph, 33);
    EXPECT_EQ(graph.WaitForCompletion(1000, &code), S_OK);
    EXPECT_TRUE(renderer.indexes.empty());
    EXPECT_EQ(graph.SetPositions(-1, AM_SEEKING_AbsolutePositioning, 5, AM_SEEKING_AbsolutePositioning), E_INVALIDARG);
}
