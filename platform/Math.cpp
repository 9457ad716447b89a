// Rotations and matrices, computed with glm (which stays out of every header).
#include "platform/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

glm::vec3 toGlm(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 fromGlm(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::quat toGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion fromGlm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

glm::mat4 toGlm(const Matrix4x4& a) {
    glm::mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c][r] = a.m[c][r];
    return out;
}
Matrix4x4 fromGlm(const glm::mat4& a) {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out.m[c][r] = a[c][r];
    return out;
}

// An angle in degrees brought into [0, 360).
float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;  // a tiny negative value rounds up to 360
    return a;
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    const glm::quat qx = glm::angleAxis(x * kDegToRad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(y * kDegToRad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(z * kDegToRad, glm::vec3(0, 0, 1));
    return fromGlm(qy * qx * qz);
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const glm::vec3 a = toGlm(axis);
    const float len = glm::length(a);
    if (!(len > 1e-6f)) return identity();
    return fromGlm(glm::angleAxis(angle * kDegToRad, a / len));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    glm::vec3 f = toGlm(forward);
    const float len = glm::length(f);
    if (!(len > 1e-6f)) return identity();
    f /= len;
    glm::vec3 u = toGlm(up);
    glm::vec3 right = glm::cross(u, f);
    if (glm::length(right) < 1e-6f) {
        // `up` is parallel to `forward` (or zero): take the rotation from z to
        // `forward` along the shortest arc.
        const float d = f.z;  // dot with z
        if (d > 1.0f - 1e-6f) return identity();
        if (d < -1.0f + 1e-6f) return fromGlm(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
        return fromGlm(glm::angleAxis(std::acos(d), glm::normalize(glm::cross(glm::vec3(0, 0, 1), f))));
    }
    right = glm::normalize(right);
    u = glm::cross(f, right);
    glm::mat3 basis(right, u, f);  // columns: x, y, z of the rotated frame
    return fromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quaternion Quaternion::Inverse(const Quaternion& q) { return fromGlm(glm::inverse(toGlm(q))); }

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

Quaternion Quaternion::normalized() const {
    const glm::quat q = toGlm(*this);
    const float len = glm::length(q);
    return len > 1e-12f ? fromGlm(q / len) : identity();
}

Vector3 Quaternion::eulerAngles() const {
    // The rotation is Ry * Rx * Rz: row 1 of its matrix is (cx sz, cx cz, -sx).
    const glm::mat3 r = glm::mat3_cast(glm::normalize(toGlm(*this)));
    auto at = [&](int row, int col) { return r[col][row]; };
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y = 0, z = 0;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: only y + z or y - z is defined; z is taken as 0.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const { return fromGlm(toGlm(*this) * toGlm(o)); }

Vector3 Quaternion::operator*(const Vector3& v) const { return fromGlm(toGlm(*this) * toGlm(v)); }

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    glm::mat4 m = glm::mat4_cast(toGlm(rotation));
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(toGlm(position), 1);
    return fromGlm(m);
}

Matrix4x4 Matrix4x4::inverse() const { return fromGlm(glm::inverse(toGlm(*this))); }

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const { return fromGlm(toGlm(*this) * toGlm(o)); }

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return fromGlm(glm::vec3(toGlm(*this) * glm::vec4(toGlm(p), 1)));
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return fromGlm(glm::mat3(toGlm(*this)) * toGlm(v));
}

}  // namespace platform
