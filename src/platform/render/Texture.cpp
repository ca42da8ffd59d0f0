/*
 * Builds RGBA8 images from ready bytes, a deferred paint function, one colour, a computed dot or
 * an image file, and holds them to exactly four bytes a pixel. Bytes arrive through SetPixels, or
 * through Paint on the first read of a texture made with a function. SetPixels raises the version,
 * so a holder of a copy can tell that it is stale; Paint leaves it alone, because the constructor
 * has already counted those pixels.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <cmath>
#include <stdexcept>

namespace eng {

namespace {
uint8_t ToByte(float v) {
    // Adding a half rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f);
}
}  // namespace

namespace {

void CheckSize(int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Texture: size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is not positive");
}

void CheckPixels(int width, int height, const std::vector<uint8_t>& rgba) {
    // Widened before multiplying, so a large image does not overflow int.
    size_t want = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (rgba.size() != want)
        throw std::invalid_argument("Texture: pixels has " + std::to_string(rgba.size()) +
                                    " bytes, expected " + std::to_string(want));
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : width_(width), height_(height) {
    CheckSize(width, height);
    SetPixels(std::move(rgba));
}

Texture::Texture(int width, int height, std::function<std::vector<uint8_t>()> paint)
    : width_(width), height_(height), paint_(std::move(paint)) {
    CheckSize(width, height);
    ++version_;  // as though its pixels had been set
}

void Texture::Paint() const {
    // The function is taken out before it runs, so a read of pixels() from inside it does not
    // start it again.
    auto paint = std::move(paint_);
    paint_ = nullptr;
    std::vector<uint8_t> rgba = paint();
    CheckPixels(width_, height_, rgba);
    rgba_ = std::move(rgba);
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
    // Checked before anything changes: a wrong size leaves the old pixels and version in place.
    CheckPixels(width_, height_, rgba);
    rgba_ = std::move(rgba);
    // A painting still pending would otherwise replace these bytes at the next read.
    paint_ = nullptr;
    ++version_;
}

std::shared_ptr<Texture> Texture::Solid(const Color& c) {
    return std::make_shared<Texture>(
        1, 1, std::vector<uint8_t>{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
}

std::shared_ptr<Texture> Texture::SoftDot(int size) {
    if (size <= 0)
        throw std::invalid_argument("Texture::SoftDot: size " + std::to_string(size) + " is not positive");
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    const float n = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres map to -1..1 symmetrically: at size 64 they run from -0.984 to 0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                        dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            // Smoothstep of the distance: a full, bright middle that fades out well inside the
            // quad's edge, so no corner of the square ever shows.
            const float t = math::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
            px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3] =
                ToByte(t * t * (3 - 2 * t));
        }
    auto t = std::make_shared<Texture>(size, size, std::move(px));
    t->repeat = false;
    return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // stb_image gives the top row first, while rows here start at the bottom.
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        throw std::runtime_error(path + ": cannot read image (" + (why ? why : "unknown reason") + ")");
    }
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(px));
}

}  // namespace eng
