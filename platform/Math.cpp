// Rotations and matrices, computed with glm (which stays out of every header).
#include "platform/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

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

// The engine's smooth damp for one value; `maxChange` limits how far the
// target may pull (infinity: no limit).
float smoothDampStep(float current, float target, float& velocity, float omega, float maxChange, float dt) {
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never past the target.
    if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
        out = originalTarget;
        velocity = 0.0f;
    }
    return out;
}

float angleBetween(float dot, float sqrLengths) {
    const float denom = std::sqrt(sqrLengths);
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(dot / denom, -1.0f, 1.0f)) * kRadToDeg;
}

}  // namespace

// --- Scalars ---

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float maxChange = maxSpeed * smoothTime;
    return smoothDampStep(current, target, currentVelocity, omega, std::isnan(maxChange) ? 0.0f : maxChange,
                          deltaTime);
}

// --- Vectors ---

namespace {

// The point `maxDistanceDelta` from `current` on the way to `target`, or the
// target itself when it is no farther.
template <typename V>
V moveTowards(const V& current, const V& target, float maxDistanceDelta) {
    const V d = target - current;
    const float dist = d.magnitude();
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

}  // namespace

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    return angleBetween(Dot(from, to), from.sqrMagnitude() * to.sqrMagnitude());
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    return moveTowards(current, target, maxDistanceDelta);
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    Vector3 velocity{currentVelocity.x, currentVelocity.y, 0};
    const Vector3 v =
        Vector3::SmoothDamp({current.x, current.y, 0}, {target.x, target.y, 0}, velocity, smoothTime, maxSpeed, deltaTime);
    currentVelocity = {velocity.x, velocity.y};
    return {v.x, v.y};
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    return angleBetween(Dot(from, to), from.sqrMagnitude() * to.sqrMagnitude());
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqr = onNormal.sqrMagnitude();
    if (sqr < 1e-15f) return {};
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    return moveTowards(current, target, maxDistanceDelta);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTarget = target;
    // The pull is limited along the vector, not per axis.
    const float maxChange = maxSpeed * smoothTime;
    const float len = change.magnitude();
    if (len > maxChange) change = maxChange > 0 ? change / len * maxChange : Vector3{};
    const Vector3 limitedTarget = current - change;
    const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 out = limitedTarget + (change + temp) * decay;
    if (Dot(originalTarget - current, out - originalTarget) > 0) {
        out = originalTarget;
        currentVelocity = {};
    }
    return out;
}

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

// --- Rotations ---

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
    // Each reciprocal length is the length over its square, so every division
    // runs alongside its root rather than after it; right = up x forward and
    // forward x right come from forward as given, before its length is known.
    const float lenSq = forward.sqrMagnitude();
    const float len = std::sqrt(lenSq);
    if (!(len > 1e-6f)) return identity();
    const Vector3 across = Vector3::Cross(up, forward);
    const Vector3 upAcross = Vector3::Cross(forward, across);
    const float acrossSq = across.sqrMagnitude();
    const float acrossLen = std::sqrt(acrossSq);
    const float invLen = len * (1.0f / lenSq);
    const Vector3 f{forward.x * invLen, forward.y * invLen, forward.z * invLen};
    if (acrossLen < 1e-6f * len) {
        // `up` is parallel to `forward` (or zero): take the rotation from z to
        // `forward` along the shortest arc.
        const float d = f.z;  // dot with z
        if (d > 1.0f - 1e-6f) return identity();
        if (d < -1.0f + 1e-6f) return fromGlm(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
        return fromGlm(glm::angleAxis(std::acos(d), glm::normalize(glm::cross(glm::vec3(0, 0, 1), toGlm(f)))));
    }
    const float invAcross = acrossLen * (1.0f / acrossSq);
    const Vector3 right{across.x * invAcross, across.y * invAcross, across.z * invAcross};
    // forward and across are at right angles: forward x across is as long as
    // the product of their lengths.
    const float invUp = invLen * invAcross;
    const Vector3 u{upAcross.x * invUp, upAcross.y * invUp, upAcross.z * invUp};
    // The quaternion of the rotation whose columns are right, u and f: from
    // the largest of its four squared components, which keeps the division
    // well away from zero. The basis is orthonormal, so the result is unit.
    const float m00 = right.x, m01 = right.y, m02 = right.z;
    const float m10 = u.x, m11 = u.y, m12 = u.z;
    const float m20 = f.x, m21 = f.y, m22 = f.z;
    const float fourX = m00 - m11 - m22;
    const float fourY = m11 - m00 - m22;
    const float fourZ = m22 - m00 - m11;
    const float fourW = m00 + m11 + m22;
    int biggest = 0;
    float fourBiggest = fourW;
    if (fourX > fourBiggest) {
        fourBiggest = fourX;
        biggest = 1;
    }
    if (fourY > fourBiggest) {
        fourBiggest = fourY;
        biggest = 2;
    }
    if (fourZ > fourBiggest) {
        fourBiggest = fourZ;
        biggest = 3;
    }
    // big = sqrt(fourBiggest + 1) / 2 and 0.25 / big = big / (fourBiggest + 1).
    const float big = std::sqrt(fourBiggest + 1.0f) * 0.5f;
    const float mult = big * (1.0f / (fourBiggest + 1.0f));
    switch (biggest) {
        case 0: return {(m12 - m21) * mult, (m20 - m02) * mult, (m01 - m10) * mult, big};
        case 1: return {big, (m01 + m10) * mult, (m20 + m02) * mult, (m12 - m21) * mult};
        case 2: return {(m01 + m10) * mult, big, (m12 + m21) * mult, (m20 - m02) * mult};
        default: return {(m20 + m02) * mult, (m12 + m21) * mult, big, (m01 - m10) * mult};
    }
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    const float d = Vector3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return identity();
    if (d < -1.0f + 1e-6f) {
        // Opposite: half a turn about any axis across `a`.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    return fromGlm(glm::rotation(toGlm(a), toGlm(b)));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    glm::quat qa = glm::normalize(toGlm(a)), qb = glm::normalize(toGlm(b));
    float d = glm::dot(qa, qb);
    if (d < 0) {  // the shorter way round
        qb = -qb;
        d = -d;
    }
    if (d > 1.0f - 1e-6f) return fromGlm(glm::normalize(qa + (qb - qa) * t));
    const float theta = std::acos(std::min(d, 1.0f));
    const float s = std::sin(theta);
    return fromGlm(glm::normalize(qa * (std::sin((1.0f - t) * theta) / s) + qb * (std::sin(t * theta) / s)));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    glm::quat qa = toGlm(a), qb = toGlm(b);
    if (glm::dot(qa, qb) < 0) qb = -qb;
    const glm::quat q = qa * (1.0f - t) + qb * t;
    const float len = glm::length(q);
    return len > 1e-12f ? fromGlm(q / len) : identity();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    if (maxDegreesDelta >= angle) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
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

Vector3 Quaternion::operator*(const Vector3& v) const { return fromGlm(toGlm(*this) * toGlm(v)); }

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // The rotation's matrix (the same terms as glm::mat3_cast), its columns scaled.
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z;
    const float wx = w * x, wy = w * y, wz = w * z;
    Matrix4x4 out;
    out.m[0][0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    out.m[0][1] = 2.0f * (xy + wz) * scale.x;
    out.m[0][2] = 2.0f * (xz - wy) * scale.x;
    out.m[0][3] = 0.0f;
    out.m[1][0] = 2.0f * (xy - wz) * scale.y;
    out.m[1][1] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    out.m[1][2] = 2.0f * (yz + wx) * scale.y;
    out.m[1][3] = 0.0f;
    out.m[2][0] = 2.0f * (xz + wy) * scale.z;
    out.m[2][1] = 2.0f * (yz - wx) * scale.z;
    out.m[2][2] = (1.0f - 2.0f * (xx + yy)) * scale.z;
    out.m[2][3] = 0.0f;
    out.m[3][0] = position.x;
    out.m[3][1] = position.y;
    out.m[3][2] = position.z;
    out.m[3][3] = 1.0f;
    return out;
}

Matrix4x4 Matrix4x4::inverse() const { return fromGlm(glm::inverse(toGlm(*this))); }

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out.m[c][r] = m[0][r] * o.m[c][0] + m[1][r] * o.m[c][1] + m[2][r] * o.m[c][2] + m[3][r] * o.m[c][3];
    return out;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return fromGlm(glm::vec3(toGlm(*this) * glm::vec4(toGlm(p), 1)));
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return fromGlm(glm::mat3(toGlm(*this)) * toGlm(v));
}

}  // namespace platform
