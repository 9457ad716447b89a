#pragma once
// The SDK's HTTP client: a scene component whose requests run as routines on
// the main thread and end in one call of the caller's result callback with a
// success flag and a text (the reply body on success, else the error text).
// It offers a GET and four forms of POST, a per-request time-out, a text cache
// in the download cache folder keyed by the request address, and the online
// clock, read from a web site's "date" header.
//
// Beside it stands a small typed layer: `BaseApi`, `SingleTonApi<T, TObj>`, which
// routes replies by request id to typed callbacks, and the gift-code check.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/ProcessState.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Web.h"

namespace Myapi {

using ResultCallback = std::function<void(bool success, const std::string& text)>;
using TimeCallback = std::function<void(bool success, std::int64_t millis)>;
// Ordered name -> value pairs of a form (sent in this order).
using FormFields = std::vector<std::pair<std::string, std::string>>;

class BaseApi;

class ApiManager : public platform::Component {
public:
    // ---- Settings of the build (tests point them at local servers). ----
    // Root of the maker's game-services server, ending in "/".
    static std::string baseAppUrl;
    // The site whose "date" reply header is the online clock.
    static std::string urlTimeOnline;
    // Time-out of the online clock's request, whole seconds.
    static int timeOnlineTimeoutSeconds;

    static constexpr bool isLog = false;
    static constexpr const char* API_GIFT_CODE = "checkgiftcode?";

    // The registered manager: the first one created, replaced only once it was
    // destroyed. With none in the scene, a stand-in that is in no scene answers
    // every request at once with failure ("mysdk: ApiManager missing").
    static ApiManager& Instance();
    // Whether a live manager is registered.
    static bool Exists();

    bool isLoading = false;
    const std::vector<std::shared_ptr<BaseApi>>& listApi() const { return listApi_; }

    void Awake() override;
    void Start() override {}
    void OnDestroy() override;

    // ---- Requests; each returns at once, the answer comes through `result`. ----
    void getRequest(const std::string& urlget, ResultCallback result, int timeout = -1, bool isgetCache = false,
                    bool isCache = false);
    // POST with an empty body.
    void postRequest(const std::string& urlpost, ResultCallback result, int timeout = -1, bool isgetCache = false,
                     bool isCache = false);
    // POST of a text, form-URL-encoded.
    void postRequest(const std::string& urlpost, const std::string& data, ResultCallback result, int timeout = -1,
                     bool isgetCache = false, bool isCache = false);
    // POST of raw bytes as "application/json".
    void postRequest(const std::string& urlpost, const std::vector<std::uint8_t>& bytes, ResultCallback result,
                     int timeout = -1, bool isgetCache = false, bool isCache = false);
    // POST of a form: text fields, then files (field name -> local path).
    void postRequest(const std::string& urlpost, const std::optional<FormFields>& field,
                     const std::optional<FormFields>& dicfiles, ResultCallback result, int timeout = -1,
                     bool isgetCache = false, bool isCache = false);
    // The online clock: milliseconds since 1970 of the device's local wall clock
    // (server UTC + the device's UTC offset), or (false, -1).
    void getTimeOnline(TimeCallback result);

    // The routines behind the operations above, unstarted.
    platform::Routine _getRequest(std::string urlget, ResultCallback result, int timeout, bool isgetCache,
                                  bool isCache);
    platform::Routine _postRequest(std::string urlpost, ResultCallback result, int timeout, bool isgetCache,
                                   bool isCache);
    platform::Routine _postRequest(std::string urlpost, std::string data, ResultCallback result, int timeout,
                                   bool isgetCache, bool isCache);
    platform::Routine _postRequest(std::string urlpost, std::vector<std::uint8_t> bytes, ResultCallback result,
                                   int timeout, bool isgetCache, bool isCache);
    platform::Routine _postRequest(std::string urlpost, std::optional<FormFields> field,
                                   std::optional<FormFields> dicfiles, ResultCallback result, int timeout,
                                   bool isgetCache, bool isCache);
    platform::Routine _getTimeOnline(TimeCallback result);

    // ---- Text cache (internal). ----
    static std::string getCache(const std::string& url);
    static void saveCache(const std::string& url, const std::string& dataurl);
    // The cache file of an address (empty without a data folder).
    static std::string cachePath(const std::string& url);

    template <typename T>
    std::shared_ptr<T> checkApi() const {
        for (const auto& a : listApi_)
            if (isOfType<T>(a)) return std::static_pointer_cast<T>(a);
        return nullptr;
    }
    template <typename T>
    static bool isOfType(const std::shared_ptr<BaseApi>& va) {
        return dynamic_cast<T*>(va.get()) != nullptr;
    }

    // ---- Helpers, public for their tests. ----
    // The form-URL encoding of a text body (see the .cpp for the set).
    static std::string escapeFormText(const std::string& text);
    // Parses "ddd, dd MMM yyyy HH:mm:ss GMT" into UTC milliseconds since 1970.
    static std::optional<std::int64_t> parseHttpDate(const std::string& text);

private:
    // Whether this manager can run routines (in a live scene object).
    bool canServe() const;
    static platform::Routine requestRoutine(platform::WebRequest request, std::string url, ResultCallback result,
                                            int timeout, bool isgetCache, bool isCache);
    static platform::Routine failRoutine(std::string error, ResultCallback result);
    void start(platform::Routine r, const ResultCallback& result);

    std::vector<std::shared_ptr<BaseApi>> listApi_;
};

// ---- Typed API layer ----

class BaseApi : public std::enable_shared_from_this<BaseApi> {
public:
    static constexpr bool isLogContent = false;
    virtual ~BaseApi() = default;

    // Each forwards to ApiManager::Instance(); the answer reaches onLoadOk or
    // onLoadErr with `idRequest`, as long as this object (held by a shared_ptr) lives.
    void GetRequest(std::int64_t idRequest, const std::string& url, int timeout = -1, bool isgetCache = false,
                    bool isCache = false);
    void PostRequest(std::int64_t idRequest, const std::string& url, int timeout = -1, bool isgetCache = false,
                     bool isCache = false);
    void PostRequest(std::int64_t idRequest, const std::string& url, const std::string& data, int timeout = -1,
                     bool isgetCache = false, bool isCache = false);
    void PostRequest(std::int64_t idRequest, const std::string& url, const std::vector<std::uint8_t>& bytes,
                     int timeout = -1, bool isgetCache = false, bool isCache = false);
    void PostRequest(std::int64_t idRequest, const std::string& url, const std::optional<FormFields>& field,
                     const std::optional<FormFields>& dicfiles = std::nullopt, int timeout = -1,
                     bool isgetCache = false, bool isCache = false);

protected:
    BaseApi() = default;
    virtual void onLoadOk(std::int64_t idRequest, const std::string& data) {}
    virtual void onLoadErr(std::int64_t idRequest, const std::string& err) {}

private:
    ResultCallback bound(std::int64_t idRequest);
};

template <typename T, typename TObj>
class SingleTonApi : public BaseApi {
public:
    using Callback = std::function<void(std::optional<TObj>)>;

    static std::shared_ptr<T> Instance() {
        if (!resetRegistered_) {
            resetRegistered_ = true;
            platform::ProcessState::registerReset(&resetInstance);
        }
        if (!_instance) {
            if (ApiManager::Exists()) _instance = ApiManager::Instance().checkApi<T>();
            if (!_instance) _instance = std::make_shared<T>();
        }
        return _instance;
    }

    std::int64_t idCurrMax = -1;
    std::map<std::int64_t, Callback> callBacks;

protected:
    SingleTonApi() = default;

    std::int64_t addQueueCallback(std::int64_t idRequest, Callback callBack) {
        if (!callBack) return idRequest;
        std::int64_t id = idRequest;
        if (idCurrMax >= 0 && idRequest <= idCurrMax) id = idCurrMax + 1;
        idCurrMax = id;
        callBacks[id] = std::move(callBack);
        return id;
    }

    void onLoadOk(std::int64_t idRequest, const std::string& data) override {
        try {
            TObj record = platform::parseJson(data).template get<TObj>();
            Process(idRequest, record);
        } catch (const std::exception& e) {
            OnError(idRequest, e.what());
        }
    }
    void onLoadErr(std::int64_t idRequest, const std::string& err) override { OnError(idRequest, err); }
    virtual void OnError(std::int64_t idRequest, const std::string& error) {}
    virtual void Process(std::int64_t idRequest, const TObj& data) {}

    // Takes the waiting callback of `idRequest` out of `callBacks`.
    Callback takeCallback(std::int64_t idRequest) {
        auto it = callBacks.find(idRequest);
        if (it == callBacks.end()) return nullptr;
        Callback cb = std::move(it->second);
        callBacks.erase(it);
        return cb;
    }

private:
    static void resetInstance() { _instance.reset(); }
    static inline std::shared_ptr<T> _instance;
    static inline bool resetRegistered_ = false;
};

// ---- Reply records (JSON keys are the field names; missing keys keep defaults) ----

struct ApiResultOb {
    std::string message;
    std::int32_t status = 0;
};

struct GiftCodeRewardOb {
    std::int32_t amount = 0;
    std::int32_t type = 0;
};

struct GiftCodeOb {
    std::string message;
    std::vector<GiftCodeRewardOb> rewards;
    std::int32_t status = 0;
    // Grants the rewards: nothing is granted yet.
    void RcvReward();
};

void to_json(nlohmann::json& j, const ApiResultOb& o);
void from_json(const nlohmann::json& j, ApiResultOb& o);
void to_json(nlohmann::json& j, const GiftCodeRewardOb& o);
void from_json(const nlohmann::json& j, GiftCodeRewardOb& o);
void to_json(nlohmann::json& j, const GiftCodeOb& o);
void from_json(const nlohmann::json& j, GiftCodeOb& o);

class GiftCodeAPI : public SingleTonApi<GiftCodeAPI, GiftCodeOb> {
public:
    GiftCodeAPI() = default;
    // Checks a gift code; `cb` gets the reply record, or none on failure.
    // Not wired to a server yet: an empty body goes to an empty address.
    void check(const std::string& code, Callback cb);

protected:
    void OnError(std::int64_t idRequest, const std::string& error) override;
    void Process(std::int64_t idRequest, const GiftCodeOb& data) override;
};

}  // namespace Myapi
