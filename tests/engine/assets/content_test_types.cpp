/*
 * Registers the test enums, structs, components and assets by name, then supplies the check that
 * runs on a built Stage and the path of the JSON fixtures. The names given here are what content
 * files write, such as "ContentTest.Motor" as a component's type and "shifts" as a key of its
 * fields. Registration has to come before a Content is made, so the fixtures call it while their
 * first members are initialised.
 */
#include "tests/engine/assets/content_test_types.h"

#include "engine/assets/value_reader.h"

namespace rl::test {

// The static's initialiser does the work, so the first call registers everything and later calls
// from other fixtures do nothing. The returned true only gives the static a value.
void DefineContentTestTypes() {
    static const bool once = [] {
        DefineEnum<Surface>("ContentTest.Surface", {{"Asphalt", 0}, {"Gravel", 1}, {"Snow", 2}});
        // Each wheel has its own bit, so a sum names one set: 9 is FrontLeft (1) with RearRight
        // (8).
        DefineEnum<Wheels>(
            "ContentTest.Wheels",
            {{"None", 0}, {"FrontLeft", 1}, {"FrontRight", 2}, {"RearLeft", 4}, {"RearRight", 8}});
        DefineType<Tuning>("ContentTest.Tuning")
            .Base<Asset>()
            .Field("grip", &Tuning::grip)
            .Field("label", &Tuning::label)
            .Field("fallback", &Tuning::fallback);
        DefineType<Gauge>("ContentTest.Gauge").Base<Component>().Field("label", &Gauge::label);
        DefineType<Motor>("ContentTest.Motor")
            .Base<Component>()
            .Field("gears", &Motor::gears)
            .Field("torque", &Motor::torque)
            .Field("power", &Motor::power)
            .Field("ratio", &Motor::ratio)
            .Field("turbo", &Motor::turbo)
            .Field("label", &Motor::label)
            .Field("offset", &Motor::offset)
            .Field("mount", &Motor::mount)
            .Field("weights", &Motor::weights)
            .Field("tilt", &Motor::tilt)
            .Field("paint", &Motor::paint)
            .Field("torqueCurve", &Motor::torqueCurve)
            .Field("manual", &Motor::manual)
            .Field("surface", &Motor::surface)
            .Field("driven", &Motor::driven)
            .Field("shifts", &Motor::shifts)
            .Field("tuning", &Motor::tuning)
            .Field("tunings", &Motor::tunings);
        DefineValueType<Coupling>("ContentTest.Coupling");
        AddValueStruct(TypeOf<Coupling>(), {StructMemberOf("label", &Coupling::label),
                                            StructMemberOf("gauge", &Coupling::gauge)});
        // The member injected is left out on purpose: Construct sets it, not the data.
        DefineType<Dashboard>("ContentTest.Dashboard")
            .Base<Gauge>()
            .Construct(&Dashboard::Construct)
            .Field("motor", &Dashboard::motor)
            .Field("needles", &Dashboard::needles)
            .Field("owner", &Dashboard::owner)
            .Field("couplings", &Dashboard::couplings);
        DefineType<Paint>("ContentTest.Paint").Base<Asset>().Field("gloss", &Paint::gloss);
        DefineType<Metallic>("ContentTest.Metallic").Base<Paint>();
        DefineType<Sprayer>("ContentTest.Sprayer")
            .Base<Component>()
            .Field("paint", &Sprayer::paint)
            .Field("metallic", &Sprayer::metallic);
        // Spin is pure virtual, so data can name this type but no instance can be made.
        DefineType<Gadget>("ContentTest.Gadget").Base<Component>();
        DefineType<Stage>("ContentTest.Stage")
            .Base<Asset>()
            .Field("laps", &Stage::laps)
            .Field("title", &Stage::title)
            .Field("tunings", &Stage::tunings)
            .CheckLoaded(&Stage::CheckLoaded);
        DefineType<Hitch>("ContentTest.Hitch")
            .Base<Component>()
            .Field("stage", &Hitch::stage)
            .CheckLoaded(&Hitch::CheckLoaded);
        return true;
    }();
    (void)once;
}

void Stage::CheckLoaded(std::vector<ContentProblem>& problems) {
    const auto first = title.find_first_not_of(' ');
    // For "  Oval " first is 2 and the last non-space 5, so 4 characters are kept. A title of
    // spaces alone has no first, and substr would throw on npos.
    title = first == std::string::npos ? "" : title.substr(first, title.find_last_not_of(' ') - first + 1);
    if (laps <= 0) problems.push_back({"/laps", "expected laps above 0, found " + std::to_string(laps)});
    // Null entries are skipped, and the index goes into the path, as in "/tunings/2".
    for (std::size_t i = 0; i < tunings.size(); ++i)
        if (tunings[i] && tunings[i]->grip < 0)
            problems.push_back(
                {"/tunings/" + std::to_string(i), "expected a tuning with grip of at least 0"});
}

std::filesystem::path FixturesFolder() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures";
}

} // namespace rl::test
