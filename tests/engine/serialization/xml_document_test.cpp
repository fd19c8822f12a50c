// The XML document form of the model files, and what reading refuses.

#include "engine/serialization/serialization_limits.h"
#include "engine/serialization/xml_document.h"

#include <gtest/gtest.h>

#include <string>

namespace rl {
namespace {

TEST(XmlDocumentTest, WritesThePlatformSerializersForm) {
    pugi::xml_document document;
    pugi::xml_node root = StartXmlModel(document, "Sample");
    pugi::xml_node list = root.append_child("Items");
    AppendXmlInt32(list, "int", -1);
    AppendXmlText(root, "Name", "a < b & \"c\"");
    AppendXmlText(root, "Empty", "");
    // An element without children must come out in the same short form as one given an empty text.
    root.append_child("None");
    // The exact text matters: two spaces of indent, no line break after the closing tag, and a
    // double quote left as it is inside an element while < and & are escaped.
    EXPECT_EQ(SaveXmlModel(document), "<?xml version=\"1.0\"?>\n"
                                      "<Sample xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                                      "  <Items>\n"
                                      "    <int>-1</int>\n"
                                      "  </Items>\n"
                                      "  <Name>a &lt; b &amp; \"c\"</Name>\n"
                                      "  <Empty />\n"
                                      "  <None />\n"
                                      "</Sample>");
}

TEST(XmlDocumentTest, ReadsMemberValues) {
    // Nodes are handles into the document, so it has to outlive each node taken from it.
    pugi::xml_document document;
    const pugi::xml_node root = LoadXmlModel(document,
                                             "<?xml version=\"1.0\"?><M><A> 42 </A><B>&#x41;&amp;&#66;</B>"
                                             "<C> </C><D>-2147483648</D></M>",
                                             "M");
    // White space around a number is ignored, while the text of C below keeps its single space.
    EXPECT_EQ(XmlInt32(root.child("A")), 42);
    EXPECT_EQ(XmlText(root.child("B")), "A&B");
    EXPECT_EQ(XmlText(root.child("C")), " ") << "a text of white space is kept";
    // The lowest value is worth its own case: its magnitude, 2147483648, does not fit a positive
    // int32, so reading the digits first and negating afterwards would overflow.
    EXPECT_EQ(XmlInt32(root.child("D")), INT32_MIN);
}

TEST(XmlDocumentTest, RefusesIntegersThatAreNot32BitDecimals) {
    // 2147483648 is one more than the largest int32. White space between digits is refused,
    // although it is accepted around them.
    for (const char* text : {"", "x", "1.5", "2147483648", "0x10", "1 2"}) {
        SCOPED_TRACE(text);
        pugi::xml_document document;
        const std::string xml = std::string("<M><A>") + text + "</A></M>";
        EXPECT_THROW(XmlInt32(LoadXmlModel(document, xml, "M").child("A")), SerializationError);
    }
}

TEST(XmlDocumentTest, RefusesDocumentsThatAreNotPlainModelFiles) {
    using namespace std::string_literals;
    // The text with a NUL byte needs the s suffix: converted from a plain literal it would end at
    // the NUL and test a different, merely cut document. The well-formed <Other /> is refused
    // because the caller asks for a root named M.
    const std::string refused[] = {
        "",
        "not xml at all",
        "<M><A>1</A>",
        "<Other />",
        "<!DOCTYPE M [<!ENTITY x \"boom\">]><M>&x;</M>",
        "<!DOCTYPE M SYSTEM \"file:///etc/passwd\"><M />",
        "<M>&undeclared;</M>",
        "<M>& loose</M>",
        // Characters XML 1.0 does not have, which the platform's reader refuses too, even as references.
        "<M>a\0b</M>"s,
        "<M>a\x01</M>",
        "<M>\xEF\xBF\xBE</M>",
        "<M>&#0;</M>",
        "<M>&#x0;</M>",
        "<M>&#x1F;</M>",
        "<M>&#xD800;</M>",
        "<M>&#xFFFF;</M>",
        "<M>&#x110000;</M>",
        "<M>&#99999999999999999999;</M>",
        // Not UTF-8: an overlong form, a surrogate, a byte that starts nothing, a cut sequence.
        "<M>\xC0\xAF</M>",
        "<M>\xED\xA0\x80</M>",
        "<M>\xFF</M>",
        "<M>\xE2\x82</M>",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        pugi::xml_document document;
        EXPECT_THROW(LoadXmlModel(document, text, "M"), SerializationError);
    }
}

// Every text the writer takes reads back, and the writer refuses what no XML 1.0 file can carry
// instead of cutting the text at it or writing a file that neither reader takes.
TEST(XmlDocumentTest, WritesOnlyTextThatReadsBack) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string readBack;
    };
    // The second row sits just outside the refused ranges: U+FFFD is below U+FFFE, and U+D7FF and
    // U+E000 lie on either side of the surrogates. It also has U+1F697, which takes four bytes in
    // UTF-8.
    const Case written[] = {
        {"tab\tline\nend", "tab\tline\nend"},
        {"\xEF\xBF\xBD \xF0\x9F\x9A\x97 \xED\x9F\xBF \xEE\x80\x80",
         "\xEF\xBF\xBD \xF0\x9F\x9A\x97 \xED\x9F\xBF \xEE\x80\x80"},
        // Line breaks read back as line feeds, as in the platform's reader.
        {"a\r\nb\rc", "a\nb\nc"},
    };
    for (const Case& c : written) {
        SCOPED_TRACE(c.text);
        pugi::xml_document out;
        AppendXmlText(StartXmlModel(out, "M"), "Name", c.text);
        // Reading into a second document means the value can come only from the saved text, not
        // from the tree it was built in.
        pugi::xml_document in;
        EXPECT_EQ(XmlText(LoadXmlModel(in, SaveXmlModel(out), "M").child("Name")), c.readBack);
    }
    struct Refused {
        std::string text;
        const char* message;
    };
    // Positions count bytes from 0 and point at the start of the bad character: the NUL in the
    // first row follows two bytes, so it is at byte 2, and the cut sequence after "ok" is reported
    // where it begins.
    const Refused refused[] = {
        {"id\0tail"s, "<Name> cannot hold U+0000 at byte 2"},
        {"\x01", "U+0001 at byte 0"},
        {"\x1F", "U+001F"},
        {"a\xEF\xBF\xBE", "U+FFFE at byte 1"},
        {"\xEF\xBF\xBF", "U+FFFF"},
        {"\xED\xA0\x80", "invalid UTF-8 at byte 0"},
        {"ok\xC3", "invalid UTF-8 at byte 2"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.text);
        pugi::xml_document out;
        // Caught by hand rather than with EXPECT_THROW, because the message must name the
        // character or its place. If nothing is thrown, the failure shows what was written.
        try {
            AppendXmlText(StartXmlModel(out, "M"), "Name", c.text);
            ADD_FAILURE() << "written as " << SaveXmlModel(out);
        } catch (const SerializationError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(XmlDocumentTest, ReadsADocumentAtTheSizeLimitAndRefusesOneByteMore) {
    const std::string open = "<M>", close = "</M>";
    // The tags take 3 and 4 bytes and spaces fill the rest, so the text is exactly kMaxFileBytes
    // long.
    std::string text = open + std::string(kMaxFileBytes - open.size() - close.size(), ' ') + close;
    pugi::xml_document document;
    EXPECT_NO_THROW(LoadXmlModel(document, text, "M"));
    // The extra space goes inside the root element, so the document stays well formed and only its
    // size can be the reason for refusal.
    text.insert(open.size(), 1, ' ');
    EXPECT_THROW(LoadXmlModel(document, text, "M"), SerializationError);
}

} // namespace
} // namespace rl
