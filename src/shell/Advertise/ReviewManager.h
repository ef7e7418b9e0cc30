#pragma once
// ReviewManager: once stage 18 has been cleared, the lobby asks the player one time to review the game in the store.
// The prompt counts as shown from the moment it opens, whatever the player answers.

#include "framework/Singleton.h"

class ReviewManager : public Singleton<ReviewManager> {
    friend class Singleton<ReviewManager>;
    ReviewManager() = default;

  public:
    // The stage whose clear brings the prompt.
    static constexpr int REVIEW_STAGE_ID = 18;

    // Each frame of the game stage: opens the prompt in a quiet lobby frame (no battle, result, fog or honor popup,
    // the scene stable) when it was never shown and the stage is cleared.
    void Update() { OnReview(); }

  private:
    void OnReview();
    // Opens the store's review page.
    static void OnClickReviewOk();
};
