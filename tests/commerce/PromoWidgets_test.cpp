// The promotion cell (icon, frame animation, impression, tap), the single
// button with its 90 s hold, and the list of other games; late image answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "commerce/ListOtherGame.h"
#include "commerce/PromoGame.h"
#include "commerce/WrapperBtOtherGame.h"
#include "foundation/ImageLoader.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AppsFlyerSim.h"
#include "host/sim/FirebaseSim.h"
#include "platform/PlayerPrefs.h"
#include "platform/UI.h"
#include "sdk_hub/FIRhelper.h"
#include "tests/commerce/PromoTestSupport.h"
#include "tests/foundation/DownloadTestSupport.h"

namespace {

using davazi::sdk::FIRhelper;
using davazi::sdk::ImageLoader;
using davazi::sdk::ListOtherGame;
using davazi::sdk::PromoGame;
using davazi::sdk::PromoGameOb;
using davazi::sdk::WrapperBtOtherGame;
using host::Engine;
using platform::GameObject;
using platform::PlayerPrefs;
namespace fs = std::filesystem;
namespace ui = platform::ui;

// A cell as the screens hold it: button and image on the cell, child 0 an icon
// frame holding the icon image, child 1 a label.
PromoGame* makeCell(GameObject* parent, const std::string& name = "cell") {
    // Builds the cell without running a frame, so a caller can still add listeners, hide the cell
    // or place it before its components come to life. PromoGame finds its icon frame by position,
    // so the frame has to be created before the label.
    GameObject* cell = GameObject::Create(name, parent);
    auto* bt = cell->AddComponent<ui::Button>();
    auto* img = cell->AddComponent<ui::Image>();
    GameObject* frame = GameObject::Create("frame", cell);
    frame->AddComponent<ui::RectTransform>();
    GameObject::Create("icon", frame)->AddComponent<ui::Image>();
    GameObject::Create("label", cell);
    auto* promo = cell->AddComponent<PromoGame>();
    // The references are filled in by hand because no scene file does it here. They must be set
    // before the first frame after this call.
    promo->uiBt = bt->handle<ui::Button>();
    promo->uiImg = img->handle<ui::Image>();
    // A sprite object of its own per cell: tests compare pointers with spDefault to tell "still
    // waiting" from "icon shown".
    promo->spDefault = std::make_shared<platform::Sprite>();
    return promo;
}

class PromoWidgetsTest : public promotest::PromoTest {
protected:
    // Writes a 2 x 2 PNG into the loader's cache folder under the name the loader derives from the
    // address, and returns that address. The icon is then found on disk, so the server needs no
    // answer for the path. Different seeds are used where one test needs several icons.
    std::string cached(const std::string& path, std::uint8_t seed = 1) {
        const std::string url = server.url(path);
        fs::create_directories(cacheDir());
        dltest::writeFile(cacheDir() / ImageLoader::url2nameData(url, 1), dltest::pngBytes(2, 2, seed));
        return url;
    }
    // The appid gets an "id." prefix so that a test can tell it from pkg when one of them turns up
    // in a record. Icons are one comma-separated string: three addresses joined by commas become
    // three entries in ListTT.
    static std::shared_ptr<PromoGameOb> game(const std::string& pkg, const std::string& icons) {
        auto g = std::make_shared<PromoGameOb>();
        g->pkg = pkg;
        g->name = pkg;
        g->appid = "id." + pkg;
        g->setImg(icons);
        return g;
    }
    // Replaces the stored promotion list, which is the one in use while Firebase is unavailable.
    // Array order is the order in which games are offered, so call this before the step or
    // activation that makes a widget choose.
    void storeList(const std::vector<std::pair<std::string, std::string>>& games) {
        nlohmann::ordered_json doc;
        doc["games"] = nlohmann::ordered_json::array();
        for (const auto& [pkg, icon] : games)
            doc["games"].push_back(
                {{"name", pkg}, {"pkg", pkg}, {"appid", "id." + pkg}, {"icon", icon}, {"link", ""}, {"des", ""}});
        PlayerPrefs::SetString("cf_game_promo", doc.dump());
    }
    static ui::Image* image(PromoGame* cell) { return cell->uiImg.get(); }
    struct Button {
        GameObject* holder;
        PromoGame* cell;
        WrapperBtOtherGame* button;
    };
    // The single promotion button over its cell, live after one frame.
    static Button makeButton() {
        // gameOther has to be set before the step, because the button makes its first choice
        // during that frame. The stored list must be written earlier still, by the caller.
        GameObject* holder = GameObject::Create("button");
        PromoGame* cell = makeCell(holder);
        auto* button = holder->AddComponent<WrapperBtOtherGame>();
        button->gameOther = cell->handle<PromoGame>();
        Engine::step();
        return {holder, cell, button};
    }

    // One server per test, since each test gets a new fixture object. Its hold and release calls
    // let a test decide when an answer arrives.
    dltest::LocalServer server;
};

// All icons are on disk beforehand, so the timeline measures the animation and not a download.
TEST_F(PromoWidgetsTest, FramesAnimateWithTheLastOneHeldLonger) {
    const std::string icons = cached("/f0.png", 1) + "," + cached("/f1.png", 2) + "," + cached("/f2.png", 3);
    PromoGame* cell = makeCell(nullptr);
    Engine::step();
    cell->intitGame(game("anim.game", icons));
    cell->show(nullptr);
    // A reference into the bound game, valid as long as the cell keeps that gameOb; binding
    // another game would end it.
    const auto& frames = cell->gameOb->ListTT;
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_TRUE(cell->isani);
    // (time since the start, frame shown)
    const std::vector<std::pair<double, int>> timeline = {{0.1, 0}, {0.4, 1}, {0.7, 2}, {4.3, 2}, {4.5, 0}, {4.8, 1}};
    double t = 0;
    for (const auto& [at, frame] : timeline) {
        // Runs only the difference to the previous point: from 0.4 to 0.7 that is 0.3 s. The table
        // shows frames 0 and 1 giving way within about 0.3 s, while frame 2 is still up at 4.3 s
        // and frame 0 is back by 4.5 s.
        Engine::runFor(at - t);
        t = at;
        EXPECT_EQ(image(cell)->sprite, frames[std::size_t(frame)]) << at;
    }

    // One icon: it stays, with no animation.
    PromoGame* still = makeCell(nullptr, "still");
    Engine::step();
    still->intitGame(game("still.game", cached("/s.png")));
    still->show(nullptr);
    EXPECT_TRUE(still->isLoadOk);
    EXPECT_FALSE(still->isani);
    const auto shown = image(still)->sprite;
    // Five seconds is longer than the whole cycle above, so a running animation would have had
    // time to act.
    Engine::runFor(5);
    EXPECT_EQ(image(still)->sprite, shown);
}

TEST_F(PromoWidgetsTest, ImpressionOnEveryEnableWithAnIconAndTapsGoToThePromotion) {
    PromoGame* cell = makeCell(nullptr);
    int sceneListener = 0;
    // Added before the cell's first frame. The count of zero after the tap shows that the cell's
    // own handler takes the place of listeners set in the scene.
    cell->uiBt->onClick.AddListener([&] { ++sceneListener; });
    // Hidden before its first frame, so show has to activate the cell itself, and that activation
    // must count as one impression, not two.
    cell->gameObject().SetActive(false);
    Engine::step();
    cell->intitGame(game("imp.game", cached("/i.png")));
    cell->show(nullptr);
    EXPECT_TRUE(cell->gameObject().activeSelf());
    EXPECT_EQ(host::sim::AppsFlyer::crossPromoImpressions().size(), 1u);
    const auto imp = host::sim::AppsFlyer::crossPromoImpressions().back();
    EXPECT_EQ(imp.appId, "id.imp.game");
    EXPECT_EQ(imp.campaign, "cross_promo_campaign");
    EXPECT_EQ(imp.parameters.at("af_promo_appid"), "com.velmora.tandrel");
    // No call to show in between: being enabled with an icon already loaded is enough to record
    // the second impression.
    cell->gameObject().SetActive(false);
    cell->gameObject().SetActive(true);
    EXPECT_EQ(host::sim::AppsFlyer::crossPromoImpressions().size(), 2u);

    cell->uiBt->onClick.Invoke();
    EXPECT_EQ(sceneListener, 0);
    // A click is stored as ";pkg," inside one string. Searching with both separators keeps a
    // package name from matching as part of a longer one.
    EXPECT_NE(PlayerPrefs::GetString("mem_game_promo_click", "").find(";imp.game,"), std::string::npos);
}

TEST_F(PromoWidgetsTest, LateIconOfAnEarlierBindingOrAHiddenCellIsDropped) {
    server.on("/late.png", {200, dltest::pngBytes(3, 3), "image/png"});
    // The hold is set before the cell asks for the icon; otherwise the answer could come back
    // before the cell is bound again.
    server.hold("/late.png");
    PromoGame* cell = makeCell(nullptr);
    Engine::step();
    cell->intitGame(game("late.game", server.url("/late.png")));
    cell->show(nullptr);
    EXPECT_EQ(image(cell)->sprite, cell->spDefault);
    // Bound again before the answer, with its icon at hand: that icon stays.
    cell->intitGame(game("now.game", server.url("/now.png")));
    // The sprite handed in is 2 x 2 and the held answer is 3 x 3, so the width alone tells which
    // of the two ended up on the image.
    cell->show(ImageLoader::CreateSprite(std::make_shared<platform::Texture2D>(2, 2)));
    server.release("/late.png");
    ASSERT_TRUE(testsupport::waitFor([&] { return !loader->isloading; }, 30));
    // The loader being idle does not yet prove that its callback reached the cell. The extra
    // frames give a late icon the chance to do its damage before the checks.
    Engine::runFrames(5);
    // The 2 x 2 icon of the new game, not the 3 x 3 one of the old.
    ASSERT_TRUE(image(cell)->sprite && image(cell)->sprite->texture);
    EXPECT_EQ(image(cell)->sprite->texture->width, 2);
    EXPECT_EQ(cell->gameOb->pkg, "now.game");

    // A cell the list hid while its icon was on the way stays hidden.
    server.on("/late2.png", {200, dltest::pngBytes(3, 3), "image/png"});
    server.hold("/late2.png");
    cell->intitGame(game("later.game", server.url("/late2.png")));
    cell->show(nullptr);
    // Called while the answer is still held, then the cell is hidden. After the release the icon
    // must neither activate the cell again nor set isLoadOk.
    cell->forgetPending();
    cell->gameObject().SetActive(false);
    server.release("/late2.png");
    // The request count is checked too, because isloading alone would also be false if the
    // download had never begun.
    ASSERT_TRUE(testsupport::waitFor([&] { return !loader->isloading && server.count("/late2.png") == 1; }, 30));
    Engine::runFrames(5);
    EXPECT_FALSE(cell->gameObject().activeSelf());
    EXPECT_FALSE(cell->isLoadOk);
}

TEST_F(PromoWidgetsTest, ButtonKeepsItsGameForNinetySeconds) {
    // All three icons are cached, so the choice depends on list order and time alone.
    storeList({{"one.game", cached("/1.png")}, {"two.game", cached("/2.png")}, {"three.game", cached("/3.png")}});
    const Button b = makeButton();
    ASSERT_TRUE(b.button->gameProCurr);
    EXPECT_EQ(b.button->gameProCurr->pkg, "one.game");
    EXPECT_TRUE(b.cell->gameObject().activeSelf());

    // Time passes while the button is inactive, and enabling it again makes it decide whether to
    // keep its game. The calls add up: 60 s is under 90, so the game stays; 60 + 31 = 91 s moves
    // on to the next. The last 10 s count from that second choice, not from the first.
    const auto reshow = [&](double seconds) {
        b.holder->SetActive(false);
        Engine::background(seconds);
        b.holder->SetActive(true);
        return b.button->gameProCurr->pkg;
    };
    EXPECT_EQ(reshow(60), "one.game");
    EXPECT_EQ(reshow(31), "two.game");  // 91 s after the choice
    EXPECT_EQ(reshow(10), "two.game");
}

TEST_F(PromoWidgetsTest, ButtonPrefersAGameWhoseIconIsCached) {
    storeList({{"nocache.game", server.url("/nc.png")}, {"cached.game", cached("/c.png")}});
    const Button b = makeButton();
    // The helper's own pick is still the first game in the list, cached or not. Passing over it
    // for a game whose icon can be shown at once is the button's doing.
    EXPECT_EQ(fir->getGamePromo()->pkg, "nocache.game");
    EXPECT_EQ(b.button->gameProCurr->pkg, "cached.game");
    EXPECT_TRUE(b.cell->isLoadOk);

    // No game at all: the cell stays hidden.
    PlayerPrefs::SetString("cf_game_promo", "");
    // Emptying the stored list is not enough, as a game chosen earlier is remembered. The helper's
    // current game is dropped and the button's time set to zero, so that the 90 s hold cannot keep
    // the old one.
    fir->gamePromoCurr.reset();
    b.button->timeShoPromogame = 0;
    b.button->showPromoGame();
    EXPECT_FALSE(b.cell->gameObject().activeSelf());
}

TEST_F(PromoWidgetsTest, ListCopiesItsTemplateAndShowsOneCellPerGame) {
    storeList({{"a.game", cached("/a.png", 1)}, {"b.game", cached("/b.png", 2)}, {"c.game", cached("/c.png", 3)}});
    GameObject* list = GameObject::Create("list");
    GameObject* content = GameObject::Create("content", list);
    PromoGame* templ = makeCell(content, "template");
    // Position and rotation are both non-zero so that the checks below can tell them apart: a copy
    // takes over the position, but its rotation is 0 and not 30 degrees.
    templ->transform().setLocalPosition({5, 6, 0});
    templ->transform().setLocalEulerAngles({0, 0, 30});
    // Scene values are in place before the list is created.
    GameObject* owner = GameObject::Create("ListOtherGame");
    owner->SetActive(false);
    auto* widget = owner->AddComponent<ListOtherGame>();
    widget->obList = list->handle();
    widget->obPref = templ->handle<PromoGame>();
    widget->spGameDef = std::make_shared<platform::Sprite>();
    owner->SetActive(true);
    Engine::runFrames(3);

    // The template first, then two copies of it under its parent.
    ASSERT_EQ(widget->listGames.size(), 3u);
    ASSERT_EQ(content->children().size(), 3u);
    EXPECT_EQ(widget->listGames[0].get(), templ);
    const std::vector<std::string> pkgs = {"a.game", "b.game", "c.game"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PromoGame* cell = widget->listGames[i].get();
        ASSERT_NE(cell, nullptr);
        GameObject& obj = cell->gameObject();
        EXPECT_EQ(obj.parent(), content);
        // Entry 0 is the template itself, which keeps its own name and rotation.
        if (i > 0) {
            EXPECT_EQ(obj.name(), "template(Clone)");
            EXPECT_EQ(obj.transform().localPosition(), templ->transform().localPosition());
            EXPECT_FLOAT_EQ(obj.transform().localEulerAngles().z, 0.0f);
        }
        // Dressed: the icon frame's rectangle and the default icon.
        auto* frame = obj.children()[0]->GetComponent<ui::RectTransform>();
        // The margins mirror each other: 0.06875 from the left edge and 1 - 0.93125 = 0.06875 from
        // the top.
        EXPECT_FLOAT_EQ(frame->anchorMin.x, 0.06875f);
        EXPECT_FLOAT_EQ(frame->anchorMax.y, 0.93125f);
        EXPECT_EQ(obj.children()[0]->children()[0]->GetComponent<ui::Image>()->sprite, widget->spGameDef);
        // Each cell shows its own game on its own button and image.
        ASSERT_TRUE(cell->gameOb);
        EXPECT_EQ(cell->gameOb->pkg, pkgs[i]);
        EXPECT_TRUE(obj.activeSelf());
        ASSERT_TRUE(cell->uiBt && cell->uiImg);
        // A copy's references must point at its own components. If they still led to the template,
        // a tap or an icon meant for one cell would land on another.
        EXPECT_EQ(&cell->uiBt->gameObject(), &obj);
        EXPECT_EQ(&cell->uiImg->gameObject(), &obj);
        EXPECT_TRUE(cell->isLoadOk);
        ASSERT_TRUE(image(cell)->sprite && image(cell)->sprite->texture);
        EXPECT_NE(image(cell)->sprite, cell->spDefault);
    }
    // The copies' frames are their own, not the template's.
    EXPECT_NE(widget->listGames[1]->gameOb, templ->gameOb);
    // A tap on a cell goes to that cell's game only.
    const auto clicked = [](const std::string& pkg) {
        return PlayerPrefs::GetString("mem_game_promo_click", "").find(";" + pkg + ",") != std::string::npos;
    };
    // The first and last cells are tapped and the middle one is left alone, so a handler bound to
    // the wrong cell would show up as a wrong or extra package.
    widget->listGames[0]->uiBt->onClick.Invoke();
    EXPECT_TRUE(clicked("a.game"));
    EXPECT_FALSE(clicked("c.game"));
    widget->listGames[2]->uiBt->onClick.Invoke();
    EXPECT_TRUE(clicked("c.game"));
    EXPECT_FALSE(clicked("b.game"));

    // Two games for three cells: the third is hidden.
    storeList({{"a.game", cached("/a.png", 1)}, {"b.game", cached("/b.png", 2)}});
    // The stored index is put back to 0 so that the earlier filling has no say in the order
    // expected below.
    PlayerPrefs::SetInt("mem_idx_promo_ed", 0);
    // Switching the owner off and on makes the widget read the stored list again.
    owner->SetActive(false);
    owner->SetActive(true);
    EXPECT_TRUE(list->activeSelf());
    // (the clicked a.game steps back behind b.game)
    EXPECT_EQ(widget->listGames[0]->gameOb->pkg, "b.game");
    EXPECT_EQ(widget->listGames[1]->gameOb->pkg, "a.game");
    EXPECT_TRUE(widget->listGames[1]->gameObject().activeSelf());
    // The surplus cell is hidden but stays in listGames, so the entry can still be reached.
    EXPECT_FALSE(widget->listGames[2]->gameObject().activeSelf());

    // No game: the whole list is hidden.
    PlayerPrefs::SetString("cf_game_promo", "");
    // The list is a separate object from its owner. Hiding it leaves the owner active, as the
    // component must be if it is to fill the list again later.
    owner->SetActive(false);
    owner->SetActive(true);
    EXPECT_FALSE(list->activeSelf());
}

}  // namespace
