#pragma once
// What is wrong with a number the physics is given, or empty when nothing is: the same words for a
// setter's error and for designer data refused as it loads, which names the field before them.

#include "engine/core/type_info.h"

#include <string>
#include <vector>

namespace rl {

// "expected 0 or more, found -1"; NaN and the infinities are refused too.
std::string AtLeastZeroProblem(float value);
std::string AboveZeroProblem(float value);
std::string ZeroToOneProblem(float value);

// Adds `problem` (unless empty) as the designer field `field` ("_mass").
void AddProblem(std::vector<ContentProblem>& problems, const char* field, std::string problem);
// Throws an ArgumentError of `call` ("Rigidbody.SetMass") saying `problem`, unless it is empty.
void ThrowProblem(const char* call, const std::string& problem);

} // namespace rl
