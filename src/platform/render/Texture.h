#pragma once
// An RGBA8 image shared by materials and UI images. Rows run bottom to top (row 0 is the bottom).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);
    // Painted when its pixels are first asked for: a headless run, which never draws, never pays
    // for the painting.
    Texture(int width, int height, std::function<std::vector<uint8_t>()> paint);
    static std::shared_ptr<Texture> Solid(const Color& c);
    // White, with alpha falling smoothly from 1 at the centre to 0 at the rim: a particle's dot.
    static std::shared_ptr<Texture> SoftDot(int size = 64);
    // Throws std::runtime_error naming the file when it cannot be read as an image.
    static std::shared_ptr<Texture> LoadFile(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const {
        if (paint_) Paint();
        return rgba_;
    }
    // Throws std::invalid_argument when the size does not match width x height x 4.
    void SetPixels(std::vector<uint8_t> rgba);
    bool linearFilter = true;
    bool repeat = true;
    // Its clear pixels (alpha under a half) are holes: an opaque material with it is drawn
    // alpha-tested, and casts a shadow with the holes in it (fences, leaves).
    bool cutout = false;
    uint64_t version() const { return version_; }

private:
    void Paint() const;

    int width_, height_;
    mutable std::vector<uint8_t> rgba_;
    mutable std::function<std::vector<uint8_t>()> paint_;
    uint64_t version_ = 1;
};

}  // namespace eng
