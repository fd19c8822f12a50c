/*
 * Makes the camera and constraint types known by name to the type system, so that designer data
 * can refer to them. Interfaces, the curve enum and the source structs are defined first, then the
 * components whose Reflect functions use them.
 */
#include "engine/camera/register_camera_types.h"

#include "engine/assets/value_reader.h"
#include "engine/camera/camera_rig_settings.h"
#include "engine/camera/parent_constraint.h"
#include "engine/camera/position_constraint.h"
#include "engine/camera/virtual_camera.h"

namespace rl {

void RegisterCameraTypes() {
    DefineInterface<IVirtualCamera>("IVirtualCamera");
    DefineInterface<ICameraNoise>("ICameraNoise");
    DefineInterface<IConstraint>("IConstraint");
    // Data spells a curve by these names, and the numbers are converted to the enum, so they must
    // match its values.
    DefineEnum<CameraBlendCurve>(
        "CameraBlendCurve", {{"Cut", 0}, {"Linear", 1}, {"EaseInOut", 2}, {"EaseIn", 3}, {"EaseOut", 4}});

    // Designer data writes a source as {"source": {"ref": "<object id>"}, "weight": 1, ...}.
    DefineValueType<PositionConstraintSource>("PositionConstraintSource");
    // The constraints' _sources fields are vectors, so the vector type is defined beside its
    // element type.
    DefineValueType<std::vector<PositionConstraintSource>>("PositionConstraintSource[]");
    AddValueStruct(TypeOf<PositionConstraintSource>(),
                   {StructMemberOf("source", &PositionConstraintSource::source),
                    StructMemberOf("weight", &PositionConstraintSource::weight)});
    // Same source and weight members as above, plus the two offsets that only the parent
    // constraint reads.
    DefineValueType<ParentConstraintSource>("ParentConstraintSource");
    DefineValueType<std::vector<ParentConstraintSource>>("ParentConstraintSource[]");
    AddValueStruct(TypeOf<ParentConstraintSource>(),
                   {StructMemberOf("source", &ParentConstraintSource::source),
                    StructMemberOf("weight", &ParentConstraintSource::weight),
                    StructMemberOf("positionOffset", &ParentConstraintSource::positionOffset),
                    StructMemberOf("rotationOffset", &ParentConstraintSource::rotationOffset)});

    DefineType<VirtualCamera>("VirtualCamera");
    DefineType<CameraRigSettings>("CameraRigSettings");
    DefineType<PositionConstraint>("PositionConstraint");
    DefineType<ParentConstraint>("ParentConstraint");
}

} // namespace rl
