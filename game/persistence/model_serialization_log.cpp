/*
 * Passes the reason for each failed model read from the serializer on the same object to the log,
 * listening only while the component is enabled.
 */
#include "game/persistence/model_serialization_log.h"

#include "engine/core/log.h"

namespace rl {

namespace {

using Handler = decltype(IModelSerializer::DeserializationError)::Handler;

} // namespace

void ModelSerializationLog::Awake() {
    _serializer = GetComponent<IModelSerializer>();
    // With no serializer the pointer stays null, and enabling and disabling then do nothing.
    if (!_serializer) log::Error(this, "{} requires IModelSerializer.", GetGameObject().Name());
}

void ModelSerializationLog::OnEnable() {
    if (_serializer)
        _serializer->DeserializationError.Add(Handler::Bind<&ModelSerializationLog::OnDeserializationError>(*this));
}

void ModelSerializationLog::OnDisable() {
    // Remove is given a handler bound to the same method and object as the one added, so the two
    // must stay alike.
    if (_serializer)
        _serializer->DeserializationError.Remove(
            Handler::Bind<&ModelSerializationLog::OnDeserializationError>(*this));
}

void ModelSerializationLog::OnDeserializationError(IModelSerializer&, const std::string& error) {
    // Heading and reason are logged as two separate entries, both at the chosen level.
    for (const std::string& line : {std::string("Cannot not deserialize model because:"), error}) {
        switch (_logLevel) {
        case ModelLogLevel::Default:
            log::Info(this, "{}", line);
            break;
        case ModelLogLevel::Warning:
            log::Warning(this, "{}", line);
            break;
        case ModelLogLevel::Error:
            log::Error(this, "{}", line);
            break;
        }
    }
}

} // namespace rl
