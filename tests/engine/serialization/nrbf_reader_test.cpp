/*
 * Feeds byte streams to ReadNrbf and checks the class graph that comes back, or the
 * SerializationError that refuses them. Most inputs are assembled record by record with Stream,
 * directly or through small builders that take a depth, count or size. Broken inputs sit in one
 * table that drives a parameterized test, and the reader's limits sit in another that is tried at
 * the limit and one past it. Some graphs also go through WriteNrbf and back, so that reader and
 * writer are held to the same idea of a graph.
 */
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "engine/serialization/serialization_error.h"
#include "engine/serialization/serialization_limits.h"
#include "tests/engine/serialization/nrbf_test_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rl::nrbf {
namespace {

using nrbf_test::Stream;

// std::get throws when the value is not a Primitive, so a wrong kind ends the test instead of
// yielding a number.
int32_t IntOf(const Value& value) {
    return std::get<Primitive>(value).AsInt32().value();
}

// Hand-assembled byte fixtures read best one record per line.
// clang-format off
// Legal but unusual choices a writer may make: a negative library id, a library record in the middle
// of an array, references to objects defined later, non-consecutive and negative ids, null runs.
TEST(NrbfReader, AcceptsAnyValidRecordOrder) {
    Stream s;
    s.Header(10).Library(-5, "Lib");
    // Id 10 is the one the header names as root. The three member names are followed by three type
    // codes, then the library id, then the three values.
    s.Byte(0x05).I32(10).Str("Holder").I32(3).Str("Text").Str("Items").Str("Again");
    s.Byte(0x01).Byte(0x02).Byte(0x01).I32(-5);                 // String, Object, String; library -5
    s.Byte(0x09).I32(77).Byte(0x09).I32(30).Byte(0x09).I32(77); // forward references
    // The six items are two nulls, two Points, the boxed Int64 and one more null. The library
    // record among them must not be counted as an item.
    s.Byte(0x10).I32(30).I32(6);                                // ArraySingleObject of 6
    s.Byte(0x0D).Byte(2);                                       // two nulls
    s.Library(99, "Other");                                     // a library between items
    s.Byte(0x05).I32(-3).Str("Point").I32(1).Str("X").Byte(0x00).Byte(0x08).I32(99).I32(7);
    // Carries no names or types of its own: the layout comes from record -3, so the 8 is read as
    // X.
    s.Byte(0x01).I32(-4).I32(-3).I32(8); // same class by metadata id
    s.Byte(0x08).Byte(0x09).Bytes.insert(s.Bytes.end(), {1, 0, 0, 0, 0, 0, 0, 0}); // boxed Int64 1
    s.Byte(0x0A);                                                                  // one null
    s.Byte(0x06).I32(77).Str("h\xC3\xA9llo");                                      // the string, defined last
    s.Byte(0x0B);

    ClassPtr root = ReadNrbf(s.Bytes);
    EXPECT_EQ(root->Name, "Holder");
    EXPECT_EQ(root->Library, "Lib");
    // Text and Again both refer to id 77, which is defined only after the array, so references
    // have to be resolved once later records are known.
    EXPECT_EQ(std::get<std::string>(root->Find("Text")->Data), "h\xC3\xA9llo");
    EXPECT_EQ(std::get<std::string>(root->Find("Again")->Data), "h\xC3\xA9llo");
    // A reference into the array that root keeps alive, so root must outlive it.
    const auto& items = std::get<ArrayPtr>(root->Find("Items")->Data)->Items;
    ASSERT_EQ(items.size(), 6u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(items[0]));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(items[1]));
    const ClassRecord& first = *std::get<ClassPtr>(items[2]);
    EXPECT_EQ(first.Library, "Other");
    // Both the position and the id matter: the record stands inline as an array item and its id is
    // negative.
    EXPECT_TRUE(first.IsValueType);
    EXPECT_EQ(IntOf(first.Find("X")->Data), 7);
    EXPECT_EQ(IntOf(std::get<ClassPtr>(items[3])->Find("X")->Data), 8);
    EXPECT_EQ(std::get<Primitive>(items[4]), (Primitive{PrimitiveType::Int64, 1, {}}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(items[5]));
}

TEST(NrbfReader, AcceptsLongNullRunAndBackwardReference) {
    Stream s;
    s.Header(1).Library(2, "Lib");
    s.Byte(0x05).I32(1).Str("Root").I32(2).Str("A").Str("B").Byte(0x02).Byte(0x02).I32(2);
    // One string plus 300 nulls fill the 301 items. A run of 300 does not fit the one-byte count
    // of record 0x0D, so it takes 0x0E with a four-byte count.
    s.Byte(0x11).I32(3).I32(301).Byte(0x06).I32(4).Str("x").Byte(0x0E).I32(300); // ArraySingleString
    s.Byte(0x09).I32(4);                                                         // back to "x"
    s.Byte(0x0B);
    ClassPtr root = ReadNrbf(s.Bytes);
    const auto& items = std::get<ArrayPtr>(root->Find("A")->Data)->Items;
    ASSERT_EQ(items.size(), 301u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(items[300]));
    EXPECT_EQ(std::get<std::string>(root->Find("B")->Data), "x");
}

// A root "Root" of library 2 with one member of the given kind (and type info), then `rest`.
Stream OneMember(uint8_t kind, const std::function<void(Stream&)>& typeInfo,
                 const std::function<void(Stream&)>& rest) {
    Stream s;
    s.Header(1).Library(2, "Lib");
    s.Byte(0x05).I32(1).Str("Root").I32(1).Str("M").Byte(kind);
    // Extra type information belongs between the type code and the library id, so it is written by
    // a callback at this point.
    typeInfo(s);
    s.I32(2);
    // Writes the member's value and, where reading is meant to get that far, the end record too;
    // nothing is appended after it.
    rest(s);
    return s;
}

// Serves member kinds without extra type information, and also as an empty `rest` for inputs that
// must fail before a value is read.
void NoInfo(Stream&) {}

// Bytes is a function, so an input is built when its test runs and not during static
// initialization. Message needs to be only a part of the error text.
struct Malformed {
    const char* Name;
    std::function<std::vector<uint8_t>()> Bytes;
    const char* Message;
};

// Every record has the single member Next, and its value is the next record written inline.
// Nested(2) gives the root, then -2 inside it, then -3 inside that. One null closes the innermost
// record, and with it all the others.
std::vector<uint8_t> Nested(int depth) {
    Stream s;
    s.Header(1).Library(2, "Lib");
    s.Byte(0x05).I32(1).Str("Node").I32(1).Str("Next").Byte(0x02).I32(2);
    for (int i = 0; i < depth; ++i)
        s.Byte(0x01).I32(-2 - i).I32(1);
    s.Byte(0x0A).Byte(0x0B);
    return s.Bytes;
}

// One long string, referenced from every item of a big array.
std::vector<uint8_t> RepeatedLongString() {
    // The file is small, about 100,000 bytes of text plus 1000 references of five bytes each, but
    // a copy of the string per item would come to 100 million characters.
    Stream s;
    s.Header(1).Library(2, "Lib");
    s.Byte(0x05).I32(1).Str("Root").I32(2).Str("Text").Str("Items").Byte(0x01).Byte(0x02).I32(2);
    s.Byte(0x06).I32(3).Str(std::string(100'000, 'x')).Byte(0x10).I32(4).I32(1000);
    for (int i = 0; i < 1000; ++i) s.Byte(0x09).I32(3);
    s.Byte(0x0B);
    return s.Bytes;
}

// Huge counts must be refused from the number alone. A member count can be held against the bytes
// left in the file, but an object array cannot, since a short null run may legally fill a long
// one; there the limit on values applies. In InvalidUtf8, the byte 0xC0 never occurs in valid
// UTF-8.
const Malformed kMalformed[] = {
    {"Empty", [] { return std::vector<uint8_t>{}; }, "unexpected end of data"},
    {"NoHeader", [] { return Stream().Byte(0x01).I32(1).Bytes; }, "no header record"},
    {"WrongVersion", [] { return Stream().Byte(0).I32(1).I32(-1).I32(2).I32(0).Bytes; },
     "format version 2.0"},
    {"UnknownRecordType", [] { return Stream().Header(1).Byte(0x20).Bytes; }, "unexpected record type 32"},
    {"MethodCallRecord", [] { return Stream().Header(1).Byte(0x15).I32(0).Bytes; },
     "unexpected record type 21"},
    {"HugeStringLength",
     [] {
         // The prefix holds seven bits per byte, lowest first: four times 0x7F and then 7 make
         // 2^31 - 1. That is a proper length, but no text follows it.
         return Stream().Header(1).Byte(0x0C).I32(2).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x07).Bytes;
     },
     "runs past the end"},
    {"OverlongStringLength",
     [] {
         // Differs from the case above only in the fifth byte, whose seven set bits push the value
         // beyond 31 bits, so the prefix itself is at fault.
         return Stream().Header(1).Byte(0x0C).I32(2).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x7F).Bytes;
     },
     "length prefix is too long"},
    {"InvalidUtf8", [] { return Stream().Header(1).Library(2, "a\xC0\xAF").Bytes; }, "not valid UTF-8"},
    {"NegativeMemberCount", [] { return Stream().Header(1).Byte(0x04).I32(1).Str("C").I32(-1).Bytes; },
     "negative member count"},
    {"HugeMemberCount", [] { return Stream().Header(1).Byte(0x04).I32(1).Str("C").I32(0x7FFFFFFF).Bytes; },
     "more than the rest"},
    {"NegativeArrayLength", [] { return Stream().Header(1).Byte(0x0F).I32(1).I32(-4).Byte(0x08).Bytes; },
     "negative array length"},
    {"HugeArrayLength", [] { return Stream().Header(1).Byte(0x10).I32(1).I32(0x7FFFFFFF).Bytes; },
     "too many values"},
    {"PrimitiveArrayPastEnd",
     [] { return Stream().Header(1).Byte(0x0F).I32(1).I32(1000).Byte(0x08).I32(5).Bytes; },
     "runs past the end"},
    {"NullRunPastArrayEnd",
     [] { return Stream().Header(1).Byte(0x10).I32(1).I32(2).Byte(0x0E).I32(3).Bytes; },
     "longer than the rest"},
    {"NullRunAsMember", [] { return OneMember(0x02, NoInfo, [](Stream& s) { s.Byte(0x0D).Byte(2); }).Bytes; },
     "only stand for array items"},
    {"UnknownPrimitiveType",
     [] {
         // Kind 0 is a primitive member, and its type information is the code 4. Reading stops
         // there, so no value is supplied.
         return OneMember(
                    0x00, [](Stream& s) { s.Byte(0x04); }, NoInfo).Bytes;
     },
     "unknown primitive type code 4"},
    {"UnknownMemberTypeCode", [] { return OneMember(0x09, NoInfo, NoInfo).Bytes; },
     "unknown member type code 9"},
    {"UnknownLibrary", [] { return Stream().Header(1).Byte(0x05).I32(1).Str("C").I32(0).I32(7).Bytes; },
     "unknown library id 7"},
    {"UnknownMetadata", [] { return Stream().Header(1).Byte(0x01).I32(1).I32(5).Bytes; },
     "unknown metadata id 5"},
    {"MultiDimensionalArray", [] { return Stream().Header(1).Byte(0x07).I32(1).Byte(2).I32(2).Bytes; },
     "single-dimension"},
    {"DanglingReference",
     [] { return OneMember(0x02, NoInfo, [](Stream& s) { s.Byte(0x09).I32(9).Byte(0x0B); }).Bytes; },
     "never defined"},
    {"SelfReference",
     [] { return OneMember(0x02, NoInfo, [](Stream& s) { s.Byte(0x09).I32(1).Byte(0x0B); }).Bytes; },
     "reference loop"},
    {"ReferenceLoop",
     [] {
         // The root is not part of the loop: it leads to array 3, which leads to 4 and back to 3.
         // A check that only looked for a way back to the root would miss this.
         return OneMember(0x02, NoInfo,
                          [](Stream& s) {
                              s.Byte(0x09).I32(3);
                              s.Byte(0x10).I32(3).I32(1).Byte(0x09).I32(4); // array 3 -> array 4
                              s.Byte(0x10).I32(4).I32(1).Byte(0x09).I32(3); // array 4 -> array 3
                              s.Byte(0x0B);
                          }).Bytes;
     },
     "reference loop"},
    {"StringMemberHoldsObject",
     [] { return OneMember(0x01, NoInfo, [](Stream& s) { s.Byte(0x10).I32(3).I32(0).Byte(0x0B); }).Bytes; },
     "member 'M' of 'Root' is declared String"},
    {"PrimitiveArrayMemberHoldsString",
     [] {
         // Kind 7 with code 8 declares an Int32 array. The string record is well formed, so it is
         // the mismatch with the declaration that must be reported.
         return OneMember(
                    0x07, [](Stream& s) { s.Byte(0x08); },
                    [](Stream& s) { s.Byte(0x06).I32(3).Str("x").Byte(0x0B); }).Bytes;
     },
     "declared Int32[]"},
    {"DuplicateId",
     [] { return OneMember(0x02, NoInfo, [](Stream& s) { s.Byte(0x06).I32(1).Str("x").Byte(0x0B); }).Bytes; },
     "defined twice"},
    {"RootIsNotAClass", [] { return Stream().Header(1).Byte(0x06).I32(1).Str("x").Byte(0x0B).Bytes; },
     "not a class record"},
    {"DataAfterEnd",
     [] { return OneMember(0x01, NoInfo, [](Stream& s) { s.Byte(0x0A).Byte(0x0B).Byte(0x00); }).Bytes; },
     "after the end record"},
    {"NestedTooDeeply", [] { return Nested(kMaxDepth + 5); }, "nested too deeply"},
    {"StringReferencedTooOften", RepeatedLongString, "repeated too often"},
};

// Only inline records with negative ids are value records; top-level ones are objects of their own,
// so what is read writes back to the same graph.
TEST(NrbfReader, NegativeIdsOfTopLevelRecordsDoNotMakeValueRecords) {
    Stream s;
    s.Header(-11).Library(2, "Lib");
    // The child is a reference to -3, not a record written in place, so its negative id alone must
    // not turn it into a value record.
    s.Byte(0x05).I32(-11).Str("Root").I32(1).Str("Child").Byte(0x02).I32(2).Byte(0x09).I32(-3);
    s.Byte(0x05).I32(-3).Str("Leaf").I32(0).I32(2);
    s.Byte(0x0B);
    ClassPtr root = ReadNrbf(s.Bytes);
    EXPECT_FALSE(root->IsValueType);
    EXPECT_FALSE(std::get<ClassPtr>(root->Find("Child")->Data)->IsValueType);
    EXPECT_TRUE(SameClass(*ReadNrbf(WriteNrbf(*root)), *root));
}

// The header may name a value record written inside another record as the root; it is still read as
// an object of its own, which is how it is written back.
TEST(NrbfReader, RootNestedInAnotherRecordIsAnObjectOfItsOwn) {
    Stream s;
    s.Header(-3).Library(2, "Lib");
    s.Byte(0x05).I32(1).Str("Holder").I32(1).Str("Inner").Byte(0x02).I32(2);
    // Inline with a negative id, this would be a value record if Holder were the root. Being named
    // in the header overrides that.
    s.Byte(0x05).I32(-3).Str("Leaf").I32(1).Str("X").Byte(0x00).Byte(0x08).I32(2).I32(7); // inline
    s.Byte(0x0B);
    ClassPtr root = ReadNrbf(s.Bytes);
    EXPECT_EQ(root->Name, "Leaf");
    EXPECT_FALSE(root->IsValueType);
    EXPECT_EQ(IntOf(root->Find("X")->Data), 7);
    // The graph written here starts at Leaf; Holder is not reachable from it and does not come
    // back.
    EXPECT_TRUE(SameClass(*ReadNrbf(WriteNrbf(*root)), *root));
}
// clang-format on

void PrintTo(const Malformed& input, std::ostream* out) {
    *out << input.Name;
}

class NrbfMalformed : public testing::TestWithParam<Malformed> {};

// Only SerializationError is caught. If a malformed input led to some other exception, such as a
// failed allocation, it would escape and GoogleTest would report the test as failed.
TEST_P(NrbfMalformed, IsRejectedWithWhatAndWhere) {
    try {
        ReadNrbf(GetParam().Bytes());
        FAIL() << "accepted";
    } catch (const SerializationError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().Message), std::string::npos) << error.what();
        // The error must also carry the offset at which reading failed, even for the empty input.
        EXPECT_TRUE(error.Offset().has_value()) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, NrbfMalformed, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<Malformed>& p) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique, so new table entries must keep to
                             // that.
                             return std::string(p.param.Name);
                         });

// A chain of top-level records, each referring to the next: `references` references to follow.
std::vector<uint8_t> Chain(int references) {
    // The root's own reference counts as the first. Chain(2) is root to 3, 3 to 4, and a null in
    // 4. The records lie side by side in the file, so depth arises only from following references.
    // At least one reference is needed, as Chain(0) would leave id 3 undefined.
    Stream s;
    s.Header(1).Library(2, "Lib");
    s.Byte(0x05).I32(1).Str("Node").I32(1).Str("Next").Byte(0x02).I32(2).Byte(0x09).I32(3);
    for (int i = 1; i <= references; ++i) {
        s.Byte(0x01).I32(2 + i).I32(1); // ClassWithId of the root's layout
        if (i < references)
            s.Byte(0x09).I32(3 + i);
        else
            s.Byte(0x0A);
    }
    s.Byte(0x0B);
    return s.Bytes;
}

// A root whose one member costs two value slots (its layout's and its value's), holding a byte array
// of `items` items, one slot each.
std::vector<uint8_t> ByteArray(std::size_t items) {
    Stream s;
    s.Header(1).Library(2, "Lib");
    s.Byte(0x05).I32(1).Str("Root").I32(1).Str("Bytes").Byte(0x02).I32(2).Byte(0x09).I32(3);
    // The length is a signed 32-bit field, so `items` has to fit one.
    s.Byte(0x0F).I32(3).I32(static_cast<int32_t>(items)).Byte(0x02);
    s.Bytes.resize(s.Bytes.size() + items, 0x2A);
    s.Byte(0x0B);
    return s.Bytes;
}

// A valid file of exactly `size` bytes: a root with one string member, as long as it takes.
std::vector<uint8_t> OfSize(std::size_t size) {
    // Everything but the text and its length prefix has a fixed size. Building a file with 2^21
    // characters therefore shows the overhead, and the wanted length is `size` minus that
    // overhead.
    const auto with = [](std::size_t length) {
        Stream s;
        s.Header(1).Library(2, "Lib");
        s.Byte(0x05).I32(1).Str("Root").I32(1).Str("Text").Byte(0x01).I32(2);
        s.Byte(0x06).I32(3).Str(std::string(length, 'x')).Byte(0x0B);
        return s.Bytes;
    };
    // Four bytes of length prefix, as every length from 2^21 to 2^28 takes.
    const std::size_t length = size - with(1u << 21).size() + (1u << 21);
    std::vector<uint8_t> bytes = with(length);
    // Catches a size whose text would need a prefix of another length, for which the computed
    // overhead would be wrong.
    EXPECT_EQ(bytes.size(), size);
    return bytes;
}

// Bytes(n) must build an input that measures exactly n against the limit, and Value is the largest
// n accepted.
struct Limit {
    const char* Name;
    std::function<std::vector<uint8_t>(std::size_t)> Bytes;
    std::size_t Value;
    const char* Message;
};

// Inline nesting and chains of references are held to the same depth. ByteArray gets n - 2 because
// the root's member already uses two slots, so n slots are used in total.
const Limit kLimits[] = {
    {"InlineNesting", [](std::size_t n) { return Nested(static_cast<int>(n)); }, kMaxDepth,
     "nested too deeply"},
    {"ReferenceChain", [](std::size_t n) { return Chain(static_cast<int>(n)); }, kMaxDepth,
     "nested too deeply"},
    {"ValueSlots", [](std::size_t n) { return ByteArray(n - 2); }, kMaxValueSlots, "too many values"},
    {"FileSize", OfSize, kMaxFileBytes, "larger than the limit"},
};

TEST(NrbfReader, EachLimitAcceptsItsValueAndRefusesOneMore) {
    for (const Limit& limit : kLimits) {
        SCOPED_TRACE(limit.Name);
        EXPECT_NO_THROW(ReadNrbf(limit.Bytes(limit.Value)));
        try {
            ReadNrbf(limit.Bytes(limit.Value + 1));
            // ADD_FAILURE does not return, unlike FAIL, so the remaining limits are still tried.
            ADD_FAILURE() << "one over the limit is accepted";
        } catch (const SerializationError& error) {
            // Matching the text shows that the input was refused for this limit and not for some
            // other reason.
            EXPECT_NE(std::string(error.what()).find(limit.Message), std::string::npos) << error.what();
        }
    }
}

TEST(NrbfReader, RejectsEveryTruncationOfAValidFile) {
    // The graph mixes a non-ASCII string, an object array with a null run and a boxed number, and
    // a plain Int32, so the cuts fall inside many kinds of record.
    ClassRecord root;
    root.Name = "Root";
    root.Library = "Lib";
    auto items = std::make_shared<ArrayRecord>(ArrayRecord{
        MemberType{}, {std::string("a"), std::monostate{}, std::monostate{}, Primitive::Int32(3)}});
    root.Members = {{"Name", MemberType::String(), std::string("caf\xC3\xA9")},
                    {"Items", MemberType{BinaryType::ObjectArray, {}, {}, {}}, ArrayPtr(items)},
                    {"Count", MemberType::Of(PrimitiveType::Int32), Primitive::Int32(2)}};
    std::vector<uint8_t> bytes = WriteNrbf(root);
    // The whole file has to be accepted first; otherwise the prefixes below could be refused for a
    // reason other than being short.
    ASSERT_TRUE(SameClass(*ReadNrbf(bytes), root));
    // Runs from the empty prefix to the one lacking just the last byte, so a missing end record
    // has to be noticed as well.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // A heap block of exactly the prefix, so that the sanitizers catch a read past its end.
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(ReadNrbf(prefix), SerializationError) << "length " << length;
    }
}

} // namespace
} // namespace rl::nrbf
