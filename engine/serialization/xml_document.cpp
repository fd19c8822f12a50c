#include "engine/serialization/xml_document.h"

#include "engine/serialization/serialization_limits.h"
#include "engine/serialization/utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace rl {

namespace {

constexpr std::string_view kPredefinedEntities[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};

// XML 1.0 has no other characters, not even as a reference: the platform's reader refuses a file
// with any of them, &#x0; included.
bool IsXmlCharacter(char32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// "U+0000 at byte 3" for the first character of text that is no XML character, "invalid UTF-8 at
// byte 3" for a byte that starts no character; nothing when all of text can be in an XML file.
std::optional<std::string> FirstNonXmlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0) return "invalid UTF-8 at byte " + std::to_string(i);
        const char32_t code = Utf8CodePoint(text.substr(i, length));
        if (!IsXmlCharacter(code)) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
            return name + std::string(" at byte ") + std::to_string(i);
        }
        i += length;
    }
    return std::nullopt;
}

// The character a reference ("#65;" or "#x41;", after the '&') stands for; nothing when rest does not
// start with a well-formed one. Values past U+10FFFF count as none.
std::optional<char32_t> CharacterReference(std::string_view rest) {
    const bool hex = rest.starts_with("#x");
    std::size_t i = hex ? 2 : 1;
    const std::size_t digits = i;
    uint32_t code = 0;
    for (; i < rest.size(); ++i) {
        const char c = rest[i];
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
        if (digit < 0) break;
        code = std::min<uint32_t>(code * (hex ? 16 : 10) + static_cast<uint32_t>(digit), 0x110000);
    }
    if (i == digits || i == rest.size() || rest[i] != ';' || code > 0x10FFFF) return std::nullopt;
    return code;
}

// pugixml keeps an undeclared reference as literal text instead of failing as XML requires, and reads a
// reference to a character XML does not have (&#0;) as the end of the text.
void RefuseUnknownReferences(std::string_view text) {
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        if (rest.starts_with('#')) {
            const std::optional<char32_t> code = CharacterReference(rest);
            if (!code || !IsXmlCharacter(*code))
                throw SerializationError("the character reference at byte " + std::to_string(at) +
                                         " does not stand for a character XML 1.0 has");
            continue;
        }
        bool known = false;
        for (std::string_view entity : kPredefinedEntities)
            known = known || rest.starts_with(entity);
        if (!known) throw SerializationError("XML entity references are not allowed in a model file");
    }
}

} // namespace

pugi::xml_node StartXmlModel(pugi::xml_document& document, const char* rootName) {
    document.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
    pugi::xml_node root = document.append_child(rootName);
    root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    return root;
}

std::string SaveXmlModel(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    std::string text = out.str();
    // The platform's writer ends the document after the root's end tag, without a line break.
    if (text.ends_with('\n')) text.pop_back();
    return text;
}

pugi::xml_node LoadXmlModel(pugi::xml_document& document, std::string_view text, const char* rootName) {
    RequireFileWithinLimit("the XML document", text.size());
    if (const std::optional<std::string> bad = FirstNonXmlCharacter(text))
        throw SerializationError("not an XML 1.0 document: " + *bad);
    RefuseUnknownReferences(text);
    const unsigned options =
        pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed)
        throw SerializationError("not a well-formed XML document: " + std::string(parsed.description()) +
                                 " at offset " + std::to_string(parsed.offset));
    for (pugi::xml_node node : document.children())
        if (node.type() == pugi::node_doctype)
            throw SerializationError("XML document type declarations are not allowed");
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != rootName)
        throw SerializationError("the XML root element is <" + std::string(root.name()) + ">, not <" +
                                 rootName + ">");
    return root;
}

void AppendXmlText(pugi::xml_node parent, const char* name, std::string_view text) {
    // Written anyway, such a character would make a file that neither this reader nor the platform's
    // can read, or be cut off with everything after it.
    if (const std::optional<std::string> bad = FirstNonXmlCharacter(text))
        throw SerializationError(XmlElementName(name) + " cannot hold " + *bad +
                                 ": XML 1.0 has no such character");
    pugi::xml_node element = parent.append_child(name);
    if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

void AppendXmlInt32(pugi::xml_node parent, const char* name, int32_t value) {
    AppendXmlText(parent, name, std::to_string(value));
}

std::string XmlElementName(std::string_view name) {
    // Appended rather than concatenated: GCC 12 takes "<" + std::string(...) at -O3 for an
    // overlapping copy and warns (-Wrestrict).
    std::string text = "<";
    text.append(name).append(">");
    return text;
}

std::string XmlText(pugi::xml_node element) {
    std::string text = element.text().get();
    RequireTextWithinLimit(XmlElementName(element.name()), text);
    return text;
}

int32_t XmlInt32(pugi::xml_node element) {
    std::string_view text = element.text().get();
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        throw SerializationError(XmlElementName(element.name()) + " does not hold a 32-bit integer: '" +
                                 std::string(text) + "'");
    return value;
}

} // namespace rl
