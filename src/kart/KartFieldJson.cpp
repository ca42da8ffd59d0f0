/*
 * Converts kart setting values between JSON and C++ types. Each ReadValue overload checks the JSON
 * type before it converts, and assigns its output only when the whole value has passed, so a throw
 * leaves the caller's value as it was. Errors start with an empty path, or an index for a vector
 * element; ReadFields puts the key in front as the exception travels up. The ToJson overloads
 * write the forms ReadValue accepts, except for NaN and enum values without a name.
 */
#include "kart/KartFieldJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Torvane {

using eng::Json;

namespace {

const char* KindOf(const Json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

[[noreturn]] void Expected(const char* what, const Json& j) {
    throw FieldError("", std::string("expected ") + what + ", got " + KindOf(j));
}

// Matching is exact and case-sensitive. The position in names becomes the enum value, so "Pitch"
// in kSpinAxes, found at index 1, gives the enumerator whose value is 1.
template <class E, size_t N>
void ReadEnum(const Json& j, E& out, const char* const (&names)[N], const char* typeName) {
    if (!j.is_string()) Expected("a name", j);
    const std::string& s = j.get_ref<const std::string&>();
    for (size_t i = 0; i < N; ++i)
        if (s == names[i]) {
            out = static_cast<E>(i);
            return;
        }
    std::string list;
    for (size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string(names[i]);
    throw FieldError("", "unknown " + std::string(typeName) + " \"" + s + "\" (one of " + list + ")");
}

// Reading and writing share these tables. Their order must follow the enum values from 0; a name
// inserted in the middle shifts the meaning of those after it.
constexpr const char* kBoostTypes[] = {"DriftAuto", "DriftManual", "Manual"};
constexpr const char* kSpinAxes[] = {"Yaw", "Pitch", "Roll"};
constexpr const char* kWallTypes[] = {"Normal", "Layer", "Tag", "Component"};

template <class E, size_t N>
Json EnumName(E v, const char* const (&names)[N]) {
    auto i = static_cast<size_t>(v);
    // A value beyond the table is written as its number, which keeps it visible in output, but
    // ReadEnum takes only strings and will reject it.
    return i < N ? Json(names[i]) : Json(static_cast<int>(v));
}

}  // namespace

void ReadValue(const Json& j, float& out) {
    // JSON has no infinity; unbounded limits (boostReserveLimit) are written as "Infinity".
    if (j.is_string() && (j == "Infinity" || j == "-Infinity")) {
        out = j == "Infinity" ? eng::math::kInfinity : -eng::math::kInfinity;
        return;
    }
    // Other strings, such as "inf", end here with "expected a number, got a string".
    if (!j.is_number()) Expected("a number", j);
    const double d = j.get<double>();
    const auto f = static_cast<float>(d);
    // A number too large for a float is a mistake, not a way to write infinity.
    if (!std::isfinite(f)) throw FieldError("", "not a finite number");
    out = f;
}

void ReadValue(const Json& j, int& out) {
    // A number written as 3.0 is stored as floating point, so it is refused even though its value
    // is whole.
    if (!j.is_number_integer()) Expected("an integer", j);
    const int64_t v = j.get<int64_t>();
    // The 64-bit read lets 3000000000 be refused here instead of wrapping in the cast below.
    if (v < INT32_MIN || v > INT32_MAX) throw FieldError("", "integer out of range");
    out = static_cast<int>(v);
}

void ReadValue(const Json& j, bool& out) {
    if (!j.is_boolean()) Expected("true or false", j);
    out = j.get<bool>();
}

void ReadValue(const Json& j, std::string& out) {
    if (!j.is_string()) Expected("a string", j);
    out = j.get<std::string>();
}

void ReadValue(const Json& j, eng::Vec3& out) {
    if (!j.is_array() || j.size() != 3) Expected("an array of 3 numbers", j);
    eng::Vec3 v;
    for (int i = 0; i < 3; ++i) {
        try {
            ReadValue(j[static_cast<size_t>(i)], v[i]);
        } catch (const FieldError& e) {
            // A bad second element gets the path "[1]". ReadFields joins a path that starts with a
            // bracket without a dot, giving "upDir[1]".
            throw FieldError("[" + std::to_string(i) + "]", e.what());
        }
    }
    out = v;
}

void ReadValue(const Json& j, eng::LayerMask& out) {
    if (!j.is_number_unsigned() && !j.is_number_integer()) Expected("a layer mask (integer bits)", j);
    const int64_t v = j.get<int64_t>();
    // The int overload would refuse masks with the top bit set, such as 2147483648. Here -1 is
    // refused, so a mask of all 32 bits must be written as 4294967295.
    if (v < 0 || v > static_cast<int64_t>(UINT32_MAX)) throw FieldError("", "layer mask out of range");
    out = eng::LayerMask(static_cast<uint32_t>(v));
}

void ReadValue(const Json& j, KartBoostType& out) {
    ReadEnum(j, out, kBoostTypes, "boost type");
}
void ReadValue(const Json& j, Kart::SpinAxis& out) {
    ReadEnum(j, out, kSpinAxes, "spin axis");
}
void ReadValue(const Json& j, WallCollision::CollisionType& out) {
    ReadEnum(j, out, kWallTypes, "wall detection type");
}

void ReadValue(const Json& j, WallDetectProps& out) {
    static constexpr FieldEntry<WallDetectProps> table[] = {
        TORVANE_FIELD_ENTRY(WallDetectProps, wallDetectionType)
            TORVANE_FIELD_ENTRY(WallDetectProps, wallDotLimit) TORVANE_FIELD_ENTRY(WallDetectProps, wallMask)
                TORVANE_FIELD_ENTRY(WallDetectProps, wallTag)};
    // Starting from the current value lets keys missing from the object keep their settings.
    // Working on a copy means a bad later key cannot leave the earlier ones half applied.
    WallDetectProps props = out;
    // The span is spelled out because template deduction does not convert an array to one.
    ReadFields(std::span<const FieldEntry<WallDetectProps>>(table), j, props);
    out = props;
}

Json ToJson(float v) {
    if (std::isfinite(v)) {
        // The shortest decimal that reads back as the same float, so traces show 0.1, not 0.10000000149.
        char buf[32];
#if defined(__cpp_lib_to_chars)
        // One byte is held back because to_chars writes no terminator.
        auto res = std::to_chars(buf, buf + sizeof buf - 1, v);
        *res.ptr = '\0';
#else
        // Without floating-point to_chars (the browser build's libc++): the fewest digits that
        // read back as the same float; 9 always do.
        for (int digits = 6; digits <= 9; ++digits) {
            // For 0.1f, six digits print "0.1", which reads back as the same float, so the loop
            // stops on its first pass.
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
            if (std::strtof(buf, nullptr) == v) break;
        }
#endif
        return Json(std::strtod(buf, nullptr));
    }
    if (std::isinf(v)) return Json(v > 0 ? "Infinity" : "-Infinity");
    // Only NaN gets here. ReadValue refuses null for a float, so NaN does not survive a round
    // trip.
    return Json(nullptr);
}
Json ToJson(const std::string& v) {
    return Json(v);
}
Json ToJson(int v) {
    return Json(v);
}
Json ToJson(bool v) {
    return Json(v);
}
Json ToJson(const eng::Vec3& v) {
    return Json::array({ToJson(v.x), ToJson(v.y), ToJson(v.z)});
}
Json ToJson(eng::LayerMask v) {
    return Json(v.bits);
}
Json ToJson(KartBoostType v) {
    return EnumName(v, kBoostTypes);
}
Json ToJson(Kart::SpinAxis v) {
    return EnumName(v, kSpinAxes);
}
Json ToJson(WallCollision::CollisionType v) {
    return EnumName(v, kWallTypes);
}
Json ToJson(const WallDetectProps& v) {
    // These keys must match the table in ReadValue for WallDetectProps, since ReadFields throws on
    // an unknown key.
    return Json{{"wallDetectionType", ToJson(v.wallDetectionType)},
                {"wallDotLimit", ToJson(v.wallDotLimit)},
                {"wallMask", ToJson(v.wallMask)},
                {"wallTag", v.wallTag}};
}

}  // namespace Torvane
