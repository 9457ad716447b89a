#pragma once
// Small value types shared by the scene, the UI model and the game.
//
// The world's conventions: left-handed, y up, z forward, angles in degrees.
// Euler angles (x, y, z) rotate about z first, then x, then y.
#include <cmath>

namespace platform {

struct Vector2 {
    float x = 0, y = 0;
    // Equal when they lie closer than 1e-5 (a squared distance below 1e-10).
    friend bool operator==(const Vector2& a, const Vector2& b) { return (a - b).sqrMagnitude() < 1e-10f; }
    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    friend Vector2 operator*(float s, const Vector2& v) { return v * s; }
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    float sqrMagnitude() const { return x * x + y * y; }
    // The unit vector of this direction; zero when the vector is (nearly) zero.
    Vector2 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? *this / m : Vector2{};
    }
    void Normalize() { *this = normalized(); }

    static Vector2 zero() { return {0, 0}; }
    static Vector2 one() { return {1, 1}; }
    static Vector2 up() { return {0, 1}; }
    static Vector2 down() { return {0, -1}; }
    static Vector2 right() { return {1, 0}; }
    static Vector2 left() { return {-1, 0}; }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    // The unsigned angle in degrees between two directions (0 when either is zero).
    static float Angle(const Vector2& from, const Vector2& to);
    // `t` is clamped to 0..1; the unclamped form extrapolates.
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
    // A step of at most `maxDistanceDelta` toward `target`, ending exactly on it.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // See Mathf::SmoothDamp; the speed limit applies to the vector's length.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    // Equal when they lie closer than 1e-5 (a squared distance below 1e-10).
    friend bool operator==(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend Vector3 operator*(float s, const Vector3& v) { return v * s; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    // The unit vector of this direction; zero when the vector is (nearly) zero.
    Vector3 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    void Normalize() { *this = normalized(); }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }

    static Vector3 zero() { return {0, 0, 0}; }
    static Vector3 one() { return {1, 1, 1}; }
    static Vector3 up() { return {0, 1, 0}; }
    static Vector3 down() { return {0, -1, 0}; }
    static Vector3 right() { return {1, 0, 0}; }
    static Vector3 left() { return {-1, 0, 0}; }
    static Vector3 forward() { return {0, 0, 1}; }
    static Vector3 back() { return {0, 0, -1}; }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Left-handed: Cross(up, forward) is right.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Component-wise product.
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    // The unsigned angle in degrees between two directions (0 when either is zero).
    static float Angle(const Vector3& from, const Vector3& to);
    // `v` along `onNormal` (zero for a zero normal), and what is left across it.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
    // `t` is clamped to 0..1; the unclamped form extrapolates.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    // A step of at most `maxDistanceDelta` toward `target`, ending exactly on it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // See Mathf::SmoothDamp; the speed limit applies to the vector's length.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

// A rotation. Products compose right to left: (a * b) * v rotates v by b, then by a.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;

    static Quaternion identity() { return {0, 0, 0, 1}; }
    // Rotates `z` degrees about z, then `x` about x, then `y` about y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& angles) { return Euler(angles.x, angles.y, angles.z); }
    // `angle` degrees about `axis` (any length but zero; a zero axis gives identity).
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // The rotation that turns z toward `forward` and y as near `up` as it can;
    // identity for a zero `forward`.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // The opposite rotation (of a unit quaternion): the conjugate over the squared length.
    static Quaternion Inverse(const Quaternion& q) {
        const float n = (q.w * q.w + q.x * q.x) + (q.y * q.y + q.z * q.z);
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // The shortest rotation that turns `from` toward `to` (identity when either is zero).
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Spherical interpolation along the shorter arc; `t` clamped to 0..1 or not.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Component-wise interpolation along the shorter arc, normalised; `t`
    // clamped to 0..1 or not.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // A turn of at most `maxDegreesDelta` from `from` toward `to`, ending exactly on it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // Euler angles in [0, 360) that give this rotation through Euler().
    Vector3 eulerAngles() const;
    // Unit length; a zero (or not finite) quaternion gives identity. One that is
    // unit to within what products of unit rotations drift by is left as it is
    // (its components would change by less than 1e-6).
    Quaternion normalized() const {
        const float n = x * x + y * y + z * z + w * w;
        if (std::fabs(n - 1.0f) <= 2e-6f) return *this;
        if (!(n > 1e-24f)) return identity();
        const float len = std::sqrt(n);
        return {x / len, y / len, z / len, w / len};
    }

    Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(const Vector3& v) const;
};

// A 4x4 matrix acting on column vectors; m[column][row].
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    // Scales, then rotates, then translates.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    Matrix4x4 inverse() const;
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    // Channel by channel, alpha included; `t` clamped to 0..1.
    static Color Lerp(const Color& a, const Color& b, float t);
    static Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// Scalar helpers with the engine's semantics.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1.17549435e-38f;

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    // `t` clamped to 0..1; the unclamped form extrapolates.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where `v` lies between `a` and `b`, clamped to 0..1; 0 when a == b.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    // A step of at most `maxDelta` toward `target`, ending exactly on it.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    // Follows `target` like a critically damped spring that reaches it in about
    // `smoothTime` seconds, moving at most `maxSpeed` per second (infinity: no
    // limit); `currentVelocity` is the caller's state between calls. Never
    // passes the target. A step of no time changes nothing.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // Equal to within a relative 1e-6 (or a few of the smallest floats near 0).
    static bool Approximately(float a, float b) {
        const float m = std::fmax(std::fabs(a), std::fabs(b));
        return std::fabs(b - a) < std::fmax(1e-6f * m, Epsilon * 8.0f);
    }
    // `t` wrapped into [0, length).
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // `t` bouncing between 0 and `length`.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // The shortest signed difference from angle `current` to `target`, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    static float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
};

}  // namespace platform
