#pragma once
// XML documents in the form of the platform's XML serializer, which the model files use: the
// declaration <?xml version="1.0"?>, a root element named after the class carrying the xsd and
// xsi namespace declarations, one element per member, two-space indentation.
//
// Reading refuses document type declarations and entity references other than the predefined and
// numeric ones: model files never have them, and expanding them is how hostile files blow up. It
// also refuses a document over the model file size limit, bytes that are not UTF-8 and characters
// XML 1.0 does not have (C0 controls other than tab, line feed and carriage return; U+FFFE and
// U+FFFF), written out or as references. Writing refuses such characters too, so every file written
// reads back, here and in the platform's reader. Line breaks read back as line feeds (a carriage
// return and line feed as one), as they do there.

#include "engine/serialization/serialization_error.h"

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace rl {

// The empty document with its declaration and the root element; answers the root.
pugi::xml_node StartXmlModel(pugi::xml_document& document, const char* rootName);
std::string SaveXmlModel(const pugi::xml_document& document);

// Parses text into document and answers its root element, which must be named rootName. Throws
// SerializationError for anything that is not such a document.
pugi::xml_node LoadXmlModel(pugi::xml_document& document, std::string_view text, const char* rootName);

// Member values. Text: the element's text (an empty element reads as ""), within the text limit;
// Int32: its decimal text, surrounding white space allowed. Anything else is a SerializationError
// naming the element.
void AppendXmlText(pugi::xml_node parent, const char* name, std::string_view text);
void AppendXmlInt32(pugi::xml_node parent, const char* name, int32_t value);
std::string XmlText(pugi::xml_node element);
int32_t XmlInt32(pugi::xml_node element);
// "<name>", as messages name an element.
std::string XmlElementName(std::string_view name);

} // namespace rl
