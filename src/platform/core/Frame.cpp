// The frame loop: the one place that knows the order of a frame (see Engine.h).

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fen {
namespace {}  // namespace

// Removed components leave the list (null) and are flagged while their removal runs, so no life token is read here.
bool Engine::Updating(const Component& c) {
    return !c.m_removing && c.m_enabled && c.m_object->m_activeInHierarchy;
}

void Engine::Frame() {
    if (InFrame()) {
        Log::Platform(LogLevel::Error, "Frame() was called inside a frame");
        return;
    }

    m_phase = FramePhase::FrameStart;
    // Components added from here on, even before the start pass, wait for the next frame.
    const std::size_t existing = m_components.size();
    ClockStep step = m_clock->Advance();
    m_time.frameCount += 1;
    m_time.deltaTicks = step.deltaTicks;
    m_time.timeTicks += step.deltaTicks;
    m_time.realTicks += step.realTicks;
    Log::SetFrame(m_time.frameCount);
    RunHooks(HookPoint::FrameStart);

    m_phase = FramePhase::Input;
    m_inputBackend->Collect(m_input);
    m_input.Collect();
    ApplyWindowEvents();

    m_phase = FramePhase::TouchRouting;
    RunHooks(HookPoint::TouchRouting);

    m_phase = FramePhase::Start;
    StartPass(existing);

    FixedSteps();

    m_phase = FramePhase::Update;
    ForEachUpdating("Update", Component::kUpdateHook, [](Component& c) { c.Update(); });

    m_phase = FramePhase::Routines;
    m_routines.ResumeFrame();

    m_phase = FramePhase::Navigation;
    RunHooks(HookPoint::Navigation);

    m_phase = FramePhase::LateUpdate;
    ForEachUpdating("LateUpdate", Component::kLateUpdateHook, [](Component& c) { c.LateUpdate(); });

    m_phase = FramePhase::Animation;
    RunHooks(HookPoint::Animators);
    RunHooks(HookPoint::Clips);
    RunHooks(HookPoint::Tweens);
    RunHooks(HookPoint::Particles);

    m_phase = FramePhase::Render;
    try {
        if (m_audioSource != nullptr && m_audio->WantsFrame()) {
            m_audio->Expect(m_audioSource->BuildAudioFrame());
        }
        const RenderFrame* packet = nullptr;
        if (m_frameSource != nullptr && m_render->WantsFrame()) {
            packet = &m_frameSource->BuildFrame();
        }
        m_render->Render(packet);
        const AudioFrame* sound = nullptr;
        if (m_audioSource != nullptr && m_audio->WantsFrame()) {
            sound = &m_audioSource->BuildAudioFrame();
        }
        m_audio->Mix(sound);
    } catch (const std::exception& error) {
        Log::Platform(LogLevel::Error, std::string("Exception in a back end: ") + error.what());
    }

    m_phase = FramePhase::Destroy;
    DestroyPhase();

    m_phase = FramePhase::SceneLoad;
    m_scenes.ProcessFrameEnd();
    DestroyPhase();  // what the scene swap's hooks destroyed

    m_phase = FramePhase::EndOfFrame;
    m_routines.ResumeEndOfFrame();

    m_phase = FramePhase::Idle;
    Compact();
}

void Engine::ApplyWindowEvents() {
    for (WindowEvent event : m_input.TakeWindowEvents()) {
        switch (event) {
            case WindowEvent::Quit:
                m_app.Quit();
                break;
            case WindowEvent::FocusGained:
            case WindowEvent::FocusLost:
                SendApplicationFocus(event == WindowEvent::FocusGained);
                break;
            case WindowEvent::Paused:
            case WindowEvent::Resumed:
                SendApplicationPause(event == WindowEvent::Paused);
                break;
        }
    }
}

void Engine::RunHooks(HookPoint point) {
    std::vector<int> ids = std::move(m_hookIds);
    ids.clear();
    for (const Hook& hook : m_hooks) {
        if (hook.point == point) {
            ids.push_back(hook.id);
        }
    }
    for (int id : ids) {
        // Copy the callback: it may remove itself (or others) while it runs.
        std::function<void()> fn;
        for (const Hook& hook : m_hooks) {
            if (hook.id == id) {
                fn = hook.fn;
            }
        }
        if (!fn) {
            continue;
        }
        try {
            fn();
        } catch (const std::exception& error) {
            Log::Platform(LogLevel::Error, std::string("Exception in a frame hook: ") + error.what());
        } catch (...) {
            Log::Platform(LogLevel::Error, "Exception in a frame hook: unknown exception");
        }
    }
    m_hookIds = std::move(ids);
}

template <class Fn>
void Engine::ForEachUpdating(const char* hook, std::uint8_t emptyHook, Fn&& fn) {
    GameObject* first = m_updateFirst.Get();
    if (first != nullptr) {
        // Borrowed for the pass and given back: a pass run from inside a callback makes a list of its own.
        std::vector<Component*> own = std::move(m_firstOwn);
        own.clear();
        for (const auto& c : first->Components()) {
            own.push_back(c.get());
        }
        for (Component* c : own) {
            if (c->m_started && Updating(*c)) {
                Guard(*c, hook, [&] { fn(*c); });
            }
        }
        m_firstOwn = std::move(own);
    }
    // The hooks are bits 1, 2 and 4; each has its list of entries not yet known to lack it.
    std::vector<std::size_t>& hooked = m_hooked[emptyHook == Component::kFixedUpdateHook ? 0
                                                : emptyHook == Component::kUpdateHook    ? 1
                                                                                         : 2];
    // An idle component leaves the Update or LateUpdate pass as one without the hook does.
    const auto passBy = static_cast<std::uint8_t>(emptyHook | IdleMark(emptyHook));
    std::erase_if(hooked, [&](std::size_t i) {
        return m_components[i] == nullptr || (m_emptyHooks[i] & passBy) != 0 || m_resting[i] != 0;
    });
    // Components added while the pass runs come after these and wait for the next pass; one put back in the list
    // moves the pass's place (SetHookIdle).
    const HookPass outer = m_pass;
    m_pass = HookPass{&hooked, 0, hooked.size(), m_components.size()};
    // The components and their objects lie all over memory: each is asked for a few entries ahead, so that the
    // waits for them overlap.
    constexpr std::size_t kAhead = 8;
    auto due = [&](std::size_t i) { return (m_emptyHooks[i] & passBy) == 0 && m_resting[i] == 0; };
    for (; m_pass.at < m_pass.listed; ++m_pass.at) {
        const std::size_t k = m_pass.at;
        if (k + kAhead < m_pass.listed && due(hooked[k + kAhead])) {
            __builtin_prefetch(m_components[hooked[k + kAhead]]);
        }
        if (k + kAhead / 2 < m_pass.listed && due(hooked[k + kAhead / 2])) {
            if (const Component* next = m_components[hooked[k + kAhead / 2]]) {
                __builtin_prefetch(&next->m_object->m_activeInHierarchy);
            }
        }
        const std::size_t i = hooked[k];
        // A type without the hook, and a component known to rest, are passed by before its memory is touched.
        if (!due(i)) {
            continue;
        }
        Component* c = m_components[i];
        if (c == nullptr || c->m_object == first) {
            continue;
        }
        // Pooled objects wait inactive, most never started: they rest as well until their object is activated.
        if (!Updating(*c)) {
            m_resting[i] = 1;
            continue;
        }
        if (!c->m_started) {
            continue;
        }
        Guard(*c, hook, [&] { fn(*c); });
    }
    m_pass = outer;
}

void Engine::StartPass(std::size_t count) {
    if (m_notStarted == 0 || m_startableSeen == m_startableChanges) {
        return;
    }
    // Components added since the frame began wait for the next pass, which must then look again.
    m_startableSeen = m_components.size() == count ? m_startableChanges : ~std::uint64_t{0};
    auto start = [this](Component& c) {
        if (c.m_started || !c.m_awake || !Updating(c)) {
            return;
        }
        c.m_started = true;
        --m_notStarted;
        Guard(c, "Start", [&] { c.Start(); });
    };
    GameObject* first = m_updateFirst.Get();
    if (first != nullptr) {
        std::vector<Component*> own = std::move(m_firstOwn);
        own.clear();
        for (const auto& c : first->Components()) {
            if (c->m_engineIndex < count) {
                own.push_back(c.get());
            }
        }
        for (Component* c : own) {
            start(*c);
        }
        m_firstOwn = std::move(own);
    }
    // Only what has not started yet, in creation order; a component added since the frame began waits for the next.
    // One that rests is left for a later pass to drop, so its memory is not touched here: the walk below passes it by
    // and a start pass meeting it once it is woken finds it started.
    std::erase_if(m_waiting, [&](std::size_t i) {
        return m_components[i] == nullptr || (m_resting[i] == 0 && m_components[i]->m_started);
    });
    // Pooled components wait by the thousand: one known to rest is passed by without touching it, and one found
    // not updating rests from now on, as the hook passes would find it.
    const std::size_t listed = m_waiting.size();
    for (std::size_t k = 0; k < listed && m_waiting[k] < count; ++k) {
        const std::size_t i = m_waiting[k];
        Component* c = m_resting[i] == 0 ? m_components[i] : nullptr;
        if (c == nullptr || c->m_object == first) {
            continue;
        }
        if (!Updating(*c)) {
            m_resting[i] = 1;
            continue;
        }
        start(*c);
    }
}

void Engine::FixedSteps() {
    while (m_time.fixedTicks + kFixedStepTicks <= m_time.timeTicks) {
        m_time.fixedTicks += kFixedStepTicks;
        m_time.inFixedStep = true;

        m_phase = FramePhase::FixedUpdate;
        ForEachUpdating("FixedUpdate", Component::kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });

        m_phase = FramePhase::Physics;
        RunHooks(HookPoint::Physics);

        m_phase = FramePhase::Triggers;
        RunHooks(HookPoint::Triggers);

        m_phase = FramePhase::FixedRoutines;
        m_routines.ResumeFixedStep();

        m_time.inFixedStep = false;
    }
}

void Engine::DestroyPhase() {
    for (int pass = 0;; ++pass) {
        for (auto it = m_timed.begin(); it != m_timed.end();) {
            if (it->deadline <= m_time.timeTicks) {
                if (GameObject* object = it->object.Get()) {
                    Destroy(object);
                }
                it = m_timed.erase(it);
            } else {
                ++it;
            }
        }
        if (m_pending.empty()) {
            return;
        }
        if (pass >= 1000) {
            Log::Platform(LogLevel::Error, "Destroy hooks kept destroying more objects; the rest waits a frame");
            return;
        }
        std::vector<PendingDestroy> batch = std::move(m_pending);
        m_pending.clear();
        for (const PendingDestroy& p : batch) {
            if (GameObject* object = p.object.Get()) {
                RemoveObjectNow(*object);
            } else if (Component* component = p.component.Get()) {
                RemoveComponentNow(*component);
            }
        }
    }
}

}  // namespace fen
