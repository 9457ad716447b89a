// The billboard templates file: the shipped one reads with a template of
// every size, and a bad file is an error naming the file and the field.
#include <gtest/gtest.h>

#include <string>

#include "ads/in_world/BillboardTemplates.h"
#include "ads/in_world/GadsmeHelper.h"
#include "game/core/data/DataReader.h"
#include "platform/Gadsme.h"
#include "platform/world/Collider.h"
#include "platform/world/LayerMask.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::BillboardTemplates;

// Uses the engine fixture because the templates are built into live GameObjects and a layer name
// is looked up in the engine.
class BillboardTemplatesTest : public EngineTest {};

TEST_F(BillboardTemplatesTest, TheShippedFileHasEverySizeOnTheTapLayer) {
    const BillboardTemplates t = davazi::sdk::loadBillboardTemplates();
    EXPECT_EQ(t.layer, "AdCanvasLayer");
    // Stops the test on a wrong count, since the loop below indexes positions 0 to 5 directly.
    ASSERT_EQ(t.billboards.size(), 6u);
    for (int size = 0; size < 6; ++size) {
        const auto& spec = t.billboards[size];
        // Position in the list and numeric size must agree: entry 0 holds size 0, entry 5 holds
        // size 5. Reordering the shipped file would fail here.
        EXPECT_EQ(static_cast<int>(spec.size), size);
        auto* root = davazi::sdk::buildBillboardTemplate(spec, t.layer, davazi::sdk::BillboardKind::Gadsme, nullptr);
        auto* ob = root->GetComponent<davazi::sdk::GadsmeObject>();
        // One ad info per surface in the spec. The kind passed to the builder decides which ad
        // component the root carries, so this test can read a GadsmeObject from it.
        ASSERT_EQ(ob->listAdInfo.size(), spec.surfaces.size());
        for (const auto& info : ob->listAdInfo) {
            platform::GameObject& surface = info.mesh->gameObject();
            EXPECT_EQ(surface.layer, platform::LayerMask::NameToLayer("AdCanvasLayer"));
            EXPECT_NE(surface.GetComponent<platform::BoxCollider>(), nullptr);
            // The placement must sit on the same object as the mesh and its collider, while the
            // frame is the parent with a renderer of its own.
            EXPECT_EQ(info.placement.get(), surface.GetComponent<platform::gadsme::GadsmePlacement>());
            EXPECT_NE(surface.parent()->GetComponent<platform::MeshRenderer>(), nullptr) << "the frame";
        }
    }
}

TEST_F(BillboardTemplatesTest, BadFilesNameTheField) {
    const std::string surface = R"({"width": 6, "height": 5, "placementId": "p"})";
    // Both arguments are raw JSON text, so the layer needs its own quotes inside the string.
    auto doc = [&](const std::string& billboards, const std::string& layer = "\"AdCanvasLayer\"") {
        return R"({"layer": )" + layer + R"(, "billboards": [)" + billboards + "]}";
    };
    auto board = [&](const std::string& size, const std::string& surfaces) {
        return R"({"size": )" + size + R"(, "name": "B", "placementType": 0, "surfaces": [)" + surfaces + "]}";
    };
    struct Case {
        std::string text;
        std::string field;
    };
    // Each case breaks one thing and keeps the rest valid, so the reported field has a single
    // cause. Size 6 is one past the last size, 5. Two boards of size 0 are reported at index 1,
    // because the first is still acceptable when it is read.
    const std::vector<Case> cases = {
        {"not json", ""},
        {doc(board("0", surface), "\"NoSuchLayer\""), "layer"},
        {doc(""), "billboards"},
        {doc(board("6", surface)), "billboards[0].size"},
        {doc(board("0", surface) + "," + board("0", surface)), "billboards[1].size"},
        {doc(board("0", "")), "billboards[0].surfaces"},
        {doc(board("0", R"({"width": 0, "height": 5, "placementId": "p"})")), "billboards[0].surfaces[0].width"},
    };
    for (const auto& c : cases) {
        try {
            davazi::sdk::readBillboardTemplates(c.text, "assets/game/billboards.json");
            ADD_FAILURE() << "read: " << c.text;
        } catch (const Tovu::data::DataError& e) {
            EXPECT_EQ(e.file(), "assets/game/billboards.json");
            // Text that is not JSON has no field to name, so for that case only the file is
            // compared.
            if (!c.field.empty()) {
                EXPECT_EQ(e.field(), c.field) << e.what();
            }
        }
    }
}

}  // namespace
