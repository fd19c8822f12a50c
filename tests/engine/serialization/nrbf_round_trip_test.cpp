/*
 * Checks the NRBF writer and reader against each other: a graph is built in memory, written to
 * bytes, read back and compared with the original. Sample builds one root that mixes primitives,
 * strings, nulls, nested classes and arrays, and several tests start from it. Two tests look past
 * equal values, at pointer identity and at the raw bytes, to see that a shared array and a
 * repeated string are kept once. The last test covers what the writer refuses.
 */
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "engine/serialization/serialization_error.h"

#include <gtest/gtest.h>

namespace rl::nrbf {
namespace {

constexpr const char* kLib = "Tests, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";

const MemberType kObjectArray{BinaryType::ObjectArray, {}, {}, {}};
const MemberType kStringArray{BinaryType::StringArray, {}, {}, {}};

ClassPtr Point(int32_t x) {
    auto point = std::make_shared<ClassRecord>();
    point->Name = "Point";
    point->Library = kLib;
    point->IsValueType = true;
    point->Members = {{"X", MemberType::Of(PrimitiveType::Int32), Primitive::Int32(x)}};
    return point;
}

// The default MemberType as element type lets one array hold a string, an Int32, a class record
// and nulls side by side.
ArrayPtr ObjectArray(std::vector<Value> items) {
    return std::make_shared<ArrayRecord>(ArrayRecord{MemberType{}, std::move(items)});
}

// Every kind of value the writer knows, in one graph.
ClassRecord Sample() {
    auto shared = ObjectArray({std::string("shared")});
    // 304 slots, all null at first. Filling slots 1 and 4 leaves null runs of 1, 2 and 299, and
    // the last is longer than a one-byte count can express.
    std::vector<Value> withNullRuns(1 + 1 + 2 + 300, std::monostate{});
    withNullRuns[1] = Primitive::Int32(5);
    withNullRuns[4] = Point(3);
    auto points =
        std::make_shared<ArrayRecord>(ArrayRecord{MemberType::Class("Point", kLib), {Point(1), Point(2)}});
    auto ints = std::make_shared<ArrayRecord>(
        ArrayRecord{MemberType::Of(PrimitiveType::Int32), {Primitive::Int32(-1), Primitive::Int32(7)}});
    auto inner = std::make_shared<ClassRecord>();
    inner->Name = "Inner";
    inner->Library = kLib;
    inner->Members = {{"Ints", MemberType::PrimitiveArray(PrimitiveType::Int32), ArrayPtr(ints)}};

    ClassRecord root;
    root.Name = "Root";
    root.Library = kLib;
    // A Primitive holds its bits in the second field, or its text in the third for Char and
    // Decimal. SByte 0xFE is -2, and the Int64 has its top and bottom bits set, so a loss at
    // either end shows. First and Second hold the same pointer.
    root.Members = {
        {"Flag", MemberType::Of(PrimitiveType::Boolean), Primitive{PrimitiveType::Boolean, 1, {}}},
        {"Small", MemberType::Of(PrimitiveType::SByte), Primitive{PrimitiveType::SByte, 0xFE, {}}},
        {"Wide", MemberType::Of(PrimitiveType::Int64),
         Primitive{PrimitiveType::Int64, 0x8000000000000001, {}}},
        {"Real", MemberType::Of(PrimitiveType::Double),
         Primitive{PrimitiveType::Double, 0x400921FB54442D18, {}}},
        {"Letter", MemberType::Of(PrimitiveType::Char), Primitive{PrimitiveType::Char, 0, "\xE2\x82\xAC"}},
        {"Money", MemberType::Of(PrimitiveType::Decimal), Primitive{PrimitiveType::Decimal, 0, "12.50"}},
        {"Name", MemberType::String(), std::string("Grüße, 世界 🚗")},
        {"SameName", MemberType::String(), std::string("Grüße, 世界 🚗")},
        {"Nothing", MemberType::String(), std::monostate{}},
        {"Boxed", MemberType{}, Primitive::Int32(42)},
        {"Inline", MemberType::Class("Point", kLib), Point(9)},
        {"Inner", MemberType::Class("Inner", kLib), ClassPtr(inner)},
        {"Points", MemberType::Class("Point[]", kLib), ArrayPtr(points)},
        {"Mixed", kObjectArray, ObjectArray(withNullRuns)},
        {"First", kObjectArray, ArrayPtr(shared)},
        {"Second", kObjectArray, ArrayPtr(shared)},
        {"Empty", kStringArray, std::make_shared<ArrayRecord>(ArrayRecord{MemberType::String(), {}})},
    };
    return root;
}

TEST(NrbfRoundTrip, EveryKindOfValueReadsBackAsWritten) {
    ClassRecord root = Sample();
    ClassPtr back = ReadNrbf(WriteNrbf(root));
    // This must stop the test on a mismatch, because the loop indexes the members read back by the
    // root's count.
    ASSERT_EQ(back->Members.size(), root.Members.size());
    for (std::size_t i = 0; i < root.Members.size(); ++i) {
        EXPECT_EQ(back->Members[i].Name, root.Members[i].Name);
        EXPECT_EQ(back->Members[i].Type, root.Members[i].Type) << root.Members[i].Name;
        EXPECT_TRUE(SameValue(back->Members[i].Data, root.Members[i].Data)) << root.Members[i].Name;
    }
    EXPECT_TRUE(SameClass(root, *back));
}

TEST(NrbfRoundTrip, SharedObjectsStayShared) {
    ClassPtr back = ReadNrbf(WriteNrbf(Sample()));
    // Comparing the shared pointers asks for one object in memory; two arrays of equal content
    // would fail here.
    EXPECT_EQ(std::get<ArrayPtr>(back->Find("First")->Data), std::get<ArrayPtr>(back->Find("Second")->Data));
}

TEST(NrbfRoundTrip, RepeatedStringIsWrittenOnce) {
    ClassRecord root = Sample();
    auto bytes = WriteNrbf(root);
    std::string text(bytes.begin(), bytes.end());
    std::string name = "Grüße, 世界 🚗";
    auto first = text.find(name);
    ASSERT_NE(first, std::string::npos);
    // The search resumes one byte after the first hit, so a second copy, written for SameName,
    // would be found.
    EXPECT_EQ(text.find(name, first + 1), std::string::npos);
}

// A record of a class whose first record had other members cannot name that one's layout.
TEST(NrbfRoundTrip, RecordsOfOneClassInTwoLayoutsKeepTheirOwnMembers) {
    // Copies the record, giving a Point with X 2 and Y 5 beside the one-member Points A and C. C
    // comes after the wider layout, so it must still read back with X alone.
    auto wider = std::make_shared<ClassRecord>(*Point(2));
    wider->Members.push_back({"Y", MemberType::Of(PrimitiveType::Int32), Primitive::Int32(5)});
    ClassRecord root;
    root.Name = "Root";
    root.Library = kLib;
    const MemberType point = MemberType::Class("Point", kLib);
    root.Members = {{"A", point, Point(1)}, {"B", point, ClassPtr(wider)}, {"C", point, Point(3)}};
    EXPECT_TRUE(SameClass(*ReadNrbf(WriteNrbf(root)), root));
}

TEST(NrbfWriter, RejectsPrimitiveOfTheWrongDeclaredType) {
    ClassRecord root;
    root.Name = "Root";
    root.Library = kLib;
    // The value 1 would fit an Int32, so it is the differing type that must be refused, not the
    // range.
    root.Members = {{"Count", MemberType::Of(PrimitiveType::Int32), Primitive{PrimitiveType::Int64, 1, {}}}};
    EXPECT_THROW(WriteNrbf(root), SerializationError);
    root.Members[0].Data = std::string("text");
    EXPECT_THROW(WriteNrbf(root), SerializationError);
}

} // namespace
} // namespace rl::nrbf
