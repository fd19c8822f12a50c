// The XML document form of the model files, and what reading refuses.

#include "engine/serialization/xml_document.h"

#include <gtest/gtest.h>

namespace rl {
namespace {

TEST(XmlDocumentTest, WritesThePlatformSerializersForm) {
    pugi::xml_document document;
    pugi::xml_node root = StartXmlModel(document, "Sample");
    pugi::xml_node list = root.append_child("Items");
    AppendXmlInt32(list, "int", -1);
    AppendXmlText(root, "Name", "a < b & \"c\"");
    AppendXmlText(root, "Empty", "");
    root.append_child("None");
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
    pugi::xml_document document;
    const pugi::xml_node root = LoadXmlModel(document,
                                             "<?xml version=\"1.0\"?><M><A> 42 </A><B>&#x41;&amp;&#66;</B>"
                                             "<C> </C><D>-2147483648</D></M>",
                                             "M");
    EXPECT_EQ(XmlInt32(root.child("A")), 42);
    EXPECT_EQ(XmlText(root.child("B")), "A&B");
    EXPECT_EQ(XmlText(root.child("C")), " ") << "a text of white space is kept";
    EXPECT_EQ(XmlInt32(root.child("D")), INT32_MIN);
}

TEST(XmlDocumentTest, RefusesIntegersThatAreNot32BitDecimals) {
    for (const char* text : {"", "x", "1.5", "2147483648", "0x10", "1 2"}) {
        SCOPED_TRACE(text);
        pugi::xml_document document;
        const std::string xml = std::string("<M><A>") + text + "</A></M>";
        EXPECT_THROW(XmlInt32(LoadXmlModel(document, xml, "M").child("A")), SerializationError);
    }
}

TEST(XmlDocumentTest, RefusesDocumentsThatAreNotPlainModelFiles) {
    const char* refused[] = {
        "",
        "not xml at all",
        "<M><A>1</A>",
        "<Other />",
        "<!DOCTYPE M [<!ENTITY x \"boom\">]><M>&x;</M>",
        "<!DOCTYPE M SYSTEM \"file:///etc/passwd\"><M />",
        "<M>&undeclared;</M>",
        "<M>& loose</M>",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        pugi::xml_document document;
        EXPECT_THROW(LoadXmlModel(document, text, "M"), SerializationError);
    }
}

} // namespace
} // namespace rl
