/*
 * Checks how renderers share materials and when one gets a copy of its own, and that the
 * scene-wide render settings go back to their defaults on an engine reset. Two skinned renderers
 * start out holding one shared material. Asking a renderer for material() or materials() puts a
 * copy in its slots, while sharedMaterial() only reports what the slot holds. The tests change one
 * side and look at the other, also across an instantiated object.
 */
#include "platform/world/Renderer.h"

#include <gtest/gtest.h>

#include "host/Host.h"
#include "platform/world/RenderSettings.h"
#include "platform/world/TextMesh.h"
#include "support/Fixture.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::MeshRenderer;
using platform::SkinnedMeshRenderer;

class RendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        shared->SetFloat("_intesity", 1);
        a = GameObject::Create("A")->AddComponent<SkinnedMeshRenderer>();
        b = GameObject::Create("B")->AddComponent<SkinnedMeshRenderer>();
        a->setSharedMaterial(shared);
        b->setSharedMaterial(shared);
        host::Engine::step();
    }
    std::shared_ptr<Material> shared = std::make_shared<Material>("Chaser");
    SkinnedMeshRenderer* a = nullptr;
    SkinnedMeshRenderer* b = nullptr;
};

TEST_F(RendererTest, ARenderersOwnCopyChangesThatRendererOnly) {
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Chaser (Instance)");
    EXPECT_FLOAT_EQ(own->GetFloat("_intesity"), 1);  // copied from the shared one
    EXPECT_EQ(a->material(), own);                    // made once
    EXPECT_EQ(a->sharedMaterial(), own);              // and put in the slot

    own->SetFloat("_intesity", 2);
    // A float and the colour are both changed, as the copy must hold its own values of either
    // kind; the shared material stays at 1 and white.
    own->setColor({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(shared->GetFloat("_intesity"), 1);
    EXPECT_EQ(shared->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(b->sharedMaterial(), shared);

    // A change to the shared material reaches every renderer still holding it.
    shared->SetFloat("_intesity", 3);
    EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_intesity"), 3);
    EXPECT_FLOAT_EQ(a->material()->GetFloat("_intesity"), 2);

    // A material set as it is is not the renderer's own: the next material() copies it.
    a->setMaterial(shared);
    auto second = a->material();
    EXPECT_NE(second, own);
    EXPECT_NE(second, shared);
    // 3 and not 2: the new copy is taken from the shared material as it stands now, not from the
    // renderer's earlier copy.
    EXPECT_FLOAT_EQ(second->GetFloat("_intesity"), 3);
}

TEST_F(RendererTest, EverySlotGetsItsOwnCopyAndARendererWithoutOneGetsABlankOne) {
    auto second = std::make_shared<Material>("Trim");
    a->setSharedMaterials({shared, second});
    auto own = a->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[1]->name, "Trim (Instance)");
    // The lists hold pointers, so equality means that the second call made no further copies.
    EXPECT_EQ(a->materials(), own);
    EXPECT_EQ(a->sharedMaterials()[1], own[1]);

    auto* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(bare->sharedMaterial(), nullptr);
    auto blank = bare->material();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->color(), (Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(blank->GetFloat("_intesity"), 0);
    // An unset float reads as 0, so HasProperty is what tells it from a stored 0.
    EXPECT_FALSE(blank->HasProperty("_intesity"));
    // An unset colour reads as zero in alpha too, unlike color(), which starts white.
    EXPECT_EQ(blank->GetColor("_EmissionColor"), (Color{0, 0, 0, 0}));
}

TEST_F(RendererTest, ACopiedObjectSharesTheMaterialsAndMakesItsOwnCopyApart) {
    auto ownOfOriginal = a->material();
    ownOfOriginal->SetFloat("_intesity", 2);
    // Switched off before the copy so that the check below shows the flag being carried over.
    a->setEnabled(false);
    auto* label = a->gameObject().AddComponent<platform::TextMesh>();
    label->text = "+5";
    label->color = {0, 1, 0, 1};

    GameObject* copy = GameObject::Instantiate(&a->gameObject());
    auto* r = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(r->sharedMaterial(), ownOfOriginal);  // the same material, as the original holds it
    // The copy holds the material without owning it, so its first material() call has to copy
    // again; otherwise 5 would show on the original as well.
    auto ownOfCopy = r->material();
    EXPECT_NE(ownOfCopy, ownOfOriginal);
    ownOfCopy->SetFloat("_intesity", 5);
    EXPECT_FLOAT_EQ(ownOfOriginal->GetFloat("_intesity"), 2);

    auto* copiedLabel = copy->GetComponent<platform::TextMesh>();
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_EQ(copiedLabel->text, "+5");
    EXPECT_EQ(copiedLabel->color, (Color{0, 1, 0, 1}));
}

TEST_F(RendererTest, RenderSettingsReturnToTheirDefaultsAtAFreshStart) {
    EXPECT_EQ(platform::RenderSettings::fogColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(platform::RenderSettings::skybox(), nullptr);
    platform::RenderSettings::setFogColor({0.2f, 0.3f, 0.4f, 1});
    platform::RenderSettings::setSkybox(shared);
    EXPECT_EQ(platform::RenderSettings::skybox(), shared);
    // The reset has to drop both the colour and the skybox, or they would carry over into the next
    // start.
    host::Engine::reset();
    EXPECT_EQ(platform::RenderSettings::fogColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(platform::RenderSettings::skybox(), nullptr);
}

}  // namespace
