#pragma once
// JSON reading and writing of kart setting values, shared by the field tables of the kart and of
// its tuning presets.
#include <span>
#include <string>
#include <string_view>

#include "kart/Kart.h"
#include "kart/KartTuning.h"
#include "platform/core/Json.h"

namespace Torvane {

// A value that cannot be used. `path` names the field ("wallCollisionProps.wallDotLimit").
class FieldError : public std::runtime_error {
public:
    FieldError(std::string path_, const std::string& what)
        : std::runtime_error(what), path(std::move(path_)) {}
    std::string path;
    // "path: what", or just "what" without a path.
    std::string Describe() const { return path.empty() ? what() : path + ": " + what(); }
};

void ReadValue(const eng::Json& j, float& out);
void ReadValue(const eng::Json& j, int& out);
void ReadValue(const eng::Json& j, bool& out);
void ReadValue(const eng::Json& j, std::string& out);
void ReadValue(const eng::Json& j, eng::Vec3& out);
void ReadValue(const eng::Json& j, eng::LayerMask& out);
void ReadValue(const eng::Json& j, KartBoostType& out);
void ReadValue(const eng::Json& j, Kart::SpinAxis& out);
void ReadValue(const eng::Json& j, WallCollision::CollisionType& out);
void ReadValue(const eng::Json& j, WallDetectProps& out);

eng::Json ToJson(float v);
eng::Json ToJson(int v);
eng::Json ToJson(bool v);
eng::Json ToJson(const std::string& v);
eng::Json ToJson(const eng::Vec3& v);
eng::Json ToJson(eng::LayerMask v);
eng::Json ToJson(KartBoostType v);
eng::Json ToJson(Kart::SpinAxis v);
eng::Json ToJson(WallCollision::CollisionType v);
eng::Json ToJson(const WallDetectProps& v);

// A named field of `Obj`, read from and written to JSON.
template <class Obj>
struct FieldEntry {
    const char* name;
    void (*read)(Obj&, const eng::Json&);
    eng::Json (*write)(const Obj&);
};

// Reads check the field's tuning range (KartTuning.h) as well as its type.
#define TORVANE_FIELD_ENTRY(Obj, n)                                      \
    ::Torvane::FieldEntry<Obj>{#n,                                       \
                               [](Obj& o, const ::eng::Json& j) {        \
                                   ::Torvane::ReadValue(j, o.n);         \
                                   ::Torvane::CheckTuningRange(#n, o.n); \
                               },                                        \
                               [](const Obj& o) { return ::Torvane::ToJson(o.n); }},

template <class Obj>
const FieldEntry<Obj>* FindField(std::span<const FieldEntry<Obj>> table, std::string_view name) {
    for (const auto& e : table)
        if (name == e.name) return &e;
    return nullptr;
}

// Reads every key of the object `j` into the field of that name. Unknown keys and bad values
// throw FieldError with the key's path.
template <class Obj>
void ReadFields(std::span<const FieldEntry<Obj>> table, const eng::Json& j, Obj& out) {
    if (!j.is_object()) throw FieldError("", "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldEntry<Obj>* e = FindField(table, it.key());
        if (!e) throw FieldError(it.key(), "unknown field");
        try {
            e->read(out, it.value());
        } catch (const FieldError& err) {
            const bool index = !err.path.empty() && err.path[0] == '[';
            throw FieldError(err.path.empty() ? it.key() : it.key() + (index ? "" : ".") + err.path,
                             err.what());
        }
    }
}

template <class Obj>
eng::Json WriteFields(std::span<const FieldEntry<Obj>> table, const Obj& in) {
    eng::Json j = eng::Json::object();
    for (const auto& e : table) j[e.name] = e.write(in);
    return j;
}

}  // namespace Torvane
