/*
 * Runs web requests as coroutines on a manager registered from the scene and hands each outcome to
 * a callback as a success flag and a text. A public call builds its request, and start either
 * refuses it at once or runs it; requestRoutine then answers from the text cache or sends the
 * request and waits. The online time takes a similar path but reads a reply header instead of the
 * body. BaseApi sits on top and ties each reply to a request id and a weakly held object, and the
 * JSON functions at the end fill the reply records.
 */
#include "sdk_hub/ApiManager.h"

#include <array>
#include <exception>

#include "foundation/DownLoadUtil.h"
#include "foundation/GameHelper.h"
#include "foundation/ImageLoader.h"
#include "foundation/TextUtil.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace Myapi {

using platform::Debug;

std::string ApiManager::baseAppUrl = "https://games.velmora.example/";
// Just the date header of the answer is used, so the address needs to be one whose server sends
// that header.
std::string ApiManager::urlTimeOnline = "https://www.example.com/";
// Read each time _getTimeOnline runs, so a new value applies from the next request. Zero or less
// is passed on as 0.
int ApiManager::timeOnlineTimeoutSeconds = 10;

namespace {

constexpr const char* kMissing = "mysdk: ApiManager missing";

// The handle is a function-local static, so it is built on first use and does not depend on the
// order in which globals are initialised.
platform::Handle<ApiManager>& registered() {
    static platform::Handle<ApiManager> h;
    return h;
}

// The manager that answers while none is in the scene: it is in no scene, so
// every request it gets fails at once.
ApiManager& standIn() {
    // Built on first use and then shared by later callers; a process reset drops the registration
    // but not this object.
    static std::shared_ptr<ApiManager> s = std::make_shared<ApiManager>();
    return *s;
}

// Ends the request when the routine that waits for it is dropped (its manager
// was destroyed), so no transfer outlives its owner.
struct AbortOnExit {
    explicit AbortOnExit(std::shared_ptr<platform::WebRequestHandle> handle) : h(std::move(handle)) {}
    // A copy would abort, in its own destructor, a transfer that the original still waits for.
    AbortOnExit(const AbortOnExit&) = delete;
    AbortOnExit& operator=(const AbortOnExit&) = delete;
    std::shared_ptr<platform::WebRequestHandle> h;
    ~AbortOnExit() {
        // After a normal end the request is already done and nothing happens. The abort is for a
        // coroutine frame destroyed in the middle of its wait.
        if (h && !h->done()) h->abort();
    }
};

using Builder = std::function<platform::WebRequest()>;

// Empty data leaves both the body and the content type unset. Otherwise the whole text is escaped
// as one piece, separators included: "a&b" is sent as "a%26b".
platform::WebRequest textPost(const std::string& url, const std::string& data) {
    platform::WebRequest r;
    r.method = platform::HttpMethod::POST;
    r.url = url;
    if (!data.empty()) {
        const std::string enc = ApiManager::escapeFormText(data);
        r.body.assign(enc.begin(), enc.end());
        r.contentType = "application/x-www-form-urlencoded";
    }
    return r;
}

// Accepts both kinds of slash, so "saves/a\pic.png" gives "pic.png". A path without a slash comes
// back whole, and one that ends in a slash gives an empty name.
std::string lastComponent(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Drops the registration alone; the static addresses and the timeout keep the values they were
// given.
TANDREL_PROCESS_RESET(resetApiManager) { registered().reset(); }

// ---- Registration ----

ApiManager& ApiManager::Instance() {
    // Callers get a usable reference without checking for null. Those that need to know whether a
    // real manager is there ask Exists.
    if (auto* m = registered().get()) return *m;
    return standIn();
}

bool ApiManager::Exists() { return registered().get() != nullptr; }

void ApiManager::Awake() {
    // A duplicate leaves at once, with neither the registration nor its own fields touched.
    if (registered().get()) return;
    registered() = handle<ApiManager>();
    isLoading = false;
    listApi_.clear();
}

void ApiManager::OnDestroy() {
    // The destruction of a duplicate must not unregister the manager in use.
    if (registered().get() == this) registered().reset();
}

// The destroyed check comes first so that the game object of a destroyed component is not asked
// for.
bool ApiManager::canServe() const { return !isDestroyed() && gameObject().activeInHierarchy(); }

// The common gate of the get and post requests. A refusal calls back synchronously, before the
// request method has returned to its caller, so the caller must have its own state ready by then.
// The same text is logged and handed over as the error.
void ApiManager::start(platform::Routine r, const ResultCallback& result) {
    if (!canServe()) {
        Debug::LogError(kMissing);
        if (result) result(false, kMissing);
        return;
    }
    StartCoroutine(std::move(r));
}

// ---- Requests ----

void ApiManager::getRequest(const std::string& urlget, ResultCallback result, int timeout, bool isgetCache,
                            bool isCache) {
    // The callback is copied into the routine rather than moved, because start needs its own use
    // of it for a refusal. The other request methods do the same.
    start(_getRequest(urlget, result, timeout, isgetCache, isCache), result);
}

void ApiManager::postRequest(const std::string& urlpost, ResultCallback result, int timeout, bool isgetCache,
                             bool isCache) {
    start(_postRequest(urlpost, result, timeout, isgetCache, isCache), result);
}

void ApiManager::postRequest(const std::string& urlpost, const std::string& data, ResultCallback result, int timeout,
                             bool isgetCache, bool isCache) {
    start(_postRequest(urlpost, data, result, timeout, isgetCache, isCache), result);
}

void ApiManager::postRequest(const std::string& urlpost, const std::vector<std::uint8_t>& bytes,
                             ResultCallback result, int timeout, bool isgetCache, bool isCache) {
    start(_postRequest(urlpost, bytes, result, timeout, isgetCache, isCache), result);
}

void ApiManager::postRequest(const std::string& urlpost, const std::optional<FormFields>& field,
                             const std::optional<FormFields>& dicfiles, ResultCallback result, int timeout,
                             bool isgetCache, bool isCache) {
    start(_postRequest(urlpost, field, dicfiles, result, timeout, isgetCache, isCache), result);
}

void ApiManager::getTimeOnline(TimeCallback result) {
    // Has its own check instead of using start, because a time callback takes a number: a refusal
    // gives false and -1.
    if (!canServe()) {
        Debug::LogError(kMissing);
        if (result) result(false, -1);
        return;
    }
    StartCoroutine(_getTimeOnline(std::move(result)));
}

platform::Routine ApiManager::_getRequest(std::string urlget, ResultCallback result, int timeout, bool isgetCache,
                                          bool isCache) {
    platform::WebRequest r;
    r.method = platform::HttpMethod::GET;
    // Copied, not moved, because urlget is moved into requestRoutine below, where it serves as the
    // cache key.
    r.url = urlget;
    return requestRoutine(std::move(r), std::move(urlget), std::move(result), timeout, isgetCache, isCache);
}

platform::Routine ApiManager::_postRequest(std::string urlpost, ResultCallback result, int timeout, bool isgetCache,
                                           bool isCache) {
    // Empty data makes textPost build a request without a body.
    return _postRequest(std::move(urlpost), std::string(), std::move(result), timeout, isgetCache, isCache);
}

platform::Routine ApiManager::_postRequest(std::string urlpost, std::string data, ResultCallback result, int timeout,
                                           bool isgetCache, bool isCache) {
    platform::WebRequest r = textPost(urlpost, data);
    return requestRoutine(std::move(r), std::move(urlpost), std::move(result), timeout, isgetCache, isCache);
}

platform::Routine ApiManager::_postRequest(std::string urlpost, std::vector<std::uint8_t> bytes,
                                           ResultCallback result, int timeout, bool isgetCache, bool isCache) {
    platform::WebRequest r;
    r.method = platform::HttpMethod::POST;
    r.url = urlpost;
    r.body = std::move(bytes);
    // The bytes are sent as they are and labelled as JSON, so the caller must supply text that is
    // already serialised.
    r.headers.emplace_back("Content-Type", "application/json");
    return requestRoutine(std::move(r), std::move(urlpost), std::move(result), timeout, isgetCache, isCache);
}

platform::Routine ApiManager::_postRequest(std::string urlpost, std::optional<FormFields> field,
                                           std::optional<FormFields> dicfiles, ResultCallback result, int timeout,
                                           bool isgetCache, bool isCache) {
    platform::WebRequest r;
    r.method = platform::HttpMethod::POST;
    r.url = urlpost;
    // Text fields go into the form ahead of the files. An absent map adds nothing.
    if (field)
        for (const auto& [name, value] : *field) r.form.push_back({name, value, false, {}, {}, {}});
    if (dicfiles) {
        // Each file is read whole into memory here, while the routine is being made, not while it
        // runs. One unreadable file fails the whole request, and the parts gathered before it are
        // discarded.
        for (const auto& [name, path] : *dicfiles) {
            platform::WebFormField f;
            f.name = name;
            f.isFile = true;
            f.fileName = lastComponent(path);
            try {
                f.fileBytes = platform::Files::readBytes(path);
            } catch (const std::exception& e) {
                // A listed file that cannot be read: the request is not sent.
                std::string why = std::string("mysdk: ApiManager-postRequest file err=") + e.what();
                Debug::LogError(why);
                return failRoutine(std::move(why), std::move(result));
            }
            r.form.push_back(std::move(f));
        }
    }
    return requestRoutine(std::move(r), std::move(urlpost), std::move(result), timeout, isgetCache, isCache);
}

// The co_return is what makes this function a coroutine, so that a failure found while building a
// request still comes back as a Routine that start can run.
platform::Routine ApiManager::failRoutine(std::string error, ResultCallback result) {
    if (result) result(false, error);
    co_return;
}

// Parameters are taken by value because the coroutine frame must own them: the strings of the
// caller may be gone by the time the wait ends. The url is kept apart from the request, which is
// moved away on sending, and serves as the cache key.
platform::Routine ApiManager::requestRoutine(platform::WebRequest request, std::string url, ResultCallback result,
                                             int timeout, bool isgetCache, bool isCache) {
    std::string cached;
    if (isgetCache && platform::Application::internetReachability() != platform::NetworkReachability::NotReachable)
        cached = getCache(url);
    // Five UTF-16 units or fewer count as no cached answer, which matches the limit in saveCache.
    // A stored {"a":1} has 7 units and is served, while an empty result from a cache miss goes on
    // to the network.
    if (davazi::sdk::text::utf16Length(cached) > 5) {
        // The wait keeps a cached answer from reaching the callback inside the caller's own
        // request call.
        co_await platform::WaitForSeconds{0.2f};
        if (result) result(true, cached);
    } else {
        // Negative values become 0, such as the -1 that GiftCodeAPI passes; 15 stays 15.
        request.timeoutSeconds = timeout > 0 ? timeout : 0;
        // The guard must exist before the wait begins, so that destroying the suspended frame ends
        // the transfer. It also keeps the handle alive for the raw pointer taken next.
        AbortOnExit guard(platform::Web::send(std::move(request)));
        platform::WebRequestHandle* h = guard.h.get();
        co_await platform::Web::untilDone(*h);
        if (h->succeeded()) {
            // The text is copied once and used for both the callback and the cache. The callback
            // comes first, so the result does not depend on whether the cache file can be written.
            const std::string text = h->text();
            if (result) result(true, text);
            if (isCache) saveCache(url, text);
        } else {
            // A failed reply is not cached, so an earlier stored text for the same address stays
            // as it was.
            if (result) result(false, h->error());
        }
    }
}

platform::Routine ApiManager::_getTimeOnline(TimeCallback result) {
    platform::WebRequest r;
    r.method = platform::HttpMethod::GET;
    r.url = urlTimeOnline;
    // The date is in the headers, so there is no need to hold the body.
    r.keepBody = false;
    r.timeoutSeconds = timeOnlineTimeoutSeconds > 0 ? timeOnlineTimeoutSeconds : 0;
    AbortOnExit guard(platform::Web::send(std::move(r)));
    platform::WebRequestHandle* h = guard.h.get();
    co_await platform::Web::untilDone(*h);
    // -1 stands for a failed request, a missing date header and an unreadable one alike.
    std::int64_t answer = -1;
    if (h->succeeded()) {
        const auto date = h->header("date");
        const auto utc = date ? parseHttpDate(*date) : std::nullopt;
        // The result is local wall-clock time in milliseconds, not a plain Unix time. With an
        // offset of 120 minutes, 7200000 is added, so 10:00 UTC becomes a value that reads 12:00.
        if (utc)
            answer = *utc + std::int64_t(platform::Time::utcOffsetMinutes()) * 60000;
        else
            Debug::LogWarning("mysdk: getTimeOnline no readable date=" + date.value_or(""));
    }
    // HTTP dates carry whole seconds and the offset whole minutes, so no parsed date can give -1
    // itself.
    if (result) result(answer != -1, answer);
}

// ---- Text cache ----

std::string ApiManager::cachePath(const std::string& url) {
    // An empty path tells getCache and saveCache that there is nowhere to store. The file name
    // comes from the address alone, so requests to one address share an entry whatever their
    // method or body.
    if (platform::Application::persistentDataPath().empty()) return {};
    return davazi::sdk::DownLoadUtil::pathCache() + "/" + davazi::sdk::ImageLoader::url2nameData(url, 0);
}

// No data folder, no file and a read error all give an empty text, which requestRoutine treats as
// a miss. Exceptions stop here, so a broken cache file does not end the request.
std::string ApiManager::getCache(const std::string& url) {
    try {
        const std::string path = cachePath(url);
        if (path.empty() || !platform::Files::exists(path)) return {};
        return platform::Files::readText(path);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("mysdk: ApiManager-getCache err=") + e.what());
        return {};
    }
}

void ApiManager::saveCache(const std::string& url, const std::string& dataurl) {
    // Text this short would be ignored by requestRoutine when read back, so it is not written.
    if (davazi::sdk::text::utf16Length(url) <= 5 || davazi::sdk::text::utf16Length(dataurl) <= 5) return;
    try {
        const std::string path = cachePath(url);
        if (path.empty()) return;
        davazi::sdk::DownLoadUtil::checkDirecCache();
        platform::Files::writeAtomic(path, dataurl);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("mysdk: ApiManager-saveCache err=") + e.what());
    }
}

// ---- Helpers ----

std::string ApiManager::escapeFormText(const std::string& text) {
    // A space and the bytes outside printable ASCII or in this set become "%xx".
    static constexpr platform::Web::PercentRule kRule{
        [](unsigned char c) {
            constexpr std::string_view kEscaped = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";
            // True lets the byte through unchanged: letters, digits and ( ) * - . _ ~ remain. A
            // UTF-8 character beyond ASCII is escaped byte by byte.
            return c > 0x20 && c <= 0x7E && kEscaped.find(char(c)) == std::string_view::npos;
        },
        false, true};
    return platform::Web::percentEncode(text, kRule);
}

namespace {
// Folds ASCII letters only, which is enough for the English names in a date. The size check keeps
// the index into b in range.
bool sameIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (davazi::sdk::text::toLowerAscii(a[i]) != davazi::sdk::text::toLowerAscii(b[i])) return false;
    return true;
}
// Accepts digits alone, so a sign, a space or an empty text fails, while "08" gives 8. There is no
// overflow check: callers pass at most four characters. On failure out may hold a partial number.
bool digits(std::string_view s, int& out) {
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return !s.empty();
}
}  // namespace

std::optional<std::int64_t> ApiManager::parseHttpDate(const std::string& text) {
    // "Wed, 15 Jan 2025 10:00:00 GMT": exactly 29 characters.
    static const std::array<std::string_view, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string_view s(text);
    // Every fixed position used below relies on this length; on a shorter text the indexing would
    // run past the end or substr would throw.
    if (s.size() != 29) return std::nullopt;
    if (s.substr(3, 2) != ", " || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' || s[19] != ':' || s[22] != ':' ||
        s.substr(25) != " GMT")
        return std::nullopt;
    // Day names count from Sunday as 0, to compare with dayOfWeek below, so "Wed" is 3. Months
    // count from 1, so "Jan" is 1. -1 marks a name that was not found.
    int dayName = -1, month = -1;
    for (int i = 0; i < 7; ++i)
        if (sameIgnoreCase(s.substr(0, 3), kDays[std::size_t(i)])) dayName = i;
    for (int i = 0; i < 12; ++i)
        if (sameIgnoreCase(s.substr(8, 3), kMonths[std::size_t(i)])) month = i + 1;
    int day = 0, year = 0, hh = 0, mm = 0, ss = 0;
    if (dayName < 0 || month < 0 || !digits(s.substr(5, 2), day) || !digits(s.substr(12, 4), year) ||
        !digits(s.substr(17, 2), hh) || !digits(s.substr(20, 2), mm) || !digits(s.substr(23, 2), ss))
        return std::nullopt;
    // Checked before the DateTime is built. The month is already known to be 1 to 12, and the year
    // is tested before DaysInMonth uses it. 29 Feb 2025 is refused, since that month has 28 days,
    // and so is a leap second written as 60.
    if (year < 1 || day < 1 || day > platform::DateTime::DaysInMonth(year, month) || hh > 23 || mm > 59 || ss > 59)
        return std::nullopt;
    const platform::DateTime at(year, month, day, hh, mm, ss, 0, platform::DateTimeKind::Utc);
    // The day name must agree with the date.
    if (at.dayOfWeek() != dayName) return std::nullopt;
    // The example date above gives 1736935200000.
    return at.toUnixMilliseconds();
}

// ---- Typed API layer ----

ResultCallback BaseApi::bound(std::int64_t idRequest) {
    // A weak pointer lets the API object be destroyed while a request is pending; its reply is
    // then dropped. The object must be owned by a shared_ptr, otherwise lock finds nothing and no
    // reply arrives. During a reply the locked pointer keeps the object alive.
    std::weak_ptr<BaseApi> self = weak_from_this();
    return [self, idRequest](bool ok, const std::string& text) {
        auto api = self.lock();
        if (!api) return;
        if (ok)
            api->onLoadOk(idRequest, text);
        else
            api->onLoadErr(idRequest, text);
    };
}

// The id is not sent; it is bound to the callback and comes back with the reply. When the manager
// cannot serve, onLoadErr runs before this call returns. The PostRequest overloads work the same
// way.
void BaseApi::GetRequest(std::int64_t idRequest, const std::string& url, int timeout, bool isgetCache,
                         bool isCache) {
    ApiManager::Instance().getRequest(url, bound(idRequest), timeout, isgetCache, isCache);
}

void BaseApi::PostRequest(std::int64_t idRequest, const std::string& url, int timeout, bool isgetCache,
                          bool isCache) {
    ApiManager::Instance().postRequest(url, bound(idRequest), timeout, isgetCache, isCache);
}

void BaseApi::PostRequest(std::int64_t idRequest, const std::string& url, const std::string& data, int timeout,
                          bool isgetCache, bool isCache) {
    ApiManager::Instance().postRequest(url, data, bound(idRequest), timeout, isgetCache, isCache);
}

void BaseApi::PostRequest(std::int64_t idRequest, const std::string& url, const std::vector<std::uint8_t>& bytes,
                          int timeout, bool isgetCache, bool isCache) {
    ApiManager::Instance().postRequest(url, bytes, bound(idRequest), timeout, isgetCache, isCache);
}

void BaseApi::PostRequest(std::int64_t idRequest, const std::string& url, const std::optional<FormFields>& field,
                          const std::optional<FormFields>& dicfiles, int timeout, bool isgetCache, bool isCache) {
    ApiManager::Instance().postRequest(url, field, dicfiles, bound(idRequest), timeout, isgetCache, isCache);
}

// ---- Reply records ----

namespace {
// A missing key or a null leaves the field at the value it had, so record defaults survive partial
// replies. A value of the wrong type makes get_to throw.
template <typename V>
void readIfPresent(const nlohmann::json& j, const char* key, V& out) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) it->get_to(out);
}
}  // namespace

void to_json(nlohmann::json& j, const ApiResultOb& o) { j = {{"message", o.message}, {"status", o.status}}; }
void from_json(const nlohmann::json& j, ApiResultOb& o) {
    readIfPresent(j, "message", o.message);
    readIfPresent(j, "status", o.status);
}
void to_json(nlohmann::json& j, const GiftCodeRewardOb& o) { j = {{"amount", o.amount}, {"type", o.type}}; }
void from_json(const nlohmann::json& j, GiftCodeRewardOb& o) {
    readIfPresent(j, "amount", o.amount);
    readIfPresent(j, "type", o.type);
}
void to_json(nlohmann::json& j, const GiftCodeOb& o) {
    j = {{"message", o.message}, {"rewards", o.rewards}, {"status", o.status}};
}
void from_json(const nlohmann::json& j, GiftCodeOb& o) {
    // Without this check a reply such as [] would pass as a record with untouched fields, because
    // find on a non-object finds nothing.
    if (!j.is_object()) throw std::invalid_argument("GiftCodeOb: the reply is not an object");
    readIfPresent(j, "message", o.message);
    readIfPresent(j, "rewards", o.rewards);
    readIfPresent(j, "status", o.status);
}

void GiftCodeOb::RcvReward() {
    for (const auto& r : rewards) (void)r;
}

void GiftCodeAPI::check(const std::string& code, Callback cb) {
    // The callback is queued before the request is made, because a refusal is answered inside
    // PostRequest and the id must already lead to its callback.
    const std::int64_t id = addQueueCallback(davazi::sdk::GameHelper::CurrentTimeMilisReal(), std::move(cb));
    PostRequest(id, "", -1, false, false);
}

void GiftCodeAPI::Process(std::int64_t idRequest, const GiftCodeOb& data) {
    // A reply whose id yields no callback is dropped.
    if (auto cb = takeCallback(idRequest)) cb(data);
}

void GiftCodeAPI::OnError(std::int64_t idRequest, const std::string& error) {
    SingleTonApi::OnError(idRequest, error);
    // The caller sees a failure as an empty optional; the error text goes to the base handler, not
    // to the callback.
    if (auto cb = takeCallback(idRequest)) cb(std::nullopt);
}

}  // namespace Myapi
