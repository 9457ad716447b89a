// The product tables (downloaded document, shipped resource, the country's table),
// the table queries and grant strings, purchase requests, the price memory and the
// product-table download.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "commerce/InappHelper.h"
#include "commerce/InappUtil.h"
#include "foundation/DownLoadUtil.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "sdk_hub/FIRhelper.h"
#include "tests/foundation/DownloadTestSupport.h"

namespace {

using davazi::sdk::FIRhelper;
using davazi::sdk::InappCountries;
using davazi::sdk::InappHelper;
using davazi::sdk::InappRcvObject;
using davazi::sdk::InappUtil;
using host::Engine;
using host::LogCapture;
using platform::GameObject;
using platform::PlayerPrefs;
namespace fs = std::filesystem;

// Two countries; "vn" holds one of each kind.
const char* kTable = R"({
  "default": {"non_consum": [{"id": "removeads", "pkg": "sku.removeads", "price": "$1", "receiver": {"removeads": 1}}]},
  "vn": {
    "sub": [{"id": "vip", "pkg": "sku.vip", "price": "9", "vip": "7", "period": 30, "receiver": {"removeads": 4}}],
    "consum": [{"id": "pack", "pkg": "sku.pack", "price": "2", "period": 7, "mem_price": 1,
                "receiver": {"money": "gold:100,gem:5", "items": "hp:3,mp:4", "equipments": "sword:1#2#3,shield:4",
                             "vipPoint": 3, "Money": "ignored", "other": 1}}],
    "non_consum": [{"id": "removeads", "pkg": "sku.removeads", "price": "49k", "period": 9, "mem_price": 2}],
    "extra": 5
  }
})";

// Base for tests that need a running helper. Call writeTable before create, so that the file is in
// place when the component starts and picks its table.
class InappTest : public dltest::DataDirTest {
protected:
    void writeTable(const std::string& text) {
        fs::create_directories(dir / "files");
        dltest::writeFile(dir / "files" / "cf_ina_ga.txt", text);
    }
    InappHelper* create(const std::string& country = "vn") {
        // Stored before the component exists, because the country decides which table the helper
        // takes.
        PlayerPrefs::SetString("mem_countryCode", country);
        auto* c = GameObject::Create("InappHelper")->AddComponent<InappHelper>();
        Engine::step();
        return c;
    }
    // Tells which table was chosen, such as "vn" or "default". It dereferences listCurr(), so it
    // cannot be used where no table was found.
    std::string table() const { return InappHelper::Instance->listCurr()->countryCode; }
};

TEST(InappParser, DocumentFillsRecordsByKind) {
    // Set before parsing, since the parser copies these values into the records. Day keys are
    // built from the product id ("pack"), but the remembered price is stored under the sku
    // ("sku.pack").
    PlayerPrefs::SetInt("iap_pack_dayrcv", 2);
    PlayerPrefs::SetInt("iap_pack_daypur", 9125);
    PlayerPrefs::SetInt("iap_pack_dayrcvpur", 9126);
    PlayerPrefs::SetInt("iap_vip_daypur", 77);  // a subscription reads no day keys
    PlayerPrefs::SetString("sku.pack", "remembered");
    InappCountries all;
    InappUtil::parserDataSkus(kTable, all);
    ASSERT_EQ(all.size(), 2u);
    const auto& vn = *all.at("vn");
    // One product from each of the three arrays; the number under "extra" is ignored.
    ASSERT_EQ(vn.products.size(), 3u);

    const auto vip = vn.byId("vip");
    // The array a product stands in decides its type: 0 for "consum", 1 for "non_consum" and 2 for
    // "sub".
    EXPECT_EQ(vip->typeInapp, 2);
    // The document gives this number as text, "7", and the parser converts it.
    EXPECT_EQ(vip->vip, 7);
    EXPECT_EQ(vip->periodSub, 30);
    EXPECT_EQ(vip->dayPurchased, 0);
    EXPECT_EQ(vip->rcv.removeads, 4);

    const auto pack = vn.listWithSku.at("sku.pack");
    // The id and sku lookups lead to the same record, so a price changed through one is seen
    // through the other.
    EXPECT_EQ(pack, vn.byId("pack"));
    EXPECT_EQ(pack->typeInapp, 0);
    // "mem_price" is 1 for this product, so the stored price replaces the table's "2".
    EXPECT_EQ(pack->price, "remembered");
    EXPECT_EQ(pack->countRcvDaily, 2);
    EXPECT_EQ(pack->dayPurchased, 9125);
    EXPECT_EQ(pack->dayRcvFakeSub, 9126);
    // Keys are matched with their case: "Money" in the same receiver does not overwrite "money".
    EXPECT_EQ(pack->rcv.money, "gold:100,gem:5");
    EXPECT_EQ(pack->rcv.vipPoint, 3);

    const auto removeads = vn.byId("removeads");
    EXPECT_EQ(removeads->typeInapp, 1);
    EXPECT_EQ(removeads->periodSub, 0);   // "period" is not read for non-consumables
    EXPECT_EQ(removeads->price, "49k");  // mem_price 2 keeps the table's price
    // The same product in two countries is two records.
    EXPECT_NE(removeads, all.at("default")->byId("removeads"));
}

TEST(InappParser, MalformedDocumentsRaise) {
    // Each document breaks one rule. Ids must be unique within a country even across kinds, as the
    // "sub" and "consum" pair shows, and so must skus. 3000000000 is a valid JSON number but
    // exceeds the 32-bit limit of 2147483647.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not json", "{"},
        {"root not an object", "[1]"},
        {"country not an object", R"({"vn": 3})"},
        {"kind not an array", R"({"vn": {"sub": {}}})"},
        {"product not an object", R"({"vn": {"sub": [1]}})"},
        {"missing id", R"({"vn": {"sub": [{"pkg": "a", "price": "1"}]}})"},
        {"price not text", R"({"vn": {"sub": [{"id": "a", "pkg": "a", "price": 1}]}})"},
        {"vip not a number", R"({"vn": {"sub": [{"id": "a", "pkg": "a", "price": "1", "vip": "x"}]}})"},
        {"vip out of range", R"({"vn": {"sub": [{"id": "a", "pkg": "a", "price": "1", "vip": 3000000000}]}})"},
        {"receiver not an object", R"({"vn": {"sub": [{"id": "a", "pkg": "a", "price": "1", "receiver": 2}]}})"},
        {"removeads not a number",
         R"({"vn": {"sub": [{"id": "a", "pkg": "a", "price": "1", "receiver": {"removeads": "x"}}]}})"},
        {"repeated id", R"({"vn": {"sub": [{"id": "a", "pkg": "a", "price": "1"}], "consum": [{"id": "a", "pkg": "b", "price": "1"}]}})"},
        {"repeated sku", R"({"vn": {"sub": [{"id": "a", "pkg": "s", "price": "1"}, {"id": "b", "pkg": "s", "price": "1"}]}})"},
    };
    for (const auto& [what, doc] : cases) {
        // A new map for each case, so whatever a failed parse left behind cannot affect the next
        // one.
        InappCountries all;
        EXPECT_ANY_THROW(InappUtil::parserDataSkus(doc, all)) << what;
    }
    // A country without the three arrays is an empty table.
    InappCountries all;
    InappUtil::parserDataSkus(R"({"xx": {"other": []}})", all);
    EXPECT_TRUE(all.at("xx")->products.empty());
}

TEST_F(InappTest, DownloadedTableOfTenCharactersOrMoreIsUsed) {
    writeTable(kTable);
    create("VN");  // the stored country is lower-cased
    EXPECT_EQ(table(), "vn");
    // Shows that the written file is in use, since the value comes from its "vip" entry.
    EXPECT_EQ(InappHelper::Instance->getPointVip("vip"), 7);
}

TEST_F(InappTest, ShippedTableStandsInForMissingShortOrBadDownloads) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        bool logged;
    };
    // The nine-character text is valid JSON but too short to be considered, so it is passed over
    // without a log line, like a missing file. The last two are long enough to be read and are
    // logged as rejected.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, false},
        {"nine characters", std::string("{\"a\":{}} "), false},
        {"not json", std::string("{\"vn\": {\"sub\": [ broken"), true},
        {"repeated sku", std::string(R"({"vn": {"sub": [{"id": "a", "pkg": "s", "price": "1"}, {"id": "b", "pkg": "s", "price": "1"}]}})"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied first because a file from the previous case would otherwise be
        // found by the "no file" and later cases.
        fs::remove_all(dir / "files");
        Engine::reset(settings());
        if (c.file) writeTable(*c.file);
        LogCapture::clear();
        // No table is named "zz", so the choice falls to "default".
        InappHelper* inapp = create("zz");
        ASSERT_TRUE(inapp->listCurr());
        EXPECT_EQ(table(), "default");
        // The shipped table sells the game's remove-ads product.
        EXPECT_TRUE(inapp->getRemoveAdsFull("removeads"));
        EXPECT_EQ(LogCapture::contains("downloaded product table rejected"), c.logged);
    }
}

TEST_F(InappTest, NoTableAtAllLeavesEveryQuerySafe) {
    // A table without the device's country or "default".
    writeTable(R"({"vn": {"sub": []}, "us": {"sub": []}})");
    InappHelper* inapp = create("fr");
    // From here on there is no current table, and the queries must answer null, 0 or false instead
    // of dereferencing it.
    EXPECT_FALSE(inapp->listCurr());
    EXPECT_TRUE(LogCapture::contains("neither fr nor default"));
    EXPECT_EQ(inapp->getReceiver("removeads"), nullptr);
    EXPECT_EQ(inapp->getMoneyRcv("pack", "gold"), 0);
    EXPECT_FALSE(inapp->getRemoveAllAds("removeads"));
    EXPECT_FALSE(inapp->BuyPackage("removeads", "main_screen", nullptr));
    // The exception among these calls: it raises for a product it cannot find, so its callers must
    // be ready for that.
    EXPECT_THROW(inapp->GetPurchaseDate("pack"), std::out_of_range);
    // These three return nothing to compare; they pass by not raising.
    inapp->checkTime4FakeSub();
    inapp->savePrice();
    inapp->getMemPrice();
}

TEST(InappGrants, GrantStringsParseOnceAndSkipMalformedEntries) {
    InappRcvObject r;
    r.money = "gold:100,gem:5";
    EXPECT_EQ(r.getMoney("gold"), 100);
    EXPECT_EQ(r.getMoney("gem"), 5);
    EXPECT_EQ(r.getMoney("other"), 0);
    EXPECT_EQ(r.getMoney(""), 0);

    r.equipments = "sword:1#2#3,shield:4";
    ASSERT_TRUE(r.getEquipment("sword"));
    // "#" separates the values within one entry, so "sword:1#2#3" gives three numbers under one
    // name.
    EXPECT_EQ(r.getEquipment("sword")->listValue, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(r.getEquipment("shield")->listValue, (std::vector<std::int32_t>{4}));
    // A missing piece of equipment is null, where missing money is 0, so callers must check before
    // using it.
    EXPECT_EQ(r.getEquipment(""), nullptr);

    // Bad entries are skipped; the dictionary holds every good one and is not parsed again.
    InappRcvObject bad;
    bad.money = "a:1,b:x,gold,a:2,c:3,d:99999999999";
    bad.items = "p:1,q:x,r:2";
    bad.equipments = "e:1#x,f:2";
    LogCapture::clear();
    // "b:x" has no number, "gold" has no colon and "d" exceeds 32 bits, so all three are dropped.
    // For the repeated "a" the first value, 1, wins over 2.
    EXPECT_EQ(bad.getMoneys(), (std::map<std::string, std::int32_t>{{"a", 1}, {"c", 3}}));
    EXPECT_EQ(bad.getItems(), (std::map<std::string, std::int32_t>{{"p", 1}, {"r", 2}}));
    // One bad value discards its whole entry: "e:1#x" does not survive as {1}, and only "f"
    // remains.
    EXPECT_EQ(bad.getEquipments().size(), 1u);
    EXPECT_TRUE(LogCapture::contains("mysdk: ex="));
    // The earlier getItems() call has already built the dictionary, so text assigned afterwards is
    // not seen and "z" gives 0.
    bad.items = "z:9";
    EXPECT_EQ(bad.getItem("z"), 0);

    InappRcvObject count;
    count.money = "gold:100,gem:5";
    count.items = "ab";
    // Counts entries, not amounts: "gold" and "gem" make 2, and "ab" adds none because it has no
    // colon. Below, one money entry and two items make 3.
    EXPECT_EQ(count.countAllItemRcv(), 2);
    count.money = "gold:100";
    count.items = "hp:3,mp:4";
    EXPECT_EQ(count.countAllItemRcv(), 3);
}

TEST_F(InappTest, QueriesAnswerFromTheCurrentTable) {
    writeTable(kTable);
    InappHelper* inapp = create();
    EXPECT_EQ(inapp->getMoneyRcv("pack", "gem"), 5);
    EXPECT_EQ(inapp->getItemRcv("pack", "mp"), 4);
    EXPECT_EQ(inapp->getEquipmentRcv("pack", "sword")->listValue.size(), 3u);
    // The reward days of a pack are its "period".
    EXPECT_EQ(inapp->getDayReward("pack"), 7);
    EXPECT_EQ(inapp->getMoneyRcv("nope", "gem"), 0);
    // removeads 4 removes everything; 0 nothing.
    EXPECT_TRUE(inapp->getRemoveAllAds("vip"));
    EXPECT_TRUE(inapp->getRemoveAdsFull("vip"));
    EXPECT_FALSE(inapp->getRemoveAdsFull("pack"));
    EXPECT_FALSE(inapp->IsInitialized());
    // create() attaches no HandleSub, and "vip" then reads as expired.
    EXPECT_TRUE(inapp->isExpireSub("vip"));
}

TEST_F(InappTest, PurchaseRequestsAreRecordedAndNeverAnswered) {
    InappHelper* inapp = create("zz");
    int answers = 0;
    // The result is false although the request is taken: the place and the callback are kept, but
    // there is no store to pass it to.
    EXPECT_FALSE(inapp->BuyPackage("removeads", "main_screen", [&](const auto&) { ++answers; }));
    EXPECT_EQ(inapp->buyWhere, "main_screen");
    EXPECT_TRUE(inapp->_callback);
    EXPECT_FALSE(inapp->BuyPackage("unknown", "shop", nullptr));
    EXPECT_TRUE(LogCapture::contains("mysdk: IAP err unknown"));
    EXPECT_TRUE(inapp->_callback);  // kept for the unknown product

    // A pending purchase blocks a new one for 1200 s.
    const std::int64_t nowSeconds = platform::Time::localMillis() / 1000;
    inapp->CurrStatePurchase = 1;
    for (const auto& [age, blocked] : std::vector<std::pair<int, bool>>{{1199, true}, {1200, false}}) {
        // Cleared so that it shows the outcome: a blocked request leaves it empty, an accepted one
        // fills it. At an age of 1199 s the request is still blocked, and at exactly 1200 s it
        // goes through.
        inapp->_callback = nullptr;
        inapp->tCurrPurchase = nowSeconds - age;
        LogCapture::clear();
        inapp->BuyPackage("removeads", "x", [](const auto&) {});
        EXPECT_EQ(LogCapture::contains("mysdk: IAP err in pre processing"), blocked) << age;
        EXPECT_EQ(bool(inapp->_callback), !blocked) << age;
    }
    inapp->RestorePurchases();
    EXPECT_TRUE(LogCapture::contains("mysdk: IAP RestorePurchases FAIL. Not initialized."));
    EXPECT_EQ(answers, 0);
}

TEST_F(InappTest, PriceMemoryRoundTripsAndABadFileIsIgnored) {
    writeTable(kTable);
    InappHelper* inapp = create();
    // Quotes in the price check that the saved text is escaped.
    inapp->listCurr()->byId("vip")->price = "say \"9\"";
    inapp->savePrice();
    const fs::path file = dir / "files" / "mem_iap_price.txt";
    // One object in table order; no temporary left beside it.
    EXPECT_EQ(dltest::readFile(file),
              R"({"sku.vip":"say \"9\"","sku.pack":"2","sku.removeads":"49k"})");
    EXPECT_EQ(temporaries(dir), 0);

    // A null price clears the stored one to an empty string, and a sku that the table does not
    // have is skipped.
    dltest::writeFile(file, R"({"sku.vip":"1.99","sku.removeads":null,"other":"x"})");
    inapp->getMemPrice();
    EXPECT_EQ(inapp->listCurr()->byId("vip")->price, "1.99");
    EXPECT_EQ(inapp->listCurr()->byId("removeads")->price, "");

    // The third text has a good "sku.vip" next to a bad "sku.pack". The price must stay "1.99", so
    // one bad entry rejects the whole file before any price is changed.
    for (const char* bad : {"{", "[1]", R"({"sku.vip":"5","sku.pack":3})"}) {
        dltest::writeFile(file, bad);
        LogCapture::clear();
        inapp->getMemPrice();
        EXPECT_TRUE(LogCapture::contains("price memory ignored")) << bad;
        EXPECT_EQ(inapp->listCurr()->byId("vip")->price, "1.99") << bad;
    }
}

class TableDownloadTest : public InappTest {
protected:
    void SetUp() override {
        InappTest::SetUp();
        // Created before FIRhelper and given a step, so that the downloader is ready when the
        // first table is asked for.
        GameObject::Create("DownLoadUtil")->AddComponent<davazi::sdk::DownLoadUtil>();
        fir = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
        Engine::step();
    }
    // Asks for the table and runs until the server answered and a few frames more.
    void fetch() {
        // The server's request list grows over the whole test, so a new request is recognised by
        // comparing with the count before the call.
        const auto before = server.requests().size();
        fir->getListSkuApp();
        testsupport::waitFor([&] { return server.requests().size() > before; }, 20);
        // The wait ends when the request reaches the server. These frames let the answer be
        // checked and stored before the test looks at the files.
        Engine::runFrames(30);
    }
    dltest::LocalServer server;
    FIRhelper* fir = nullptr;
};

TEST_F(TableDownloadTest, GoodDocumentIsPutInPlaceAndMarkedDone) {
    InappHelper::tableHttpsOnly = false;  // the test's server speaks plain http
    server.on("/t.json", {200, kTable, "application/json"});
    const std::string url = server.url("/t.json");
    // The preference holds three characters of state followed by the link. A finished download
    // changes "000" to "105" and keeps the link.
    PlayerPrefs::SetString("mem_link_inapp", "000" + url);
    fetch();
    EXPECT_EQ(PlayerPrefs::GetString("mem_link_inapp", ""), "105" + url);
    EXPECT_EQ(dltest::readFile(dir / "files" / "cf_ina_ga.txt"), kTable);
    fir->getListSkuApp();  // done: nothing more is fetched
    Engine::runFrames(10);
    EXPECT_EQ(server.count("/t.json"), 1u);
}

TEST_F(TableDownloadTest, BadOrFailedDownloadsKeepTheTableAndTheLink) {
    InappHelper::tableHttpsOnly = false;
    writeTable(kTable);
    server.on("/bad.json", {200, R"({"vn": {"sub": [1]}})", "application/json"});
    // One byte over the limit, so the size alone is enough to refuse it.
    server.on("/big.json", {200, std::string(InappHelper::kMaxTableBytes + 1, ' '), "application/json"});
    for (const char* path : {"/bad.json", "/big.json", "/missing.json"}) {
        SCOPED_TRACE(path);
        const std::string link = "abc" + server.url(path);
        // The three characters need not be "000" for a fetch to start. After a failure they stay
        // as they were, so the same link can be tried again.
        PlayerPrefs::SetString("mem_link_inapp", link);
        fetch();
        EXPECT_EQ(PlayerPrefs::GetString("mem_link_inapp", ""), link);
        EXPECT_EQ(dltest::readFile(dir / "files" / "cf_ina_ga.txt"), kTable);
        // The partly handled download must not stay beside the table that is kept.
        EXPECT_FALSE(fs::exists(dir / "files" / "cf_ina_ga.txt.download"));
    }
}

TEST_F(TableDownloadTest, OnlyHttpsLinksOfTenCharactersOrMoreAreFetched) {
    server.on("/t.json", {200, kTable, "application/json"});
    // The first link is plain http, the second is already marked as done, and the third has nine
    // characters counting its three state characters, one below the minimum.
    for (const std::string& link : {"000" + server.url("/t.json"), "105" + server.url("/t.json"), std::string("000http:/")}) {
        PlayerPrefs::SetString("mem_link_inapp", link);
        // Called directly instead of through fetch(), which would wait for a request that must not
        // come.
        fir->getListSkuApp();
        Engine::runFrames(30);
        EXPECT_EQ(PlayerPrefs::GetString("mem_link_inapp", ""), link);
    }
    EXPECT_TRUE(LogCapture::contains("https only"));
    EXPECT_EQ(server.requests().size(), 0u);
}

}  // namespace
