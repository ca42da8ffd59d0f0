#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

using namespace eng;

namespace {

// The sky and the panel differ by 0.1 in red and more in the other channels, well over Near's
// tolerance of 0.04, so a pixel cannot match both.
const Color kSky(0.2f, 0.3f, 0.5f, 1);
const Color kPanel(0.1f, 0.1f, 0.1f, 1);

// A lit red box in front of the camera, a green one to its right (on screen too: nothing is
// mirrored) and a dark panel at the top-left with a Chinese label in white.
struct Scene {
    // Development mode: release builds ask the driver for errors only then.
    Engine engine{{.developmentMode = true}};
    // Must stay declared after engine: members are initialised in declaration order, and
    // InstallDisplay needs a finished engine.
    Renderer& renderer;
    Text* label = nullptr;

    explicit Scene(bool gles) : renderer(InstallDisplay(engine, Config(gles))) {
        auto& cam = engine.CreateObject("Camera");
        cam.AddComponent<Camera>().backgroundColor = kSky;
        cam.transform().SetPosition({0, 1, -6});
        // LookAt works from the current position, so the camera is moved first.
        cam.transform().LookAt({0, 0, 0});
        auto& sun = engine.CreateObject("Sun");
        sun.AddComponent<Light>();
        sun.transform().SetEulerAngles({50, 30, 0});
        Box("red", {0, 0, 0}, Color(0.9f, 0.1f, 0.1f));
        Box("green", {2.5f, 0, 0}, Color(0.1f, 0.9f, 0.1f));

        auto& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<UiCanvas>();
        auto& panel = engine.CreateObject("Panel", &canvas.transform());
        // Anchored at the top-left, 20 px in and 300 x 80 in size: in a 1280 x 720 capture it
        // covers x from 20 to 320 and y from 620 to 700.
        panel.AddComponent<UiRect>().Place({0, 1}, {20, 20}, {300, 80});
        panel.AddComponent<Image>().color = kPanel;
        auto& text = engine.CreateObject("Label", &panel.transform());
        text.AddComponent<UiRect>().Stretch();
        label = &text.AddComponent<Text>();
        label->text = "自由模式";
        label->fontSize = 48;
        label->color = Color(1, 1, 1, 1);
    }
    // Static, so the test without a display can ask for the same window settings without building
    // a Scene, which would open one.
    static WindowConfig Config(bool gles) {
        WindowConfig c;
        c.vsync = false;
        c.gles = gles;
        return c;
    }
    void Box(const char* name, Vec3 pos, Color c) {
        auto& o = engine.CreateObject(name);
        o.AddComponent<MeshRenderer>(Mesh::Cube(), Material::Create(c));
        o.transform().SetPosition(pos);
        o.transform().SetEulerAngles({0, 30, 0});
    }
    // The request has to come before the frame that serves it. Take what you need from the result
    // before capturing again.
    const FrameCapture& Capture() {
        renderer.RequestCapture();
        engine.Frame(1.0f / 60.0f);
        return renderer.lastCapture();
    }
    Vec2 Screen(Vec3 world) {
        return Vec2(Camera::Main(engine)->WorldToScreenPoint(world, renderer.window().size()));
    }
};

// Compares red, green and blue but not alpha. The default tolerance is about 10 steps of an 8-bit
// channel.
bool Near(const Color& a, const Color& b, float tol = 0.04f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

void ExpectScene(Scene& s) {
    // Opened before the frame is drawn, so errors logged while drawing are caught.
    ScopedLogCapture log;
    const FrameCapture& f = s.Capture();
    // The streamed text is evaluated only when the check fails, and then the log holds at least
    // one message for front() to return.
    EXPECT_FALSE(log->Contains("OpenGL error")) << log->Messages().front();
    // A failed ASSERT here leaves ExpectScene only; the calling test goes on with its next line.
    ASSERT_EQ(f.width, 1280);
    ASSERT_EQ(f.height, 720);
    EXPECT_TRUE(Near(f.Pixel(1270, 10), kSky));

    // Lit, so darker or brighter than the material but clearly red / green.
    Vec2 red = s.Screen({0, 0, 0}), green = s.Screen({2.5f, 0, 0});
    EXPECT_GT(green.x, red.x + 100);
    Color r = f.Pixel(static_cast<int>(red.x), static_cast<int>(red.y));
    Color g = f.Pixel(static_cast<int>(green.x), static_cast<int>(green.y));
    // The materials have 0.9 in their main channel and 0.1 in the others. The limits leave room
    // for shading but not for a swapped or white box.
    EXPECT_GT(r.r, 0.3f);
    EXPECT_LT(r.g, 0.15f);
    EXPECT_GT(g.g, 0.3f);
    EXPECT_LT(g.r, 0.15f);

    // The label: white glyph pixels inside the panel, none outside it.
    int panelPixels = 0, textPixels = 0;
    for (int y = 720 - 100; y < 720 - 20; ++y)
        for (int x = 20; x < 320; ++x) {
            Color c = f.Pixel(x, y);
            if (Near(c, kPanel)) ++panelPixels;
            if (c.r > 0.7f && c.g > 0.7f && c.b > 0.7f) ++textPixels;
        }
    // At least half of the panel's 24000 pixels keep its plain colour; the glyphs and their soft
    // edges take the rest.
    EXPECT_GT(panelPixels, 300 * 80 / 2);
    EXPECT_GT(textPixels, 400);  // four glyphs, not boxes or nothing
}

}  // namespace

TEST(RenderTest, LitBoxesAndChineseLabelOnScreenAndInThePng) {
    Scene s(false);
    ExpectScene(s);
    EXPECT_LE(s.renderer.stats().drawCalls, 6);

    const std::string path = std::string(KART_TEST_BINARY_DIR) + "/render_test.png";
    // A picture left by an earlier run would otherwise pass the check below.
    std::filesystem::remove(path);
    s.renderer.RequestScreenshot(path);
    s.engine.Frame(1.0f / 60.0f);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST(RenderTest, SameSceneWithOpenGlEsShaders) {
    Scene s(true);
    EXPECT_NE(s.renderer.window().rendererInfo().find("OpenGL ES"), std::string::npos)
        << s.renderer.window().rendererInfo();
    ExpectScene(s);
    // Every shader variant builds in the phones' subset: each quality, with a glossy box and a sky.
    auto gloss = Material::Create(Color(0.9f, 0.1f, 0.1f));
    gloss->gloss = 0.5f;
    s.engine.Find("red")->GetComponent<MeshRenderer>()->material = gloss;
    auto skyMat = Material::Create(kSky);
    skyMat->sky = true;
    s.engine.CreateObject("sky").AddComponent<MeshRenderer>(Mesh::Cube(Vec3(500)), skyMat);
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High}) {
        SCOPED_TRACE(QualityName(q));
        s.renderer.SetQuality(q);
        ExpectScene(s);
    }
}

TEST(RenderTest, StaticGeometryMergesAndParticlesDrawBlended) {
    Scene s(false);
    for (int i = 0; i < 40; ++i) {
        auto& o = s.engine.CreateObject("post");
        auto& r = o.AddComponent<MeshRenderer>(Mesh::Cube({0.2f, 1, 0.2f}), nullptr);
        r.isStatic = true;
        // The posts run from x = 0.5 to 12.2. They share the null material, and all are static and
        // in place before the first frame is drawn.
        o.transform().SetPosition({0.5f + 0.3f * static_cast<float>(i), -1, 4});  // one batch cell
    }
    auto& fx = s.engine.CreateObject("sparks");
    auto& ps = fx.AddComponent<ParticleSystem>();
    // Without this the system could emit particles of its own, and the count of exactly 50 would
    // not hold.
    ps.playOnAwake = false;
    ps.startSize = 0.5f;
    ps.startColor = Color(1, 1, 0, 1);
    fx.transform().SetPosition({-2, 1, 0});
    ps.Emit(50);
    s.Capture();
    EXPECT_EQ(s.renderer.stats().staticBatches, 1);
    EXPECT_EQ(s.renderer.stats().particles, 50);
    // Forty posts drawn one by one would go far over this limit, so it holds only if they are
    // merged.
    EXPECT_LE(s.renderer.stats().drawCalls, 8);
    // The box in front of the posts is still red: posts are behind it.
    Vec2 red = s.Screen({0, 0, 0});
    EXPECT_GT(s.renderer.lastCapture().Pixel(static_cast<int>(red.x), static_cast<int>(red.y)).r, 0.3f);
}

TEST(RenderTest, SunShadowUnderABoxAtEachQuality) {
    Scene s(false);
    s.engine.Find("Sun")->transform().SetEulerAngles({60, 0, 0});  // shadows fall towards +z
    auto& ground = s.engine.CreateObject("ground");
    ground.AddComponent<MeshRenderer>(Mesh::Plane(40, 40), Material::Create(Color(0.8f, 0.8f, 0.8f)));
    ground.transform().SetPosition({0, -2, 0});
    s.engine.Find("red")->transform().SetPosition({0, 0, 3});
    auto brightness = [&](Vec3 world) {
        Vec2 p = s.Screen(world);
        Color c = s.renderer.lastCapture().Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        return c.r + c.g + c.b;
    };
    // Looking down from above the box; its shadow lies beside it, 1 to 2 m towards +z.
    auto& cam = s.engine.Find("Camera")->transform();
    cam.SetPosition({0, 12, 3});
    cam.SetEulerAngles({90, 0, 0});
    s.renderer.SetShadows(false);
    s.Capture();
    const float unshadowed = brightness({0, -2, 4.4f});
    // Low draws no shadow map (the game puts blobs under its karts instead).
    const struct {
        Quality quality;
        bool shadow;
    } cases[] = {{Quality::Low, false}, {Quality::Medium, true}, {Quality::High, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QualityName(c.quality));
        s.renderer.SetQuality(c.quality);
        s.Capture();
        const float shadowed = brightness({0, -2, 4.4f});
        if (c.shadow) {
            EXPECT_LT(shadowed, unshadowed * 0.7f);
        } else {
            EXPECT_NEAR(shadowed, unshadowed, 0.05f);
        }
        EXPECT_NEAR(brightness({4, -2, 3}), unshadowed, 0.05f);
    }
    // A view from the side, kept for looking at.
    cam.SetPosition({0, 3, -6});
    cam.LookAt({0, -1, 3});
    s.renderer.RequestScreenshot(std::string(KART_TEST_BINARY_DIR) + "/shadow_test.png");
    s.engine.Frame(1.0f / 60.0f);
}

// The sky is drawn behind everything, wherever its dome is: here a dome of 3 m round a camera 6 m
// from the boxes still leaves them in front.
TEST(RenderTest, SkyDomeFillsOnlyWhatNothingElseCovers) {
    Scene s(false);
    auto skyMat = Material::Create(Color(0.9f, 0.6f, 0.2f), "sky");
    skyMat->sky = true;
    skyMat->doubleSided = true;
    auto& sky = s.engine.CreateObject("sky");
    sky.AddComponent<MeshRenderer>(Mesh::Cube(Vec3(6)), skyMat).castShadows = ShadowCasting::Off;
    sky.transform().SetPosition({100, 50, 100});  // drawn round the camera, not here
    auto& fog = s.engine.CreateObject("fog").AddComponent<RenderSettings>();
    fog.fog = true;
    fog.fogStart = 0;
    fog.fogEnd = 1;
    fog.fogColor = Color(0, 0, 1);  // the sky takes no fog; the boxes, 6 m off, are all fog
    // Low leaves the dome out: the camera's background shows in its place.
    for (const auto& [quality, sky] : {std::pair{Quality::High, Color(0.9f, 0.6f, 0.2f)},
                                       {Quality::Medium, Color(0.9f, 0.6f, 0.2f)},
                                       {Quality::Low, kSky}}) {
        SCOPED_TRACE(QualityName(quality));
        s.renderer.SetQuality(quality);
        const FrameCapture& f = s.Capture();
        EXPECT_TRUE(Near(f.Pixel(1270, 10), sky));
        Vec2 red = s.Screen({0, 0, 0});
        EXPECT_TRUE(Near(f.Pixel(static_cast<int>(red.x), static_cast<int>(red.y)), Color(0, 0, 1)));
    }
}

// Below high a texture is read from its nearest mip level, not a blend of two: the textures
// already held change with the setting, and those uploaded later follow it.
TEST(RenderTest, MipLevelsBlendOnlyOnHigh) {
    Scene s(false);
    GpuResources gpu;
    auto filter = [&](const std::shared_ptr<Texture>& tex) {
        glBindTexture(GL_TEXTURE_2D, gpu.TextureId(tex));
        GLint f = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &f);
        return f;
    };
    auto held = Texture::Solid(Color(1, 0, 0, 1)), pixelArt = Texture::Solid(Color(0, 1, 0, 1));
    pixelArt->linearFilter = false;
    EXPECT_EQ(filter(held), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(filter(pixelArt), GL_NEAREST);
    gpu.SetBlendMipLevels(false);
    EXPECT_EQ(filter(held), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(filter(Texture::SoftDot(8)), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(filter(pixelArt), GL_NEAREST);
    gpu.SetBlendMipLevels(true);
    EXPECT_EQ(filter(held), GL_LINEAR_MIPMAP_LINEAR);
}

// Ambient light comes from the sky above and the ground below: with the sun straight down, a
// box's top takes sun and sky, its underside only the ground's colour.
TEST(RenderTest, AmbientFromSkyAboveAndGroundBelow) {
    Scene s(false);
    s.engine.Find("Sun")->transform().SetEulerAngles({90, 0, 0});
    auto& light = s.engine.CreateObject("light").AddComponent<RenderSettings>();
    light.ambientColor = Color(0.2f, 0.2f, 0.6f);
    light.groundAmbientColor = Color(0.5f, 0.2f, 0.0f);
    auto white = Material::Create(Color(1, 1, 1));
    s.engine.Find("red")->GetComponent<MeshRenderer>()->material = white;
    auto& cam = s.engine.Find("Camera")->transform();
    cam.SetPosition({0, -5, 0.01f});
    cam.LookAt({0, 0, 0});
    const FrameCapture& below = s.Capture();
    Vec2 p = s.Screen({0, -0.5f, 0});
    EXPECT_TRUE(Near(below.Pixel(static_cast<int>(p.x), static_cast<int>(p.y)), Color(0.5f, 0.2f, 0.0f)));
    cam.SetPosition({0, 5, 0.01f});
    cam.LookAt({0, 0, 0});
    const FrameCapture& above = s.Capture();
    p = s.Screen({0, 0.5f, 0});
    const Color top = above.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(top.r, 0.9f);  // 0.2 ambient + the sun's 1.0
    EXPECT_GT(top.b, 0.95f);
}

TEST(RenderTest, NoDisplayIsAClearErrorNotASilentOffscreenWindow) {
    // Set before the display is installed, because SDL picks its video driver when it starts; the
    // 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Engine e;
    try {
        InstallDisplay(e, Scene::Config(false));
        // Reached only if InstallDisplay returns instead of throwing.
        ADD_FAILURE() << "opened a window on the offscreen driver";
    } catch (const std::runtime_error& err) {
        EXPECT_NE(std::string(err.what()).find("no display"), std::string::npos) << err.what();
    }
    // The environment belongs to the whole process, so the setting is cleared for the tests that
    // run after this one.
    unsetenv("SDL_VIDEODRIVER");
}

TEST(RenderTest, UnlitColourFogAndSliderFill) {
    Scene s(false);
    // Unlit boxes show their exact colour; fog pulls the far one to the fog colour.
    auto unlit = Material::Create(Color(0.2f, 0.4f, 0.8f));
    unlit->unlit = true;
    s.engine.Find("red")->GetComponent<MeshRenderer>()->material = unlit;
    auto& far = s.engine.CreateObject("far");
    far.AddComponent<MeshRenderer>(Mesh::Cube(Vec3(20)), unlit);
    // The cube is 20 m wide, so its near face is at z = 190, beyond fogEnd, and turns fully white.
    // The red box, about 6 m from the camera, is nearer than fogStart and keeps its colour. Both
    // use one material, so only the fog can make them differ.
    far.transform().SetPosition({-40, 0, 200});
    auto& settings = s.engine.CreateObject("settings").AddComponent<RenderSettings>();
    settings.fog = true;
    settings.fogStart = 50;
    settings.fogEnd = 150;
    settings.fogColor = Color(1, 1, 1);

    auto& sliderObj = s.engine.CreateObject("bar", &s.engine.Find("Canvas")->transform());
    sliderObj.AddComponent<UiRect>().Place({0, 0}, {20, 20}, {400, 40});
    auto& slider = sliderObj.AddComponent<Slider>();
    slider.backgroundColor = Color(0, 0, 0, 1);
    slider.fillColor = Color(1, 1, 0, 1);
    // A quarter of the 400 px bar is 100 px, so the fill runs from x = 20 to 120, and the samples
    // at 60 and 300 fall on either side of its end.
    slider.SetValue(0.25f);

    const FrameCapture& f = s.Capture();
    Vec2 near = s.Screen({0, 0, 0}), fogged = s.Screen({-40, 0, 190});
    EXPECT_TRUE(Near(f.Pixel(static_cast<int>(near.x), static_cast<int>(near.y)), Color(0.2f, 0.4f, 0.8f)));
    EXPECT_TRUE(Near(f.Pixel(static_cast<int>(fogged.x), static_cast<int>(fogged.y)), Color(1, 1, 1)));
    EXPECT_TRUE(Near(f.Pixel(60, 40), Color(1, 1, 0)));   // inside the first quarter
    EXPECT_TRUE(Near(f.Pixel(300, 40), Color(0, 0, 0)));  // beyond it
}

TEST(RenderTest, ParticlesOfAMaterialWithoutAnImageAreRoundSoftDots) {
    Scene s(false);
    // Like the karts' smoke: blended, unlit, no texture of its own. One 2 m particle against the sky.
    auto smoke = Material::Create(Color(1, 1, 1, 1), "smoke");
    smoke->transparent = smoke->unlit = true;
    auto& fx = s.engine.CreateObject("puff");
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.material = smoke;
    // No speed and no emission radius keep the particle exactly at its object's position, where
    // the samples expect it. The full end alpha and long lifetime keep it from fading.
    ps.startSpeed = 0;
    ps.radius = 0;
    ps.startSize = 2;
    ps.endAlpha = 1;
    ps.startLifetime = 10;
    ps.startColor = Color(1, 1, 0, 1);
    const Vec3 at(-2.5f, 2.0f, 0);
    fx.transform().SetPosition(at);
    ps.Emit(1);
    const FrameCapture& f = s.Capture();
    const Quat r = Camera::Main(s.engine)->transform().rotation();
    // The particle faces the camera, so offsets across it follow the camera's axes and not the
    // world's.
    const Vec3 right = r * math::kRight, up = r * math::kUp;
    auto pixel = [&](Vec3 world) {
        Vec2 p = s.Screen(world);
        return f.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(Near(pixel(at), Color(1, 1, 0), 0.08f)) << "solid in the middle";
    // Near the quad's corner (outside the dot), the sky shows untouched; half-way out, a blend.
    EXPECT_TRUE(Near(pixel(at + (right + up) * 0.9f), kSky));
    const Color half = pixel(at + right * 0.5f);
    EXPECT_GT(half.r, kSky.r + 0.1f);
    // Between the sky's red of 0.2 and the dot's 1, which shows a soft edge and not a hard disc.
    EXPECT_LT(half.r, 0.95f);
}

TEST(RenderTest, ResizedWindowRendersAtItsNewSizeWithTheUiScaled) {
    Scene s(false);
    s.renderer.window().SetSize(640, 360);
    const FrameCapture& f = s.Capture();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 360);
    // The panel keeps its place at half the size: 10 px in from the top-left, 150 x 40.
    EXPECT_TRUE(Near(f.Pixel(12, 360 - 12), kPanel));
    // At half scale the panel covers x from 10 to 160 and the rows 10 to 50 below the top. The
    // first two samples are 2 px inside opposite corners; the third, at 165, is just past the
    // right edge.
    EXPECT_TRUE(Near(f.Pixel(158, 360 - 48), kPanel));
    EXPECT_TRUE(Near(f.Pixel(165, 360 - 12), kSky));
}

// The UI's shapes as drawn: a rounded plate leaves its corners to what is behind, its rim and its
// shadow show in their colours, and an outlined label has a dark edge round white strokes. Under
// both shader sets.
TEST(RenderTest, RoundedRimmedShadowedPlatesAndOutlinedText) {
    for (bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "ES shaders" : "desktop shaders");
        Scene s(gles);
        auto& plate = s.engine.CreateObject("plate", &s.engine.Find("Canvas")->transform());
        plate.AddComponent<UiRect>().Place({0, 0}, {100, 100}, {300, 200});
        auto& img = plate.AddComponent<Image>();
        img.color = Color(0.9f, 0.5f, 0.1f, 1);
        img.shape.cornerRadius = 40;
        img.shape.outlineWidth = 6;
        img.shape.outlineColor = Color(0, 0, 1, 1);
        img.shape.shadowColor = Color(0, 0, 0, 1);
        img.shape.shadowOffset = {0, -30};
        img.shape.shadowBlur = 4;
        s.label->outlineWidth = 3;
        s.label->outlineColor = Color(0, 0, 0, 1);
        ScopedLogCapture log;
        const FrameCapture& f = s.Capture();
        EXPECT_FALSE(log->Contains("OpenGL error"));
        EXPECT_TRUE(Near(f.Pixel(250, 200), Color(0.9f, 0.5f, 0.1f), 0.12f));  // shaded, not flat
        EXPECT_TRUE(Near(f.Pixel(103, 200), Color(0, 0, 1)));                  // the rim
        EXPECT_TRUE(Near(f.Pixel(103, 297), kSky));                            // a corner left out
        EXPECT_TRUE(Near(f.Pixel(250, 80), Color(0, 0, 0), 0.1f));             // the shadow below
        // The label over its dark panel: white strokes, and black (not the panel's grey) round them.
        int white = 0, black = 0;
        for (int y = 720 - 100; y < 720 - 20; ++y)
            for (int x = 20; x < 320; ++x) {
                const Color c = f.Pixel(x, y);
                white += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
                black += c.r < 0.03f && c.g < 0.03f && c.b < 0.03f;
            }
        EXPECT_GT(white, 400);
        EXPECT_GT(black, 400);
    }
}

// A scene load cross-fades: the new scene's first frame still shows most of the last one, and
// after the fade only the new scene shows.
TEST(RenderTest, ASceneChangeCrossFadesFromTheLastFrame) {
    Scene s(false);
    const Color first(0.9f, 0.1f, 0.1f, 1), second(0.1f, 0.1f, 0.9f, 1);
    auto build = [](const Color& c) {
        return [c](Engine& e) { e.CreateObject("cam").AddComponent<Camera>().backgroundColor = c; };
    };
    s.engine.scenes().Register("first", build(first));
    s.engine.scenes().Register("second", build(second));
    s.engine.scenes().Load("first");
    for (int i = 0; i < 20; ++i) s.engine.Frame(1.0f / 60);
    s.engine.scenes().Load("second");
    s.engine.Frame(1.0f / 60);  // drawn with the first scene; the load happens at its end
    const Color atChange = s.Capture().Pixel(640, 360);
    EXPECT_GT(atChange.r, 0.6f);
    EXPECT_LT(atChange.b, 0.4f);
    for (int i = 0; i < 12; ++i) s.engine.Frame(1.0f / 60);
    EXPECT_TRUE(Near(s.Capture().Pixel(640, 360), second));
}
