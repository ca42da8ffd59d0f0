#pragma once
// The 3D scene's resolution, kept where frames come in at the display's rate: a dense phone
// screen (three pixels per CSS pixel) costs nine times the fragments of one, more than a phone
// GPU draws at 60 frames a second in a race. The scene is drawn smaller when frames run long and
// larger again when there is room, never below the floor (one pixel per CSS pixel); the
// interface is drawn over it at the full size, sharp.

namespace eng {

class ResolutionScale {
public:
    // Each axis's scale lies within floor..1 (a floor of 1 or more: always full size).
    void SetFloor(float floor);
    // The seconds since the last frame; returns the scale to draw the next one at. A gap of
    // half a second or more (a hidden page, a scene load) is not the scene's cost and is skipped.
    float Frame(float seconds);
    float scale() const { return scale_; }
    float floor() const { return floor_; }
    // True when it can go no lower: the point where only drawing less (quality) helps.
    bool atFloor() const { return scale_ <= floor_ + 1e-4f; }
    // Verdicts in a row that found frames slow with the scale already at its floor: where a
    // lower quality (less drawn) is the next step. Cleared by a verdict that is not slow.
    int slowAtFloor() const { return slowAtFloor_; }
    void ClearSlowAtFloor() { slowAtFloor_ = 0; }
    // Frames are aimed at this interval (the display's refresh).
    float targetSeconds = 1.0f / 60.0f;

private:
    static constexpr int kWindow = 20;  // frames per verdict at most: a third of a second at 60
    float floor_ = 1.0f;
    float scale_ = 1.0f;
    float sum_ = 0;
    int frames_ = 0;
    int calmWindows_ = 0;
    int slowAtFloor_ = 0;
    // After a drop the scale that was too much stays out of reach for a while, so the scale
    // does not swing between a smooth and a stuttering size every second.
    float ceiling_ = 1.0f;
    int ceilingFrames_ = 0;
};

}  // namespace eng
