// Weapons through the server core: drawing, single and automatic fire on the shooter's map,
// magazines and reloads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server_fixture.hpp"

namespace corvalith::server::testing {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Wraps a Draw request for the named weapon id; fire and stop_fire below build the empty Fire and
// StopFire packets.
net::Packet draw(const std::string& weapon) {
    net::Packet packet;
    packet.mutable_draw()->set_weapon(weapon);
    return packet;
}

net::Packet fire() {
    net::Packet packet;
    packet.mutable_fire();
    return packet;
}

net::Packet stop_fire() {
    net::Packet packet;
    packet.mutable_stop_fire();
    return packet;
}

// ann shoots; bob stands beside her on main; cat is in the cave.
class WeaponsTest : public ServerTest {
  protected:
    // The helper puts ann and bob on main and cat in the cave. Moving ann to x 30 gives her shots
    // a known position, checked later as heard.x() == 30.
    void SetUp() override {
        ServerTest::SetUp();
        join_ann_bob_and_cat_in_the_cave();
        send(1, move(30, 0));
    }

    // The shots everyone heard in `out`.
    static int shots(const Outbox& out, PeerId peer, const std::string& weapon) {
        // Counts only play packets for `peer` whose sound is this weapon's fire sound, so draw,
        // reload and empty clicks are not counted.
        int count = 0;
        for (const auto& packet : to(out, peer)) {
            if (packet.has_play() && packet.play().sound() == "weapons/" + weapon + "/fire.mp3")
                ++count;
        }
        return count;
    }
};

// Drawing gives the shooter weapon_data and then a buffer line with the round count. bob, on the
// same map, hears the draw sound, and cat in the cave hears nothing.
TEST_F(WeaponsTest, DrawingAnswersWeaponDataAndANotice) {
    Outbox out = send(1, draw("pistol"));
    auto ann = to(out, 1);
    ASSERT_THAT(names(ann), ElementsAre("weapon_data", "buffer"));
    EXPECT_EQ(ann[0].weapon_data().fire_time(), 250);
    EXPECT_EQ(ann[0].weapon_data().reload_time(), 1500);
    EXPECT_FALSE(ann[0].weapon_data().automatic());
    EXPECT_EQ(ann[1].buffer().text(), "You draw your pistol, 12 rounds");
    EXPECT_EQ(ann[1].buffer().name(), "");
    EXPECT_EQ(ann[1].buffer().sound(), "weapons/pistol/draw.mp3");
    EXPECT_EQ(to(out, 2).at(0).play().sound(), "weapons/pistol/draw.mp3");
    EXPECT_THAT(to(out, 3), IsEmpty());

    // The machine gun is automatic, fires every 100 ms and holds 30 rounds, against the pistol's
    // 250 ms and 12 rounds.
    ann = to(send(1, draw("machinegun")), 1);
    EXPECT_TRUE(ann.at(0).weapon_data().automatic());
    EXPECT_EQ(ann.at(0).weapon_data().fire_time(), 100);
    EXPECT_EQ(ann.at(1).buffer().text(), "You draw your machine gun, 30 rounds");

    EXPECT_EQ(said(send(1, draw("bazooka")), 1), "You have no such weapon.");
}

// Firing with nothing drawn is refused with a spoken line before any sound is played.
TEST_F(WeaponsTest, APistolShotIsHeardOnTheMapWithSelfPlayForTheShooter) {
    EXPECT_EQ(said(send(1, fire()), 1), "You have no weapon drawn.");
    send(1, draw("pistol"));
    const Outbox out = send(1, fire());
    // Two packets: bob hears the shot at ann's place, and ann gets it as self_play. cat in the
    // cave gets nothing.
    ASSERT_EQ(out.size(), 2u);
    const auto heard = to(out, 2).at(0).play();
    EXPECT_EQ(heard.who(), "ann");
    EXPECT_EQ(heard.map(), "main");
    EXPECT_EQ(heard.x(), 30);
    EXPECT_TRUE(to(out, 1).at(0).play().self_play());
    EXPECT_THAT(to(out, 3), IsEmpty());

    // Faster than the pistol's fire time, a shot is ignored; StopFire changes nothing for it.
    clock.advance(milliseconds(100));
    EXPECT_THAT(send(1, fire()), IsEmpty());
    clock.advance(milliseconds(150));
    // At 250 ms after the first shot, equal to the fire time, the next shot goes off.
    EXPECT_EQ(shots(send(1, fire()), 2, "pistol"), 1);
    // A pistol fires only on Fire, so a tick adds no shots.
    EXPECT_THAT(server->tick(), IsEmpty());
}

TEST_F(WeaponsTest, AnAutomaticWeaponFiresUntilStopFire) {
    send(1, draw("machinegun"));
    // The first shot goes off on Fire. Ten ticks 50 ms apart then cover 500 ms, and with a fire
    // time of 100 ms every second tick shoots.
    Outbox all = send(1, fire());
    for (int i = 0; i < 10; ++i) {
        clock.advance(milliseconds(50));
        const Outbox out = server->tick();
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_EQ(shots(all, 2, "machinegun"), 6);  // at 0, 100, ..., 500 ms
    send(1, stop_fire());
    // After StopFire, 500 ms of ticking yields no shot.
    clock.advance(milliseconds(500));
    EXPECT_EQ(shots(server->tick(), 2, "machinegun"), 0);
}

TEST_F(WeaponsTest, AnEmptyMagazineClicksUntilReloaded) {
    send(1, draw("pistol"));
    // Twelve shots 250 ms apart empty the pistol's 12-round magazine.
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(shots(send(1, fire()), 1, "pistol"), 1) << i;
        clock.advance(milliseconds(250));
    }
    // The thirteenth Fire plays the empty click to ann alone and tells her to reload; bob hears
    // nothing.
    Outbox out = send(1, fire());
    auto ann = to(out, 1);
    ASSERT_THAT(names(ann), ElementsAre("play", "say"));
    EXPECT_EQ(ann[0].play().sound(), "weapons/empty.mp3");
    EXPECT_TRUE(ann[0].play().self_play());
    EXPECT_EQ(ann[1].say().text(), "Out of ammo. Press R to reload.");
    EXPECT_THAT(to(out, 2), IsEmpty());

    out = send(1, packet([](net::Packet& p) { p.mutable_command_r(); }));
    EXPECT_EQ(to(out, 2).at(0).play().sound(), "weapons/pistol/reload.mp3");
    // 1000 ms into the 1500 ms reload, Fire is ignored and a tick announces nothing.
    clock.advance(milliseconds(1000));
    EXPECT_THAT(send(1, fire()), IsEmpty());  // still reloading
    EXPECT_THAT(server->tick(), IsEmpty());
    clock.advance(milliseconds(500));
    // At 1500 ms the tick reports the full magazine, and the next Fire shoots.
    EXPECT_EQ(said(server->tick(), 1), "Your pistol is loaded, 12 rounds.");
    EXPECT_EQ(shots(send(1, fire()), 2, "pistol"), 1);

    // bob has drawn nothing, so his R is refused.
    EXPECT_EQ(said(send(2, packet([](net::Packet& p) { p.mutable_command_r(); })), 2),
              "You have no weapon drawn.");
}

TEST_F(WeaponsTest, TabCyclesThroughTheWeapons) {
    // Each cycle draws a weapon; its answer is weapon_data then the buffer line, so at(1) holds
    // the draw sound that names the weapon.
    auto cycle = [&](std::uint32_t direction) {
        const auto ann = to(
            send(1, packet([&](net::Packet& p) { p.mutable_cycle()->set_direction(direction); })),
            1);
        return ann.at(1).buffer().sound();
    };
    // Direction 1 steps forward through pistol, machine gun and grenade launcher, then wraps to
    // the pistol. Direction 0 steps back from the pistol to the grenade launcher.
    EXPECT_EQ(cycle(1), "weapons/pistol/draw.mp3");
    EXPECT_EQ(cycle(1), "weapons/machinegun/draw.mp3");
    EXPECT_EQ(cycle(1), "weapons/grenade_launcher/draw.mp3");
    EXPECT_EQ(cycle(1), "weapons/pistol/draw.mp3");
    EXPECT_EQ(cycle(0), "weapons/grenade_launcher/draw.mp3");
}

}  // namespace
}  // namespace corvalith::server::testing
