// The decoder preference on the movie layer's registry: competitors at or above the
// game's decoder go one below it and come back when the manager goes; lower ones and
// sets without the game's decoder are left alone; graphs then take the game's decoders.
#include <gtest/gtest.h>

#include "media/filter_merit_manager.h"
#include "platform/movie/filter_graph.h"
#include "platform/movie/filter_registry.h"
#include "script/media_stream.h"
#include "tests/support/movie_frames.h"

namespace movie = plat::movie;

namespace {

const REGPINTYPES kVideo{MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Packet};

// The id is the only part of the class id that varies, so each test filter needs its own. The
// single input pin takes kVideo, which is what lets an enumeration for that type find the filter.
movie::FilterRegistration Competitor(uint32_t id, const char* name, uint32_t merit) {
    movie::FilterRegistration r;
    r.clsid = {id, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
    r.friendlyName = name;
    r.server = "libavcodec:mpeg1video";
    r.data.dwMerit = merit;
    r.data.inputs[r.data.inputCount++] = kVideo;
    return r;
}

class FilterPreferenceTest : public testing::Test {
protected:
    // The registry outlives a single test, so it is reset on both sides: installs, uninstalls and
    // changed merits neither reach a test here nor leak out of it.
    void SetUp() override { movie::filter_registry::RestoreDefaults(); }
    void TearDown() override { movie::filter_registry::RestoreDefaults(); }
};

}  // namespace

TEST_F(FilterPreferenceTest, CompetitorsAtOrAboveThePreferredMeritGoBelowItUntilTheManagerGoes) {
    // Read before any demotion, as the baseline P: the competitors below sit at P, P + 0x1000 and
    // P - 1.
    const uint32_t preferred = movie::filter_registry::MeritOf(CLSID_CMpegVideoCodec);
    const auto same = Competitor(1, "Same", preferred);
    const auto above = Competitor(2, "Above", preferred + 0x1000);
    const auto below = Competitor(3, "Below", preferred - 1);
    const auto unusable = Competitor(4, "Do not use", MERIT_DO_NOT_USE);
    for (const auto& r : {same, above, below, unusable}) movie::filter_registry::Install(r);
    {
        // The inner scope ends the manager's life before the last checks, because its destruction
        // is what puts the merits back.
        CFilterMeritManager manager;
        ASSERT_EQ(manager.Enumerate(&kVideo, 1), S_OK);
        // The five are the game's decoder, the FFmpeg one, Same, Above and Below.
        EXPECT_EQ(manager.GetEntries().size(), 5u) << "all but the one not to be used";
        FILTER_ENTRY* entry = manager.Find(CLSID_CMpegVideoCodec);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, "MPEG Video Decoder");
        EXPECT_EQ(entry->server, "libavcodec:mpeg1video");
        ASSERT_EQ(manager.Demote(entry), S_OK);
        // Same, Above and the FFmpeg decoder move; Below already stands at P - 1 and is not
        // counted.
        EXPECT_EQ(manager.GetDemoted().size(), 3u);
        for (const auto* r : {&same, &above})
            EXPECT_EQ(movie::filter_registry::MeritOf(r->clsid), preferred - 1) << r->friendlyName;
        EXPECT_EQ(movie::filter_registry::MeritOf(movie::CLSID_FFmpegVideoDecoder), preferred - 1);
        EXPECT_EQ(movie::filter_registry::MeritOf(below.clsid), preferred - 1) << "it was there already";
        EXPECT_EQ(movie::filter_registry::MeritOf(CLSID_CMpegVideoCodec), preferred);
    }
    EXPECT_EQ(movie::filter_registry::MeritOf(same.clsid), preferred);
    // Each filter gets back its own earlier merit, not a common one: Above returns to P + 0x1000,
    // Same to P.
    EXPECT_EQ(movie::filter_registry::MeritOf(above.clsid), preferred + 0x1000);
    EXPECT_EQ(movie::filter_registry::MeritOf(movie::CLSID_FFmpegVideoDecoder), MERIT_PREFERRED);
    EXPECT_EQ(movie::filter_registry::MeritOf(unusable.clsid), MERIT_DO_NOT_USE);
}

TEST_F(FilterPreferenceTest, WithoutThePreferredFilterNothingIsDemoted) {
    // Must come before the preference is applied, so that the video set is searched without its
    // preferred filter.
    movie::filter_registry::Uninstall(CLSID_CMpegVideoCodec);
    // Entry 0 serves the video set and entry 1 the audio set.
    CFilterMeritManager managers[3];
    CMediaStream::PreferMpegDecoders(managers);
    EXPECT_TRUE(managers[0].GetDemoted().empty());
    EXPECT_EQ(movie::filter_registry::MeritOf(movie::CLSID_FFmpegVideoDecoder), MERIT_PREFERRED);
    // The audio set has its preferred filter and is demoted as usual.
    EXPECT_EQ(managers[1].GetDemoted().size(), 1u);
    EXPECT_EQ(movie::filter_registry::MeritOf(movie::CLSID_FFmpegAudioDecoder),
              movie::filter_registry::MeritOf(CLSID_CMpegAudioCodec) - 1);
}

TEST_F(FilterPreferenceTest, AGraphBuiltWhileTheGameIsPreferredTakesItsDecoders) {
    // Each call builds a new graph, so the merits in force at that moment choose the decoder. The
    // source and renderer are declared before the graph and therefore outlive it.
    auto names = [] {
        testing_support::MemoryStream source(testing_support::MakeMovie(2, 32, 32, 440));
        testing_support::FrameRecorder renderer;
        movie::FilterGraph graph;
        graph.AddRenderer(&renderer, "Renderer");
        graph.RenderSource(&source, {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System}, "Source");
        return graph.FilterNames();
    };
    // Without a sound device the sound stream stays unconnected; the video decoder tells.
    EXPECT_EQ(names()[3], "FFmpeg MPEG Video Decoder");
    {
        // The managers must still be alive when the graph is built; once they are gone, the last
        // check finds the FFmpeg decoder chosen again.
        CFilterMeritManager managers[3];
        CMediaStream::PreferMpegDecoders(managers);
        EXPECT_EQ(names()[3], "MPEG Video Decoder");
    }
    EXPECT_EQ(names()[3], "FFmpeg MPEG Video Decoder");
}
