/*
 * Checks particle effects from loading to drawn pixels. Each test writes effect descriptions as
 * plist text into the temporary folder, creates a ParticleSystem from the file name and compares
 * what it reports with figures worked out from that text. Time moves only when a test advances it,
 * so the number of living particles can be predicted from emission rate and lifespan. An effect
 * has to be a child of the running scene before time is advanced. The drawing test also renders
 * the effect into a RenderTexture and reads the saved PNG back.
 */
#include "engine/particle_system.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

#include "engine/render_texture.h"
#include "engine/scene.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::ParticleSystem;

// Default texture keys of effect(). They name the 4 x 4 picture that SetUp writes, so an effect
// using them loads only inside this fixture.
const char* const kDotTexture = "<key>textureFileName</key><string>dot.png</string>";

// An effect description: an emitter (gravity kind by default) of `max`
// particles (10) living 1 s, shot straight up at 60 points a second, 8 points
// wide, opaque white, lasting `duration`, with its texture keys.
std::string effect(const std::string& duration, const std::string& texture = kDotTexture,
                   const std::string& max = "10", const std::string& type = "0") {
    // The arguments are pasted into the XML as they are, so a caller can pass values or whole
    // texture keys that the loader must refuse. With 10 particles living 1 s the tests expect an
    // emission rate of 10 / 1 = 10 a second; changing either number shifts the counts they check.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>" + max + "</integer>"
           "<key>emitterType</key><integer>" + type + "</integer>"
           "<key>duration</key><real>" + duration + "</real>"
           "<key>particleLifespan</key><real>1</real>"
           "<key>angle</key><real>90</real>"
           "<key>speed</key><real>60</real>"
           "<key>startParticleSize</key><real>8</real>"
           "<key>finishParticleSize</key><real>-1</real>"
           "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>"
           "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>"
           "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>"
           "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>" +
           texture + "</dict></plist>";
}

// Packs three bytes into 24 bits and emits them as four 6-bit symbols, highest first, with '='
// filling up the last group. Empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around to a huge unsigned number for
    // inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += k[(v >> s) & 63];
    }
    // One or two bytes are left over. A single byte 0x4D gives the 6-bit values 19 and 16, hence
    // "TQ=="; with two bytes the third symbol carries data and only one '=' follows.
    if (i < bytes.size()) {
        uint32_t v = bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? k[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector rather
// than an error.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> zlibPack(const std::vector<uint8_t>& in) {
    // The size goes in as the capacity of the buffer and comes out as the length really written,
    // so the buffer starts at zlib's upper bound and is trimmed afterwards. Without the trim,
    // trailing zero bytes would end up in the embedded data.
    uLongf size = compressBound(uLong(in.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress(out.data(), &size, in.data(), uLong(in.size())), Z_OK);
    out.resize(size);
    return out;
}

class ParticleSystemTest : public PicturesTest {
protected:
    // The base class must go first: it creates the temporary folder that path() points into.
    void SetUp() override {
        PicturesTest::SetUp();
        writeSolidPng(path("dot.png"), 4, 4, engine::Color4B(255, 255, 255, 255));
    }
    void runScene() {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::testing::advanceFrames(1);
    }
    // Null until runScene() is called; tests that only load effects or look at their properties do
    // without it.
    engine::Scene* scene = nullptr;
};

// Each row changes one thing in an otherwise valid effect, so a wrong result points at one rule.
// In embedded_zlib.plist the named file gone.png does not exist, which means the picture can come
// only from the embedded, compressed data.
TEST_F(ParticleSystemTest, LoadsOnlyACompleteEffectWithATexture) {
    std::vector<uint8_t> png = readBytes(path("dot.png"));
    struct Case {
        const char* name;
        std::string content;  // "" = no file at all
        bool loads;
    } cases[] = {
        {"missing.plist", "", false},
        {"not_xml.plist", "particles!", false},
        {"array.plist", "<plist version=\"1.0\"><array/></plist>", false},
        {"no_particles.plist", effect("-1", kDotTexture, "0"), false},
        {"bad_type.plist", effect("-1", kDotTexture, "10", "3"), false},
        {"radius_type.plist", effect("-1", kDotTexture, "10", "1"), true},
        {"no_texture.plist", effect("-1", "<key>textureFileName</key><string>none.png</string>"), false},
        {"bad_embedded.plist", effect("-1", "<key>textureImageData</key><string>!!not base64!!</string>"),
         false},
        {"good.plist", effect("-1"), true},
        {"embedded_png.plist",
         effect("-1", "<key>textureImageData</key><string>" + base64(png) + "</string>"), true},
        {"embedded_zlib.plist",
         effect("-1", "<key>textureFileName</key><string>gone.png</string>"
                "<key>textureImageData</key><string>" + base64(zlibPack(png)) + "</string>"),
         true},
    };
    for (const Case& c : cases) {
        // The file goes into the temporary folder, while create() below gets the bare name and has
        // to find it through the search path added by the fixture.
        if (!c.content.empty()) writeFile(c.name, c.content);
        ParticleSystem* fx = ParticleSystem::create(c.name);
        EXPECT_EQ(fx != nullptr, c.loads) << c.name;
        if (fx) {
            // The embedded pictures are copies of dot.png, so the same width of 4 is expected
            // whichever way the texture was supplied.
            EXPECT_EQ(fx->getTotalParticles(), 10) << c.name;
            EXPECT_FLOAT_EQ(fx->getEmissionRate(), 10.0f) << c.name;
            ASSERT_NE(fx->getTexture(), nullptr) << c.name;
            EXPECT_EQ(fx->getTexture()->getPixelsWide(), 4) << c.name;
        }
    }
}

// Follows a 0.5 s burst and an endless effect side by side on one clock. Both ask for automatic
// removal, which shows that the endless one stays until it is stopped.
TEST_F(ParticleSystemTest, FiniteEffectStopsEmittingAndRemovesItselfWhenAllDied) {
    writeFile("burst.plist", effect("0.5"));
    writeFile("forever.plist", effect("-1"));
    runScene();
    ParticleSystem* burst = ParticleSystem::create("burst.plist");
    ParticleSystem* forever = ParticleSystem::create("forever.plist");
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(forever, nullptr);
    burst->setAutoRemoveOnFinish(true);
    forever->setAutoRemoveOnFinish(true);
    scene->addChild(burst);
    scene->addChild(forever);
    // Held here so that both can still be asked after they removed themselves.
    engine::RefPtr<ParticleSystem> keepBurst(burst);
    engine::RefPtr<ParticleSystem> keepForever(forever);

    // 10 a second: about 4 by 0.45 s, emission stops after 0.5 s.
    engine::testing::advance(0.45);
    // 10 a second for 0.45 s is 4.5 particles; the range 3 to 5 leaves room for how the time is
    // cut into frames.
    EXPECT_TRUE(burst->isActive());
    EXPECT_GE(burst->getParticleCount(), 3);
    EXPECT_LE(burst->getParticleCount(), 5);
    // Now at 0.65 s, past the 0.5 s of emission but before the first particle reaches its age of 1
    // s. Nothing has died yet, so the living count is also the number emitted, about 5.
    engine::testing::advance(0.2);
    EXPECT_FALSE(burst->isActive());
    int emitted = burst->getParticleCount();
    EXPECT_GE(emitted, 4);
    EXPECT_LE(emitted, 6);
    // Inactive but still attached: removal has to wait for the living particles, otherwise they
    // would vanish in mid-flight.
    EXPECT_EQ(burst->getParent(), scene);

    // Each lives 1 s: the last one dies about 1 s after emission stopped.
    engine::testing::advance(1.0);
    // At 1.65 s even a particle born at 0.5 s is past its end at 1.5 s.
    EXPECT_EQ(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getParent(), nullptr);

    // Never more than the total alive; an endless effect goes on.
    engine::testing::advance(3.0);
    // At 4.65 s births and deaths balance at 10 a second x 1 s = 10 alive. The lower limit of 9
    // allows for a moment between one death and the next birth.
    EXPECT_TRUE(forever->isActive());
    EXPECT_LE(forever->getParticleCount(), 10);
    EXPECT_GE(forever->getParticleCount(), 9);
    EXPECT_EQ(forever->getParent(), scene);

    // Stopping ends emission only. The 1.1 s that follow outlast the 1 s lifespan, so the last
    // particle dies and the removal asked for above takes place.
    forever->stopSystem();
    EXPECT_FALSE(forever->isActive());
    engine::testing::advance(1.1);
    EXPECT_EQ(forever->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, ParticlesAreDrawnWhereTheyFlew) {
    // Particles go straight up at 60 points a second from the emitter at
    // (20, 10): after 0.5 s the oldest is near (20, 40), none is below it.
    writeFile("up.plist", effect("-1"));
    runScene();
    ParticleSystem* fx = ParticleSystem::create("up.plist");
    ASSERT_NE(fx, nullptr);
    fx->setPosition(20, 10);
    scene->addChild(fx);
    engine::testing::advance(0.5);
    ASSERT_GE(fx->getParticleCount(), 4);

    // One canvas unit per point, large enough to leave empty space around the trail on every side.
    engine::RenderTexture* rt = engine::RenderTexture::create(40, 60);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    rt->visit(fx);
    rt->end();
    ASSERT_TRUE(rt->saveToFile(path("fx.png")));
    Picture shot = readPng(path("fx.png"));
    ASSERT_TRUE(shot.ok());
    // Particles are born 0.1 s apart, which is 6 points of flight, and are 8 points wide, so they
    // overlap into a trail without gaps. It covers about x 16 to 24 and y 6 to 44 (the centres 10
    // to 40, plus half a particle), and the three empty probes lie outside that.
    EXPECT_GT(shot.atBottomUp(20, 30).a, 200);  // on the trail
    EXPECT_EQ(shot.atBottomUp(20, 4).a, 0);     // below the emitter
    EXPECT_EQ(shot.atBottomUp(5, 30).a, 0);     // beside the trail
    EXPECT_EQ(shot.atBottomUp(20, 55).a, 0);    // above the oldest particle
}

}  // namespace
}  // namespace pictures_test
