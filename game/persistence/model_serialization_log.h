#pragma once
// Logs why the serializer on the same object could not read its model, at the designer-set level.

#include "game/persistence/model_serializer.h"

namespace rl {

enum class ModelLogLevel { Default = 0, Warning = 1, Error = 2 };

class ModelSerializationLog final : public Component {
public:
    static void Reflect(TypeBuilder<ModelSerializationLog>& t) {
        t.Base<Component>().Field("_logLevel", &ModelSerializationLog::_logLevel);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDeserializationError(IModelSerializer& sender, const std::string& error);

    ModelLogLevel _logLevel = ModelLogLevel::Error;
    IModelSerializer* _serializer = nullptr; // on the same object, so it lives as long as this one
};

} // namespace rl
