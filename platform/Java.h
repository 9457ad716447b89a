#pragma once
// The bridge to Android Java.
//
// Objects are created by class name; static and instance methods are called with
// typed arguments whose C++ types choose the Java overload (bool -> boolean,
// int32 -> int, int64 -> long, std::string -> String, JavaObject -> object);
// static fields are read by name; proxies let Java call back, on its own threads.
// Every failure on the Java side is raised as JavaException. Handles are released
// by Dispose (or the destructor), whether a call succeeded or not.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform::java {

// The engine's player class and its static field holding the current activity.
inline constexpr const char* kPlayerClass = "com.velmora.engine.PlayerActivity";
inline constexpr const char* kCurrentActivityField = "currentActivity";
// The class of the activity object that field holds.
inline constexpr const char* kActivityClass = "com.velmora.engine.Activity";

class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ObjectRef {
    std::uint64_t id = 0;
    friend bool operator==(ObjectRef, ObjectRef) = default;
};

class JavaProxy;
using Value = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                           ObjectRef, std::shared_ptr<JavaProxy>>;
using Args = std::vector<Value>;

// Implemented by the host: the Java side itself.
class Bridge {
public:
    virtual ~Bridge() = default;
    virtual ObjectRef newObject(const std::string& className, const Args& args) = 0;
    virtual ObjectRef classRef(const std::string& className) = 0;
    virtual Value callStatic(ObjectRef target, const std::string& method, const Args& args) = 0;
    virtual Value call(ObjectRef target, const std::string& method, const Args& args) = 0;
    virtual Value getStatic(ObjectRef target, const std::string& field) = 0;
    virtual void release(ObjectRef ref) = 0;
};
Bridge& bridge();
void setBridge(Bridge* b);

// Java calls methods of a proxy on its own threads. Implementations must not
// let an exception escape (the bridge catches and logs what does).
class JavaProxy {
public:
    explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~JavaProxy() = default;
    const std::string& interfaceName() const { return interfaceName_; }
    virtual Value invoke(const std::string& method, const Args& args) = 0;

private:
    std::string interfaceName_;
};

class JavaObject;

namespace detail {
inline Value toValue(bool v) { return v; }
inline Value toValue(std::int32_t v) { return v; }
inline Value toValue(std::int64_t v) { return v; }
inline Value toValue(float v) { return v; }
inline Value toValue(double v) { return v; }
inline Value toValue(const char* v) { return std::string(v); }
inline Value toValue(const std::string& v) { return v; }
inline Value toValue(ObjectRef v) { return v; }
inline Value toValue(std::shared_ptr<JavaProxy> v) { return v; }
Value toValue(const JavaObject& v);
template <typename T>
Value toValue(const std::shared_ptr<T>& p)
    requires std::is_base_of_v<JavaProxy, T>
{
    return std::static_pointer_cast<JavaProxy>(p);
}

template <typename R>
R fromValue(const Value& v, const std::string& what) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else {
        if (auto* p = std::get_if<R>(&v)) return *p;
        throw JavaException("java: " + what + " did not return the expected type");
    }
}
}  // namespace detail

class JavaObject {
public:
    JavaObject() = default;
    // Creates an instance of `className`.
    template <typename... A>
    explicit JavaObject(const std::string& className, const A&... args)
        : ref_(bridge().newObject(className, Args{detail::toValue(args)...})) {}
    // Adopts a handle (released by this object).
    static JavaObject adopt(ObjectRef ref) {
        JavaObject o;
        o.ref_ = ref;
        return o;
    }
    JavaObject(JavaObject&& o) noexcept : ref_(o.ref_) { o.ref_ = {}; }
    JavaObject& operator=(JavaObject&& o) noexcept {
        if (this != &o) {
            Dispose();
            ref_ = o.ref_;
            o.ref_ = {};
        }
        return *this;
    }
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;
    ~JavaObject() { Dispose(); }

    void Dispose() noexcept {
        if (ref_.id != 0) {
            try {
                bridge().release(ref_);
            } catch (...) {
            }
            ref_ = {};
        }
    }
    ObjectRef ref() const { return ref_; }
    bool valid() const { return ref_.id != 0; }

    template <typename R = void, typename... A>
    R Call(const std::string& method, const A&... args) {
        return detail::fromValue<R>(bridge().call(ref_, method, Args{detail::toValue(args)...}), method);
    }
    template <typename R = void, typename... A>
    R CallStatic(const std::string& method, const A&... args) {
        return detail::fromValue<R>(bridge().callStatic(ref_, method, Args{detail::toValue(args)...}),
                                    method);
    }
    // A call whose result is a Java object, adopted as a new handle.
    template <typename... A>
    JavaObject CallObject(const std::string& method, const A&... args) {
        return adopt(detail::fromValue<ObjectRef>(bridge().call(ref_, method, Args{detail::toValue(args)...}),
                                                  method));
    }
    template <typename... A>
    JavaObject CallStaticObject(const std::string& method, const A&... args) {
        return adopt(detail::fromValue<ObjectRef>(
            bridge().callStatic(ref_, method, Args{detail::toValue(args)...}), method));
    }
    template <typename R>
    R GetStatic(const std::string& field) {
        return detail::fromValue<R>(bridge().getStatic(ref_, field), field);
    }
    JavaObject GetStaticObject(const std::string& field) {
        return adopt(detail::fromValue<ObjectRef>(bridge().getStatic(ref_, field), field));
    }

protected:
    ObjectRef ref_{};
};

// A handle on a Java class, for its static methods and fields.
class JavaClass : public JavaObject {
public:
    explicit JavaClass(const std::string& className) { ref_ = bridge().classRef(className); }
};

inline Value detail::toValue(const JavaObject& v) { return v.ref(); }

}  // namespace platform::java
