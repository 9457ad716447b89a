#pragma once
// Small value types shared by the scene, the UI model and the game.
//
// The world's conventions: left-handed, y up, z forward, angles in degrees.
// Euler angles (x, y, z) rotate about z first, then x, then y.
#include <cmath>

namespace platform {

struct Vector2 {
    float x = 0, y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend Vector3 operator*(float s, const Vector3& v) { return v * s; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    // The unit vector of this direction; zero when the vector is (nearly) zero.
    Vector3 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }

    static Vector3 zero() { return {0, 0, 0}; }
    static Vector3 one() { return {1, 1, 1}; }
    static Vector3 up() { return {0, 1, 0}; }
    static Vector3 down() { return {0, -1, 0}; }
    static Vector3 right() { return {1, 0, 0}; }
    static Vector3 left() { return {-1, 0, 0}; }
    static Vector3 forward() { return {0, 0, 1}; }
    static Vector3 back() { return {0, 0, -1}; }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Component-wise product.
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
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
    // The opposite rotation (of a unit quaternion).
    static Quaternion Inverse(const Quaternion& q);
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Euler angles in [0, 360) that give this rotation through Euler().
    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    Quaternion operator*(const Quaternion& o) const;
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
};

}  // namespace platform
