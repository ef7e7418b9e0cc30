/*
 * Builds the advert widgets once and then copies the service's state onto them in every Update.
 * Create hands over the service and calls Build, which leaves both parts hidden; Update alone
 * shows or hides them and writes their captions. The service is held by a plain pointer, while the
 * widgets are held by Refs that are checked before each use, so a widget that has gone is skipped.
 * The sprite and label depths settle what covers what on the overlay's single panel.
 */
#include "ui/core/AdvertOverlay.h"

#include "framework/Language/LanguageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/services/LocalAdverts.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/UICamera.h"

namespace ui {
namespace {

constexpr const char* kAtlas = "UI/Atlas/Common";

fen::GameObject& Child(fen::GameObject& parent, const char* name, glm::vec3 position) {
    fen::GameObject& child = fen::GameObject::Create(name);
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    // Set after the parenting, so the position counts from the parent: {} puts the child on the
    // parent's origin.
    child.GetTransform().SetLocalPosition(position);
    return child;
}

void AddSprite(fen::GameObject& object, const char* sprite, int width, int height, int depth, glm::vec4 color) {
    auto& picture = object.AddComponent<fen::Sprite>();
    picture.SetAtlas(fen::Resources::Load<fen::SpriteAtlas>(kAtlas));
    picture.SetSpriteName(sprite);
    // Sliced drawing keeps the borders of a framed sprite such as Popup_Back at their own size
    // while the middle stretches.
    picture.SetType(fen::Sprite::Type::Sliced);
    picture.SetDimensions(width, height);
    picture.SetDepth(depth);
    picture.SetColor(color);
}

// Hands the label back so that the caller can colour it and keep a Ref to it.
fen::Label& AddLabel(fen::GameObject& object, int width, int height, int size, int depth) {
    auto& label = object.AddComponent<fen::Label>();
    label.SetDimensions(width, height);
    label.SetFontSize(size);
    label.SetAlignment(fen::TextAlignment::Center);
    label.SetDepth(depth);
    return label;
}

void SetText(const fen::Ref<fen::Label>& label, const std::string& text) {
    if (fen::Label* shown = label.Get()) {
        shown->SetText(text);
    }
}

}  // namespace

AdvertOverlay& AdvertOverlay::Create(const fen::LocalAdverts& adverts) {
    // No existing overlay is looked for, so each call makes another object with its own camera.
    fen::GameObject& object = fen::GameObject::Create("AdvertOverlay");
    // Far from the other screens, so its camera sees only its own panels.
    object.GetTransform().SetLocalPosition({6000.0f, 1000.0f, 0.0f});
    fen::DontDestroyOnLoad(&object);
    auto& overlay = object.AddComponent<AdvertOverlay>();
    // Update copes with a null service by showing nothing, but this is the only place that sets
    // it.
    overlay.m_adverts = &adverts;
    overlay.Build();
    return overlay;
}

void AdvertOverlay::Build() {
    fen::GameObject& root = GetGameObject();
    auto& camera = root.AddComponent<fen::Camera>();
    camera.SetDepth(90.0f);
    // Clearing only the depth keeps the picture the lower cameras have drawn, and the overlay goes
    // on top of it.
    camera.SetClear(fen::ClearMode::Depth);
    // Not the main one, so UICamera::Main(), which UtilManager::IsTouchUI casts its ray from,
    // remains the camera of the ordinary screens.
    root.AddComponent<fen::UICamera>().SetMain(false);
    root.AddComponent<fen::Panel>().SetDepth(0);

    // A standard banner's proportions, along the bottom edge.
    fen::GameObject& banner = Child(root, "BANNER", {0.0f, -360.0f + 34.0f, 0.0f});
    AddSprite(banner, "White", 560, 68, 1, {0.16f, 0.2f, 0.3f, 0.95f});
    m_lbBanner = fen::Ref<fen::Label>(&AddLabel(Child(banner, "LBCaption", {}), 540, 30, 22, 2));
    banner.SetActive(false);
    m_gBanner = fen::Ref<fen::GameObject>(&banner);

    // The full-screen advert takes every touch while it is up, as the service's own screen would.
    fen::GameObject& advert = Child(root, "ADVERT", {});
    // Depths 10 to 12 lie above the banner's 1 and 2, so the advert covers the strip as well. The
    // shade is far wider than it is high, to reach the sides of a wide window, and the collider
    // below has to keep the same size or touches would pass beside it.
    AddSprite(advert, "White", 4000, 720, 10, {0.0f, 0.0f, 0.0f, 0.85f});
    advert.AddComponent<fen::BoxCollider2D>().SetSize({4000.0f, 720.0f});
    fen::GameObject& box = Child(advert, "BOX", {});
    AddSprite(box, "Popup_Back", 640, 300, 11, {1.0f, 1.0f, 1.0f, 1.0f});
    fen::Label& title = AddLabel(Child(box, "LBTitle", {0.0f, 40.0f, 0.0f}), 600, 44, 36, 12);
    title.SetColor({0.36f, 0.2f, 0.08f, 1.0f});
    m_lbTitle = fen::Ref<fen::Label>(&title);
    fen::Label& note = AddLabel(Child(box, "LBNote", {0.0f, -40.0f, 0.0f}), 600, 30, 22, 12);
    note.SetColor({0.3f, 0.24f, 0.18f, 1.0f});
    m_lbNote = fen::Ref<fen::Label>(&note);
    // Hidden until Update finds an advert showing; the banner starts the same way.
    advert.SetActive(false);
    m_gAdvert = fen::Ref<fen::GameObject>(&advert);
}

std::string AdvertOverlay::BannerCaption(const std::string& lang) {
    // Every code but "kor" gets English, here and in the two captions below.
    return lang == "kor" ? "테스트 광고 배너" : "Test advert banner";
}

std::string AdvertOverlay::AdvertTitle(bool rewarded, const std::string& lang) {
    if (lang == "kor") {
        return rewarded ? "테스트 보상형 동영상" : "테스트 전면 광고";
    }
    return rewarded ? "Test rewarded video" : "Test advert";
}

std::string AdvertOverlay::AdvertNote(bool rewarded, const std::string& lang) {
    if (lang == "kor") {
        return rewarded ? "끝까지 보면 보상을 받습니다." : "잠시 뒤에 저절로 닫힙니다.";
    }
    return rewarded ? "Watch it to the end for the reward." : "It closes by itself in a moment.";
}

void AdvertOverlay::Update() {
    // Without a service both states read as nothing shown, which hides the two parts.
    const bool banner = m_adverts != nullptr && m_adverts->BannerShown();
    const fen::LocalAdverts::Showing showing =
        m_adverts != nullptr ? m_adverts->ShowingNow() : fen::LocalAdverts::Showing::None;
    const std::string& lang = LanguageManager::Instance().LangType();
    if (fen::GameObject* strip = m_gBanner.Get()) {
        if (banner) {
            // Written before the strip is switched on, so it does not appear with an empty
            // caption, and again in each Update while it is up, so a change of language shows at
            // once.
            SetText(m_lbBanner, BannerCaption(lang));
        }
        strip->SetActive(banner);
    }
    if (fen::GameObject* advert = m_gAdvert.Get()) {
        const bool up = showing != fen::LocalAdverts::Showing::None;
        if (up) {
            // Any state other than None and RewardedVideo gets the captions of the plain advert.
            const bool rewarded = showing == fen::LocalAdverts::Showing::RewardedVideo;
            SetText(m_lbTitle, AdvertTitle(rewarded, lang));
            SetText(m_lbNote, AdvertNote(rewarded, lang));
        }
        advert->SetActive(up);
    }
}

}  // namespace ui
