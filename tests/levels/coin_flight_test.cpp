// The coin flight: a burst of coinsCount coins that flies to the HUD's coin
// icon, paying one coin into "Coinscount" per coin that arrives, once each.

#include "engine/audio/audio_source.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/render/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "level_fixture.h"
#include "levels/ingamemanager.h"
#include "levels/particle_control_script.h"

namespace zv::test {
namespace {

class CoinFlight : public LevelFixture {
protected:
    void Start(int coins, float pTime = 0.5f) {
        Load();
        flight->coinsCount = coins;
        flight->pTime = pTime;
        GameObject* icon = engine->Find("HUD/Header/Coins/Icon");
        flight->PlayControlledParticles(Vec3(270, 480, 0), icon, true, true, true);
    }
    ParticleSystem& System() { return *flight->GetComponent<ParticleSystem>(); }
    int Live() { return System().particleCount(); }
};

TEST_F(CoinFlight, EachArrivingCoinPaysOnceAndTheHudReloadsAtTheEnd) {
    PlayerPrefs::SetInt("Coinscount", 5);
    Start(20);
    EXPECT_TRUE(flight->rewardVideoCoins && flight->isLvlComplete && flight->moreCoins);
    EXPECT_EQ(System().emission.GetBurst(0).count, 20);
    Frames(2);
    EXPECT_EQ(Live(), 20);
    EXPECT_TRUE(flight->releaseCoinsSound->isPlaying());
    Frames(58);  // the one-second pause: nothing paid yet
    EXPECT_EQ(Stored("Coinscount"), 5);
    EXPECT_EQ(flight->Distances().size(), 20u);
    // Travel: pTime 0.5 s, then every coin sits on the icon, invisible.
    Frames(40);
    EXPECT_EQ(Stored("Coinscount"), 25);
    EXPECT_EQ(CoinLabel(), "25");
    EXPECT_EQ(flight->coins, 25);
    EXPECT_EQ(hud->numberOfCoins, 5);  // the start value, until the flight ends
    const Vec3 icon = engine->Find("HUD/Header/Coins/Icon")->transform().position();
    for (const Particle& p : System().Particles()) {
        EXPECT_NEAR(p.position.x, icon.x, 1e-3);
        EXPECT_EQ(p.startColor, Color(0, 0, 0, 0));
    }
    EXPECT_TRUE(flight->coinSound->isPlaying());
    EXPECT_TRUE(flight->fountainSoundPlayed);
    Frames(20);  // coins still found on the icon each pass: no second payout, no second sound
    EXPECT_EQ(Stored("Coinscount"), 25);
    EXPECT_FALSE(flight->coinSound->isPlaying());
    EXPECT_EQ(log->Count("Finished"), 0);
    Frames(60);
    EXPECT_EQ(log->Count("Finished"), 1);
    EXPECT_EQ(hud->numberOfCoins, 25);
    EXPECT_EQ(CoinLabel(), "25");
    EXPECT_FLOAT_EQ(flight->timer, 0);
    EXPECT_FALSE(System().isPlaying());
}

TEST_F(CoinFlight, CoinsStillOnTheirWayWhenTheSystemStopsAreNotPaid) {
    PlayerPrefs::SetInt("Coinscount", 5);
    Start(12, 30);  // far too slow to arrive
    Frames(60 * 4);
    EXPECT_EQ(log->Count("Finished"), 1);
    EXPECT_EQ(Stored("Coinscount"), 5);
    EXPECT_FALSE(flight->fountainSoundPlayed);
    for (bool paid : flight->Reached()) EXPECT_FALSE(paid);
}

TEST_F(CoinFlight, ASecondFlightUnderWayPaysItsOwnCoinsToo) {
    // Two bonus cubes a moment apart: the second flight shares the system
    // with the first, which must neither take its coins nor cut it short.
    PlayerPrefs::SetInt("Coinscount", 5);
    Start(10);
    Frames(24);
    flight->coinsCount = 20;
    flight->PlayControlledParticles(Vec3(270, 480, 0), engine->Find("HUD/Header/Coins/Icon"), false, false, false);
    Frames(60 * 4);
    EXPECT_EQ(log->Count("Finished"), 2);
    EXPECT_EQ(Stored("Coinscount"), 35);
    EXPECT_EQ(hud->numberOfCoins, 35);
    EXPECT_EQ(flight->Reached().size(), 20u);
    for (bool paid : flight->Reached()) EXPECT_TRUE(paid);
}

TEST_F(CoinFlight, AFlightOfNoCoinsPaysNothingAndStillEnds) {
    PlayerPrefs::SetInt("Coinscount", 7);
    Start(0);
    Frames(60 * 3);
    EXPECT_EQ(log->Count("Finished"), 1);
    EXPECT_EQ(Stored("Coinscount"), 7);
    EXPECT_EQ(hud->numberOfCoins, 7);
    EXPECT_EQ(CoinLabel(), "7");
}

}  // namespace
}  // namespace zv::test
