#include "engine/haptics/haptic_patterns.h"

#include <array>

namespace rl {
namespace {

// Impacts are one pulse whose strength says how hard; rigid ones are short and buzzing, soft ones
// long and dull. Notifications are rhythms: success rises, a warning repeats, a failure hammers.
constexpr HapticPulse kSelection[] = {{0.0, 0.02, 0.0f, 0.3f}};
constexpr HapticPulse kSuccess[] = {{0.0, 0.05, 0.25f, 0.4f}, {0.12, 0.08, 0.5f, 0.7f}};
constexpr HapticPulse kWarning[] = {{0.0, 0.08, 0.55f, 0.5f}, {0.16, 0.08, 0.55f, 0.5f}};
constexpr HapticPulse kFailure[] = {
    {0.0, 0.06, 0.7f, 0.6f}, {0.11, 0.06, 0.7f, 0.6f}, {0.22, 0.12, 0.9f, 0.7f}};
constexpr HapticPulse kLightImpact[] = {{0.0, 0.04, 0.25f, 0.35f}};
constexpr HapticPulse kMediumImpact[] = {{0.0, 0.06, 0.5f, 0.55f}};
constexpr HapticPulse kHeavyImpact[] = {{0.0, 0.09, 0.9f, 0.8f}};
constexpr HapticPulse kRigidImpact[] = {{0.0, 0.03, 0.35f, 1.0f}};
constexpr HapticPulse kSoftImpact[] = {{0.0, 0.12, 0.45f, 0.1f}};

constexpr std::array<std::span<const HapticPulse>, std::size_t(HapticPattern::Count)> kPatterns{
    kSelection,    kSuccess,     kWarning,     kFailure,    kLightImpact,
    kMediumImpact, kHeavyImpact, kRigidImpact, kSoftImpact,
};

} // namespace

std::span<const HapticPulse> PulsesOf(HapticPattern pattern) {
    const auto index = static_cast<std::size_t>(pattern);
    return index < kPatterns.size() ? kPatterns[index] : std::span<const HapticPulse>();
}

void HapticPlayer::Play(HapticPattern pattern, double now) {
    _pulses = PulsesOf(pattern);
    _next = 0;
    _started = now;
}

std::vector<HapticPulse> HapticPlayer::Due(double now) {
    std::vector<HapticPulse> due;
    while (_next < _pulses.size() && _started + _pulses[_next].start <= now)
        due.push_back(_pulses[_next++]);
    return due;
}

} // namespace rl
