/*
 * Plays the Java side of the native bridge in a host build: calls are recorded and answered by
 * handlers registered per class and method name. The bridge operations and the Java::* scripting
 * functions work on one shared world of classes, handles, objects and forced failures. A call
 * resolves its handle to a class, is recorded, meets a forced failure if one is set, and then runs
 * its handler with the lock released. Answers that arrive later go through the host executor. The
 * process reset empties the world and then installs the Android classes and the ad plugins again,
 * so scripts must be set after it.
 */
#include "host/sim/JavaSim.h"

#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "host/Executor.h"
#include "host/sim/AdPluginsSim.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace host::sim {

using platform::java::Args;
using platform::java::JavaException;
using platform::java::ObjectRef;
using platform::java::Value;

namespace {

// Holds either a plain value or an object id. The object id is stored instead of a handle, so the
// field does not depend on the handle it was set from.
struct FieldValue {
    Value value;
    std::uint64_t object = 0;  // non-zero: the field holds this object
};

// Methods are keyed by name alone: overloads share one handler, and so do a static and an instance
// method of the same name.
struct ClassDef {
    std::map<std::string, JavaSelfHandler> methods;
    std::map<std::string, FieldValue> fields;
};

// Several handles may name the same object; each has its own id and is released on its own.
struct HandleInfo {
    std::string className;
    std::uint64_t object = 0;  // 0 for a class handle
};

// An object of the simulated side: it lives while a handle or a static field
// refers to it, as a Java object stays until nothing reaches it.
struct ObjectInfo {
    std::string className;
    // Counts the live handles to this object. An object placed straight into a static field starts
    // with none and is kept by inField.
    std::size_t handles = 0;
    bool inField = false;
};

// The whole simulated Java side, behind one lock. Handlers run outside it, so
// they may call back into the bridge or into Java::*.
class JavaWorld final : public platform::java::Bridge {
public:
    // The class must be defined, or the call throws before it is recorded. A forced failure throws
    // after the recording, so the failed construction still shows in calls(), and before a handle
    // exists, so nothing has to be undone.
    ObjectRef newObject(const std::string& className, const Args& args) override {
        JavaSelfHandler h;
        ObjectRef ref;
        {
            std::lock_guard<std::mutex> g(m_);
            ClassDef& c = classLocked(className);
            calls_.push_back(JavaCall{className, kConstructor, false, args, {}});
            throwIfFailingLocked(className, kConstructor);
            // The handler is copied so it can run after the lock is dropped, even if a script
            // replaces it meanwhile.
            if (auto it = c.methods.find(kConstructor); it != c.methods.end()) h = it->second;
            ref = newHandleLocked(className, newObjectIdLocked(className));
        }
        // A constructor without a handler is accepted and yields a plain object, unlike a method,
        // which must be registered.
        if (h) {
            try {
                invoke(h, ref, args);
            } catch (...) {
                // The caller never receives this handle when the constructor throws, so it is
                // given back here or it would stay in liveHandles().
                release(ref);
                throw;
            }
        }
        return ref;
    }

    // The handle carries object 0, which marks it as a class and keeps it out of the object
    // counts.
    ObjectRef classRef(const std::string& className) override {
        std::lock_guard<std::mutex> g(m_);
        classLocked(className);
        return newHandleLocked(className, 0);
    }

    Value callStatic(ObjectRef target, const std::string& method, const Args& args) override {
        return dispatch(target, method, args, true);
    }
    Value call(ObjectRef target, const std::string& method, const Args& args) override {
        return dispatch(target, method, args, false);
    }

    // Field reads are not recorded. They share the failure table with methods, so failCall with a
    // field's name makes the read throw.
    Value getStatic(ObjectRef target, const std::string& field) override {
        std::lock_guard<std::mutex> g(m_);
        const std::string className = handleLocked(target).className;
        ClassDef& c = classLocked(className);
        throwIfFailingLocked(className, field);
        auto it = c.fields.find(field);
        if (it == c.fields.end()) throw JavaException("java.lang.NoSuchFieldError: " + field);
        // Each read of an object field makes a new handle that the caller must release; two reads
        // give two ids for one object.
        if (it->second.object != 0)
            return newHandleLocked(objects_.at(it->second.object).className, it->second.object);
        return it->second.value;
    }

    // A released handle is forgotten (ids are never reused), and so is its
    // object once nothing else refers to it: a long run keeps no trace of them.
    void release(ObjectRef ref) override {
        std::lock_guard<std::mutex> g(m_);
        auto it = handles_.find(ref.id);
        // A second release of the same id, or one of id 0, ends here without effect.
        if (it == handles_.end()) return;
        // Copied out first, because the entry is erased before the object is looked up.
        const std::uint64_t object = it->second.object;
        // The class of a released handle stays readable a while, as the calls it took part in do.
        if (released_.size() >= kRecordLimit) released_.pop_front();
        released_.emplace_back(ref.id, std::move(it->second.className));
        handles_.erase(it);
        // An object with two handles drops to 1 on the first release and stays; the second brings
        // it to 0 and erases it unless a static field holds it. A class handle's object 0 is not
        // found here, as object ids start at 1.
        if (auto o = objects_.find(object); o != objects_.end() && o->second.handles > 0 &&
                                            --o->second.handles == 0 && !o->second.inField)
            objects_.erase(o);
    }

    // --- Java::* ---
    void defineClass(const std::string& className) {
        std::lock_guard<std::mutex> g(m_);
        // Creates the class if it is absent and leaves the handlers and fields of an existing one
        // alone.
        classes_[className];
    }
    bool hasClass(const std::string& className) {
        std::lock_guard<std::mutex> g(m_);
        return classes_.count(className) != 0;
    }
    void onCall(const std::string& className, const std::string& method, JavaSelfHandler h) {
        std::lock_guard<std::mutex> g(m_);
        // Defines the class on the way if needed, and replaces an earlier handler for the same
        // method.
        classes_[className].methods[method] = std::move(h);
    }
    void setStaticField(const std::string& className, const std::string& field, Value v) {
        std::lock_guard<std::mutex> g(m_);
        FieldValue f;
        if (auto* r = std::get_if<ObjectRef>(&v)) {
            // The handle must be live here, but may be released afterwards: the field keeps the
            // object through inField.
            f.object = handleLocked(*r).object;
            // Id 0 in a FieldValue means a plain value, so a class handle stored this way would
            // read back as an empty value.
            if (f.object == 0) throw JavaException("java: a static field needs an object, not a class handle");
            objects_.at(f.object).inField = true;
        } else {
            f.value = std::move(v);
        }
        classes_[className].fields[field] = std::move(f);
    }
    // Stores an object created here (no handle) in a static field.
    std::uint64_t createObjectInField(const std::string& objectClass, const std::string& className,
                                      const std::string& field) {
        std::lock_guard<std::mutex> g(m_);
        classes_[objectClass];
        const auto id = newObjectIdLocked(objectClass);
        // Without this mark, the first handle read from the field and released again would take
        // the object with it.
        objects_.at(id).inField = true;
        classes_[className].fields[field] = FieldValue{{}, id};
        return id;
    }
    // Stays in force until clearFailure or the reset. The class need not be defined yet, but
    // calling an undefined class still reports class-not-found, since that check comes first.
    void failCall(const std::string& className, const std::string& method, const std::string& message) {
        std::lock_guard<std::mutex> g(m_);
        failures_[{className, method}] = message;
    }
    void clearFailure(const std::string& className, const std::string& method) {
        std::lock_guard<std::mutex> g(m_);
        failures_.erase({className, method});
    }
    std::vector<JavaCall> calls() {
        std::lock_guard<std::mutex> g(m_);
        // A copy taken under the lock, so the caller can walk it while other threads go on
        // calling.
        return calls_;
    }
    std::vector<JavaCall> callsTo(const std::string& method) {
        std::lock_guard<std::mutex> g(m_);
        std::vector<JavaCall> out;
        for (auto& c : calls_)
            if (c.method == method) out.push_back(c);
        return out;
    }
    std::uint64_t callCount() {
        std::lock_guard<std::mutex> g(m_);
        return calls_.total();
    }
    void clearCalls() {
        std::lock_guard<std::mutex> g(m_);
        calls_.clear();
    }
    std::size_t liveHandles() {
        std::lock_guard<std::mutex> g(m_);
        return handles_.size();
    }
    // Does not throw on a stale handle: it looks among the live ones, then among the latest
    // kRecordLimit released ones, and gives an empty string for anything else. This lets a test
    // name the target of a recorded call after the handle is gone.
    std::string classNameOf(ObjectRef ref) {
        std::lock_guard<std::mutex> g(m_);
        if (auto it = handles_.find(ref.id); it != handles_.end()) return it->second.className;
        for (const auto& [id, className] : released_)
            if (id == ref.id) return className;
        return {};
    }
    // Runs no constructor handler and records no call, so handlers can build their return values
    // without adding to the record. The class is defined if needed.
    ObjectRef makeObject(const std::string& className) {
        std::lock_guard<std::mutex> g(m_);
        classes_[className];
        return newHandleLocked(className, newObjectIdLocked(className));
    }
    // Gives a second handle to the same object, so releasing one leaves the other usable. It
    // throws if the given handle is null or released.
    ObjectRef newRef(ObjectRef ref) {
        std::lock_guard<std::mutex> g(m_);
        const HandleInfo h = handleLocked(ref);
        return newHandleLocked(h.className, h.object);
    }
    void clearAll() {
        std::lock_guard<std::mutex> g(m_);
        classes_.clear();
        failures_.clear();
        calls_.clear();
        handles_.clear();
        objects_.clear();
        released_.clear();
        // Ids keep counting, so a stale handle from an earlier test never aliases a new one.
    }

private:
    // The static flag goes into the record but does not affect the lookup. The call is recorded
    // before the failure and method checks, so a call that throws for either reason still appears;
    // one through a bad handle or an undefined class does not.
    Value dispatch(ObjectRef target, const std::string& method, const Args& args, bool isStatic) {
        JavaSelfHandler h;
        {
            std::lock_guard<std::mutex> g(m_);
            const std::string className = handleLocked(target).className;
            ClassDef& c = classLocked(className);
            calls_.push_back(JavaCall{className, method, isStatic, args, target});
            // Checked before the method lookup, so a failure can be forced on a method that has no
            // handler.
            throwIfFailingLocked(className, method);
            auto it = c.methods.find(method);
            if (it == c.methods.end()) throw JavaException("java.lang.NoSuchMethodError: " + method);
            // Copied under the lock: a handler may replace its own registration through
            // Java::onCall while it runs.
            h = it->second;
        }
        return invoke(h, target, args);
    }

    // Must be called without the lock, since handlers re-enter the world. What leaves here by
    // exception is a JavaException, so bridge callers have one type to deal with.
    static Value invoke(const JavaSelfHandler& h, ObjectRef self, const Args& args) {
        if (!h) return std::monostate{};
        try {
            return h(self, args);
        } catch (const JavaException&) {
            // Passed on unchanged, ahead of the wider catch that would wrap it again.
            throw;
        } catch (const std::exception& e) {
            throw JavaException(e.what());
        } catch (...) {
            throw JavaException("java: unknown exception");
        }
    }

    // The methods ending in Locked expect m_ to be held by the caller; taking it again inside them
    // would lock a non-recursive mutex twice.
    ClassDef& classLocked(const std::string& className) {
        auto it = classes_.find(className);
        if (it == classes_.end()) throw JavaException("java.lang.ClassNotFoundException: " + className);
        return it->second;
    }
    // The returned reference lasts until the entry is erased, so use it or copy from it before the
    // lock is dropped.
    const HandleInfo& handleLocked(ObjectRef ref) {
        if (ref.id == 0) throw JavaException("java.lang.NullPointerException");
        auto it = handles_.find(ref.id);
        // Ids are handed out in rising order, which tells the two cases apart: with lastHandle_ at
        // 5, a missing id 3 was released, while 9 was never issued.
        if (it == handles_.end())
            throw JavaException("java: handle " + std::to_string(ref.id) +
                                (ref.id <= lastHandle_ ? " was released" : " is unknown"));
        return it->second;
    }
    void throwIfFailingLocked(const std::string& className, const std::string& name) {
        auto it = failures_.find({className, name});
        if (it != failures_.end()) throw JavaException(it->second);
    }
    std::uint64_t newObjectIdLocked(const std::string& className) {
        // Incremented before use, so the first id is 1 and 0 stays free to mean no object.
        const auto id = ++lastObject_;
        objects_[id] = ObjectInfo{className};
        return id;
    }
    ObjectRef newHandleLocked(const std::string& className, std::uint64_t object) {
        const auto id = ++lastHandle_;
        handles_[id] = HandleInfo{className, object};
        // This pairs with the decrement in release. The object must already be in the table, or
        // at() throws.
        if (object != 0) ++objects_.at(object).handles;
        return ObjectRef{id};
    }

    std::mutex m_;
    std::map<std::string, ClassDef> classes_;
    // Keyed by class and member name; constructors, methods and static fields share the table.
    std::map<std::pair<std::string, std::string>, std::string> failures_;
    Recent<JavaCall> calls_;
    std::unordered_map<std::uint64_t, HandleInfo> handles_;
    std::unordered_map<std::uint64_t, ObjectInfo> objects_;
    // Oldest first, trimmed from the front by release.
    std::deque<std::pair<std::uint64_t, std::string>> released_;
    // Neither counter is set back by clearAll.
    std::uint64_t lastHandle_ = 0;
    std::uint64_t lastObject_ = 0;
};

// Built on first use, which lets the static initialiser below take its address whatever the order
// of initialisation between files.
JavaWorld& world() {
    static JavaWorld w;
    return w;
}

// The simulated side is the bridge of every host build.
const bool gBridgeInstalled = [] {
    platform::java::setBridge(&world());
    return true;
}();

// Adapts a handler that does not need its target. The wrapper itself is never empty, so an empty
// handler still registers as a method that answers with a default value.
JavaSelfHandler ignoringSelf(JavaHandler h) {
    return [h = std::move(h)](ObjectRef, const Args& args) -> Value { return h ? h(args) : Value{}; };
}

// Handler for methods that return nothing: the call is accepted and recorded, and has no effect.
Value none(const Args&) { return std::monostate{}; }

// The identifier the navigation bar's dimension resource answers to.
constexpr std::int32_t kNavigationBarHeightId = 0x01050012;

}  // namespace

void Java::defineClass(const std::string& className) { world().defineClass(className); }
bool Java::hasClass(const std::string& className) { return world().hasClass(className); }
void Java::onCall(const std::string& className, const std::string& method, JavaHandler handler) {
    world().onCall(className, method, ignoringSelf(std::move(handler)));
}
void Java::onCallWithSelf(const std::string& className, const std::string& method, JavaSelfHandler handler) {
    world().onCall(className, method, std::move(handler));
}
void Java::setStaticField(const std::string& className, const std::string& field, Value value) {
    world().setStaticField(className, field, std::move(value));
}
void Java::failCall(const std::string& className, const std::string& method, const std::string& message) {
    world().failCall(className, method, message);
}
void Java::clearFailure(const std::string& className, const std::string& method) {
    world().clearFailure(className, method);
}
std::vector<JavaCall> Java::calls() { return world().calls(); }
std::vector<JavaCall> Java::callsTo(const std::string& method) { return world().callsTo(method); }
std::uint64_t Java::callCount() { return world().callCount(); }
void Java::clearCalls() { world().clearCalls(); }
std::size_t Java::liveHandles() { return world().liveHandles(); }
std::string Java::classNameOf(ObjectRef ref) { return world().classNameOf(ref); }
ObjectRef Java::makeObject(const std::string& className) { return world().makeObject(className); }
ObjectRef Java::newRef(ObjectRef ref) { return world().newRef(ref); }

// The strings are captured by value, as the task may run long after the caller's own are gone.
void Java::sendMessageLater(std::int64_t delayMs, const std::string& objectName, const std::string& method,
                            const std::string& arg) {
    host::Executor::post(delayMs, [objectName, method, arg] {
        platform::SendMessageToObject(objectName, method, arg);
    });
}

void Java::callProxyLater(std::int64_t delayMs, std::shared_ptr<platform::java::JavaProxy> proxy,
                          const std::string& method, Args args) {
    // A null proxy posts nothing, so the task can call it without a check. The captured shared
    // pointer keeps the proxy alive until the task has run.
    if (!proxy) return;
    host::Executor::post(delayMs, [proxy = std::move(proxy), method, args = std::move(args)] {
        try {
            proxy->invoke(method, args);
        } catch (const std::exception& e) {
            // The Java caller has long returned by now, so an exception has nobody to reach and is
            // logged instead of escaping into the executor.
            platform::Debug::LogException(e);
        } catch (...) {
            platform::Debug::LogException("java: a proxy raised an unknown exception in " + method);
        }
    });
}

// Handlers keep copies of what they need from the defaults, so the argument may be a temporary.
// Calling it again replaces the handlers named here and leaves other classes and forced failures
// in place.
void installAndroid(const AndroidDefaults& d) {
    using platform::java::kActivityClass;
    using platform::java::kCurrentActivityField;
    using platform::java::kPlayerClass;
    // Set again on each install, so the simulation is the bridge even if another one was put in
    // place since start-up.
    platform::java::setBridge(&world());

    Java::defineClass(kPlayerClass);
    Java::defineClass(kActivityClass);
    Java::onCall(kActivityClass, "startActivity", none);
    // Gives the player class an activity without leaving a live handle behind; code under test
    // gets its own handle by reading the field.
    world().createObjectInField(kActivityClass, kPlayerClass, kCurrentActivityField);

    // The activity's window and resources. The resources know one dimension, the
    // navigation bar's height; any other name has the identifier 0 (none), and an
    // unknown identifier raises Android's not-found error.
    const std::string window = "android.view.Window";
    const std::string resources = "android.content.res.Resources";
    Java::defineClass(window);
    Java::defineClass(resources);
    // Each call makes a new window object, whose handle belongs to the caller.
    Java::onCall(kActivityClass, "getWindow", [window](const Args&) -> Value { return Java::makeObject(window); });
    Java::onCall(kActivityClass, "getResources",
                 [resources](const Args&) -> Value { return Java::makeObject(resources); });
    Java::onCall(resources, "getIdentifier", [](const Args& a) -> Value {
        // A missing argument, or one that is not a string, reads as empty text and so fails the
        // match instead of throwing.
        auto text = [&](std::size_t i) {
            const auto* s = i < a.size() ? std::get_if<std::string>(&a[i]) : nullptr;
            return s ? *s : std::string();
        };
        // All three parts must match: navigation_bar_height, dimen, android gives the identifier,
        // while the same name with the type string gives 0.
        const bool navBar = text(0) == "navigation_bar_height" && text(1) == "dimen" && text(2) == "android";
        return navBar ? kNavigationBarHeightId : std::int32_t{0};
    });
    Java::onCall(resources, "getDimensionPixelSize", [height = d.navigationBarHeightPx](const Args& a) -> Value {
        // The identifier must arrive as a 32-bit integer; another type counts as none and is shown
        // as a question mark in the error. The 0 that getIdentifier gives for an unknown name ends
        // in the error as well.
        const auto* id = a.empty() ? nullptr : std::get_if<std::int32_t>(&a[0]);
        if (id && *id == kNavigationBarHeightId) return height;
        throw JavaException("android.content.res.Resources$NotFoundException: Resource ID #" +
                            (id ? std::to_string(*id) : std::string("?")));
    });
    // Runs the runnable on the simulated interface thread, at the next frame.
    Java::onCall(kActivityClass, "runOnUiThread", [](const Args& a) -> Value {
        const auto* runnable = a.empty() ? nullptr : std::get_if<std::shared_ptr<platform::java::JavaProxy>>(&a[0]);
        // An absent argument, one of another type and a null proxy are refused at the call itself,
        // before anything is posted.
        if (!runnable || !*runnable) throw JavaException("java.lang.NullPointerException: runOnUiThread");
        // Posted even with a delay of 0, so the caller goes on before the runnable starts.
        Java::callProxyLater(0, *runnable, "run", {});
        return std::monostate{};
    });

    const std::string gameUtil = "davazi.plugin.util.GameUtil";
    Java::defineClass(gameUtil);
    Java::onCall(gameUtil, "getCountryCode", [d](const Args&) -> Value {
        // The code travels as a message to the answer object after the delay; the direct return
        // value is just an empty string.
        Java::sendMessageLater(d.answerDelayMs, d.answerObject, "HandleGetCountryCode", d.countryCode);
        return std::string();
    });
    Java::onCall(gameUtil, "getLanguageCode", [d](const Args&) -> Value { return d.languageCode; });
    Java::onCall(gameUtil, "getAdsIdentify", [d](const Args&) -> Value {
        Java::sendMessageLater(d.answerDelayMs, d.answerObject, "HandleGetAdsIdentify", d.adsId);
        return std::monostate{};
    });
    // Registered so that calling them succeeds; a method left out of this list raises
    // NoSuchMethodError.
    for (const char* m : {"vibrate", "setRemoveAds4OpenAds", "configAppOpenAd", "showAppOpenAd", "setAllowShowOpen",
                          "appReview", "ShowconsentCMP", "fixBannerBug", "setupEnviromentNotify", "setupPushNotify",
                          "switchFlash", "ScreenInfo"})
        Java::onCall(gameUtil, m, none);
    Java::onCall(gameUtil, "isOpenAdLoaded", [](const Args&) -> Value { return false; });
    Java::onCall(gameUtil, "getFreeMem", [d](const Args&) -> Value { return d.freeMemMb; });

    const std::string timeUtil = "davazi.plugin.util.TimeUtil";
    Java::defineClass(timeUtil);
    // Reads the clock at each call, so the answer follows the simulated platform's time.
    Java::onCall(timeUtil, "getTimeLocal", [](const Args&) -> Value { return platform::Time::localMillis(); });

    // Needs no defineClass before it, since setting a field creates the class.
    Java::setStaticField("android.os.Build$VERSION", "SDK_INT", d.sdkInt);

    const std::string intent = "android.content.Intent";
    Java::defineClass(intent);
    Java::setStaticField(intent, "ACTION_SEND", std::string("android.intent.action.SEND"));
    Java::setStaticField(intent, "EXTRA_SUBJECT", std::string("android.intent.extra.SUBJECT"));
    Java::setStaticField(intent, "EXTRA_TEXT", std::string("android.intent.extra.TEXT"));
    Java::setStaticField(intent, "EXTRA_STREAM", std::string("android.intent.extra.STREAM"));
    // The builder methods return the intent itself.
    for (const char* m : {"setAction", "setType", "putExtra"})
        Java::onCallWithSelf(intent, m, [](ObjectRef self, const Args&) -> Value { return Java::newRef(self); });
    // Answers with a separate intent object, not another handle to the one passed in.
    Java::onCall(intent, "createChooser", [intent](const Args&) -> Value { return Java::makeObject(intent); });

    const std::string uri = "android.net.Uri";
    Java::defineClass(uri);
    // The text is not examined or kept, so parsing succeeds for any input; the recorded call still
    // holds the argument.
    Java::onCall(uri, "parse", [uri](const Args&) -> Value { return Java::makeObject(uri); });
}

// Each test starts with a fresh Java side: no calls, failures, handles or scripts.
TANDREL_PROCESS_RESET(resetJavaSim) {
    // Clearing has to come first, as it removes the classes that the two installs below define.
    world().clearAll();
    installAndroid();
    installAdPlugins();
}

}  // namespace host::sim
