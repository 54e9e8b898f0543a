// What the chain needs from the parameters for one block (all but Quality, which chooses the
// chain), and the hand-over that carries it from whichever thread changed a parameter to the
// audio thread.
#pragma once

#include <atomic>
#include <optional>

namespace oxbloom
{
// Plain values in each parameter's own units; a switch is on when its value is not exactly 0.
struct ChainSettings
{
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    float age = 0.0f;
    float hissVolumeDb = 0.0f;
    float dustVolumeDb = 0.0f;
    float movement = 0.0f;
    bool track = true;
    bool mono = false;
    bool clip = true;
    float mixPercent = 100.0f; // 100: the chain alone; below, the input as it came blended under
};

// Written by any thread (a parameter change may come from the host's automation, the editor or
// a state load), taken by the audio thread at the start of a block. Every field is its own
// atomic, so a block sees each parameter's latest value without a lock.
class PendingSettings
{
public:
    void publish(const ChainSettings& settings)
    {
        inputGainDb.store(settings.inputGainDb, std::memory_order_relaxed);
        outputGainDb.store(settings.outputGainDb, std::memory_order_relaxed);
        age.store(settings.age, std::memory_order_relaxed);
        hissVolumeDb.store(settings.hissVolumeDb, std::memory_order_relaxed);
        dustVolumeDb.store(settings.dustVolumeDb, std::memory_order_relaxed);
        movement.store(settings.movement, std::memory_order_relaxed);
        track.store(settings.track, std::memory_order_relaxed);
        mono.store(settings.mono, std::memory_order_relaxed);
        clip.store(settings.clip, std::memory_order_relaxed);
        mixPercent.store(settings.mixPercent, std::memory_order_relaxed);
        pending.store(true, std::memory_order_release);
    }

    // The settings published since the last take, if any.
    std::optional<ChainSettings> take()
    {
        if (!pending.exchange(false, std::memory_order_acquire))
            return std::nullopt;

        ChainSettings settings;
        settings.inputGainDb = inputGainDb.load(std::memory_order_relaxed);
        settings.outputGainDb = outputGainDb.load(std::memory_order_relaxed);
        settings.age = age.load(std::memory_order_relaxed);
        settings.hissVolumeDb = hissVolumeDb.load(std::memory_order_relaxed);
        settings.dustVolumeDb = dustVolumeDb.load(std::memory_order_relaxed);
        settings.movement = movement.load(std::memory_order_relaxed);
        settings.track = track.load(std::memory_order_relaxed);
        settings.mono = mono.load(std::memory_order_relaxed);
        settings.clip = clip.load(std::memory_order_relaxed);
        settings.mixPercent = mixPercent.load(std::memory_order_relaxed);
        return settings;
    }

private:
    std::atomic<float> inputGainDb{ 0.0f }, outputGainDb{ 0.0f }, age{ 0.0f };
    std::atomic<float> hissVolumeDb{ 0.0f }, dustVolumeDb{ 0.0f }, movement{ 0.0f };
    std::atomic<bool> track{ true }, mono{ false }, clip{ true };
    std::atomic<float> mixPercent{ 100.0f };
    std::atomic<bool> pending{ false };
};
} // namespace oxbloom
