/*
 * Sums measured time per stage and turns the sums into a table for reading. Stage names live in
 * one registry for the whole process, guarded by a mutex, and a stage's id is its index there;
 * each StageProfile keeps its own sums, indexed by the same ids. BeginFrame and BeginStep decide
 * whether what follows is measured, Add collects nanoseconds, and Rows joins the sums with a copy
 * of the names by walking the tree from its two roots.
 */
#include "platform/core/Profile.h"

#include <mutex>

namespace eng {
namespace {

struct StageName {
    std::string name;
    Stage parent;
};

struct Registry {
    std::mutex mutex;
    // In the order of the ids in Profile.h.
    std::vector<StageName> stages{
        {"frame", stages::kFrame},    {"step", stages::kStep},       {"input", stages::kFrame},
        {"starts", stages::kFrame},   {"physics", stages::kFrame},   {"update", stages::kFrame},
        {"routines", stages::kFrame}, {"late", stages::kFrame},      {"render", stages::kFrame},
        {"cleanup", stages::kFrame},  {"components", stages::kStep}, {"services", stages::kStep},
        {"routines", stages::kStep},
    };
};

// Built on first use, so a stage declared by a static initializer in another source file finds the
// registry ready.
Registry& Stages() {
    static Registry r;
    return r;
}

// A copy of the names as they are now, for reading without the lock held while formatting.
std::vector<StageName> Snapshot() {
    Registry& r = Stages();
    std::lock_guard lock(r.mutex);
    return r.stages;
}

}  // namespace

Stage DeclareStage(std::string_view name, Stage parent) {
    Registry& r = Stages();
    std::lock_guard lock(r.mutex);
    for (size_t i = 0; i < r.stages.size(); ++i)
        if (r.stages[i].parent == parent && r.stages[i].name == name) return static_cast<Stage>(i);
    // Entries are only ever appended: an id handed out earlier must keep its index.
    r.stages.push_back({std::string(name), parent});
    return static_cast<Stage>(r.stages.size() - 1);
}

void StageProfile::Enable(int every) {
    every_ = every > 0 ? every : 0;
    measuring_ = false;
    frames_ = steps_ = 0;
    totals_.clear();
}

void StageProfile::Add(Stage stage, int64_t nanoseconds) {
    if (totals_.size() <= stage) totals_.resize(static_cast<size_t>(stage) + 1, 0);
    totals_[stage] += nanoseconds;
}

bool StageProfile::BeginFrame(uint64_t frame) {
    // With every_ at 8, frames 0, 8 and 16 are measured and 9 to 15 are not.
    measuring_ = every_ > 0 && frame % static_cast<uint64_t>(every_) == 0;
    if (measuring_) ++frames_;
    return measuring_;
}

bool StageProfile::BeginStep(uint64_t step) {
    // The frame's own state goes back to the caller, to be put back through Restore once the step
    // is over.
    const bool before = measuring_;
    measuring_ = every_ > 0 && step % static_cast<uint64_t>(every_) == 0;
    if (measuring_) ++steps_;
    return before;
}

std::vector<StageProfile::Row> StageProfile::Rows() const {
    const std::vector<StageName> names = Snapshot();
    // Stages declared after the last Add have no slot in totals_ yet and count as zero.
    auto total = [&](size_t s) { return s < totals_.size() ? static_cast<double>(totals_[s]) : 0.0; };
    std::vector<Row> out;
    struct Walk {
        const std::vector<StageName>& names;
        const StageProfile& profile;
        std::vector<Row>& out;
        decltype(total)& sum;
        void Visit(size_t s, Stage root, const std::string& path, int depth) {
            const uint64_t count = root == stages::kFrame ? profile.frames_ : profile.steps_;
            const double ns = sum(s);
            // A stage without time drops out together with everything below it; a root is kept
            // even at zero.
            if (depth > 0 && ns <= 0) return;
            const double rootNs = sum(root);
            out.push_back({path, depth, count ? ns / 1e3 / static_cast<double>(count) : 0.0,
                           rootNs > 0 ? ns / rootNs : 0.0});
            // Starts past the two roots: each is its own parent, so visiting them here would
            // recurse forever.
            for (size_t c = 2; c < names.size(); ++c)
                if (names[c].parent == s) Visit(c, root, path + "/" + names[c].name, depth + 1);
        }
    } walk{names, *this, out, total};
    walk.Visit(stages::kFrame, stages::kFrame, "frame", 0);
    walk.Visit(stages::kStep, stages::kStep, "step", 0);
    return out;
}

}  // namespace eng
