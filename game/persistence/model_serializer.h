#pragma once
// The serializer a persistent model container writes through: set up once with the model's type,
// then it writes and reads whole models. DeserializationError tells listeners (the log component)
// why a read failed.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/listener_list.h"

#include <any>
#include <string>

namespace rl {

class IModelSerializer {
public:
    virtual ~IModelSerializer() = default;

    virtual void SetUp(TypeId modelType) = 0;
    virtual bool IsSetUp() const = 0;
    // model points at an instance of the set-up type; null throws ArgumentNullError ("model").
    virtual void Serialize(const void* model) = 0;
    // On success model holds the decoded instance of the set-up type.
    virtual bool TryDeserialize(std::any& model) = 0;
    virtual void Flush() = 0;

    // sender, reason
    ListenerList<IModelSerializer&, const std::string&> DeserializationError;
};

class ModelSerializer : public Component, public IModelSerializer {
public:
    // Later calls do nothing.
    void SetUp(TypeId modelType) final;
    bool IsSetUp() const final { return _isSetUp; }
    // These three throw InvalidOperationError "Not set up." before SetUp.
    void Serialize(const void* model) final;
    bool TryDeserialize(std::any& model) final;
    void Flush() final;

    static void Reflect(TypeBuilder<ModelSerializer>& t) { t.Base<Component>().Implements<IModelSerializer>(); }

protected:
    virtual void SetUpProcedure(TypeId modelType) = 0;
    virtual void SerializeIfSetUp(const void* model) = 0;
    virtual bool TryDeserializeIfSetUp(std::any& model) = 0;
    virtual void FlushIfSetUp() = 0;
    void RequireSetUp() const;
    void OnDeserializationError(const std::string& error) { DeserializationError.Raise(*this, error); }

private:
    bool _isSetUp = false;
};

} // namespace rl
