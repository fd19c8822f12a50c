/*
 * Describes the persistence enumerations, serializers, log component and models to the type
 * registry, with bases ahead of the types that name them.
 */
#include "game/persistence/model_container_types.h"

#include "game/persistence/binary_model_serializer.h"
#include "game/persistence/model_container.h"
#include "game/persistence/model_serialization_log.h"
#include "game/persistence/secure_model_serializer.h"
#include "game/persistence/xml_model_serializer.h"

namespace rl {

// Must run once only: RegisterModelCodec throws for a type it already has.
void RegisterModelContainerTypes() {
    // The numbers repeat the enumerators' own values and have to change together with them.
    DefineEnum<WriteIntervalType>("WriteIntervalType", {{"Frames", 0}, {"Seconds", 1}});
    DefineEnum<Encryption>("Encryption", {{"Base64", 0}, {"RijndaelManaged", 1}});
    DefineEnum<ModelLogLevel>("LogLevel", {{"Default", 0}, {"Warning", 1}, {"Error", 2}});
    DefineInterface<IModelSerializer>("IModelSerializer");
    DefineType<ModelSerializer>("ModelSerializer");
    DefineType<FileModelSerializer>("FileModelSerializer");
    DefineType<BinaryModelSerializer>("BinaryModelSerializer");
    DefineType<XmlModelSerializer>("XmlModelSerializer");
    DefineType<SecureModelSerializer>("SecureModelSerializer");
    DefineType<ModelSerializationLog>("ModelSerializationLog");
    DefineModel<CarsData>();
    DefineModel<ConstructionPlacementModel>();
    // Comes after DefineModel, which registers the PersistentModelContainer this type names as its
    // base.
    DefineType<ConstructionPlacementPersistentContainer>("ConstructionPlacementPersistentContainer");
}

} // namespace rl
