// The publisher's two simulated dialogs: the privacy settings screen (consent kept in the save
// folder, only in a consent region) and the store's review dialog (one at a time, no answer to
// the game).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/PrivacyService.h"
#include "engine/services/StoreReviewService.h"
#include "engine/storage/Storage.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::ConsentChoices;
using engine::PrivacyService;
using engine::StoreReviewService;
using pitmaw::testing::TestWorld;

// Takes the place of a drawn screen: it keeps the choices handed over at each opening, so a test
// can see what the player would have been shown.
struct PrivacySpy final : engine::PrivacyOverlay {
  void ShowPrivacySettings(const ConsentChoices& current) override { shown.push_back(current); }
  void HidePrivacySettings() override { ++hidden; }
  std::vector<ConsentChoices> shown;
  int hidden = 0;
};

// Only counts calls; the player's answer is given by the test through Submit or NotNow on the
// service.
struct ReviewSpy final : engine::StoreReviewOverlay {
  void ShowReviewDialog() override { ++shown; }
  void HideReviewDialog() override { ++hidden; }
  int shown = 0, hidden = 0;
};

TEST(PrivacyService, ConsentIsSavedByTheScreenAndKeptForTheNextRun) {
  TestWorld world;
  // Gives the saved choices a folder to land in; the same folder is opened again at the end to
  // read them back.
  engine::Storage::Open(world.saveDir);
  PrivacyService& privacy = PrivacyService::Instance();
  PrivacySpy spy;
  privacy.SetOverlay(&spy);
  std::vector<ConsentChoices> changes;
  privacy.choicesChanged.AddListener([&](const ConsentChoices& c) { changes.push_back(c); });
  int closes = 0;
  privacy.settingsClosed.AddListener([&] { ++closes; });

  EXPECT_EQ(privacy.choices(), ConsentChoices{}) << "nothing is consented to before the player answers";
  ASSERT_TRUE(privacy.ShowPrivacySettings());
  EXPECT_FALSE(privacy.ShowPrivacySettings()) << "the screen is up already";
  ASSERT_EQ(spy.shown.size(), 1u);
  privacy.SaveChoices({.personalisedAds = false, .analytics = true});
  // Saving also closes the screen: the overlay is hidden once, and choicesChanged and
  // settingsClosed are each raised once.
  EXPECT_FALSE(privacy.isShowing());
  EXPECT_EQ(spy.hidden, 1);
  EXPECT_EQ(closes, 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].analytics);

  // Closing without saving keeps what was saved; the next run reads it from the save folder.
  ASSERT_TRUE(privacy.ShowPrivacySettings());
  EXPECT_TRUE(spy.shown.back().analytics) << "the screen opens with the saved choices";
  privacy.CloseSettings();
  // Closing alone raises settingsClosed a second time but not choicesChanged, since nothing was
  // saved.
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(closes, 2);
  // The service is a shared instance and the spy a local of this test, so the spy is detached
  // before it is destroyed.
  privacy.SetOverlay(nullptr);
  engine::Storage::Close();
  engine::Storage::Open(world.saveDir);
  EXPECT_EQ(privacy.choices(), (ConsentChoices{.personalisedAds = false, .analytics = true}));
  engine::Storage::Close();
}

TEST(PrivacyService, NoScreenOutsideAConsentRegionOrWithoutAnOverlay) {
  TestWorld world;
  PrivacyService& privacy = PrivacyService::Instance();
  // With no overlay set there is nothing to show the screen on, so the call returns false and
  // leaves a log line.
  EXPECT_FALSE(privacy.ShowPrivacySettings());
  EXPECT_TRUE(world.log.Contains("no privacy settings screen"));
  PrivacySpy spy;
  privacy.SetOverlay(&spy);
  // An overlay is present now, so the region alone refuses the screen. A refused call neither
  // reaches the spy nor adds to showCount.
  privacy.Configure({.consentRegion = false});
  EXPECT_FALSE(privacy.IsConsentRegion());
  EXPECT_FALSE(privacy.ShowPrivacySettings());
  EXPECT_TRUE(spy.shown.empty());
  EXPECT_EQ(privacy.showCount(), 0);
  privacy.SetOverlay(nullptr);
}

TEST(StoreReviewService, OneDialogAtATimeAndItsAnswerStaysWithTheStore) {
  TestWorld world;
  StoreReviewService& review = StoreReviewService::Instance();
  review.RequestReview();
  EXPECT_FALSE(review.isShowing()) << "nothing to draw it with";
  EXPECT_TRUE(world.log.Contains("no rating dialog"));

  ReviewSpy spy;
  review.SetOverlay(&spy);
  review.RequestReview();
  review.RequestReview();
  EXPECT_TRUE(review.isShowing());
  EXPECT_EQ(spy.shown, 1) << "a request while the dialog is up shows nothing more";
  // Requests are counted whether or not they open a dialog: one without an overlay, one that
  // opened it and one while it was up make 3.
  EXPECT_EQ(review.requestCount(), 3);
  // A rating above the top is clamped, so 9 is kept as kMaxStars.
  review.Submit(9);
  EXPECT_FALSE(review.isShowing());
  EXPECT_EQ(review.lastRating(), StoreReviewService::kMaxStars);
  EXPECT_EQ(spy.hidden, 1);
  review.NotNow();  // nothing is up
  EXPECT_EQ(spy.hidden, 1);

  // Closing with NotNow hides the dialog, which makes 2 hides in all, but leaves the rating from
  // the earlier Submit in place.
  review.RequestReview();
  review.NotNow();
  EXPECT_EQ(spy.hidden, 2);
  EXPECT_EQ(review.lastRating(), StoreReviewService::kMaxStars);
  review.SetOverlay(nullptr);
}

}  // namespace
