#pragma once
// Designer values of the audio components that the mixer would refuse or clamp (a group made of
// names joined as flags, a volume of 5), put right as the component wakes, each with an error line
// naming the component and the field, so that the designer hears what the data says or reads why not.

#include "platform/audio.h"

namespace rl {

class Component;

AudioGroup CheckedGroup(const Component& owner, const char* field, AudioGroup group);
float CheckedVolume(const Component& owner, const char* field, float volume);
float CheckedPitch(const Component& owner, const char* field, float pitch);

} // namespace rl
