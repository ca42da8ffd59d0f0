#include <gtest/gtest.h>

#include "control/InputManager.h"
#include "control/ItemWorld.h"
#include "control/ProjectileKeeping.h"
#include "kart/Layers.h"
#include "platform/render/MeshRenderer.h"

namespace {

// An item world whose projectiles leave an explosion that does nothing.
struct ShotWorld : ItemWorld {
    explicit ShotWorld(StandardKartOptions bodyOfA = {.name = "A"}) : ItemWorld(bodyOfA) {
        InputManager::controls(engine).explosionParticle = eng::Template("Boom", [](eng::SceneObject&) {});
    }
};

}  // namespace

TEST(ProjectileRules, FollowingShotsBounceThreeTimesAndGoOnTheFourth) {
    ShotWorld w;
    // A corridor across the path: walls left and right, the shot fired at a slant.
    CreateBox(w.engine, "WallL", Vec3(-3, 1, 30), Vec3(0.5f, 2, 60));
    // With the walls' inner faces at x = -2.75 and 2.75, a shot of radius 0.3 has its centre
    // stopped 2.45 m to either side.
    CreateBox(w.engine, "WallR", Vec3(3, 1, 30), Vec3(0.5f, 2, 60));
    w.b.object->transform().SetPosition(Vec3(0, 0.7f, -40));  // out of the way
    Shot shot;
    w.missile->itemPrefab = ProjectileTemplate(shot, [](SpawnedProjectileItem& p) {
        p.isFollow = true;
        p.launchHeight = 0;
    });
    w.run.RunFrames(30);
    // The 40 degree yaw gives the slant: the first wall is met about 2.45 / tan 40 = 2.9 m ahead,
    // and a full crossing takes about 5.8 m, so four contacts fit well inside the 60 m corridor.
    w.a.kart->rotator->SetRotation(eng::math::Euler(0, 40, 0));
    w.run.RunFrames(2);
    w.caster->GiveItem(w.missile, 1);
    w.caster->Cast();
    w.run.RunUntil([&] { return shot.destroyed > 0; }, 6);
    // Three bounces and one end: the contact that destroys the shot does not raise collideEvent.
    EXPECT_EQ(shot.bounces, 3);
    EXPECT_EQ(shot.destroyed, 1);
}

TEST(ProjectileRules, NonFollowingShotsVanishAtTheirFirstNonKartContact) {
    ShotWorld w;
    CreateBox(w.engine, "Block", Vec3(0, 1, 8), Vec3(6, 2, 0.5f));
    Shot shot;
    w.missile->itemPrefab = ProjectileTemplate(shot, [](SpawnedProjectileItem& p) { p.isFollow = false; });
    w.run.RunFrames(30);
    w.caster->GiveItem(w.missile, 1);
    w.caster->Cast();
    w.run.RunUntil([&] { return shot.destroyed > 0; }, 3);
    EXPECT_EQ(shot.destroyed, 1);
    EXPECT_EQ(shot.bounces, 0);
    // Kart B stands at z = 15, behind the block at z = 8, so a B that is not spinning shows the
    // shot ended before reaching it.
    EXPECT_FALSE(w.b.kart->spinningOut);
}

TEST(ProjectileRules, LineOfSightAndRangeDecideTheTarget) {
    struct Case {
        bool blocked;
        float distance;
        bool found;
    };
    // The first two cases differ only in the screen, the first and third only in the distance.
    // Together they place the homing range between 15 and 40 m without fixing its exact value.
    for (const Case& c : {Case{false, 15, true}, Case{true, 15, false}, Case{false, 40, false}}) {
        ShotWorld w;
        w.b.object->transform().SetPosition(Vec3(0, 0.7f, c.distance));
        if (c.blocked) CreateBox(w.engine, "Screen", Vec3(0, 1, c.distance / 2), Vec3(4, 3, 0.3f));
        Shot shot;
        w.missile->itemPrefab =
            ProjectileTemplate(shot, [](SpawnedProjectileItem& p) { p.homingAccuracy = 5; });
        w.run.RunFrames(30);
        w.caster->GiveItem(w.missile, 1);
        w.caster->Cast();
        auto* p = w.missile->spawnedItem->GetComponent<SpawnedProjectileItem>();
        // Read with no frame run since Cast, so the target has to be chosen during the cast
        // itself. Where none is expected, anything other than kart B passes, null included.
        EXPECT_EQ(p->targetKart.get() == w.b.kart, c.found) << c.blocked << " " << c.distance;
    }
}

TEST(ProjectileRules, TheCasterIsSafeForHalfASecondThenFairGame) {
    ShotWorld w;
    w.b.object->transform().SetPosition(Vec3(0, 0.7f, -40));
    // The near face is at z = 5.75, so the shot turns at about 5.45 m. There and back is some 10.9
    // m, about 0.7 s at speed 15, which is longer than the half second of protection.
    CreateBox(w.engine, "Backstop", Vec3(0, 1, 6), Vec3(8, 2, 0.5f));  // sends the shot straight back
    Shot shot;
    w.missile->itemPrefab = ProjectileTemplate(shot, [](SpawnedProjectileItem& p) {
        p.isFollow = true;
        p.startSpeed = 15;
        p.targetSpeed = 15;
    });
    w.run.RunFrames(30);
    w.caster->GiveItem(w.missile, 1);
    w.caster->Cast();
    w.run.RunUntil([&] { return shot.destroyed > 0; }, 4);
    // Only the backstop counts as a bounce; the contact with the caster ends the shot without
    // raising collideEvent.
    EXPECT_EQ(shot.bounces, 1);
    EXPECT_TRUE(w.a.kart->spinningOut);  // came back after the protection ran out
}

TEST(ItemBoxTest, BoxesHideGiveOnlyToEmptyHandsAndMayGiveNothing) {
    ItemWorld w;
    auto makeBox = [&](const std::string& item, float x) -> ItemGiver& {
        eng::Engine::CreationBatch batch(w.engine);
        eng::SceneObject& o = w.engine.CreateObject("Box");
        o.transform().SetPosition(Vec3(x, 0.8f, 4));
        auto& trig = o.AddComponent<eng::BoxCollider>();
        trig.isTrigger = true;
        trig.size = Vec3(2);
        o.AddComponent<eng::MeshRenderer>();
        auto& g = o.AddComponent<ItemGiver>();
        g.itemName = item;
        g.ammo = 2;
        g.cooldown = 1;
        return g;
    };
    ItemGiver& box = makeBox("Boost", 0);
    ItemGiver& empty = makeBox("NoSuchItem", 10);
    w.run.RunFrames(30);
    // Places the kart inside a box's trigger (z from 3 to 5) for three frames, then well behind
    // it, so the next call is a new entry. The boxes are 10 m apart in x, so one pass meets one
    // box.
    auto drive = [&](float x) {
        w.a.object->transform().SetPosition(Vec3(x, 0.7f, 4));
        w.run.RunFrames(3);
        w.a.object->transform().SetPosition(Vec3(x, 0.7f, -5));
        w.run.RunFrames(3);
    };
    drive(0);
    EXPECT_EQ(w.caster->item.get(), w.boost);
    EXPECT_EQ(w.caster->ammo, 2);
    EXPECT_FALSE(box.GetComponent<eng::MeshRenderer>()->enabled());  // hidden for its cooldown
    w.run.RunSeconds(1.1);
    EXPECT_TRUE(box.GetComponent<eng::MeshRenderer>()->enabled());
    // One round still counts as holding. The box would give 2, so an unchanged 1 below shows that
    // it gave nothing.
    w.caster->ammo = 1;
    drive(10);  // still holding: keeps its item and ammo
    EXPECT_EQ(w.caster->item.get(), w.boost);
    EXPECT_EQ(w.caster->ammo, 1);
    // Zero ammo is what makes the hands empty, although the item is still the boost.
    w.caster->ammo = 0;
    w.run.RunSeconds(1.1);
    drive(10);  // a name that matches nothing gives no item, but the ammo
    EXPECT_EQ(w.caster->item.get(), nullptr);
    EXPECT_EQ(w.caster->ammo, 2);
    (void)empty;
}

// A shot that vanishes at any contact but a kart's: skimming, it rides over a ramp on the road
// and reaches the kart beyond; without the skimmer it sinks and the road takes it. Short-lived,
// it ends at its lifetime, with its explosion.
TEST(ProjectileRules, SkimmingShotsRideOverTheRoadAndEndAtTheirLifetime) {
    struct Case {
        bool skim;
        float lifeTime;
        bool hits;
        int expired;
    };
    // At speed 20, kart B at z = 18 is about 0.9 s away, while a lifetime of 0.3 s ends the flight
    // after about 6 m.
    for (const Case& c : {Case{false, 5, false, 0}, Case{true, 5, true, 0}, Case{true, 0.3f, false, 1}}) {
        SCOPED_TRACE(std::string(c.skim ? "skimming" : "plain") + ", life " + std::to_string(c.lifeTime));
        ShotWorld w;
        // Tilted up along the path: its top rises from just under the road at the near end to
        // about 1.1 m at the far end.
        CreateBox(w.engine, "Ramp", Vec3(0, 0, 7), Vec3(4, 1, 6), Vec3(-12, 0, 0));
        w.b.object->transform().SetPosition(Vec3(0, 0.7f, 18));
        Shot shot;
        eng::Ref<ProjectileTally> tally = &w.engine.CreateObject("Tally").AddComponent<ProjectileTally>();
        w.missile->itemPrefab = ProjectileTemplate(
            shot,
            [](SpawnedProjectileItem& p) {
                p.isFollow = false;
                p.gravityAdd = 0;
                p.moveInAir = true;
            },
            [&tally, c](eng::SceneObject& root) {
                root.GetComponent<eng::Rigidbody>()->useGravity = !c.skim;
                if (c.skim) root.AddComponent<GroundSkimmer>();
                auto& bounds = root.AddComponent<ProjectileBounds>();
                // The key under which the tally counts this shot; the expectations below read the
                // same one.
                bounds.kind = "Shot";
                bounds.maxLifeTime = c.lifeTime;
                bounds.tally = tally;
            });
        w.run.RunFrames(30);
        w.caster->GiveItem(w.missile, 1);
        w.caster->Cast();
        // The limit of 3 is shorter than the lifetime of 5, so in the first two cases a destroyed
        // shot was ended by a contact and not by its age.
        w.run.RunUntil([&] { return shot.destroyed > 0; }, 3);
        EXPECT_EQ(shot.destroyed, 1);
        EXPECT_EQ(w.b.kart->spinningOut, c.hits);
        EXPECT_EQ(tally->kinds["Shot"].cast, 1);
        EXPECT_EQ(tally->kinds["Shot"].hit, c.hits ? 1 : 0);
        // A shot taken by the road counts as cast but as neither hit nor expired, as the first
        // case shows.
        EXPECT_EQ(tally->kinds["Shot"].expired, c.expired);
    }
}

// A game kart's body is two capsules, front and back. Its own shot, fired while it turns and
// brakes, may touch either during the caster's grace: neither spins it out; after the grace the
// shot may hit its caster, through either, as any kart.
TEST(ProjectileRules, TheCastersGraceCoversEveryPartOfItsBody) {
    for (float z : {0.7f, -0.7f}) {
        SCOPED_TRACE(z > 0 ? "the front bumper" : "the rear bumper");
        ShotWorld w(
            {.name = "A", .bumperRadius = 0.35f, .bumperWidth = 1.2f, .bumperZ = 0.7f, .bodyHeight = 0.2f});
        int spins = 0;
        w.a.kart->spinOutEvent.AddListener([&spins] { ++spins; });
        w.b.object->transform().SetPosition(Vec3(30, 0.7f, 0));  // out of the way
        Shot shot;
        w.missile->itemPrefab = ProjectileTemplate(shot, [](SpawnedProjectileItem& p) {
            p.startSpeed = p.targetSpeed = 2;
            p.launchHeight = 0;
            p.isFollow = true;  // lives on along the ground
        });
        w.run.RunFrames(30);
        w.a.body->SetVelocity(Vec3(0, 0, 15));
        w.a.kart->SetSteer(1);
        w.a.kart->SetBrake(1);
        w.run.RunFrames(3);
        w.caster->GiveItem(w.missile, 2);
        w.caster->Cast();
        eng::SceneObject* fired = w.missile->spawnedItem.get();
        ASSERT_NE(fired, nullptr);
        // Into the bumper, within the grace.
        auto into = [&](eng::SceneObject& s) {
            s.GetComponent<eng::Rigidbody>()->MovePosition(
                w.a.kart->rotator->TransformPoint(Vec3(0, 0.2f, z)));
            w.run.RunFrames(4);
        };
        into(*fired);
        EXPECT_EQ(spins, 0);
        EXPECT_EQ(shot.destroyed, 0);
        // Past the grace the caster is a kart like any other.
        w.run.RunSeconds(0.6);
        eng::SceneObject* still = w.missile->spawnedItem.get();
        ASSERT_NE(still, nullptr);
        into(*still);
        EXPECT_EQ(spins, 1);
    }
}
