/*
 * Builds the fighter and projectile templates from one JSON document and finds them by id.
 * Projectiles are read first, because a ranged weapon names one and is checked against the
 * finished list while its fighter is read. Small helpers each turn one nested object into one
 * struct; rules that span several of them are checked in the fighter reader, once both values are
 * known. The first violation throws, so a partly read set is never returned.
 */
#include "game/core/data/FighterTemplates.h"

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

// The pointer refers into `fighters` and holds only until that vector changes. The reader refuses
// repeated ids, so in a set it has read at most one entry matches.
const FighterTemplate* FighterTemplates::find(const std::string& id) const {
    for (const auto& f : fighters)
        if (f.id == id) return &f;
    return nullptr;
}

// The weapon reader calls this while the set is still being built, so `projectiles` must be
// complete by then.
const ProjectileTemplate* FighterTemplates::findProjectile(const std::string& id) const {
    for (const auto& p : projectiles)
        if (p.id == id) return &p;
    return nullptr;
}

namespace {

ProjectileTemplate readProjectile(const DataNode& node) {
    ProjectileTemplate p;
    p.id = node.nonEmptyString("id");
    const std::string kind = node.string("kind");
    if (kind == "SimpleProjectile") p.kind = ProjectileKind::SimpleProjectile;
    else if (kind == "Thunder") p.kind = ProjectileKind::Thunder;
    else node.failAt("kind", fmt::format("unknown projectile kind \"{}\"", kind));
    p.speed = node.positiveUpTo("speed", 1000);
    p.lifeTime = node.positiveUpTo("lifeTime", 60);
    p.hasImpact = node.booleanOr("hasImpact", true);
    return p;
}

// Only the animation name is required. An absent sound becomes an empty string, and absent stun
// values become 0.
MoveSetInfo readMoveSet(const DataNode& node) {
    MoveSetInfo m;
    m.animationName = node.nonEmptyString("animationName");
    m.activeSound = node.stringOr("activeSound", "");
    m.impactSound = node.stringOr("impactSound", "");
    m.stunTime = node.nonNegativeUpToOr("stunTime", 10, 0.0f);
    m.stunForce = node.nonNegativeUpToOr("stunForce", 1000, 0.0f);
    return m;
}

// `all` is the set under construction and is used only to look up a ranged weapon's projectile.
// Fields that belong to the other weapon kinds keep their defaults.
WeaponData readWeapon(const DataNode& node, const FighterTemplates& all) {
    WeaponData w;
    // The kind is read here but judged after the shared fields, so a bad range or an empty
    // moveSets is reported before an unknown kind.
    const std::string kind = node.string("kind");
    // This range is separate from stats.attackRange, which is the one the stopping distance is
    // compared with.
    w.attackRange = node.nonNegativeUpTo("attackRange", 100);
    const auto moves = node.items("moveSets");
    // The animator plays them in turn and the weapon takes its sounds from the first.
    if (moves.empty()) node.failAt("moveSets", "expected at least one move set");
    for (const DataNode& m : moves) w.moveSets.push_back(readMoveSet(m));
    if (kind == "Melee") {
        w.kind = WeaponKind::Melee;
        const auto fx = node.items("fxSkills");
        // A melee hit deals the fighter's damage divided by the number of effects.
        if (fx.empty()) node.failAt("fxSkills", "expected at least one effect (a hit divides its damage by their number)");
        for (const DataNode& f : fx) w.fxSkills.push_back(f.nonEmptyString());
        const auto spawns = node.items("tfSpawns");
        if (spawns.size() != fx.size())
            node.failAt("tfSpawns", fmt::format("expected {} spawn points, one per effect", fx.size()));
        for (const DataNode& s : spawns) w.tfSpawns.push_back(s.vector3());
    } else if (kind == "Range") {
        w.kind = WeaponKind::Range;
        w.projectile = node.nonEmptyString("projectile");
        if (!all.findProjectile(w.projectile))
            node.failAt("projectile", fmt::format("unknown projectile template \"{}\"", w.projectile));
        w.spawnPos = node.vector3("spawnPos");
    } else if (kind == "Magic") {
        w.kind = WeaponKind::Magic;
        w.fxSkill = node.nonEmptyString("fxSkill");
        w.timeLife = node.nonNegativeUpTo("timeLife", 60);
    } else {
        node.failAt("kind", fmt::format("unknown weapon kind \"{}\" (expected Melee, Range or Magic)", kind));
    }
    return w;
}

platform::NavAgentSettings readAgent(const DataNode& node) {
    platform::NavAgentSettings a;
    a.speed = node.positiveUpTo("speed", 100);
    a.acceleration = node.positiveUpTo("acceleration", 1000);
    a.angularSpeed = node.positiveUpTo("angularSpeed", 3600);
    // A distance of 0 is accepted. The tighter upper limit, the attack range, is checked by the
    // caller, which has the stats.
    a.stoppingDistance = node.nonNegativeUpTo("stoppingDistance", 100);
    a.radius = node.positiveUpTo("radius", 10);
    a.height = node.positiveUpToOr("height", 20, 2.0f);
    return a;
}

platform::CharacterControllerSettings readCapsule(const DataNode& node) {
    platform::CharacterControllerSettings c;
    c.center = node.vector3("center");
    c.radius = node.positiveUpTo("radius", 10);
    c.height = node.positiveUpTo("height", 20);
    // A capsule's two round caps are each one radius high, so a radius of 0.5 needs a height of at
    // least 1. At exactly 1 it is a sphere, which is accepted.
    if (c.height < 2 * c.radius) node.failAt("height", "expected a height of at least twice the radius");
    c.slopeLimit = node.nonNegativeUpToOr("slopeLimit", 90, 45.0f);
    c.stepOffset = node.nonNegativeUpToOr("stepOffset", 10, 0.3f);
    return c;
}

FighterTemplate readFighter(const DataNode& node, const FighterTemplates& all) {
    FighterTemplate f;
    f.id = node.nonEmptyString("id");
    const std::string kind = node.string("kind");
    if (kind == "AllyCharacter") f.kind = FighterKind::AllyCharacter;
    else if (kind == "EnemyCharacter") f.kind = FighterKind::EnemyCharacter;
    else node.failAt("kind", fmt::format("unknown fighter kind \"{}\" (expected AllyCharacter or EnemyCharacter)", kind));
    f.chessType = static_cast<ChessType>(node.integerIn("chessType", 0, 1));
    f.level = node.integerAtLeast("level", 1);

    const DataNode stats = node.at("stats");
    // The health bar shows current over maximum: the maximum must not be 0.
    f.stats.health = stats.positive("health");
    // Must follow the read of the maximum; left at its default of 0, the template would start with
    // no health.
    f.stats.currentHealth = f.stats.health;
    f.stats.damage = stats.nonNegative("damage");
    f.stats.attackSpeed = stats.positiveUpTo("attackSpeed", 100);
    f.stats.attackRange = stats.positiveUpTo("attackRange", 100);

    f.durShake = node.nonNegativeUpToOr("durShake", 10, 0.1f);
    f.StreShake = node.nonNegativeUpToOr("StreShake", 10, 0.1f);

    // A fighter that names no handle gets AIAnimator.
    const std::string handle = node.stringOr("animatorHandle", "AIAnimator");
    if (handle == "AIAnimator") f.animatorHandle = AnimatorHandleKind::AIAnimator;
    else if (handle == "LongHand") f.animatorHandle = AnimatorHandleKind::LongHand;
    else node.failAt("animatorHandle", fmt::format("unknown animation handle \"{}\"", handle));
    f.animatorController = node.nonEmptyString("animatorController");
    // The hand names and the active sound are read only for LongHand. For the other handle they
    // stay empty, even if the file contains them.
    if (f.animatorHandle == AnimatorHandleKind::LongHand) {
        for (const DataNode& h : node.items("hand")) f.hand.push_back(h.nonEmptyString());
        f.activeSound = node.nonEmptyString("activeSound");
    }

    f.weapon = readWeapon(node.at("weapon"), all);
    // The node is kept so that the error below can name navAgent as its place. With an attackRange
    // of 2, a stoppingDistance of 2 is refused and 1.5 passes.
    const DataNode agent = node.at("navAgent");
    f.navAgent = readAgent(agent);
    // An agent that stops outside the attack range never comes close enough to attack.
    if (!(f.navAgent.stoppingDistance < f.stats.attackRange))
        agent.failAt("stoppingDistance", fmt::format("expected less than stats.attackRange {}", f.stats.attackRange));
    f.characterController = readCapsule(node.at("characterController"));
    const DataNode bar = node.at("healthBar");
    f.healthBar.name = bar.nonEmptyString("name");
    f.healthBar.localPosition = bar.vector3("localPosition");
    // The list may be absent here, which leaves it empty; the next check refuses that for allied
    // pieces only.
    for (const DataNode& e : node.itemsOr("mergeEffects")) f.mergeEffects.push_back(e.nonEmptyString());
    // The grid plays effects 0, 1 and 2 of an allied piece.
    if (f.kind == FighterKind::AllyCharacter && f.mergeEffects.size() < 3)
        node.failAt("mergeEffects", "expected at least three merge effects on an allied piece");
    f.allyRunner = node.booleanOr("allyRunner", false);
    return f;
}

}  // namespace

FighterTemplates readFighterTemplates(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    FighterTemplates out;
    // A document may leave out the projectiles, but then a ranged weapon in it fails its lookup.
    // The fighters member is required, though it may be an empty array.
    const auto projectiles = root.itemsOr("projectiles");
    // Ids are compared before any projectile is read, so a missing, empty or repeated id is
    // reported ahead of errors in the other fields.
    data::requireUnique(projectiles, "id", [](const DataNode& n) { return n.nonEmptyString("id"); });
    for (const DataNode& p : projectiles) out.projectiles.push_back(readProjectile(p));
    const auto fighters = root.items("fighters");
    data::requireUnique(fighters, "id", [](const DataNode& n) { return n.nonEmptyString("id"); });
    // `out` is passed while its own fighter list grows. That works because the fighter reader uses
    // only the projectiles, which no longer change.
    for (const DataNode& f : fighters) out.fighters.push_back(readFighter(f, out));
    return out;
}

}  // namespace Tovu
