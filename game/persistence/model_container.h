#pragma once
// A component that owns one persistent model: loads it from its serializer (the ModelSerializer on
// the same object) the first time it is asked for it, and writes it back some time after
// SaveChanges, and whenever the application goes to the background, the container is disabled or
// the application quits.
//
// Unlike the behaviour this follows, disabling the container does not drop its serializer: a
// container enabled again keeps writing, instead of silently losing every later change.

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/persistence/model_serializer.h"

#include <any>
#include <optional>

namespace rl {

template <class T>
class IModelContainer {
public:
    virtual ~IModelContainer() = default;
    // Loaded, or made empty and written, on first use.
    virtual T& Model() = 0;
    // Replaces the model in memory; it is written at the next scheduled or forced write only.
    virtual void SetModel(T model) = 0;
    // Schedules a write of the model, changed in place by the caller.
    virtual void SaveChanges() = 0;
};

enum class WriteIntervalType { Frames = 0, Seconds = 1 };

template <class T>
class PersistentModelContainer : public Component, public IModelContainer<T> {
public:
    T& Model() override {
        if (_cachedModel) return *_cachedModel;
        ModelSerializer& serializer = RequireSerializer();
        if (std::any loaded; serializer.TryDeserialize(loaded)) return _cachedModel.emplace(std::any_cast<T>(std::move(loaded)));
        _cachedModel.emplace();
        serializer.Serialize(&*_cachedModel);
        return *_cachedModel;
    }
    void SetModel(T model) override { _cachedModel = std::move(model); }
    void SaveChanges() override { _saveScheduled = true; }

    // Writes now (if a model was ever loaded) and resets the schedule.
    void ForceSaveChanges() {
        _saveScheduled = false;
        _secondsSinceLastWrite = 0;
        _framesSinceLastWrite = 0;
        if (_cachedModel && _serializer) _serializer->Serialize(&*_cachedModel);
    }

    static void Reflect(TypeBuilder<PersistentModelContainer>& t) {
        t.template Base<Component>()
            .template Implements<IModelContainer<T>>()
            .Field("_writeIntervalType", &PersistentModelContainer::_writeIntervalType)
            .Field("_intervalSize", &PersistentModelContainer::_intervalSize);
    }

protected:
    void Awake() override {
        _serializer = GetComponent<ModelSerializer>();
        if (!_serializer) {
            log::Error(this, "{}", MissingSerializerMessage());
            return;
        }
        _serializer->SetUp(TypeOf<T>());
    }

    void LateUpdate() override {
        _framesSinceLastWrite += 1;
        _secondsSinceLastWrite += static_cast<float>(GetWorld().Time().deltaTime);
        if (!_saveScheduled) return;
        const bool due = _writeIntervalType == WriteIntervalType::Seconds ? _secondsSinceLastWrite >= _intervalSize
                                                                          : _framesSinceLastWrite >= _intervalSize;
        if (due) ForceSaveChanges();
    }

    // Flushed as on quit: an application in the background may be ended without another call.
    void OnApplicationPause(bool paused) override {
        if (paused) CleanUp();
    }
    void OnDisable() override { CleanUp(); }
    void OnApplicationQuit() override { CleanUp(); }

    WriteIntervalType _writeIntervalType = WriteIntervalType::Frames;
    float _intervalSize = 1;

private:
    void CleanUp() {
        if (!_serializer) return;
        ForceSaveChanges();
        if (_serializer->IsSetUp()) _serializer->Flush();
    }

    std::string MissingSerializerMessage() const {
        return fmt::format("{} requires a {}.", GetGameObject().Name(), TypeOf<ModelSerializer>()->name);
    }

    ModelSerializer& RequireSerializer() {
        if (!_serializer) throw InvalidOperationError(MissingSerializerMessage());
        return *_serializer;
    }

    ModelSerializer* _serializer = nullptr; // on the same object, so it lives as long as this one
    std::optional<T> _cachedModel;
    bool _saveScheduled = false;
    float _secondsSinceLastWrite = 0;
    int _framesSinceLastWrite = 0;
};

} // namespace rl
