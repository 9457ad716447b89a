// The layers hold: platform/ includes only itself; host/ (the port) includes
// platform/ and itself; the subsystems include platform/ and each other, never
// host/ or app/, and reach the OS (threads, sleeps, clocks, files, environment)
// only through platform/. The check reads the source tree itself.
//
// Inside game/, the areas stand in one order, lowest first; a file includes its
// own area and the areas below it, never one above:
//   base      the shared vocabulary: the scene-singleton base, Constant, the
//             game's states, screen names and piece kinds
//   data      the authored data's plain types, their readers and checks, and
//             the whole data set (GameData)
//   save      the player's save data
//   audio     music and sound effects
//   camera    the camera rig
//   fighter   fighters, weapons, projectiles, bars
//   battle    the merge grid, rosters, enemy generation, the fight
//   screens   the screens and popups
//   runner    the crowd-runner course, the final defence and the treasure hunt
//   track     the course generator
//   level     the level controller
//   flow      GameManager and the composition of the game's scene
// Where two areas call each other, the lower one reaches the higher through one
// seam file of its own (listed in kGameSeams), and only that file includes above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Layer { Platform, Host, Subsystem, Other };

Layer layerOf(std::string_view path) {
    auto under = [&](std::string_view dir) { return path.starts_with(dir) && path.size() > dir.size() && path[dir.size()] == '/'; };
    if (under("platform")) return Layer::Platform;
    if (under("host")) return Layer::Host;
    for (std::string_view dir : {"foundation", "sdk_hub", "ads", "game", "commerce"})
        if (under(dir)) return Layer::Subsystem;
    return Layer::Other;
}

// The text with comments removed (`code`) and, in `bare`, string and character
// literals emptied too, line breaks kept so that line numbers stay.
struct Stripped {
    std::string code;
    std::string bare;
};

Stripped strip(std::string_view src) {
    Stripped out;
    auto both = [&](char c) {
        out.code += c;
        out.bare += c;
    };
    std::size_t i = 0;
    const std::size_t n = src.size();
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i += 2;
            while (i < n && !(src[i] == '*' && i + 1 < n && src[i + 1] == '/')) {
                if (src[i] == '\n') both('\n');
                ++i;
            }
            i += 2;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
            // R"delim( ... )delim"
            const std::size_t open = src.find('(', i + 2);
            if (open == std::string_view::npos) {
                both(c);
                ++i;
                continue;
            }
            const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            const std::size_t end = src.find(close, open);
            const std::size_t stop = end == std::string_view::npos ? n : end + close.size();
            for (std::size_t k = i; k < stop; ++k) {
                out.code += src[k];
                if (src[k] == '\n') out.bare += '\n';
            }
            out.bare += "\"\"";
            i = stop;
        } else if (c == '"' || c == '\'') {
            both(c);
            ++i;
            while (i < n && src[i] != c && src[i] != '\n') {
                if (src[i] == '\\' && i + 1 < n) {
                    out.code += src[i];
                    ++i;
                }
                out.code += src[i];
                ++i;
            }
            if (i < n && src[i] == c) {
                both(c);
                ++i;
            }
        } else {
            both(c);
            ++i;
        }
    }
    return out;
}

// The game's areas, lowest first.
constexpr std::string_view kGameAreas[] = {"base",    "data",    "save",   "audio", "camera", "fighter",
                                           "battle",  "screens", "runner", "track", "level",  "flow"};

// The files through which a lower game area calls a higher one, and why.
struct Seam {
    std::string_view file;
    std::string_view why;
};
constexpr Seam kGameSeams[] = {
    {"game/core/battle/BattleLinks.cpp",
     "the battle owns its calls into the battle screen, the result screen, the flow's start event and the course "
     "runner of a fighter that also runs the course"},
    {"game/core/screens/ScreenLinks.cpp", "the screens own their requests to the flow: create a level, start a run, start a battle"},
    {"game/runner/crowd/CourseLinks.cpp", "the course owns its calls into the level controller (its level object and battle)"},
    {"game/core/fighter/FightServices.cpp", "the fighters own the one call that adds the course runner to a template that also runs"},
};

// The area of a path under game/ ("runner" for all of game/runner), or empty.
std::string_view gameAreaOf(std::string_view path) {
    if (path.starts_with("game/runner/")) return "runner";
    if (!path.starts_with("game/core/")) return {};
    std::string_view rest = path.substr(10);
    const std::size_t slash = rest.find('/');
    return slash == std::string_view::npos ? std::string_view{} : rest.substr(0, slash);
}

// The area's place in kGameAreas, or -1 for a folder the order does not name.
int gameRank(std::string_view area) {
    for (int i = 0; i < int(std::size(kGameAreas)); ++i)
        if (kGameAreas[i] == area) return i;
    return -1;
}

bool isGameSeam(std::string_view path) {
    for (const Seam& s : kGameSeams)
        if (s.file == path) return true;
    return false;
}

struct Rule {
    const char* pattern;
    const char* what;
};

// What a subsystem must leave to platform/.
const Rule kOsCalls[] = {
    {R"(\bstd::(thread|jthread|async)\b)", "starts a thread"},
    {R"(\b(sleep_for|sleep_until|usleep|nanosleep)\b)", "sleeps"},
    {R"(\b(system_clock|steady_clock|high_resolution_clock|utc_clock|file_clock)\b)", "reads a clock"},
    {R"(\b(gettimeofday|clock_gettime|localtime|gmtime|localtime_r|gmtime_r)\b)", "reads a clock"},
    {R"(\bstd::time\s*\(|\btime\s*\(\s*(nullptr|NULL|0)\s*\))", "reads a clock"},
    {R"(\b(fopen|freopen|tmpfile|mkstemp)\s*\()", "uses files"},
    {R"(\b(ifstream|ofstream|fstream|filebuf)\b)", "uses files"},
    {R"(\bstd::filesystem\b|\bfilesystem::)", "uses files"},
    {R"(\b(getenv|secure_getenv|setenv|putenv|unsetenv)\b)", "reads the environment"},
    {R"(\b(std::system|popen)\s*\()", "runs a command"},
};
const Rule kOsHeaders[] = {
    {R"(^(thread|future|fstream|filesystem|ctime|time\.h|unistd\.h|pthread\.h|fcntl\.h|dirent\.h)$)",
     "includes an OS header"},
    {R"(^sys/)", "includes an OS header"},
};

struct Compiled {
    std::regex re;
    const char* what;
};

template <std::size_t N>
std::vector<Compiled> compile(const Rule (&rules)[N]) {
    std::vector<Compiled> out;
    for (const Rule& r : rules) out.push_back({std::regex(r.pattern, std::regex::optimize), r.what});
    return out;
}

struct Include {
    int line;
    std::string path;
    bool quoted;
};

std::vector<Include> includesOf(const std::string& code) {
    static const std::regex re(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<Include> out;
    std::istringstream in(code);
    std::string line;
    for (int no = 1; std::getline(in, line); ++no) {
        std::smatch m;
        if (std::regex_search(line, m, re)) out.push_back({no, m[2].str(), m[1].str() == "\""});
    }
    return out;
}

// The rules a file at `path` (relative to the source root) breaks, one line each
// ("path:line: ...").
std::vector<std::string> violations(const std::string& path, std::string_view text) {
    std::vector<std::string> out;
    const Layer layer = layerOf(path);
    if (layer == Layer::Other) return out;
    const Stripped s = strip(text);
    auto report = [&](int line, const std::string& msg) { out.push_back(path + ":" + std::to_string(line) + ": " + msg); };

    const std::string_view area = gameAreaOf(path);
    const int rank = gameRank(area);
    if (path.starts_with("game/") && rank < 0)
        report(1, "lies in no game area of the order (give its folder a place in kGameAreas)");

    for (const Include& inc : includesOf(s.code)) {
        if (!inc.quoted) {
            if (layer != Layer::Subsystem) continue;
            static const auto headers = compile(kOsHeaders);
            for (const Compiled& r : headers)
                if (std::regex_search(inc.path, r.re)) report(inc.line, std::string(r.what) + " <" + inc.path + ">");
            continue;
        }
        const Layer target = layerOf(inc.path);
        const bool toApp = inc.path.starts_with("app/");
        switch (layer) {
            case Layer::Platform:
                if (target != Layer::Platform) report(inc.line, "platform/ includes \"" + inc.path + "\" from outside platform/");
                break;
            case Layer::Host:
                if (target != Layer::Platform && target != Layer::Host)
                    report(inc.line, "host/ includes \"" + inc.path + "\" (the port includes only platform/ and itself)");
                break;
            case Layer::Subsystem:
                if (target == Layer::Host || toApp)
                    report(inc.line, "a subsystem includes \"" + inc.path + "\" (never host/ or app/)");
                if (rank >= 0 && !isGameSeam(path)) {
                    const std::string_view to = gameAreaOf(inc.path);
                    if (gameRank(to) > rank)
                        report(inc.line, "the game area '" + std::string(area) + "' includes \"" + inc.path +
                                             "\" from the higher area '" + std::string(to) +
                                             "' (go through the area's seam, or move the shared part down)");
                }
                break;
            case Layer::Other: break;
        }
    }

    if (layer == Layer::Subsystem) {
        static const auto calls = compile(kOsCalls);
        std::istringstream in(s.bare);
        std::string line;
        for (int no = 1; std::getline(in, line); ++no) {
            if (line.find("#include") != std::string::npos) continue;
            // Most lines hold none of the words the rules look for.
            static constexpr std::string_view kWords[] = {"thread", "async", "sleep", "clock", "time", "fopen",
                                                          "tmpfile", "mkstemp", "stream", "filebuf", "filesystem",
                                                          "env", "system", "popen"};
            bool candidate = false;
            for (std::string_view w : kWords) candidate = candidate || line.find(w) != std::string::npos;
            if (!candidate) continue;
            for (const Compiled& r : calls) {
                std::smatch m;
                if (std::regex_search(line, m, r.re))
                    report(no, std::string(r.what) + " directly (" + m[0].str() + "): go through platform/");
            }
        }
    }
    return out;
}

TEST(LayerRules, CatchWrongWayIncludesAndDirectOsCalls) {
    struct Case {
        const char* path;
        const char* text;
        bool broken;
    };
    const Case cases[] = {
        // Includes across layers.
        {"platform/ui/Button.h", "#include \"platform/Object.h\"\n#include <vector>\n", false},
        {"platform/Scene.h", "#include \"host/Host.h\"\n", true},
        {"platform/world/Physics.h", "#include \"foundation/TextUtil.h\"\n", true},
        {"platform/Web.cpp", "  #  include \"app/App.h\"\n", true},
        {"host/engine/Scene.cpp", "#include \"host/engine/EngineInternal.h\"\n#include \"platform/Scene.h\"\n", false},
        {"host/engine/world/Physics.cpp", "#include \"sdk_hub/SDKManager.h\"\n", true},
        {"host/sim/JavaSim.cpp", "#include \"app/standins/ScriptedNetwork.h\"\n", true},
        {"host/Host.h", "#include \"game/core/flow/GameManager.h\"\n", true},
        {"foundation/AdsProcessCB.cpp", "#include \"sdk_hub/SDKManager.h\"\n#include \"platform/Time.h\"\n", false},
        {"ads/orchestration/AdsHelper.cpp", "#include \"host/Host.h\"\n", true},
        {"game/core/flow/GameManager.cpp", "#include \"app/standins/SdkScene.h\"\n", true},
        {"commerce/Shop.cpp", "#include \"host/sim/JavaSim.h\"\n", true},
        // The OS from a subsystem.
        {"foundation/A.cpp", "void f() { std::thread t([] {}); }\n", true},
        {"sdk_hub/B.cpp", "void f() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }\n", true},
        {"ads/in_world/C.cpp", "auto t = std::chrono::system_clock::now();\n", true},
        {"game/runner/D.cpp", "auto t = std::chrono::steady_clock::now();\n", true},
        {"foundation/E.cpp", "std::ofstream out(path);\n", true},
        {"foundation/F.cpp", "FILE* f = fopen(\"x\", \"r\");\n", true},
        {"sdk_hub/G.cpp", "bool b = std::filesystem::exists(p);\n", true},
        {"commerce/H.cpp", "const char* home = getenv(\"HOME\");\n", true},
        {"foundation/I.cpp", "#include <thread>\n", true},
        {"foundation/J.cpp", "#include <sys/stat.h>\n", true},
        {"foundation/K.cpp", "long t = time(nullptr);\n", true},
        // Mentions that are no calls, and what is not a subsystem.
        {"foundation/L.cpp", "// no std::thread here, and no fopen( either\nint x;\n", false},
        {"foundation/M.cpp", "/* steady_clock\n getenv */ const char* s = \"std::filesystem and sleep_for\";\n", false},
        {"foundation/N.cpp", "auto s = R\"(system_clock ofstream)\";\n", false},
        {"foundation/O.cpp", "double utcTime(); double x = utcTime();\nauto e = std::remove(v.begin(), v.end(), 0);\n", false},
        {"foundation/P.cpp", "#include <mutex>\n#include <chrono>\nstd::chrono::milliseconds d{5};\n", false},
        {"host/engine/Time.cpp", "auto t = std::chrono::system_clock::now();\n#include <thread>\n", false},
        {"app/App.cpp", "#include \"host/Host.h\"\nstd::ofstream out(p);\n", false},
        // The game's areas: down and within an area, not up; a seam may go up.
        {"game/core/fighter/Weapon.cpp", "#include \"game/core/fighter/Core.h\"\n#include \"game/core/base/Constant.h\"\n", false},
        {"game/core/screens/EndGame.cpp", "#include \"game/core/save/DataManager.h\"\n#include \"game/core/battle/BattleController.h\"\n", false},
        {"game/runner/crowd/GateItem.cpp", "#include \"game/core/fighter/AICharacter.h\"\n", false},
        {"game/core/level/LevelController.cpp", "#include \"game/runner/environment/EnvironmentController.h\"\n", false},
        {"game/core/fighter/AICharacter.cpp", "#include \"game/core/battle/BattleController.h\"\n", true},
        {"game/core/base/Singleton.h", "#include \"game/core/data/GameData.h\"\n", true},
        {"game/core/screens/MainMenu.cpp", "#include \"game/core/flow/GameManager.h\"\n", true},
        {"game/core/battle/BattleRoster.cpp", "#include \"game/runner/runner/AllyRunner.h\"\n", true},
        {"game/runner/backward/EndingDefend.cpp", "#include \"game/core/level/LevelController.h\"\n", true},
        {"game/core/battle/BattleLinks.cpp", "#include \"game/core/screens/EndGame.h\"\n#include \"game/core/flow/GameManager.h\"\n", false},
        {"game/core/newarea/Thing.cpp", "int x;\n", true},
    };
    for (const Case& c : cases) {
        const auto v = violations(c.path, c.text);
        EXPECT_EQ(!v.empty(), c.broken) << c.path << ": " << c.text << (v.empty() ? std::string() : "\n" + v.front());
    }
    // The line is named.
    const auto v = violations("foundation/Q.cpp", "int a;\n\nvoid f() { std::thread t; }\n");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NE(v[0].find("foundation/Q.cpp:3:"), std::string::npos) << v[0];
    // An upward include names its file, line and both areas.
    const auto up = violations("game/core/save/UserData.cpp", "#include <string>\n#include \"game/core/screens/UIManager.h\"\n");
    ASSERT_EQ(up.size(), 1u);
    EXPECT_NE(up[0].find("game/core/save/UserData.cpp:2:"), std::string::npos) << up[0];
    EXPECT_NE(up[0].find("'save'"), std::string::npos) << up[0];
    EXPECT_NE(up[0].find("'screens'"), std::string::npos) << up[0];
}

TEST(Layers, TheSourceTreeKeepsTheLayers) {
    const fs::path root = TANDREL_SOURCE_DIR;
    int files = 0;
    std::vector<std::string> found;
    for (const char* dir : {"platform", "host", "foundation", "sdk_hub", "ads", "game", "commerce"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            if (!entry.is_regular_file()) continue;
            const auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc" && ext != ".inl") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            ++files;
            for (auto& v : violations(fs::relative(entry.path(), root).generic_string(), text.str()))
                found.push_back(std::move(v));
        }
    }
    // The tree was read (a wrong root would pass vacuously), and every seam is a file of it.
    EXPECT_GT(files, 0);
    for (const Seam& s : kGameSeams) EXPECT_TRUE(fs::exists(root / s.file)) << s.file << " is listed as a seam";
    std::string all;
    for (const auto& v : found) all += v + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

}  // namespace
