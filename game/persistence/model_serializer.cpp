/*
 * Guards the serializer's public calls, then hands the work to the derived class's hooks.
 */
#include "game/persistence/model_serializer.h"

#include "engine/core/errors.h"

namespace rl {

void ModelSerializer::SetUp(TypeId modelType) {
    if (_isSetUp) return;
    SetUpProcedure(modelType);
    // Set only after the hook returns, so a set-up that throws can be tried again.
    _isSetUp = true;
}

void ModelSerializer::Serialize(const void* model) {
    // Checked first, so null is reported even before SetUp.
    if (!model) throw ArgumentNullError("model");
    RequireSetUp();
    SerializeIfSetUp(model);
}

bool ModelSerializer::TryDeserialize(std::any& model) {
    RequireSetUp();
    return TryDeserializeIfSetUp(model);
}

void ModelSerializer::Flush() {
    RequireSetUp();
    FlushIfSetUp();
}

void ModelSerializer::RequireSetUp() const {
    if (!_isSetUp) throw InvalidOperationError("Not set up.");
}

} // namespace rl
