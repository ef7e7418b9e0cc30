#pragma once
// What the local advertising service shows, drawn in the window: a banner strip at the bottom and a full-screen
// advert with a caption over everything else, in the game's language. It only draws; the service decides when.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {
class GameObject;
class Label;
class LocalAdverts;
}  // namespace fen

namespace ui {

class AdvertOverlay : public fen::Component {
  public:
    // Makes the overlay's object, kept across scene loads, with its own camera above every other one, showing what
    // the service shows (the service outlives it).
    static AdvertOverlay& Create(const fen::LocalAdverts& adverts);

    // The captions of the banner, of an interstitial and of a rewarded video ("kor" or "eng"; English otherwise).
    static std::string BannerCaption(const std::string& lang);
    static std::string AdvertTitle(bool rewarded, const std::string& lang);
    static std::string AdvertNote(bool rewarded, const std::string& lang);

    std::string TypeName() const override { return "AdvertOverlay"; }

  protected:
    void Update() override;

  private:
    void Build();

    const fen::LocalAdverts* m_adverts = nullptr;
    fen::Ref<fen::GameObject> m_gBanner;
    fen::Ref<fen::GameObject> m_gAdvert;
    fen::Ref<fen::Label> m_lbBanner;
    fen::Ref<fen::Label> m_lbTitle;
    fen::Ref<fen::Label> m_lbNote;
};

}  // namespace ui
