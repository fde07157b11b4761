// Clips from the assets: the synthesised sounds of the build, WAV files in other formats,
// OGG Vorbis, and files that are missing or damaged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "AudioTestSupport.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"

#ifdef VANTREL_TEST_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Measures clips as signals instead of comparing them with stored copies: peaks and RMS for level,
// Goertzel filters for notes, zero crossings for pitch, sample steps for the loop seam. Some clips
// come from the built assets; others are generated in memory as WAV or OGG bytes and reach the
// decoder through a temporary assets folder or directly. A streamed clip holds no samples of its
// own, so tests that need them decode the file whole first. Setting the assets folder affects
// everything loaded later, which is why AudioAssets undoes it after each test.
const char* const kEffects[] = {"coin8",   "cashRegister", "cashRegister2", "smack2",       "ping2",
                                "button1", "goodJob1",     "goodJob2",      "goodJob3",     "veryGoodJob2",
                                "explode", "badJob1",      "badJob6",       "open",         "close"};
// Kept apart from the effects because these are stereo, are streamed, and have to loop.
const char* const kMusic[] = {"music1", "music2"};

// Channel 0 of a clip, from its first to its last clearly audible sample.
std::vector<float> soundingPart(const AudioClip& clip) {
    std::vector<float> mono;
    for (int64_t f = 0; f < clip.frameCount(); ++f) mono.push_back(clip.samples()[f * clip.channels()]);
    float top = peak(mono);
    // Loud means above 5% of the clip's own peak, so quiet and strong clips are trimmed alike. The
    // clip needs at least one sample that is not zero, or nothing qualifies and the range has no
    // valid ends.
    auto loud = [&](float s) { return std::abs(s) > top * 0.05f; };
    auto first = std::find_if(mono.begin(), mono.end(), loud);
    // base() of a reverse iterator points one past the element found, so the last loud sample is
    // still inside the half-open range returned.
    auto last = std::find_if(mono.rbegin(), mono.rend(), loud).base();
    return {first, last};
}

// The strongest semitone (MIDI 40 to 100) in a part of a mono signal, by Goertzel filters.
int strongestNote(const std::vector<float>& m, double from, double to) {
    // The bounds are fractions of the signal: 0.5 to 0.8 of 10000 samples covers 5000 up to, not
    // including, 8000.
    auto a = static_cast<size_t>(from * m.size()), b = static_cast<size_t>(to * m.size());
    int best = 0;
    double bestPower = -1;
    for (int note = 40; note <= 100; ++note) {
        // Angular step per sample for the note in equal temperament: note 69 is 440 Hz, and twelve
        // more doubles it to 880 Hz.
        double w = 2 * M_PI * 440 * std::pow(2.0, (note - 69) / 12.0) / AudioEngine::sampleRate;
        double c = 2 * std::cos(w), s1 = 0, s2 = 0;
        // The recurrence resonates at w, so s1 and s2 grow most for the note that is present. It
        // needs two values of state per note and no transform of the whole signal.
        for (size_t i = a; i < b; ++i) {
            double s0 = m[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // Squared magnitude from the last two states, independent of phase. All notes see the same
        // number of samples, so the powers can be compared without scaling.
        double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > bestPower) bestPower = power, best = note;
    }
    return best;
}

void checkLevels(const AudioClip& clip) {
    // The largest positive 16-bit sample as a float. The peak must stay strictly below it, so a
    // clip that reaches the limit even once counts as clipped.
    const float fullScale = 32767.0f / 32768.0f;
    float top = peak(clip.samples());
    double power = 0;
    // Summed in double because a clip has very many small squares, which would lose precision in a
    // float.
    for (float s : clip.samples()) power += double(s) * s;
    double rms = std::sqrt(power / static_cast<double>(clip.samples().size()));
    EXPECT_GT(top, 0.1f) << "too quiet";
    EXPECT_LT(top, fullScale) << "clipped";
    EXPECT_GT(rms, 0.01) << "nearly silent";
    EXPECT_EQ(clip.sampleRate(), AudioEngine::sampleRate);
}

std::string wavBytes(const std::vector<uint8_t>& pcm8, int channels, int rate) {
    // Appends the lowest byte first, as RIFF requires, whatever the host's byte order: 36 in four
    // bytes becomes 24 00 00 00 in hex.
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string s = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    le(s, 36 + static_cast<uint32_t>(pcm8.size()), 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);
    le(s, channels, 2);
    le(s, rate, 4);
    // One byte per sample, so bytes per second are rate times channels and a frame is as many
    // bytes as there are channels: 22050 Hz stereo gives 44100 and 2.
    le(s, rate * channels, 4);
    le(s, channels, 2);
    le(s, 8, 2);
    s += "data";
    le(s, static_cast<uint32_t>(pcm8.size()), 4);
    s.append(pcm8.begin(), pcm8.end());
    return s;
}

class AudioAssets : public AudioTest {
protected:
    void TearDown() override {
        // The folder setting is static and would outlast this test, while the temporary folder it
        // names is about to go.
        Resources::setAssetsDir("");
        AudioTest::TearDown();
    }
    // A folder of assets holding `files` under audio/.
    void useAssets(const std::vector<std::pair<std::string, std::string>>& files) {
        std::filesystem::create_directories(assets.path() + "/audio");
        // A failed ASSERT returns from useAssets, so the assets folder is switched only once every
        // file has been written.
        for (auto& [name, bytes] : files) ASSERT_TRUE(FileSystem::writeFileAtomic(assets.path() + "/audio/" + name, bytes));
        Resources::setAssetsDir(assets.path());
    }
    TempDir assets;
};

}  // namespace

TEST_F(AudioTest, TheSynthesisedEffectsAreShortCleanAndLevelled) {
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::load(name);
        ASSERT_NE(clip, nullptr) << "build the vantrel_audio_files target";
        // The same pointer is expected, so the second load must come from the clips already
        // loaded.
        EXPECT_EQ(AudioClip::load(name), clip) << "loaded twice";
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), 0.05);
        EXPECT_LE(clip->length(), 1.5);
        checkLevels(*clip);
        // No click at either end.
        EXPECT_LT(std::abs(clip->samples().front()), 0.01f);
        EXPECT_LT(std::abs(clip->samples().back()), 0.01f);
    }
}

TEST_F(AudioTest, GoodJobsRiseAndBadJobsFall) {
    for (const char* name : {"goodJob1", "goodJob2", "goodJob3", "badJob1", "badJob6"}) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::load(name);
        ASSERT_NE(clip, nullptr);
        std::vector<float> part = soundingPart(*clip);
        // Compares the first 30% of the sounding part with the stretch from 50% to 80%, leaving
        // out the fading tail. With early at note 60, a good job must reach 63 or more and a bad
        // one 57 or less.
        int early = strongestNote(part, 0.0, 0.3), late = strongestNote(part, 0.5, 0.8);
        if (std::string(name).starts_with("good"))
            EXPECT_GE(late, early + 3);
        else
            EXPECT_LE(late, early - 3);
    }
}

TEST_F(AudioTest, TheMusicLoopsAreLongStereoAndSeamless) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        auto streamed = AudioClip::load(name);
        ASSERT_NE(streamed, nullptr);
        EXPECT_NE(streamed->stream(), nullptr) << "music plays from its compressed file";
        // Its sound, decoded whole.
        auto file = Resources::assetPath(std::string("audio/") + name + ".ogg");
        ASSERT_TRUE(file);
        DecodedAudio decoded;
        std::string error;
        ASSERT_TRUE(AudioDecoder::decode(*FileSystem::readFile(*file), decoded, error)) << error;
        // Wrapped in a clip of its own so that length, frame count and levels can be read from
        // real samples; the streamed one serves for comparing the frame count.
        auto clip = std::make_shared<AudioClip>(name, std::move(decoded.samples), decoded.channels, decoded.sampleRate);
        EXPECT_EQ(streamed->frameCount(), clip->frameCount());
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_GE(clip->length(), 20.0);
        EXPECT_LE(clip->length(), 40.0);
        checkLevels(*clip);
        // Across the loop point the wave moves no more than it does almost anywhere inside.
        for (int c = 0; c < 2; ++c) {
            const auto& s = clip->samples();
            std::vector<float> steps;
            // Steps between neighbouring frames of one channel; samples are interleaved in pairs,
            // hence f * 2 + c.
            for (int64_t f = 1; f < clip->frameCount(); ++f) steps.push_back(std::abs(s[f * 2 + c] - s[(f - 1) * 2 + c]));
            // Puts the 99th percentile in its place without sorting the rest: with 200 steps that
            // is index 198. The seam, from the last frame back to the first, may be no bigger,
            // since a larger jump would be heard as a click at each loop.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            float seam = std::abs(s[c] - s[(clip->frameCount() - 1) * 2 + c]);
            EXPECT_LE(seam, steps[steps.size() * 99 / 100]) << "channel " << c;
        }
    }
}

TEST_F(AudioAssets, MissingClipsAreNullQuietlyAndDamagedOnesWithOneErrorLine) {
    // One way of being damaged per file: no header, a header that stops early, no bytes, an OGG
    // mark followed by rubbish, and a well-formed WAV with zero channels and rate. The truncated
    // one gives its length of 16 because the NUL bytes would otherwise end the string after five
    // characters.
    useAssets({{"noise.wav", "this is not a sound file at all"},
               {"truncated.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)},
               {"empty.wav", ""},
               {"fake.ogg", "OggS" + std::string(200, '\x7f')},
               {"badheader.wav", wavBytes({}, 0, 0)}});
    {
        LogCapture log;
        EXPECT_EQ(AudioClip::load("nothingHere"), nullptr);
        // A path climbing out of the assets counts as missing: null, and nothing in the log.
        EXPECT_EQ(AudioClip::load("../../etc/passwd"), nullptr);
        EXPECT_TRUE(log.entries().empty());
    }
    for (const char* name : {"noise", "truncated", "empty", "fake", "badheader"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(AudioClip::load(name), nullptr);
        // A fatal check, because the lines below read the first entry.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].type, LogType::Error);
        EXPECT_NE(log.entries()[0].message.find(name), std::string::npos);
        // A failure is not remembered: the next request tries, and reports, again.
        EXPECT_EQ(AudioClip::loadPath(std::string("audio/") + name), nullptr);
        EXPECT_EQ(log.entries().size(), 2u);
    }
}

TEST_F(AudioAssets, OtherWavFormatsConvertToTheMixersRateKeepingLengthAndPitch) {
    const int rate = 22050;
    std::vector<uint8_t> pcm;
    for (int i = 0; i < rate / 2; ++i)  // 0.5 s of 8-bit stereo: 300 Hz left, 600 Hz right
        for (int c = 1; c <= 2; ++c) pcm.push_back(static_cast<uint8_t>(128 + 100 * std::sin(2 * M_PI * 300 * c * i / rate)));
    // 8-bit WAV samples are unsigned with silence at 128, so these run from 28 to 228. Different
    // tones left and right would reveal swapped or mixed channels.
    useAssets({{"low.wav", wavBytes(pcm, 2, rate)}});
    auto clip = AudioClip::load("low");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "low");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), AudioEngine::sampleRate);
    EXPECT_NEAR(clip->length(), 0.5, 0.002);
    size_t frames = static_cast<size_t>(clip->frameCount());
    // Leaves out 200 frames at each end, where the rate conversion has no neighbours on one side;
    // the crossings below are counted over the same stretch.
    double seconds = static_cast<double>(frames - 400) / AudioEngine::sampleRate;
    // A sine crosses zero twice per cycle, so 300 Hz gives 600 crossings a second, halved here. At
    // the wrong rate both tones would shift together.
    EXPECT_NEAR(zeroCrossings(clip->samples(), 2, 0, 200, frames - 200) / 2.0 / seconds, 300, 4);
    EXPECT_NEAR(zeroCrossings(clip->samples(), 2, 1, 200, frames - 200) / 2.0 / seconds, 600, 8);
}

#ifdef VANTREL_TEST_VORBISENC
namespace {
// A mono OGG Vorbis file of `samples`, encoded in memory.
std::string encodeOgg(const std::vector<float>& samples, int rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 1, rate, 0.5f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    // The three Vorbis headers go in first and in this order. The flush after them closes their
    // page, as audio has to begin on a new one.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    std::string out;
    ogg_page page;
    // A page points into the stream's own buffers, which the next call may reuse, so its bytes are
    // copied at once.
    auto append = [&] {
        out.append(reinterpret_cast<char*>(page.header), page.header_len);
        out.append(reinterpret_cast<char*>(page.body), page.body_len);
    };
    while (ogg_stream_flush(&stream, &page)) append();
    size_t pos = 0;
    bool done = false, finished = false;
    while (!done) {
        size_t n = std::min<size_t>(1024, samples.size() - pos);
        // Writing zero samples tells the encoder that the input has ended, and finished keeps that
        // to one time. For 2500 samples the rounds take 1024, 1024 and 452, then the end mark.
        if (n == 0 && !finished) {
            vorbis_analysis_wrote(&dsp, 0);
            finished = true;
        } else if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::memcpy(buffer[0], samples.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            pos += n;
        }
        // Drains what the encoder has ready before more input is given: blocks become packets,
        // packets become pages. pageout may hand out nothing until a page is full, so a round can
        // add no bytes.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    append();
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
        // If the page marked as last has not come out by itself, the packets still waiting are
        // forced out; otherwise the tail would be lost and the loop would not end.
        if (finished && !done)
            while (ogg_stream_flush(&stream, &page)) {
                append();
                done = true;
            }
    }
    // Released in the reverse order of their setup: the block belongs to the dsp state, which in
    // turn refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
}  // namespace

TEST_F(AudioAssets, OggVorbisClipsDecodeFromFilesAndBytes) {
    if (!AudioClip::canDecodeOgg()) GTEST_SKIP() << "this build links no OGG Vorbis decoder";
    const int rate = 48000;
    // 36000 samples at 48000 Hz, the 0.75 s checked below.
    std::vector<float> sine(rate * 3 / 4);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.6f * static_cast<float>(std::sin(2 * M_PI * 440 * i / rate));
    std::string ogg = encodeOgg(sine, rate);
    useAssets({{"tone.ogg", ogg}});

    auto clip = AudioClip::load("tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->length(), 0.75, 0.005);
    size_t frames = static_cast<size_t>(clip->frameCount());
    double seconds = static_cast<double>(frames - 2000) / AudioEngine::sampleRate;
    EXPECT_NEAR(zeroCrossings(clip->samples(), 1, 0, 1000, frames - 1000) / 2.0 / seconds, 440, 4);
    EXPECT_NEAR(peak(clip->samples()), 0.6f, 0.05f);

    auto fromBytes = AudioClip::decode(ogg, "remote");
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(fromBytes->frameCount(), clip->frameCount());
    LogCapture log;
    // The first third still begins like a valid OGG, but a clip cut short must be refused whole,
    // with one error naming it, rather than played as a shorter sound.
    EXPECT_EQ(AudioClip::decode(ogg.substr(0, ogg.size() / 3), "cut"), nullptr);
    EXPECT_EQ(log.count("cut could not be decoded", LogType::Error), 1);
}
// A long OGG stays compressed and plays through a decoding window: what comes out must be what
// the same file decoded whole gives, playing on, after jumps both ways, and across a loop's seam.
TEST_F(AudioAssets, LongOggClipsStreamAndSoundLikeTheirWholeDecode) {
    if (!AudioClip::canDecodeOgg()) GTEST_SKIP() << "this build links no OGG Vorbis decoder";
    const int rate = AudioEngine::sampleRate;
    std::vector<float> chirp(static_cast<size_t>(rate * 12));
    for (size_t i = 0; i < chirp.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The phase (200 + 40t)t makes the pitch climb by 80 Hz a second, from 200 Hz to 1160 Hz
        // at 12 s. Every position sounds different, so a jump that lands in the wrong place shows
        // up in the comparison.
        chirp[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * (200 + 40 * t) * t));
    }
    std::string ogg = encodeOgg(chirp, rate);
    auto streamed = AudioClip::decode(ogg, "long");
    ASSERT_NE(streamed, nullptr);
    ASSERT_NE(streamed->stream(), nullptr);
    // A streamed clip has an empty sample array; code that reads samples() directly has to check
    // stream() first.
    EXPECT_TRUE(streamed->samples().empty());
    DecodedAudio decoded;
    std::string error;
    ASSERT_TRUE(AudioDecoder::decode(ogg, decoded, error)) << error;
    auto whole = std::make_shared<AudioClip>("whole", std::move(decoded.samples), decoded.channels, decoded.sampleRate);
    ASSERT_EQ(streamed->frameCount(), whole->frameCount());
    EXPECT_EQ(streamed->sampleRate(), whole->sampleRate());

    AudioEngine::instance().setClock(AudioEngine::Clock::Samples);
    struct Step {
        double at;  // seconds to jump to, or -1 to play on
        bool loop;
        double seconds;
    };
    // Plays from the start and on, jumps forward to 7.5 s, back to 2 s, then to 0.05 s before the
    // end with looping on. At pitch 1.25 that remainder lasts 0.04 s, so the seam falls inside the
    // step.
    const Step steps[] = {{0, false, 0.5}, {-1, false, 0.3}, {7.5, false, 0.2}, {2.0, false, 0.2},
                          {12.0 - 0.05, true, 0.2}, {-1, true, 0.1}};
    auto play = [&](std::shared_ptr<AudioClip> clip) {
        AudioSource* source = makeSource(std::move(clip));
        source->setPitch(1.25f);  // between the clip's frames, so interpolation reads neighbours
        std::vector<float> out, block(AudioEngine::deviceBufferFrames * AudioEngine::channels);
        source->play();
        for (const Step& s : steps) {
            source->setLoop(s.loop);
            if (s.at >= 0) source->setTime(s.at);
            // Renders whole device blocks until the step's time is reached, so a step may run over
            // by part of a block. It does so equally for both clips, which keeps the outputs
            // aligned sample for sample.
            for (double done = 0; done < s.seconds; done += double(AudioEngine::deviceBufferFrames) / rate) {
                AudioEngine::instance().mix(block.data(), AudioEngine::deviceBufferFrames);
                out.insert(out.end(), block.begin(), block.end());
            }
        }
        // Stopped before returning, or the first clip would still be mixed into the second one's
        // output.
        source->stop();
        return out;
    };
    std::vector<float> fromStream = play(streamed), fromWhole = play(whole);
    ASSERT_EQ(fromStream.size(), fromWhole.size());
    float worst = 0;
    for (size_t i = 0; i < fromStream.size(); ++i) worst = std::max(worst, std::abs(fromStream[i] - fromWhole[i]));
    EXPECT_LT(worst, 1e-4f);
    // Two silent outputs would also agree perfectly, so the stream must have been heard as well.
    EXPECT_GT(peak(fromStream), 0.3f) << "the stream was heard";

    // Damage past the headers is only heard as a gap: playing through it is safe.
    std::string damaged = ogg;
    // Overwrites the bytes from half to six tenths of the file, well past the headers, so decoding
    // can still start.
    std::fill(damaged.begin() + damaged.size() / 2, damaged.begin() + damaged.size() * 6 / 10, '\x55');
    auto hurt = AudioClip::decode(damaged, "damaged");
    ASSERT_NE(hurt, nullptr);
    AudioSource* source = makeSource(hurt);
    source->play();
    // If the bytes were spread evenly over the 12 s, the damage would lie at about 6 to 7.2 s.
    // Rendering 3 s from 5.0 therefore starts in good sound and runs into the gap.
    source->setTime(5.0);
    std::vector<float> rendered = renderOffline(3.0);
    EXPECT_GT(peak(rendered), 0.3f) << "the undamaged part before the gap plays";
}
#endif
