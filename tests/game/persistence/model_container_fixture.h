#pragma once
// A world whose model files go to a folder of the test's own, and containers (of CarsData unless
// asked) over any serializer, built as the game's scenes build them (serializer and log beside the
// container).

#include "game/persistence/model_container_types.h"
#include "game/persistence/model_serialization_log.h"
#include "game/store/cars_data_container.h"
#include "tests/engine/storage/storage_test_support.h"
#include "tests/support/world_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace rl::test {

// A base of its own, made before the world and gone after it: the containers' last writes, when the
// world tears down, still find their folder.
struct ModelFolder {
    TempDir dir;
};

class ModelContainerTest : protected ModelFolder, public WorldTest {
protected:
    ModelContainerTest() { FileModelSerializer::SetDataFolder(dir.Path()); }

    // `configure` sets the serializer's designer fields before it wakes.
    template <class Serializer, class Container = CarsDataContainer>
    Container& Make(const std::function<void(Serializer&)>& configure = {}) {
        Container* container = nullptr;
        Build("cars", [&](GameObject& object) {
            Serializer& serializer = object.AddComponent<Serializer>();
            if (configure) configure(serializer);
            object.AddComponent<ModelSerializationLog>();
            container = &object.AddComponent<Container>();
        });
        return *container;
    }

    std::filesystem::path File() const { return dir.Path() / "file.save"; }

    // The files the serializers moved aside as unreadable.
    std::vector<std::filesystem::path> Backups() const {
        std::vector<std::filesystem::path> backups;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().filename().string().starts_with("file.save.unreadable-"))
                backups.push_back(entry.path());
        return backups;
    }
};

} // namespace rl::test
